// The phone lists of the order window (called and calling phones) as the
// operator extends them once they only accept additions: the text that was
// there when the field was entered is protected, and new numbers are typed
// after a comma that entering the field puts at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The field's text and its protected length after entering it: the trimmed
// text with a "," at its end (one already there is kept and not counted).
struct tPhoneListEntry {
    std::string text;
    int protectedLength = 0;
};
tPhoneListEntry EnterPhoneList(std::string_view text);

// Whether a character may be typed as new input: a blank, ",", "-", ".",
// a digit, a Latin letter, "_" or a Cyrillic letter of CP1251 (0xC0-0xFF).
bool IsPhoneListChar(char ch);

// The text after the operator typed `ch` with the caret at `selStart` and
// `selLength` characters selected; nothing when the character is refused.
// Right at the protected end only a blank or a comma may follow; beyond it
// any character of the set. The typed character replaces the selection and
// at most 100 characters are kept after it.
struct tPhoneListTyping {
    std::string text;
    int caret = 0;
};
std::optional<tPhoneListTyping> TypeIntoPhoneList(std::string_view text, int protectedLength, int selStart,
                                                  int selLength, char ch);

// Backspace may delete only what was typed after the comma that follows
// the protected text.
inline bool PhoneListBackspaceAllowed(int caret, int protectedLength) { return caret > protectedLength + 1; }

// The text the field keeps when it is left: trimmed, without a trailing comma.
std::string LeavePhoneList(std::string_view text);

}  // namespace vx
