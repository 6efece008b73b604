/*
 * Keeps blank texts by name and reads a saved text's "name=value" lines for the host's lists.
 * SavedText splits the text into lines once, and each accessor then asks Value, which compares
 * keys ignoring case, returns what follows the first '=', and stops at the first matching line.
 * Missing keys fall back to status 2, sum 0, no order number, or an empty history.
 */
#include "blank_store.h"

#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "transcript.h"

namespace hostsim {

const std::string* BlankStore::Get(const std::string& name) const {
    auto it = texts_.find(name);
    return it == texts_.end() ? nullptr : &it->second;
}

SavedText::SavedText(const std::string& text) {
    vx::StringList list;
    list.SetText(text);
    lines = list.Strings();
}

std::optional<std::string> SavedText::Value(const std::string& name) const {
    for (const auto& line : lines) {
        auto eq = line.find('=');
        if (eq != std::string::npos && vx::SameText(line.substr(0, eq), name)) return line.substr(eq + 1);
    }
    return std::nullopt;
}

int32_t SavedText::Status() const {
    auto v = Value("99.-1");
    return v ? vx::StrToIntDef(*v, 2) : 2;
}

Money SavedText::Sum() const {
    auto v = Value("23");
    if (!v) return 0;
    // Five decimals are written; the host keeps 1/10000.
    std::string t = vx::Trim(*v);
    auto dot = t.find('.');
    // More than four decimals are cut, not rounded: "12.34567" becomes "12.3456".
    if (dot != std::string::npos && t.size() - dot - 1 > 4) t.resize(dot + 5);
    return ParseMoney(t).value_or(0);
}

std::optional<int32_t> SavedText::OrderNumber() const {
    auto v = Value("1");
    return v ? vx::ParseInt32(*v) : std::nullopt;
}

std::vector<std::string> SavedText::History() const {
    std::vector<std::string> out;
    // "H" lines set the hour from HYYYYMMDDHH; "I" lines add MMSS after it: H2026121410 then
    // "I4012 text" gives 14.12.2026 10:40:12 with the text; an unparsable line leaves the hour
    // unchanged or skips the entry.
    int32_t count = vx::StrToIntDef(Value("H.Count").value_or(""), 0);
    vx::TDateTime hour = 0;
    for (int32_t i = 0; i < count; ++i) {
        std::string line = Value("H." + std::to_string(i)).value_or("");
        if (line.size() >= 11 && line[0] == 'H') {
            auto y = vx::ParseInt32(line.substr(1, 4));
            auto mo = vx::ParseInt32(line.substr(5, 2));
            auto d = vx::ParseInt32(line.substr(7, 2));
            auto h = vx::ParseInt32(line.substr(9, 2));
            vx::TDateTime t = 0;
            if (y && mo && d && h && vx::TryEncodeDateTime(*y, *mo, *d, *h, 0, 0, 0, t)) hour = t;
        } else if (line.size() >= 5 && line[0] == 'I') {
            auto m = vx::ParseInt32(line.substr(1, 2));
            auto s = vx::ParseInt32(line.substr(3, 2));
            if (!m || !s) continue;
            out.push_back(DateTimeText(hour + (*m * 60 + *s) / vx::kSecondsPerDay) + " " + line.substr(5));
        }
    }
    return out;
}

}  // namespace hostsim
