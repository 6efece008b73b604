/*
 * Implements the top-level form: its frame geometry, the focus it keeps for its controls, showing
 * and hiding, and the dispatch of the keys, characters and mouse actions the backend delivers. A
 * process-wide list of shown forms, kept in showing order, yields the active form as its last
 * entry. Focus lives in active_ and changes only through ChangeFocus, which runs the exit, backend
 * and enter notifications in that order. While the form is hidden or its show handlers run, focus
 * requests only record their target, and Show applies it once after them.
 */
#include "ui/form.h"

#include <algorithm>

#include "platform/cp1251.h"
#include "platform/screen.h"
#include "ui/backend.h"
#include "ui/control.h"
#include "ui/input_scope.h"

namespace vx::ui {

namespace {

// Keys the form may spend on navigation or its default and cancel buttons before the focused
// control sees them.
bool IsDialogKeyCode(int key) {
    return key == vk::Tab || key == vk::Return || key == vk::Escape || key == vk::Left || key == vk::Right ||
           key == vk::Up || key == vk::Down;
}

// Visible forms, the last shown last.
std::vector<tForm*>& ShownForms() {
    static std::vector<tForm*> forms;
    return forms;
}

// Removes every occurrence of the form.
void Forget(tForm* f) {
    auto& v = ShownForms();
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
}

}  // namespace

// Null when no form is shown.
tForm* ActiveForm() { return ShownForms().empty() ? nullptr : ShownForms().back(); }

tForm::tForm(std::string name) : tControl(nullptr, std::move(name), tControlKind::Form) {
    visible_ = false;  // a form shows when told to
}

// Leaves the shown list so ActiveForm cannot return it, drops the timers, and clears active_
// before the children are destroyed one at a time from the last.
tForm::~tForm() {
    Forget(this);
    timers_.clear();
    active_ = nullptr;
    while (!children_.empty()) children_.pop_back();
}

// --- geometry -----------------------------------------------------------------------

tRect tForm::FrameInsets() const { return Backend().FrameInsets(*this); }

// Frame insets come from the backend: with 4 on the left and 4 on the right, a 300-wide form has a
// client width of 292, never below 0.
int tForm::ClientWidth() const {
    tRect f = FrameInsets();
    return std::max(Width() - f.left - f.right, 0);
}

int tForm::ClientHeight() const {
    tRect f = FrameInsets();
    return std::max(Height() - f.top - f.bottom, 0);
}

// Adds the frame insets back, the inverse of ClientWidth and ClientHeight.
void tForm::SetClientSize(int width, int height) {
    tRect f = FrameInsets();
    SetBounds(Left(), Top(), width + f.left + f.right, height + f.top + f.bottom);
}

tRect tForm::ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

// The offset of the client area inside the frame.
tPoint tForm::ClientOrigin() const {
    tRect f = FrameInsets();
    return {f.left, f.top};
}

void tForm::ScaleBy(int m, int d) {
    // The target client size is taken before the children change; m 120 and d 96 turn a 400-wide
    // client into 500. The font scales only when it is not inherited, then the children scale, the
    // size is set and the layout realigned.
    int cw = MulDiv(ClientWidth(), m, d), ch = MulDiv(ClientHeight(), m, d);
    if (!ParentFont()) MutableFont().size = MulDiv(Font().size, m, d);
    for (const auto& c : Children()) c->ScaleBy(m, d);
    SetClientSize(cw, ch);
    Realign();
}

void tForm::SetRegion(std::vector<tRect> rects) {
    region_ = std::move(rects);
    Changed();
}

// --- focus --------------------------------------------------------------------------------

void tForm::FocusControl(tControl* control) {
    // A control of another form is ignored; nullptr clears the focus.
    if (control && control->Form() != this) return;
    if (!Visible() || choosingFocus_) {
        // Before the form shows (and while its show handlers choose), only
        // remember what gets the focus then: one focus change, after them.
        active_ = control;
        return;
    }
    // CanFocus is checked only here; targets recorded while deferred are checked in Show.
    if (control && !control->CanFocus()) return;
    SetFocusedControl(control);
}

void tForm::SetFocusedControl(tControl* control) { ChangeFocus(control); }

void tForm::ChangeFocus(tControl* control) {
    if (control == active_) return;
    tControl* old = active_;
    // The old control exits before the backend hears of the change and before the new one enters.
    active_ = control;
    if (old) old->DoExit();
    // An exit handler may have moved the focus on already.
    if (active_ != control) return;
    Backend().FocusChanged(*this, control);
    // focusByMouse_ tells the entering control whether a click brought it, which tEdit uses to
    // skip autoSelect.
    if (control) control->DoEnter(focusByMouse_);
}

void tForm::ForgetControl(tControl* c) {
    // Drops the focus pointer when it names c, with no exit event.
    if (active_ == c) active_ = nullptr;
}

// Lists windowed controls depth first, each followed by its own windowed descendants. Siblings are
// ordered by TabOrder, with ties kept in child order by the stable sort. Non-windowed children and
// everything inside them are left out.
std::vector<tControl*> tForm::TabOrderList() const {
    std::vector<tControl*> out;
    auto add = [&](auto&& self, const tControl& parent) -> void {
        std::vector<tControl*> kids;
        for (const auto& c : parent.Children())
            if (c->IsWindowed()) kids.push_back(c.get());
        std::stable_sort(kids.begin(), kids.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
        for (tControl* k : kids) {
            out.push_back(k);
            self(self, *k);
        }
    };
    add(add, *this);
    return out;
}

tControl* tForm::FindNextControl(tControl* from, bool forward, bool tabStopsOnly) const {
    std::vector<tControl*> list = TabOrderList();
    int n = int(list.size());
    if (n == 0) return nullptr;
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[std::size_t(i)] == from) start = i;
    // When from is absent or null, the first step lands on the first control going forward (start
    // n - 1) or on the last going back (start 0).
    if (start < 0) start = forward ? n - 1 : 0;
    int i = start;
    // Walks at most one lap. Reaching from again means there is no other candidate, so from itself
    // is never returned. Containers are never chosen, and controls that are not tab stops only
    // when tabStopsOnly is false.
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1) % n : (i - 1 + n) % n;
        tControl* c = list[std::size_t(i)];
        if (c == from) break;
        if (c->CanFocus() && (c->TabStop() || !tabStopsOnly) && !c->IsContainer()) return c;
    }
    return nullptr;
}

