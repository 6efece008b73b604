// The backend of the widget layer, chosen once in the build: the headless
// backend (Linux, every unit test) or the Win32 backend (Windows builds). It
// mirrors the model onto the screen, runs modal loops and timers, measures
// text, and feeds the operator's input to the forms.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/geometry.h"
#include "ui/text_metrics.h"

namespace vx::ui {

class tControl;
class tForm;
class tTimer;
class tPopupMenu;
class tImage;
class tImageCanvas;

class tBackend {
public:
    virtual ~tBackend() = default;

    virtual const tTextMetrics& Metrics() const = 0;
    // Caption height and frame sizes of a form with this border.
    virtual tRect FrameInsets(const tForm& form) const = 0;

    // Runs a modal loop until the form has a modal result; answers it.
    virtual int RunModal(tForm& form) = 0;
    virtual void FormShown(tForm& form) = 0;
    virtual void FormHidden(tForm& form) = 0;
    virtual bool IsForeground(const tForm& form) const = 0;

    // Mirroring: something of the control changed / it is going away.
    virtual void ControlChanged(tControl& control) = 0;
    virtual void ControlDestroyed(tControl& control) = 0;
    virtual void FocusChanged(tForm& form, tControl* focused) = 0;
    virtual void TimerChanged(tTimer& timer) = 0;
    virtual void TimerDestroyed(tTimer& timer) = 0;
    virtual void PopupMenu(tForm& form, tPopupMenu& menu, tPoint screen) = 0;
    // The operator pressed a mouse button on a control meant for dragging
    // the window (a caption-less dialog's message).
    virtual void BeginDragWindow(tForm& form) = 0;
    // The form's window as the host knows it (32 bits), made hidden when it
    // does not exist yet; 0 when there is none.
    virtual uint32_t WindowHandle(tForm& form);
    // The picture of an image (a recording canvas unless the backend has a
    // screen of its own).
    virtual std::unique_ptr<tImageCanvas> MakeImageCanvas(tImage& image);
    // The time the forms' timers count in, in milliseconds: the plug-in's
    // clock (what a host that simulates time shows it), unless the backend
    // keeps a clock of its own.
    virtual int64_t NowMs() const;
};

// The build's backend.
tBackend& Backend();

}  // namespace vx::ui
