// What the Win32 backend makes of the native keyboard messages: the model's
// key events (a key down with its shift state, a character, an Alt +
// character), and how one key press is handed to a form's dispatcher.
// Portable on purpose: the message numbers and virtual keys are Windows'
// values, but nothing here needs the Windows headers, so the tests check the
// translation on every build.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/keys.h"

namespace vx::ui {

class tForm;

// The keyboard messages of Windows.
namespace wm {
inline constexpr uint32_t KeyDown = 0x0100, KeyUp = 0x0101, Char = 0x0102, DeadChar = 0x0103,
                          SysKeyDown = 0x0104, SysKeyUp = 0x0105, SysChar = 0x0106, SysDeadChar = 0x0107;
}  // namespace wm

// The shift keys as the key state says at the time of the message
// (GetKeyState). Alt also comes from bit 29 of lParam.
struct tModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

struct tKeyEvent {
    enum class tKind { None, KeyDown, Char, SysChar };
    tKind kind = tKind::None;
    int key = 0;       // KeyDown: the model's key (a virtual-key code)
    tShift shift = 0;  // KeyDown and SysChar
    char ch = 0;       // Char and SysChar: the CP1251 character
    bool operator==(const tKeyEvent&) const = default;
};

// One native keyboard message as the model's event; kind None for what the
// model does not see: key ups, dead keys, the shift keys alone (Shift, Ctrl,
// Alt), input-method keys and characters CP1251 does not have.
//  - WM_KEYDOWN / WM_SYSKEYDOWN: the virtual key (Ctrl+Pause arrives as
//    VK_CANCEL and becomes Pause); Alt from lParam bit 29 or the key state,
//    so WM_SYSKEYDOWN of F10 without Alt is plain F10.
//  - WM_CHAR: the UTF-16 character in CP1251.
//  - WM_SYSCHAR: Alt + the character (Cyrillic letters of the Russian
//    layout arrive as their UTF-16 code and become CP1251).
tKeyEvent TranslateKeyMessage(uint32_t message, uint32_t wParam, uint32_t lParam, tModifiers mods);

// Hands one key press to the form: its key down, then the characters the
// message loop made of the same key (TranslateMessage has posted them by the
// time the key down is dispatched). A key the dispatcher consumes makes no
// character. Answers whether the key down was consumed.
bool DeliverKeyPress(tForm& form, const tKeyEvent& down, const std::vector<tKeyEvent>& chars);
// A character or Alt + character on its own.
void DeliverChar(tForm& form, const tKeyEvent& ch);

}  // namespace vx::ui
