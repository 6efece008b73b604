// Popup menus: items with captions, short-cuts, visibility and enabled state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/keys.h"

namespace vx::ui {

// A caption of "-" makes the item a separator, which FindShortCut never returns. Click calls
// OnClick when it is set and otherwise does nothing.
class tMenuItem {
public:
    tMenuItem(std::string itemName, std::string itemCaption, tShortCut itemShortCut = 0)
        : name(std::move(itemName)), caption(std::move(itemCaption)), shortCut(itemShortCut) {}
    bool IsSeparator() const { return caption == "-"; }
    void Click() {
        if (OnClick) OnClick(*this);
    }

    std::string name;
    std::string caption;
    tShortCut shortCut;
    // FindShortCut looks at enabled but not at visible.
    bool visible = true;
    bool enabled = true;
    int tag = 0;
    std::function<void(tMenuItem&)> OnClick;
};

// Owns its items through unique_ptr, so the pointers that Add and Find return stay valid as more
// items are added, for as long as the menu lives.
class tPopupMenu {
public:
    explicit tPopupMenu(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    tMenuItem* Add(std::string name, std::string caption, tShortCut shortCut = 0);
    const std::vector<std::unique_ptr<tMenuItem>>& Items() const { return items_; }
    tMenuItem* Find(std::string_view name) const;
    // The enabled item with this short-cut, or null.
    tMenuItem* FindShortCut(tShortCut sc) const;

    std::function<void(tPopupMenu&)> OnPopup;

private:
    std::string name_;
    std::vector<std::unique_ptr<tMenuItem>> items_;
};

}  // namespace vx::ui
