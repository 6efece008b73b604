/*
 * Converts between key codes, the text names that menus and scripts use for keys, and the key a
 * CP1251 character lies on on a Russian keyboard. The kNamed table serves both directions. KeyPart
 * writes the first name listed for a key, and ParseKeyName accepts any listed name in any letter
 * case. ShortCutText and KeyName write "Shift+Ctrl+Alt+key" from the packed short-cut bits, and
 * ParseKeyName reads that form back into a key and a shift. KeyForChar maps a character to a key
 * and shift, and ParseKeyName falls back on it for a lone Cyrillic letter.
 */
#include "ui/keys.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/cp1251.h"

namespace vx::ui {

namespace {

struct tNamedKey {
    const char* name;
    int key;
};

// Names as the menus show them (first) and as the operator may write them.
const tNamedKey kNamed[] = {
    {"BkSp", vk::Back},     {"Backspace", vk::Back}, {"Tab", vk::Tab},     {"Enter", vk::Return},
    {"Esc", vk::Escape},    {"Escape", vk::Escape},  {"Space", vk::Space}, {"PgUp", vk::Prior},
    {"PgDn", vk::Next},     {"End", vk::End},        {"Home", vk::Home},   {"Left", vk::Left},
    {"Up", vk::Up},         {"Right", vk::Right},    {"Down", vk::Down},   {"Ins", vk::Insert},
    {"Insert", vk::Insert}, {"Del", vk::Delete},     {"Delete", vk::Delete},
    {"Pause", vk::Pause},   {"Apps", vk::Apps},
};

std::string KeyPart(int key) {
    for (const auto& n : kNamed)
        if (n.key == key) return n.name;
    // Function keys are numbered from F1. For example, key 0x72 gives "F" plus 0x72 - 0x70 + 1,
    // which is "F3".
    if (key >= vk::F1 && key <= vk::F24) return "F" + std::to_string(key - vk::F1 + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
    // Any other key is written as '#' and its decimal code, so key 200 gives "#200".
    return "#" + std::to_string(key);
}

// The Russian layout: the Cyrillic letter on each Latin key.
constexpr const char* kRussianRow = "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
// Both rows have 32 entries in the same order. The letter at position i of kRussianRow, once
// converted to CP1251, lies on the key byte at position i here.
constexpr const char* kLatinKeys = "QWERTYUIOP\xDB\xDD" "ASDFGHJKL\xBA\xDE" "ZXCVBNM\xBC\xBE";

}  // namespace

std::string ShortCutText(tShortCut sc) {
    std::string s;
    if (sc & scShift) s += "Shift+";
    if (sc & scCtrl) s += "Ctrl+";
    if (sc & scAlt) s += "Alt+";
    // Only the low byte is the key. The shift keys always come in the order Shift, Ctrl, Alt, so
    // scCtrl | vk::Prior gives "Ctrl+PgUp".
    return s + KeyPart(sc & 0xFF);
}

std::string KeyName(int key, tShift shift) { return ShortCutText(ShortCut(key, shift)); }

std::optional<tKeyStroke> KeyForChar(char ch) {
    auto c = static_cast<unsigned char>(ch);
    // A lower-case Latin letter is its letter key without Shift, so 'a' gives key 'A' and shift 0.
    // Upper case needs ssShift.
    if (c >= 'a' && c <= 'z') return tKeyStroke{c - 'a' + 'A', 0};
    if (c >= 'A' && c <= 'Z') return tKeyStroke{c, ssShift};
    if (c >= '0' && c <= '9') return tKeyStroke{c, 0};
    switch (c) {
        case ' ': return tKeyStroke{vk::Space, 0};
        case '\t': return tKeyStroke{vk::Tab, 0};
        case '\r': return tKeyStroke{vk::Return, 0};
        case 8: return tKeyStroke{vk::Back, 0};
        case 27: return tKeyStroke{vk::Escape, 0};
        case '-': return tKeyStroke{0xBD, 0};
        case '.': return tKeyStroke{0xBF, 0};  // on the Russian layout
        case ',': return tKeyStroke{0xBF, ssShift};
        case '/': return tKeyStroke{0xDC, ssShift};
        case ':': return tKeyStroke{'6', ssShift};
        case '"': return tKeyStroke{'2', ssShift};
        case '(': return tKeyStroke{'9', ssShift};
        case ')': return tKeyStroke{'0', ssShift};
        case '+': return tKeyStroke{0xBB, ssShift};
        case '=': return tKeyStroke{0xBB, 0};
        default: break;
    }
    // Static, so the conversion is done once, on the first call that gets this far.
    static const std::string upper = vx::Utf8ToCp1251(kRussianRow);
    std::string up = vx::UpperCase(std::string(1, ch));
    // Upper-casing first lets one row serve both cases. The position of the upper-case letter
    // picks the Latin key.
    std::size_t pos = upper.find(up[0]);
    if (pos != std::string::npos) {
        // A character that equals its own upper-case form is a capital, and a capital needs Shift.
        bool isUpper = up[0] == ch;
        return tKeyStroke{static_cast<unsigned char>(kLatinKeys[pos]), isUpper ? ssShift : tShift(0)};
    }
    // Ё is not in the row and is matched on its own.
    if (up == vx::Utf8ToCp1251("Ё")) return tKeyStroke{0xC0, up[0] == ch ? ssShift : tShift(0)};
    return std::nullopt;
}

std::optional<tKeyStroke> ParseKeyName(std::string_view name) {
    tKeyStroke ks;
    for (;;) {
        std::size_t plus = name.find('+');
        // A '+' at the very end stays in the key part instead of ending a modifier. That stops the
        // loop, so "+" alone is read as the key name.
        if (plus == std::string_view::npos || plus + 1 == name.size()) break;
        std::string_view mod = name.substr(0, plus);
        // Modifiers may come in any order or repeat; OR-ing the bits makes a repeat harmless. Any
        // other prefix rejects the whole name.
        if (vx::SameText(mod, "Shift"))
            ks.shift |= ssShift;
        else if (vx::SameText(mod, "Ctrl"))
            ks.shift |= ssCtrl;
        else if (vx::SameText(mod, "Alt"))
            ks.shift |= ssAlt;
        else
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    for (const auto& n : kNamed)
        if (vx::SameText(name, n.name)) {
            ks.key = n.key;
            return ks;
        }
    // Each digit is checked as it is read, so the number never passes 24. "F05" gives F5, "F25"
    // fails when n reaches 25, and "F0" fails the check n < 1.
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
            if (n > 24) return std::nullopt;
        }
        if (n < 1) return std::nullopt;
        ks.key = vk::F1 + n - 1;
        return ks;
    }
    if (name.size() == 1) {
        auto c = static_cast<unsigned char>(name[0]);
        // A single letter folds to upper case, the code of its letter key.
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            ks.key = c;
            return ks;
        }
        return std::nullopt;
    }
    // One Cyrillic letter (CP1251 or UTF-8) names the key it lies on.
    std::string cp = vx::Utf8ToCp1251(name);
    if (cp.size() == 1) {
        auto k = KeyForChar(cp[0]);
        if (k) {
            // Only the key is taken. The shift that KeyForChar reports for a capital is dropped,
            // so "й" and "Й" name the same key, and the shift comes from the modifiers alone.
            ks.key = k->key;
            return ks;
        }
    }
    return std::nullopt;
}

}  // namespace vx::ui
