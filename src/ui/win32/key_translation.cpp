/*
 * Converts native key message data into the model's shift state and key codes.
 */
#include "ui/win32/key_translation.h"

namespace vx::ui {

tShift ShiftState(bool shiftDown, bool ctrlDown, uint32_t lParam) {
    tShift s = 0;
    if (shiftDown) s |= ssShift;
    if (ctrlDown) s |= ssCtrl;
    if (lParam & (1u << 29)) s |= ssAlt;
    return s;
}

int ModelKey(uint32_t virtualKey) {
    switch (virtualKey) {
        // Generic and left/right Shift and Ctrl codes give 0.
        case 0x10: case 0x11: case 0xA0: case 0xA1: case 0xA2: case 0xA3: return 0;  // Shift, Ctrl
        default: return int(virtualKey & 0xFF);
    }
}

}  // namespace vx::ui
