/*
 * Plays a scripted operator against forms without a screen. Queued tOperatorEvents are applied one
 * at a time, by Play outside dialogs or by RunModal's loop inside them, and each Apply turns an
 * event into the form's input calls under one tInputScope. A virtual millisecond clock in nowMs_
 * drives the timers through the due_ map: TimerChanged schedules a timer, Advance fires the timers
 * that fall due on the way, and RunModal jumps the clock to the dialog's next timer when nothing
 * is queued. An event that cannot be played records lastError_ and empties the queue.
 */
#include "ui/headless/headless_backend.h"

#include <cmath>
#include <stdexcept>

#include "platform/cp1251.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/input_scope.h"
#include "ui/lists.h"

namespace vx::ui {

// Every caller of Backend() reaches the one headless instance.
tBackend& Backend() { return tHeadlessBackend::Instance(); }

tHeadlessBackend& tHeadlessBackend::Instance() {
    static tHeadlessBackend backend;
    return backend;
}

// --- operator events ---------------------------------------------------------------

namespace {

// The character a key types without Ctrl (0: none).
char CharOfKey(int key, tShift shift, std::string_view name) {
    // A Ctrl chord types nothing, so for "Ctrl+A" only the key reaches KeyDown.
    if (shift & ssCtrl) return 0;
    switch (key) {
        case vk::Tab: return '\t';
        case vk::Return: return '\r';
        case vk::Escape: return 27;
        case vk::Back: return 8;
        case vk::Space: return ' ';
        default: break;
    }
    // A key named by its letter or digit types that character.
    std::size_t plus = name.rfind('+');
    // Keeps the text after the last '+', unless the name ends in '+': "Shift+a" gives "a", while
    // "+" stays "+".
    std::string_view last = plus == std::string_view::npos || plus + 1 == name.size() ? name : name.substr(plus + 1);
    std::string cp = vx::Utf8ToCp1251(last);
    // Names longer than one CP1251 byte, such as "F5", type no character.
    if (cp.size() != 1) return 0;
    char c = cp[0];
    // Shift picks the case, so "Shift+a" types 'A' and a bare "A" types 'a'.
    return (shift & ssShift) ? vx::UpperChar(c) : vx::LowerChar(c);
}

}  // namespace

tOperatorEvent tOperatorEvent::KeyNamed(std::string_view name) {
    auto ks = ParseKeyName(name);
    if (!ks) throw std::invalid_argument("unknown key: " + std::string(name));
    tOperatorEvent ev;
    ev.kind = tKind::Key;
    ev.key = ks->key;
    ev.shift = ks->shift;
    // The character is worked out here, so Apply can send it after KeyDown has declined the key.
    ev.ch = CharOfKey(ks->key, ks->shift, name);
    ev.text = std::string(name);
    return ev;
}

namespace {

tOperatorEvent EventOf(tOperatorEvent::tKind kind, std::string text = {}, int index = 0) {
    tOperatorEvent ev;
    ev.kind = kind;
    ev.text = std::move(text);
    ev.index = index;
    return ev;
}

}  // namespace

tOperatorEvent tOperatorEvent::Typed(std::string text) { return EventOf(tKind::Type, std::move(text)); }
tOperatorEvent tOperatorEvent::ClickOn(std::string name) { return EventOf(tKind::Click, std::move(name)); }
tOperatorEvent tOperatorEvent::PressButton(std::string caption) { return EventOf(tKind::Press, std::move(caption)); }
tOperatorEvent tOperatorEvent::PickEntry(int index) { return EventOf(tKind::Pick, {}, index); }
tOperatorEvent tOperatorEvent::CheckEntry(int index) { return EventOf(tKind::Check, {}, index); }
tOperatorEvent tOperatorEvent::ChooseMenu(std::string item) { return EventOf(tKind::Menu, std::move(item)); }

tOperatorEvent tOperatorEvent::WaitSeconds(double seconds) {
    tOperatorEvent ev = EventOf(tKind::Wait);
    // Rounded to whole milliseconds: 0.0015 seconds waits 2 ms.
    ev.ms = int64_t(std::llround(seconds * 1000.0));
    return ev;
}

// --- playing -------------------------------------------------------------------------

bool tHeadlessBackend::Fail(std::string why) {
    lastError_ = std::move(why);
    return false;
}

bool tHeadlessBackend::Play(tForm& form) {
    while (!queue_.empty()) {
        tOperatorEvent ev = std::move(queue_.front());
        queue_.pop_front();
        if (!Apply(form, ev)) {
            queue_.clear();
            return false;
        }
        // A dialog opened by this event may have failed an event of its own while this one still
        // returned true.
        if (!lastError_.empty()) {  // a dialog opened by the event failed one
            queue_.clear();
            return false;
        }
    }
    return true;
}

namespace {

template <class T, class P>
T* FindShowing(tControl& root, P&& pred) {
    for (const auto& c : root.Children()) {
        if (!c->Visible()) continue;
        if (T* t = dynamic_cast<T*>(c.get()); t && pred(*t)) return t;
        if (T* t = FindShowing<T>(*c, pred)) return t;
    }
    return nullptr;
}

}  // namespace

bool tHeadlessBackend::Apply(tForm& form, const tOperatorEvent& ev) {
    using K = tOperatorEvent::tKind;
    // One operator event is one piece of input, whatever it calls (a menu
    // item chosen calls the menu's own code).
    const tInputScope input;
    switch (ev.kind) {
        case K::Key:
            // A consumed key is followed by no character, just as the form's dispatcher promises.
            if (form.KeyDown(ev.key, ev.shift)) return true;
            if (ev.ch == 0) return true;
            // Alt with a character goes to SysChar, where the accelerators are found.
            if (ev.shift & ssAlt)
                form.SysChar(ev.ch);
            else
                form.KeyChar(ev.ch);
            return true;
        case K::Type:
            for (char c : ev.text) {
                // Each character reaches the form that has the focus now.
                tForm& target = TopModal() ? *TopModal() : form;
                auto ks = KeyForChar(c);
                // A character that has a key goes through KeyDown first; if that consumes it (a
                // dialog key, for example), KeyChar is skipped.
                if (ks && target.KeyDown(ks->key, ks->shift)) continue;
                target.KeyChar(c);
            }
            return true;
        case K::Click: {
            tControl* c = form.Find(ev.text);
            // The form's own name does not count as a control to click.
            if (!c || c == &form) return Fail("no control named " + ev.text);
            if (!c->Showing()) return Fail("control " + ev.text + " is not visible");
            form.ClickControl(*c);
            return true;
        }
        case K::Press: {
            tButton* b = FindShowing<tButton>(form, [&](tButton& x) {
                return x.Name() == ev.text || StripAccelerator(x.Text()) == ev.text;
            });
            if (!b) return Fail("no button " + ev.text);
            form.ClickControl(*b);
            return true;
        }
        case K::Pick:
        case K::Check: {
            bool check = ev.kind == K::Check;
            tListBox* list = nullptr;
            // The focused list is preferred when it fits; a Check event accepts only a check list.
            if (auto* a = dynamic_cast<tListBox*>(form.ActiveControl());
                a && (!check || a->Kind() == tControlKind::CheckListBox))
                list = a;
            if (!list)
                list = FindShowing<tListBox>(form, [&](tListBox& l) {
                    return !check || l.Kind() == tControlKind::CheckListBox;
                });
            if (!list) return Fail(check ? "no check list is visible" : "no list is visible");
            if (ev.index < 0 || ev.index >= list->Count())
                return Fail("the list has no entry " + std::to_string(ev.index));
            list->MakeVisible(ev.index);
            // The middle of the entry's row, once scrolled into view: index 5, TopIndex 3 and
            // itemHeight 16 give y = 2 * 16 + 8 = 40.
            int y = (ev.index - list->TopIndex()) * list->itemHeight + list->itemHeight / 2;
            form.MouseDownControl(*list, 2, y);
            // A Check event sends only the mouse press, while a Pick event also clicks the list.
            if (!check) form.ClickControl(*list);
            return true;
        }
        case K::Menu: {
            tPopupMenu* menu = form.PopupMenu();
            if (!menu) return Fail("the window has no menu");
            tMenuItem* item = menu->Find(ev.text);
            // A name match is tried before a caption match, and captions are compared only for
            // visible items.
            if (!item)  // by caption: the operator sees the visible items only
                for (const auto& i : menu->Items())
                    if (i->visible && StripAccelerator(i->caption) == ev.text) {
                        item = i.get();
                        break;
                    }
            if (!item) return Fail("no menu item " + ev.text);
            // OnPopup runs first, as if the menu had opened, so it can update the visible and
            // enabled flags that are tested next.
            if (menu->OnPopup) menu->OnPopup(*menu);
            // A hidden or disabled item is not clicked, but the event still counts as played.
            if (item->visible && item->enabled) item->Click();
            return true;
        }
        case K::Wait: Advance(ev.ms); return true;
    }
    return true;
}

// --- modal loops and timers -------------------------------------------------------------

int tHeadlessBackend::RunModal(tForm& form) {
    // While it is on the stack, the dialog is TopModal and the only form IsForeground reports.
    modal_.push_back(&form);
    if (onModalOpen) onModalOpen(form);
    while (form.ModalResult() == mr::None) {
        if (!queue_.empty()) {
            tOperatorEvent ev = std::move(queue_.front());
            queue_.pop_front();
            if (!Apply(form, ev)) {
                queue_.clear();
                // The error stays in lastError_, so an enclosing Play stops as well.
                form.SetModalResult(mr::Cancel);
            }
            continue;
        }
        // The host played something (events for the dialog, or its own
        // messages, which may have closed it): look again.
        if (onNeedInput && lastError_.empty() && onNeedInput()) continue;
        // Only this dialog's timers are waited for, but Advance fires every timer that falls due
        // on the way: a countdown due at 10000 with the clock at 0 advances by 10000 ms.
        if (tTimer* t = NextDue(&form, INT64_MAX)) {
            Advance(due_[t] - nowMs_);
            continue;
        }
        // With no input and no timer, the dialog ends as Cancel, which stops the loop from
        // spinning.
        form.SetModalResult(mr::Cancel);
    }
    modal_.pop_back();
    int result = form.ModalResult();
    // Reported after the dialog has left the stack.
    if (onModalClose) onModalClose(form, result);
    return result;
}

// Answers the enabled timer due earliest, at or before `until` (null owner: any form). On a tie it
// keeps the first one found in the map's pointer order.
tTimer* tHeadlessBackend::NextDue(const tForm* owner, int64_t until) const {
    tTimer* best = nullptr;
    int64_t bestDue = until;
    for (const auto& [t, due] : due_) {
        if (owner && &t->Owner() != owner) continue;
        if (!t->Enabled() || due > bestDue) continue;
        if (!best || due < bestDue) {
            best = t;
            bestDue = due;
        }
    }
    return best;
}

void tHeadlessBackend::Advance(int64_t ms) {
    // A negative wait moves the clock by nothing.
    int64_t target = nowMs_ + std::max<int64_t>(ms, 0);
    while (tTimer* t = NextDue(nullptr, target)) {
        int64_t due = due_[t];
        // The clock never goes back, so an overdue timer fires at the current time.
        if (due > nowMs_) {
            if (onClockAdvance) onClockAdvance(due - nowMs_);
            nowMs_ = due;
        }
        // Rescheduled from its due time, not from now, so an interval-100 timer fires at 100, 200
        // and 300 on the way to 350. The minimum of 1 ms keeps a zero interval from looping
        // forever. It is rescheduled before Fire, so any change the handler makes through
        // TimerChanged wins.
        due_[t] = due + std::max(t->Interval(), 1);
        t->Fire();
    }
    // The time left after the last timer is still reported to the clock hook.
    if (target > nowMs_ && onClockAdvance) onClockAdvance(target - nowMs_);
    nowMs_ = target;
}

void tHeadlessBackend::TimerChanged(tTimer& timer) {
    // Enabling a timer or changing it starts a full interval from now; a timer that is disabled or
    // has no interval drops out of the schedule.
    if (timer.Enabled() && timer.Interval() > 0)
        due_[&timer] = nowMs_ + timer.Interval();
    else
        due_.erase(&timer);
}

void tHeadlessBackend::TimerDestroyed(tTimer& timer) { due_.erase(&timer); }

// --- the rest ---------------------------------------------------------------------------------

tRect tHeadlessBackend::FrameInsets(const tForm& form) const {
    // Fixed frames of the classic Windows look: caption 19, frame 3 around a
    // dialog, 4 around a sizeable window.
    switch (form.borderStyle) {
        case tBorderStyle::None: return {0, 0, 0, 0};
        // The insets are left, top, right, bottom, with the caption counted in the top one.
        case tBorderStyle::Sizeable: return {4, 4 + 19, 4, 4};
        case tBorderStyle::Single:
        case tBorderStyle::Dialog: return {3, 3 + 19, 3, 3};
    }
    // Only reached by a value outside the enum.
    return {};
}

void tHeadlessBackend::FormShown(tForm& form) {
    // A shown form is the active one: nothing else competes for the focus.
    form.Activate();
}

bool tHeadlessBackend::IsForeground(const tForm& form) const {
    // Outside dialogs every visible form counts; inside them only the innermost dialog does.
    return modal_.empty() ? form.Visible() : modal_.back() == &form;
}

uint32_t tHeadlessBackend::WindowHandle(tForm& form) {
    const tControl* key = &form;
    auto it = handles_.find(key);
    if (it != handles_.end()) return it->second;
    uint32_t h = nextHandle_;
    // The handles are odd and step by 2 from 0x00010001, so none is 0. A form keeps its handle
    // until ControlDestroyed erases it, and an erased handle is not given out again.
    nextHandle_ += 2;
    handles_[key] = h;
    return h;
}

void tHeadlessBackend::PopupMenu(tForm& form, tPopupMenu& menu, tPoint screen) {
    // Only the observer learns of the popup; no menu is shown.
    if (onPopup) onPopup(form, menu, screen);
}

}  // namespace vx::ui
