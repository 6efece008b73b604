// Loads arbitrary bytes as a stored blank text into a ticket blank, saves
// it, loads the saved text into a second blank and saves that again. Any
// text must load (with defaults where it is junk) without crashing, without
// touching memory it should not and without running away in time or
// memory; and what a blank saved must load back to the same text.
//
// To reach the keys quickly, a line that starts with a control byte (other
// than CR and LF) has that byte replaced by one of the known key names or
// indexed-key prefixes, picked by the byte's value.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "frame/plugin_error.h"
#include "platform/datetime.h"
#include "ticket/ticket_mtf.h"

namespace {

constexpr std::string_view kKeys[] = {
    "0",        "1",         "2",        "3",        "50",           "99.-1",       "99.-10",
    "99.-11",   "99.-12",    "14",       "H.Count",  "H.",           "4",           "5",
    "7",        "12",        "17.Count", "17.",      "20",           "22",          "23",
    "24",       "26",        "27",       "30",       "99.0",         "99.-5",       "99.-6",
    "99.-7.Count", "99.-7.", "F.Count",  "F.",       "61",           "62",          "63",
    "PriorService", "PriorServValue", "ServFlagsValue", "ExecTime", "99.1",       "99.2",
    "99.3",
};

std::string ExpandKeys(std::string_view input) {
    std::string out;
    out.reserve(input.size() + input.size() / 2);
    bool lineStart = true;
    for (char c : input) {
        const auto b = static_cast<unsigned char>(c);
        if (lineStart && b < 0x20 && c != '\r' && c != '\n') {
            out += kKeys[b % std::size(kKeys)];
        } else {
            out += c;
        }
        lineStart = c == '\r' || c == '\n';
    }
    return out;
}

// The text without its history lines ("H." keys), and whether any of them is
// an hour before 1900. Entry times of an hour before 30 December 1899 drift
// from one load to the next (the history adds an entry's minutes to a
// negative date-time); such texts are compared without their history.
std::string WithoutHistory(std::string_view text, bool& before1900) {
    std::string out;
    before1900 = false;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 2);
        text.remove_prefix(line.size());
        if (line.rfind("H.", 0) != 0) {
            out += line;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && line.substr(eq + 1, 1) == "H" && line.size() > eq + 3 &&
            (line[eq + 2] == '0' || (line[eq + 2] == '1' && line[eq + 3] < '9')))
            before1900 = true;
    }
    return out;
}

// The text a blank of the registered kind saves after loading `text`; false
// when the text does not load (an hour line of the history that is no date).
bool LoadAndSave(std::string_view text, std::string& saved) {
    vx::tTicketMTF blank(0, 0, -1, -1);
    int32_t code = 0;
    try {
        blank.LoadFromBuffer(text.data(), static_cast<int32_t>(text.size()), code);
    } catch (const vx::PluginError&) {
        return false;
    }
    saved = blank.SaveToText();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Defaults taken from the clock stay the same from one load to the next.
    vx::SetClock([] { return vx::EncodeDateTime(2017, 6, 2, 16, 23, 34); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = ExpandKeys({reinterpret_cast<const char*>(data), size});
    std::string first, second;
    if (!LoadAndSave(text, first)) return 0;
    // A saved text always loads, and loads back to itself.
    if (!LoadAndSave(first, second)) std::abort();
    if (second != first) {
        bool early = false, early2 = false;
        if (!(WithoutHistory(first, early) == WithoutHistory(second, early2) && early)) std::abort();
    }
    return 0;
}