void tForm::SelectNext(tControl* from, bool forward) {
    tControl* next = FindNextControl(from, forward);
    if (!next) return;
    FocusControl(next);
}

// --- showing ---------------------------------------------------------------------------------

void tForm::PlaceOnScreen() {
    const ScreenMetrics& s = Screen();
    // ScreenCenter, or OwnerFormCenter with no owner, centres on the screen: a 300 by 200 form on
    // a 1024 by 768 screen goes to 362, 284. Other positions keep their bounds.
    if (position == tPosition::ScreenCenter || (position == tPosition::OwnerFormCenter && !owner)) {
        SetBounds(s.Width() / 2 - Width() / 2, s.Height() / 2 - Height() / 2, Width(), Height());
    } else if (position == tPosition::OwnerFormCenter) {
        SetBounds(owner->Left() + (owner->Width() - Width()) / 2, owner->Top() + (owner->Height() - Height()) / 2,
                  Width(), Height());
    }
}

void tForm::Show() {
    bool was = Visible();
    // A form is placed only when it was hidden; showing a visible one fires no events.
    if (!was) PlaceOnScreen();
    SetVisible(true);
    if (was) return;
    // Moving the form to the end of the list makes it the active form.
    Forget(this);
    ShownForms().push_back(this);
    Backend().FormShown(*this);
    {
        // The guard clears choosingFocus_ even if a show handler throws.
        struct tChoosing {
            bool& flag;
            ~tChoosing() { flag = false; }
        } choosing{choosingFocus_ = true};
        DoShow();
    }
    // A recorded target that cannot take the focus is dropped. Otherwise active_ is cleared first
    // so that ChangeFocus sees a change and fires the enter events. With no target the first tab
    // stop gets the focus, unless a show handler hid the form.
    if (active_ && !active_->CanFocus()) active_ = nullptr;
    if (active_) {
        tControl* first = active_;
        active_ = nullptr;
        FocusControl(first);
    } else if (Visible()) {
        FocusControl(FindNextControl(nullptr, true));
    }
}

void tForm::Hide() {
    // Hiding keeps active_, so the next Show gives that control the focus again if it still can
    // take it.
    if (!Visible()) return;
    SetVisible(false);
    Forget(this);
    Backend().FormHidden(*this);
    DoHide();
}

int tForm::ShowModal() {
    // modal_ is set before Show, so Close from a show handler sets the result instead of hiding
    // the form.
    modal_ = true;
    modalResult_ = mr::None;
    Show();
    int result = Backend().RunModal(*this);
    modal_ = false;
    Hide();
    // Stored after Hide, so hide handlers cannot change the result callers read.
    modalResult_ = result;
    return result;
}

void tForm::SetModalResult(int r) { modalResult_ = r; }

