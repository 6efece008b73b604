// The headless backend: no screen, a scripted operator. Operator events wait
// in a queue; a modal loop consumes them, and when none is queued it asks
// onNeedInput for more, then lets the clock run to the next due timer of the dialog (a 10-second countdown fires
// at once, the clock moved on by 10 seconds); with neither input nor a timer
// the dialog ends as if the operator closed it (Cancel). Outside modal loops
// Play() hands the queued events to a form.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/keys.h"

namespace vx::ui {

class tMenuItem;

struct tOperatorEvent {
    enum class tKind {
        Key,    // a key with its shift state (and the character it types, if any)
        Type,   // a text typed character by character
        Click,  // a click on the control with this name
        Press,  // a click on the button with this caption (or name)
        Pick,   // a click on entry `index` of the visible list
        Check,  // a click on the check box of entry `index` of the visible check list
        Menu,   // the popup-menu item with this name or caption chosen
        Wait,   // `ms` milliseconds pass
    };
    tKind kind = tKind::Key;
    int key = 0;
    tShift shift = 0;
    char ch = 0;
    std::string text;
    int index = 0;
    int64_t ms = 0;

    static tOperatorEvent KeyNamed(std::string_view name);  // throws std::invalid_argument
    static tOperatorEvent Typed(std::string text);
    static tOperatorEvent ClickOn(std::string name);
    static tOperatorEvent PressButton(std::string caption);
    static tOperatorEvent PickEntry(int index);
    static tOperatorEvent CheckEntry(int index);
    static tOperatorEvent ChooseMenu(std::string item);
    static tOperatorEvent WaitSeconds(double seconds);
};

class tHeadlessBackend : public tBackend {
public:
    static tHeadlessBackend& Instance();

    // The scripted operator.
    void Queue(tOperatorEvent ev) { queue_.push_back(std::move(ev)); }
    std::size_t Pending() const { return queue_.size(); }
    void ClearQueue() { queue_.clear(); }
    // Hands every queued event to `form` (dialogs it opens take their share);
    // false at the first event that cannot be played (see LastError).
    bool Play(tForm& form);
    // Plays one event into `form`; false when it cannot be played.
    bool Apply(tForm& form, const tOperatorEvent& ev);
    // What went wrong with the last event that could not be played ("" none).
    const std::string& LastError() const { return lastError_; }
    void ClearError() { lastError_.clear(); }

    // Time of the backend's timers, in milliseconds since start. Advance
    // fires every timer due on the way; the clock hook (if any) moves the
    // plug-in's clock along.
    int64_t NowMs() const override { return nowMs_; }
    void Advance(int64_t ms);
    std::function<void(int64_t ms)> onClockAdvance;

    // Asked by a modal loop that waits with nothing queued (and no event
    // failed): true when it did something — queued more events for the
    // dialog, or played the host's own messages, which may have closed it —
    // so the loop looks again; false leaves the dialog to its timers.
    std::function<bool()> onNeedInput;

    // Observers for tests and transcripts.
    std::function<void(tForm&)> onModalOpen;
    std::function<void(tForm&, int result)> onModalClose;
    std::function<void(tForm&, tPopupMenu&, tPoint)> onPopup;
    const std::vector<tForm*>& ModalStack() const { return modal_; }
    // The focused form: the innermost modal dialog, or null outside them.
    tForm* TopModal() const { return modal_.empty() ? nullptr : modal_.back(); }

    // tBackend
    const tTextMetrics& Metrics() const override { return metrics_; }
    tRect FrameInsets(const tForm& form) const override;
    int RunModal(tForm& form) override;
    void FormShown(tForm& form) override;
    void FormHidden(tForm&) override {}
    bool IsForeground(const tForm& form) const override;
    void ControlChanged(tControl&) override {}
    void ControlDestroyed(tControl& control) override { handles_.erase(&control); }
    void FocusChanged(tForm&, tControl*) override {}
    void TimerChanged(tTimer& timer) override;
    void TimerDestroyed(tTimer& timer) override;
    void PopupMenu(tForm& form, tPopupMenu& menu, tPoint screen) override;
    void BeginDragWindow(tForm&) override {}
    // Headless windows have made-up handles, one per form, never 0.
    uint32_t WindowHandle(tForm& form) override;

private:
    tTimer* NextDue(const tForm* owner, int64_t until) const;
    bool Fail(std::string why);

    tHeadlessMetrics metrics_;
    std::deque<tOperatorEvent> queue_;
    std::vector<tForm*> modal_;
    std::map<tTimer*, int64_t> due_;
    int64_t nowMs_ = 0;
    std::string lastError_;
    std::map<const tControl*, uint32_t> handles_;
    uint32_t nextHandle_ = 0x00010001;
};

}  // namespace vx::ui
