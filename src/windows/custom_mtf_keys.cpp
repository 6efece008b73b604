// The base window's keyboard: exit handlers per field, Tab and Enter, the
// key preview that offers keys to the host, Alt accelerators, and every
// focus change through one operation.
#include "blank/rmt_blank.h"
#include "frame/host_requests.h"
#include "windows/custom_mtf.h"

namespace vx {

void TfmCustomMTF::RegisterExitHandler(ui::tControl* control, tExitHandler handler) {
    if (control == nullptr || !handler) return;
    auto& holder = exitHandlers_[control];
    if (!holder) holder = std::make_unique<tExitProcHolder>();
    holder->handler = std::move(handler);
}

void TfmCustomMTF::RunExitHandler(ui::tControl* control, int kind, ui::tControl*& next) {
    if (control == nullptr) return;
    auto it = exitHandlers_.find(control);
    if (it != exitHandlers_.end() && it->second && it->second->handler) {
        try {
            it->second->handler(*control, kind, next);
        } catch (...) {
            // A failing handler never stops the navigation.
        }
    }
    if (control == lastFocused_) lastFocused_ = nullptr;
}

bool TfmCustomMTF::DialogKey(int key, ui::tShift shift) {
    if (key != ui::vk::Tab && key != ui::vk::Return) return ui::tForm::DialogKey(key, shift);
    ui::tControl* focused = ActiveControl();
    // No field, or a disabled one: the ordinary handling. (A memo that
    // takes Tab or Enter never gets here: it wants the key itself.)
    if (focused == nullptr || !focused->EnabledInTree()) return ui::tForm::DialogKey(key, shift);
    lastFocused_ = nullptr;
    ui::tControl* next = nullptr;
    RunExitHandler(focused, kKeyLeave, next);
    if (key == ui::vk::Return && next != nullptr && next->Showing() && next->EnabledInTree()) {
        FocusControl(next);
        return true;
    }
    // Shift turns Tab back; Enter always goes forward.
    SelectNext(ActiveControl() ? ActiveControl() : focused, key == ui::vk::Tab ? !(shift & ui::ssShift) : true);
    return true;
}

void TfmCustomMTF::FormKeyDown(int& key, ui::tShift shift) {
    // A key in the field the window was shown with: now it is the operator's.
    if (lastFocused_ == nullptr) lastFocused_ = ActiveControl();
    if (key == ui::vk::Pause || key == ui::vk::Apps) {
        if (Blank != nullptr) Popup(*BlankMenu, pnlHeader->ClientToScreen({0, pnlHeader->Height()}));
        key = 0;
        return;
    }
    if (key == ui::vk::Menu) {
        key = 0;
        return;
    }
    if (key == ui::vk::Escape) {
        SetBlank(nullptr);
        key = 0;
        return;
    }
    bool functionKey = key >= ui::vk::F1 && key <= ui::vk::F24;
    if (functionKey || !(shift & ui::ssAlt)) {
        // The host sees the key first and may take it or change it.
        int32_t state = 0;
        if (shift & ui::ssShift) state |= req::kShiftKey;
        if (shift & ui::ssAlt) state |= req::kShiftAlt;
        if (shift & ui::ssCtrl) state |= req::kShiftCtrl;
        uint16_t code = uint16_t(key);
        bool handled = req::KeyPressed(code, state);
        key = handled ? 0 : code;
    }
    ui::tForm::FormKeyDown(key, shift);
}

void TfmCustomMTF::FormSysChar(char ch) {
    tAccelerator acc = FindAccelerator(ch);
    if (acc.target == nullptr) return;  // never passed on
    ui::tControl* focused = ActiveControl();
    if (focused != nullptr && focused->Showing() && focused->EnabledInTree()) {
        ui::tControl* ignored = nullptr;
        RunExitHandler(focused, kKeyLeave, ignored);
    }
    if (acc.click)
        ClickControl(*acc.target);
    else
        FocusControl(acc.target);
}

void TfmCustomMTF::ContainersLeft(ui::tControl*, ui::tControl*) {}


void TfmCustomMTF::SetFocusedControl(ui::tControl* control) {
    ui::tControl* from = ActiveControl();
    // A click into the field that has the focus leaves nothing.
    if (control == from) return;
    ChangeFocus(control);
    if (from != nullptr && from != ActiveControl()) ContainersLeft(from, ActiveControl());
    if (lastFocused_ != nullptr) {
        ui::tControl* left = lastFocused_;
        ui::tControl* ignored = nullptr;
        // A field disabled while it held the focus is not the operator's to
        // change: like Tab, Enter, an accelerator and committing, leaving it
        // runs no exit handler (no look-up, no list, nothing stored).
        if (left->EnabledInTree())
            RunExitHandler(left, kFocusLeave, ignored);
        else
            lastFocused_ = nullptr;
    }
    // The field the window is shown with is not one the operator went to:
    // it counts as left by a click elsewhere only once he typed into it
    // (FormKeyDown). The first field at the top is the place, whose exit
    // with an empty code clears the place, may drop a dialling call B and
    // redraws the window under the field just clicked.
    lastFocused_ = placingShowFocus_ ? nullptr : ActiveControl();
    placingShowFocus_ = false;
}

}  // namespace vx
