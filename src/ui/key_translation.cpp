/*
 * Converts Windows keyboard messages into the model's key events and hands them to a form. A
 * key-down message becomes a virtual key with its shift state, and a character message becomes one
 * CP1251 byte. DeliverKeyPress calls KeyDown and passes on the characters that followed only when
 * the form did not consume the key.
 */
#include "ui/key_translation.h"

#include <string>

#include "platform/cp1251.h"
#include "ui/form.h"

namespace vx::ui {

namespace {

// Bit 29 of a key message's lParam is set when Alt is held.
constexpr uint32_t kAltBit = 1u << 29;

// Virtual keys of Windows the model never sees on their own.
constexpr uint32_t kCancel = 0x03, kLShift = 0xA0, kRMenu = 0xA5, kProcessKey = 0xE5, kPacket = 0xE7;

// The CP1251 byte of a UTF-16 character; false when CP1251 has none.
bool ToCp1251(uint32_t unit, char& out) {
    // Rejects zero, values beyond 16 bits and surrogate halves.
    if (unit == 0 || unit > 0xFFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
    std::string s = Utf16ToCp1251(std::u16string(1, char16_t(unit)));
    // A '?' produced from anything other than '?' means CP1251 has no such character.
    if (s.size() != 1 || (s[0] == '?' && unit != '?')) return false;
    out = s[0];
    return true;
}

}  // namespace

tKeyEvent TranslateKeyMessage(uint32_t message, uint32_t wParam, uint32_t lParam, tModifiers mods) {
    tKeyEvent ev;
    switch (message) {
        case wm::KeyDown:
        case wm::SysKeyDown: {
            uint32_t vk = wParam & 0xFF;
            // Modifier keys pressed alone, IME and packet keys, 0 and 0xFF leave the event empty,
            // so nothing is delivered.
            if (vk == uint32_t(vk::Shift) || vk == uint32_t(vk::Control) || vk == uint32_t(vk::Menu) ||
                (vk >= kLShift && vk <= kRMenu) || vk == kProcessKey || vk == kPacket || vk == 0 || vk == 0xFF)
                return ev;
            ev.kind = tKeyEvent::tKind::KeyDown;
            // Ctrl+Break arrives as Cancel and is reported as Pause.
            ev.key = vk == kCancel ? vk::Pause : int(vk);
            if (mods.shift) ev.shift |= ssShift;
            if (mods.ctrl) ev.shift |= ssCtrl;
            // Alt counts when the modifiers say so or when the message carries the context bit.
            if (mods.alt || (lParam & kAltBit)) ev.shift |= ssAlt;
            return ev;
        }
        case wm::Char:
            if (!ToCp1251(wParam, ev.ch)) return ev;
            ev.kind = tKeyEvent::tKind::Char;
            return ev;
        case wm::SysChar:
            if (!ToCp1251(wParam, ev.ch)) return ev;
            ev.kind = tKeyEvent::tKind::SysChar;
            ev.shift = ssAlt;
            return ev;
        default: return ev;
    }
}

void DeliverChar(tForm& form, const tKeyEvent& ch) {
    if (ch.kind == tKeyEvent::tKind::Char)
        form.KeyChar(ch.ch);
    else if (ch.kind == tKeyEvent::tKind::SysChar)
        form.SysChar(ch.ch);
}

bool DeliverKeyPress(tForm& form, const tKeyEvent& down, const std::vector<tKeyEvent>& chars) {
    bool consumed = down.kind == tKeyEvent::tKind::KeyDown && form.KeyDown(down.key, down.shift);
    // A consumed key drops its characters, as the form's dispatcher requires.
    if (!consumed)
        for (const tKeyEvent& c : chars) DeliverChar(form, c);
    return consumed;
}

}  // namespace vx::ui
