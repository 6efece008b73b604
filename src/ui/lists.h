// List boxes, the check list box, the tab strip and the page control.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace vx::ui {

class tListBox : public tControl {
public:
    tListBox(tControl* parent, std::string name) : tListBox(parent, std::move(name), tControlKind::ListBox) {}

    int Count() const { return int(items_.size()); }
    const std::vector<std::string>& Items() const { return items_; }
    const std::string& Item(int i) const { return items_.at(std::size_t(i)); }
    intptr_t Object(int i) const { return objects_.at(std::size_t(i)); }
    void SetObject(int i, intptr_t o) { objects_.at(std::size_t(i)) = o; }
    virtual void Clear();
    virtual void Add(std::string item, intptr_t object = 0);
    // Replaces every entry; the change reaches the window as one.
    void SetItems(std::vector<std::string> items);
    virtual void Delete(int i);
    // Changes between these two reach the window as one, at the end.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    int ItemIndex() const { return itemIndex_; }
    // -1 or an index of an entry; anything else clears the selection.
    void SetItemIndex(int i);
    // The entry under a point of the client area, -1 when none.
    int ItemAtPos(tPoint p) const;
    int TopIndex() const { return topIndex_; }
    // Scrolls so that entry i is in view.
    void MakeVisible(int i);
    void DefaultMouseDown(int x, int y) override;

    bool WantsKey(int key, tShift shift) const override;
    void DefaultKeyDown(int& key, tShift shift) override;

    // How an owner-drawn entry looks (colours, centred text).
    struct tItemLook {
        tColor back = clWhite;
        tColor text = clWindowText;
        bool centered = false;
    };
    std::function<tItemLook(const tListBox&, int index, bool focused)> OnItemLook;

    int itemHeight = 16;
    bool ownerDraw = false;
    bool borderless = false;
    bool tabStops = false;  // expand tab characters at short stops

protected:
    tListBox(tControl* parent, std::string name, tControlKind kind);
    // Changed(), or once at EndUpdate while an update is open.
    void ListChanged();
    std::vector<std::string> items_;
    std::vector<intptr_t> objects_;

private:
    int itemIndex_ = -1;
    int topIndex_ = 0;
    int updating_ = 0;
    bool changedWhileUpdating_ = false;
};

class tCheckListBox : public tListBox {
public:
    tCheckListBox(tControl* parent, std::string name) : tListBox(parent, std::move(name), tControlKind::CheckListBox) {}
    void Clear() override;
    void Add(std::string item, intptr_t object = 0) override;
    void Delete(int i) override;
    bool Checked(int i) const { return checked_.at(std::size_t(i)); }
    void SetChecked(int i, bool c);
    void Toggle(int i) { SetChecked(i, !Checked(i)); }
    void DefaultKeyPress(char& ch) override;
    void DefaultMouseDown(int x, int y) override;

private:
    std::vector<bool> checked_;
};

// A row of tabs (no pages of its own).
class tTabStrip : public tControl {
public:
    tTabStrip(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::TabStrip) {
        SetTabStop(true);
    }
    std::vector<std::string> tabs;
    int TabIndex() const { return tabIndex_; }
    // Selects a tab as the operator does: OnChanging may refuse, OnChange follows.
    void SelectTab(int i);
    // Sets the index without events.
    void SetTabIndex(int i);
    bool WantsKey(int key, tShift shift) const override;
    void DefaultKeyDown(int& key, tShift shift) override;

    std::function<void(tTabStrip&, bool& allow)> OnChanging;
    std::function<void(tTabStrip&)> OnChange;
    tColor backgroundColor = clBtnFace;
    tColor selectedColor = clBtnFace;
    tColor otherColor = clBtnFace;

private:
    int tabIndex_ = -1;
};

class tTabSheet : public tControl {
public:
    tTabSheet(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::TabSheet) {
        SetParentColor(true);
    }
    bool IsContainer() const override { return true; }
    std::string caption;
    bool tabVisible = true;
};

class tPageControl : public tControl {
public:
    // Takes its parent's colour unless given its own (its pages take its
    // colour), as in the toolkit.
    tPageControl(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::PageControl) {
        SetTabStop(true);
        SetParentColor(true);
    }
    bool IsContainer() const override { return true; }
    tTabSheet* AddPage(std::string name, std::string caption);
    int PageCount() const { return int(pages_.size()); }
    tTabSheet* Page(int i) const { return pages_.at(std::size_t(i)); }
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int i);
    tTabSheet* ActivePage() const { return active_ >= 0 ? pages_[std::size_t(active_)] : nullptr; }
    // Hides every page's own tab (the pages are switched from outside).
    void HideTabs();

private:
    std::vector<tTabSheet*> pages_;
    int active_ = -1;
};

}  // namespace vx::ui