void tForm::Close() {
    if (modal_)
        modalResult_ = mr::Cancel;
    else
        Hide();
}

void tForm::DoShow() {
    if (OnShow) OnShow(*this);
}
void tForm::DoHide() {
    if (OnHide) OnHide(*this);
}
void tForm::DoActivate() {
    if (OnActivate) OnActivate(*this);
}
void tForm::DoDeactivate() {
    if (OnDeactivate) OnDeactivate(*this);
}
void tForm::Activate() {
    // Every entry point called from outside holds a tInputScope for its duration.
    const tInputScope input;
    DoActivate();
}
void tForm::Deactivate() {
    const tInputScope input;
    DoDeactivate();
}

// --- the dispatcher ------------------------------------------------------------------------

bool tForm::KeyDown(int key, tShift shift) {
    const tInputScope input;
    if (ShortCutKey(key, shift)) return true;
    if (IsDialogKeyCode(key)) {
        tControl* f = active_;
        // A dialog key the form cannot use, such as Return with no default button, falls through
        // to the later stages. KeyDown returns true only when a shortcut or a dialog key took the
        // key.
        if (!(f && f->WantsKey(key, shift)) && DialogKey(key, shift)) return true;
    }
    int k = key;
    if (keyPreview) FormKeyDown(k, shift);
    if (k && TakesInput(active_) && active_->OnKeyDown) active_->OnKeyDown(*active_, k, shift);
    if (k && TakesInput(active_)) active_->DefaultKeyDown(k, shift);
    return false;
}

void tForm::KeyChar(char ch) {
    const tInputScope input;
    // A zero from any stage stops the later ones.
    char c = ch;
    if (keyPreview) FormKeyPress(c);
    if (c && TakesInput(active_) && active_->OnKeyPress) active_->OnKeyPress(*active_, c);
    if (c && TakesInput(active_)) active_->DefaultKeyPress(c);
}

bool tForm::TakesInput(const tControl* control) {
    // A control disabled (itself or a container of it) while it held the
    // focus keeps it in the model, but a disabled window takes no input:
    // the form's own handling still sees the key.
    return control != nullptr && control->EnabledInTree();
}

void tForm::SysChar(char ch) {
    const tInputScope input;
    FormSysChar(ch);
}

bool tForm::ShortCutKey(int key, tShift shift) {
    tShortCut sc = ShortCut(key, shift);
    // Only the form's own popup menu is searched, and the first matching item is clicked.
    if (!popupMenu_) return false;
    tMenuItem* item = popupMenu_->FindShortCut(sc);
    if (!item) return false;
    item->Click();
    return true;
}

bool tForm::DialogKey(int key, tShift shift) {
    switch (key) {
        case vk::Tab:
            // Ctrl+Tab and Alt+Tab are left alone; Shift reverses the direction.
            if (shift & (ssCtrl | ssAlt)) return false;
            SelectNext(active_, !(shift & ssShift));
            return true;
        case vk::Return: {
            // A focused button takes Return itself; otherwise the default button does, if it is
            // showing and enabled.
            tControl* target = active_ && active_->Kind() == tControlKind::Button ? active_ : DefaultButton();
            if (!target || !target->Showing() || !target->EnabledInTree()) return false;
            target->Click();
            return true;
        }
        case vk::Escape: {
            tButton* b = CancelButton();
            if (!b || !b->Showing() || !b->EnabledInTree()) return false;
            b->Click();
            return true;
        }
        default: {
            // Arrows move through every focusable control, tab stop or not: Right and Down
            // forward, Left and Up back.
            tControl* next = FindNextControl(active_, key == vk::Right || key == vk::Down, false);
            if (!next) return false;
            FocusControl(next);
            return true;
        }
    }
}

void tForm::FormKeyDown(int& key, tShift shift) {
    if (OnKeyDown) OnKeyDown(*this, key, shift);
}

void tForm::FormKeyPress(char& ch) {
    if (OnKeyPress) OnKeyPress(*this, ch);
}

void tForm::FormSysChar(char ch) {
    tAccelerator acc = FindAccelerator(ch);
    if (!acc.target) return;
    if (acc.click)
        ClickControl(*acc.target);
    else
        FocusControl(acc.target);
}

