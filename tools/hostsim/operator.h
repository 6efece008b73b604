// The operator at the workstation: keys, typed texts, clicks, menu choices
// and dialog answers played into the plug-in's window the way the operator's
// hands would deliver them. On Linux through the plug-in's operator entry
// point (the headless widget backend); on Windows as real input messages
// through the thread's message queue, dispatched by the host's loop and by
// the dialogs' own loops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hostsim {

class PluginLibrary;

class Operator {
public:
    enum class Kind { Key = 1, Type, Click, Press, Pick, Check, Menu, Wait };

    virtual ~Operator() = default;

    // Plays one event into the open dialog, else into the window. Answers
    // "" when it was played, else why not. Played from inside NeedInput,
    // the event answers the dialog after NeedInput returns; a failure then
    // shows in LastError.
    virtual std::string Play(Kind kind, const std::string& text, int32_t number) = 0;
    // Why the last event failed ("" none).
    virtual std::string LastError() = 0;
    // The window as the operator sees it (Windows-1251 lines).
    virtual std::string DescribeWindow() = 0;
    // The dialog open in front, written down as onDialogOpened gives it ("" none).
    virtual std::string DescribeDialog() = 0;
    // A picture of the dialog in front (`dialog`) or of the window, as the
    // screen shows it: `width` x `height` pixels of 4 bytes (blue, green,
    // red, unused), rows from the top. False when this build draws none.
    virtual bool Capture(bool dialog, std::vector<uint8_t>& bgrx, int& width, int& height) = 0;
    // Sends a window message to the plug-in's window with this handle;
    // false when there is no such window.
    virtual bool SendWindowMessage(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;
    // The host activates the plug-in's window with this handle; false when
    // there is no such window.
    virtual bool ActivateWindow(uint32_t window) = 0;
    // Called from inside NeedInput: plays the host's own event (its
    // messages to the plug-in) inside the loop of the dialog that waits, the
    // way a real host's loop runs its timers and events while a modal
    // dialog is open. Linux: at once, from the backend's wait for input.
    // Windows: as a message to hostsim's own window, which the dialog's
    // loop dispatches. The dialog asks NeedInput again afterwards (unless
    // the event closed it).
    virtual void HostEvent(std::function<void()> event) = 0;

    // A dialog opened (its description) / closed (its caption, the result).
    std::function<void(const std::string&)> onDialogOpened;
    std::function<void(const std::string&, int32_t)> onDialogClosed;
    // A dialog waits and nothing is queued: true when the host played more.
    std::function<bool()> onNeedInput;
    // The dialog's timers let this much time pass.
    std::function<void(int64_t ms)> onClock;
};

// The operator of this build's plug-in; null when the library has no way
// in for one (the operator's commands then stop the scenario).
std::unique_ptr<Operator> MakeOperator(PluginLibrary& plugin);

// The name of a dialog's modal result: "OK", "Cancel", "Yes" ...
std::string ModalResultName(int32_t result);

}  // namespace hostsim
