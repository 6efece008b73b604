// A form: the top-level control, its focus, its timers and menus, and the one
// input dispatcher of the widget layer. Backends turn the operator's native
// input into the calls below; the precedence of keys is decided here:
//
//   KeyDown: 1. short-cuts of the popup menus from the focused control up to
//               the form, then ShortCutKey (forms add their own);
//            2. dialog keys (Tab, Enter, Esc, arrows) the focused control does
//               not want itself: DialogKey;
//            3. key preview: FormKeyDown, when keyPreview is on;
//            4. the focused control's OnKeyDown, then its default handling
//               (not for a control disabled while it held the focus).
//            Steps 1 and 2 consume the key before the control sees it, and no
//            character follows it; after steps 3 and 4 the character of the
//            key (if any) still arrives through KeyChar.
//   KeyChar: FormKeyPress (key preview), the control's OnKeyPress, its
//            default handling.
//   SysChar (Alt + character): FormSysChar, by default the accelerators.
//   Focus:   every change goes through SetFocusedControl.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/menu.h"
#include "ui/timer.h"

namespace vx::ui {

class tButton;

enum class tBorderStyle { None, Single, Dialog, Sizeable };
enum class tPosition { Designed, ScreenCenter, OwnerFormCenter };

class tForm : public tControl {
public:
    explicit tForm(std::string name);
    ~tForm() override;

    bool IsContainer() const override { return true; }

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    tRect ClientRect() const override;
    tPoint ClientOrigin() const override;
    // The frame around the client area (caption, borders), from the backend.
    tRect FrameInsets() const;

    tControl* ActiveControl() const { return active_; }
    // Moves the focus (null: none); the form's SetFocusedControl decides.
    void FocusControl(tControl* control);
    // The next control in tab order after `from` that can take the focus and
    // is a tab stop (with `forward` false, the one before), or null.
    tControl* FindNextControl(tControl* from, bool forward, bool tabStopsOnly = true) const;
    void SelectNext(tControl* from, bool forward);
    // Every windowed control in tab order, depth first.
    std::vector<tControl*> TabOrderList() const;

    // Showing.
    void Show();
    void Hide();
    // Shows the form modally and answers its modal result.
    int ShowModal();
    bool IsModal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r);
    void Close();
    tForm* owner = nullptr;

    // Input, as the backends deliver it. KeyDown answers true when the key
    // was consumed before the control saw it (no character follows). Each
    // is a piece of input from outside (ui/input_scope.h).
    bool KeyDown(int key, tShift shift);
    void KeyChar(char ch);
    void SysChar(char ch);
    void ClickControl(tControl& control);
    void DblClickControl(tControl& control);
    void MouseDownControl(tControl& control, int x, int y);
    void Activate();
    void Deactivate();

    // A private window message sent to the form's window (WM_USER and up);
    // answers whether the form handled it.
    virtual bool HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Timers and menus owned by the form.
    tTimer* AddTimer();
    const std::vector<std::unique_ptr<tTimer>>& Timers() const { return timers_; }
    tPopupMenu* AddPopupMenu(std::string name);
    tPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(tPopupMenu* menu) { popupMenu_ = menu; }
    // Pops a menu up at a screen point (the backend shows it).
    void Popup(tPopupMenu& menu, tPoint screen);

    // The window's shape: the union of these rectangles in window
    // coordinates; empty for the whole window.
    const std::vector<tRect>& Region() const { return region_; }
    void SetRegion(std::vector<tRect> rects);

    tButton* DefaultButton() const;
    tButton* CancelButton() const;

    void ScaleBy(int m, int d) override;

    bool keyPreview = false;
    tBorderStyle borderStyle = tBorderStyle::Sizeable;
    // The caption's border icons: the system menu with its close box.
    bool borderIcons = true;
    tPosition position = tPosition::Designed;

    std::function<void(tForm&)> OnShow;
    std::function<void(tForm&)> OnHide;
    std::function<void(tForm&)> OnActivate;
    std::function<void(tForm&)> OnDeactivate;

protected:
    // Hooks of the dispatcher (see the top of this file).
    virtual bool ShortCutKey(int key, tShift shift);
    virtual bool DialogKey(int key, tShift shift);
    virtual void FormKeyDown(int& key, tShift shift);
    virtual void FormKeyPress(char& ch);
    virtual void FormSysChar(char ch);
    virtual void SetFocusedControl(tControl* control);
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoActivate();
    virtual void DoDeactivate();

    // The plain focus change: exit and enter events, the backend told.
    void ChangeFocus(tControl* control);
    // True while a focus change is made by a mouse click (an edit entered
    // so places its caret instead of selecting its text).
    bool FocusByMouse() const { return focusByMouse_; }
    // Whether the focused control gets the key: not while it is disabled.
    static bool TakesInput(const tControl* control);
    // The accelerator target for Alt + `ch`, searched depth first: a label's
    // focus control, a button (clicked), a group box's first child.
    struct tAccelerator {
        bool matched = false;       // some caption carried the accelerator
        tControl* target = nullptr; // what it designates (may be null)
        bool click = false;         // a button: click it
    };
    tAccelerator FindAccelerator(char ch) const;
    void PlaceOnScreen();

private:
    friend class tControl;
    void ForgetControl(tControl* c);
    void FocusControlByMouse(tControl* control);

    tControl* active_ = nullptr;
    bool focusByMouse_ = false;
    bool choosingFocus_ = false;  // inside DoShow: focus requests only choose
    bool modal_ = false;
    int modalResult_ = 0;
    std::vector<std::unique_ptr<tTimer>> timers_;
    std::vector<std::unique_ptr<tPopupMenu>> menus_;
    tPopupMenu* popupMenu_ = nullptr;
    std::vector<tRect> region_;
};

// The form the operator works in now: the last shown form still visible
// (a modal dialog while it is open), or null.
tForm* ActiveForm();

}  // namespace vx::ui
