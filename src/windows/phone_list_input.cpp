/*
 * Keeps phone-list edits append-only. Entering trims the text, records its length as protected and
 * ends it with a comma. Typing accepts a character only by where the caret stands against that
 * protected length, and returns the new text and caret. Leaving drops the trailing comma. Callers
 * carry the protected length from entry into every typing call.
 */
#include "windows/phone_list_input.h"

#include <algorithm>

#include "platform/text_util.h"

namespace vx {

namespace {
// Characters kept after the typed one, whatever follows the selection.
constexpr std::size_t kKeptAfterTyping = 100;
}  // namespace

tPhoneListEntry EnterPhoneList(std::string_view text) {
    tPhoneListEntry e;
    e.text = Trim(text);
    // Example: " 12, 34 " becomes "12, 34," with a protected length of 6, and "12," stays "12,"
    // with 3, so the comma always sits just outside the protected part.
    e.protectedLength = int(e.text.size());
    if (!e.text.empty()) {
        if (e.text.back() == ',')
            e.protectedLength -= 1;
        else
            e.text += ',';
    }
    return e;
}

bool IsPhoneListChar(char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c == ' ' || c == ',' || c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}

std::optional<tPhoneListTyping> TypeIntoPhoneList(std::string_view text, int protectedLength, int selStart,
                                                  int selLength, char ch) {
    const int n = int(text.size());
    if (selStart < 0 || selStart > n) return std::nullopt;
    // A negative or overlong selection is clamped; for example, length 10 at position 3 in a
    // 6-character text becomes 3.
    selLength = std::clamp(selLength, 0, n - selStart);
    const bool accepted = (selStart == protectedLength && (ch == ' ' || ch == ',')) ||
                          (selStart > protectedLength && IsPhoneListChar(ch));
    if (!accepted) return std::nullopt;
    tPhoneListTyping t;
    t.text.assign(text.substr(0, std::size_t(selStart)));
    t.text += ch;
    t.text += text.substr(std::size_t(selStart + selLength), kKeptAfterTyping);
    t.caret = selStart + 1;
    return t;
}

std::string LeavePhoneList(std::string_view text) {
    std::string t = Trim(text);
    if (!t.empty() && t.back() == ',') t.pop_back();
    return t;
}

}  // namespace vx
