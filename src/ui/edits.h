// Text fields: edit, masked edit, memo and the read-only rich-text box.
#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace vx::ui {

class tEdit : public tControl {
public:
    tEdit(tControl* parent, std::string name) : tEdit(parent, std::move(name), tControlKind::Edit) {}

    // Setting the text from the program clears the modified mark, as a
    // Windows edit does; the operator's typing sets it. An upper-case edit
    // holds capitals whatever sets its text, as the platform's edit does.
    void SetText(std::string_view text) override;
    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }

    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSel(int start, int length);
    void SelectAll() { SetSel(0, int(Text().size())); }

    bool WantsKey(int key, tShift shift) const override;
    void DefaultKeyDown(int& key, tShift shift) override;
    void DefaultKeyPress(char& ch) override;
    void DoEnter(bool byMouse) override;

    bool readOnly = false;
    bool upperCase = false;  // set before the edit gets its first text
    int maxLength = 0;  // 0: no limit
    bool borderless = false;
    // Select the whole text when the focus arrives by any means but a mouse
    // click (Tab, an accelerator, the program); a click places the caret.
    bool autoSelect = true;

protected:
    tEdit(tControl* parent, std::string name, tControlKind kind);
    // Replaces the selection with `s` as the operator types it.
    virtual void TypeText(std::string_view s);
    virtual void Backspace();
    virtual void DeleteForward();
    void SetTextKeepingMark(std::string_view text);

private:
    bool modified_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
};

// An edit with a mask ("!99/99/9999;1; "): literal characters stay in place,
// the operator overwrites the free positions with what the mask allows.
class tMaskEdit : public tEdit {
public:
    tMaskEdit(tControl* parent, std::string name) : tEdit(parent, std::move(name), tControlKind::MaskEdit) {
        autoSelect = false;
    }
    void SetEditMask(std::string_view mask);
    const std::string& EditMask() const { return mask_; }
    void SetText(std::string_view text) override;

protected:
    void TypeText(std::string_view s) override;
    void Backspace() override;
    void DeleteForward() override;

private:
    struct tSlot {
        char kind;     // 0 literal, otherwise the mask character
        char literal;  // the literal, for kind 0
    };
    std::string Blank() const;
    bool Accepts(const tSlot& slot, char ch) const;

    std::string mask_;
    std::vector<tSlot> slots_;
    char blankChar_ = ' ';
};

class tMemo : public tEdit {
public:
    tMemo(tControl* parent, std::string name) : tEdit(parent, std::move(name), tControlKind::Memo) {
        autoSelect = false;
    }
    bool WantsKey(int key, tShift shift) const override;
    void DefaultKeyPress(char& ch) override;

    bool wantReturns = true;
    bool wantTabs = false;
};

// One line of the rich-text box and its style.
struct tStyledLine {
    std::string text;
    bool bold = false;
    tColor color = clWindowText;
    bool operator==(const tStyledLine&) const = default;
};

class tRichEdit : public tControl {
public:
    tRichEdit(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::RichEdit) {
        SetTabStop(true);
    }
    const std::vector<tStyledLine>& Lines() const { return lines_; }
    void Clear();
    void AddLine(tStyledLine line);
    // Batches changes: the backend repaints once at the end.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool WantsKey(int, tShift) const override { return true; }

    bool readOnly = true;

private:
    std::vector<tStyledLine> lines_;
    int updating_ = 0;
};

}  // namespace vx::ui