// Searches depth first in child order, entering only visible, enabled containers. The first
// caption whose accelerator matches ends the search even when it gives no target, so a label with
// no focusControl, or a disabled one, hides later matches. A label hands the focus to its
// focusControl, a button is clicked, and a group box focuses its first visible, enabled windowed
// child.
tForm::tAccelerator tForm::FindAccelerator(char ch) const {
    tAccelerator acc;
    char want = vx::UpperChar(ch);
    auto search = [&](auto&& self, const tControl& parent) -> bool {
        for (const auto& up : parent.Children()) {
            tControl& c = *up;
            bool hasCaption = c.Kind() == tControlKind::Label || c.Kind() == tControlKind::Button ||
                              c.Kind() == tControlKind::GroupBox;
            // A zero character matches nothing.
            if (hasCaption && AcceleratorOf(c.Text()) == want && want != 0) {
                acc.matched = true;
                if (c.Kind() == tControlKind::Label) {
                    tControl* fc = static_cast<tLabel&>(c).focusControl;
                    if (fc && fc->Showing() && fc->EnabledInTree()) acc.target = fc;
                } else if (c.Kind() == tControlKind::Button) {
                    if (c.Showing() && c.EnabledInTree()) {
                        acc.target = &c;
                        acc.click = true;
                    }
                } else if (c.Visible() && c.Enabled()) {
                    for (const auto& k : c.Children())
                        if (k->IsWindowed() && k->Visible() && k->Enabled()) {
                            acc.target = k.get();
                            break;
                        }
                }
                return true;
            }
            if (c.IsContainer() && c.Visible() && c.Enabled() && self(self, c)) return true;
        }
        return false;
    };
    search(search, *this);
    return acc;
}

void tForm::ClickControl(tControl& control) {
    const tInputScope input;
    if (!control.Showing() || !control.EnabledInTree()) return;
    // The focus moves, marked as by mouse, before Click, so exit and enter handlers run first and
    // a clicked edit does not select all.
    if (control.IsWindowed() && control.CanFocus() && control.Kind() != tControlKind::Form) FocusControlByMouse(&control);
    control.Click();
}

void tForm::FocusControlByMouse(tControl* control) {
    // The flag lasts only for this call; a focus request deferred by a hidden form does not keep
    // it.
    focusByMouse_ = true;
    FocusControl(control);
    focusByMouse_ = false;
}

void tForm::DblClickControl(tControl& control) {
    const tInputScope input;
    if (!control.Showing() || !control.EnabledInTree()) return;
    // A double click changes no focus; it only runs the handler.
    if (control.OnDblClick) control.OnDblClick(control);
}

void tForm::MouseDownControl(tControl& control, int x, int y) {
    const tInputScope input;
    if (!control.Showing() || !control.EnabledInTree()) return;
    if (control.IsWindowed() && control.CanFocus() && control.Kind() != tControlKind::Form) FocusControlByMouse(&control);
    control.DefaultMouseDown(x, y);
    // The fixed arguments 1 and 0 go to OnMouseDown after the control's own handling.
    if (control.OnMouseDown) control.OnMouseDown(control, 1, 0, x, y);
}

// No message is handled at this level.
bool tForm::HandleMessage(uint32_t, uintptr_t, intptr_t) { return false; }

// --- timers and menus -------------------------------------------------------------------------

tTimer* tForm::AddTimer() {
    // The form owns the timer, and the backend is told of it at once.
    timers_.push_back(std::make_unique<tTimer>(*this));
    Backend().TimerChanged(*timers_.back());
    return timers_.back().get();
}

tPopupMenu* tForm::AddPopupMenu(std::string name) {
    menus_.push_back(std::make_unique<tPopupMenu>(std::move(name)));
    return menus_.back().get();
}

void tForm::Popup(tPopupMenu& menu, tPoint screen) {
    // OnPopup runs before the backend shows the menu, so it can adjust the items.
    if (menu.OnPopup) menu.OnPopup(menu);
    Backend().PopupMenu(*this, menu, screen);
}

tButton* tForm::DefaultButton() const {
    tButton* found = nullptr;
    // Takes the first button with isDefault in ForEachDescendant's order; DialogKey, not this
    // method, checks that it is showing and enabled.
    ForEachDescendant(const_cast<tForm&>(*this), [&](tControl& c) {
        if (!found && c.Kind() == tControlKind::Button && static_cast<tButton&>(c).isDefault) found = &static_cast<tButton&>(c);
    });
    return found;
}

tButton* tForm::CancelButton() const {
    tButton* found = nullptr;
    // Same search for isCancel; Escape checks showing and enabling in DialogKey.
    ForEachDescendant(const_cast<tForm&>(*this), [&](tControl& c) {
        if (!found && c.Kind() == tControlKind::Button && static_cast<tButton&>(c).isCancel) found = &static_cast<tButton&>(c);
    });
    return found;
}

}  // namespace vx::ui
