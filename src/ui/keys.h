// Keys as the model's input events carry them: Windows virtual-key codes,
// a shift state, and short-cuts packed as the menus keep them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::ui {

// Shift state of a key event.
using tShift = uint8_t;
inline constexpr tShift ssShift = 1;
inline constexpr tShift ssAlt = 2;
inline constexpr tShift ssCtrl = 4;

namespace vk {
inline constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11,
                     Menu = 0x12, Pause = 0x13, Escape = 0x1B, Space = 0x20, Prior = 0x21,
                     Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27,
                     Down = 0x28, Insert = 0x2D, Delete = 0x2E, Apps = 0x5D, F1 = 0x70,
                     F24 = 0x87;
}  // namespace vk

// A short-cut: the key code with these bits for the shift keys.
using tShortCut = uint16_t;
inline constexpr tShortCut scShift = 0x2000;
inline constexpr tShortCut scCtrl = 0x4000;
inline constexpr tShortCut scAlt = 0x8000;

constexpr tShortCut ShortCut(int key, tShift shift) {
    return tShortCut((key & 0xFF) | ((shift & ssShift) ? scShift : 0) | ((shift & ssCtrl) ? scCtrl : 0) |
                     ((shift & ssAlt) ? scAlt : 0));
}
// The short-cut as a menu writes it: "Ctrl+PgUp", "Ins", "Esc", "F5" ...
std::string ShortCutText(tShortCut sc);

// The key an operator presses for a character (CP1251) on a Russian
// keyboard, with the shift it needs; nullopt for a character no key gives.
struct tKeyStroke {
    int key = 0;
    tShift shift = 0;
};
std::optional<tKeyStroke> KeyForChar(char ch);

// Key names of the scripted operator and the transcripts ("Tab",
// "Shift+Tab", "Ctrl+PgUp", "Alt+1", "F5", "Alt+Down" ...). The key part is a
// named key, a function key, or one letter or digit.
std::optional<tKeyStroke> ParseKeyName(std::string_view name);
std::string KeyName(int key, tShift shift);

}  // namespace vx::ui
