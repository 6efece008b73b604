// What the Win32 backend makes of the native keyboard messages: the model's
// key events with their shift state.
#pragma once

#include <cstdint>

#include "ui/keys.h"

namespace vx::ui {

// The shift state of a key message: Shift and Ctrl from the key state at
// the time of the message, Alt from bit 29 of lParam (WM_SYSKEYDOWN and
// WM_SYSCHAR carry it).
tShift ShiftState(bool shiftDown, bool ctrlDown, uint32_t lParam);

// The key of a WM_KEYDOWN / WM_SYSKEYDOWN, or 0 for keys the model leaves to
// the system (the shift keys themselves).
int ModelKey(uint32_t virtualKey);

}  // namespace vx::ui
