/*
 * Keeps a blank's history as sorted "stamp|text" strings and converts it to and from a compact,
 * hour-grouped list of lines stored under indexed keys of the blank's saved text. Every change to
 * the list, whether from AddEntry, FromLines or Clear, goes through Changed, which draws a new
 * version from one counter shared by all histories. SaveHistory turns the list into compact lines
 * with ToLines, which rebuilds each entry's time through GetEntry. LoadHistory gathers those lines
 * with ReadIndexedKeys and hands them to FromLines, which adds each line's minute-and-second
 * offset to the last hour line it read.
 */
#include "blank/blank_history.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "blank/blank_keys.h"
#include "blank/conversions.h"
#include "frame/plugin_error.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

namespace {

// GetEntry splits at the first separator only, so a '|' inside the text survives the round trip.
constexpr char kSeparator = '|';
constexpr std::string_view kCountKey = kKeyHistoryCount;
constexpr std::string_view kLinePrefix = kKeyHistoryLine;

// Characters [from, from + n) of a 0-based view, trimmed and read as a number.
std::optional<int32_t> NumberAt(std::string_view line, std::size_t from, std::size_t n) {
    // This guards substr, which throws when from passes the end; a line that ends inside a field
    // gives a shorter field, so "H12" reads its year from "12" and then has no month.
    if (from >= line.size()) return std::nullopt;
    return ParseInt32(line.substr(from, n));
}

}  // namespace

tHourLine ReadHourLine(std::string_view line, TDateTime& hour) {
    if (line.empty() || line[0] != 'H') return tHourLine::Skipped;
    const auto y = NumberAt(line, 1, 4), mo = NumberAt(line, 5, 2), d = NumberAt(line, 7, 2),
               h = NumberAt(line, 9, 2);
    // A missing or non-numeric part means the line is not an hour line at all; only numbers that
    // parse but name no date, such as month 13, make the line Invalid.
    if (!y || !mo || !d || !h) return tHourLine::Skipped;
    return TryEncodeDateTime(*y, *mo, *d, *h, 0, 0, 0, hour) ? tHourLine::Valid : tHourLine::Invalid;
}

namespace {

std::string EntryLine(std::string_view text, TDateTime time) {
    std::string line = DateTimeToStamp(time);
    line.reserve(line.size() + 1 + text.size());
    line += kSeparator;
    line += text;
    return line;
}

}  // namespace

void tBlankHistory::Changed() {
    // The counter is shared by all histories, so no two changes anywhere get the same version; the
    // first change gives 1, which leaves 0 for a history never changed.
    static std::atomic<uint64_t> last{0};
    version_ = ++last;
}

int tBlankHistory::AddEntry(std::string_view text, TDateTime time) {
    Changed();
    std::string line = EntryLine(text, time);
    // upper_bound puts the new line after any equal ones; with the fixed-width stamp at the front,
    // string order is time order, so the list stays chronological.
    auto at = std::upper_bound(lines_.begin(), lines_.end(), line);
    return static_cast<int>(lines_.insert(at, std::move(line)) - lines_.begin());
}

bool tBlankHistory::GetEntry(int i, TDateTime& time, std::string& text) const {
    if (i < 0 || i >= GetCount()) {
        time = 0;
        text.clear();
        return false;
    }
    const std::string& line = lines_[std::size_t(i)];
    auto bar = line.find(kSeparator);
    // A line without a separator is all stamp, and its text comes back empty.
    std::string_view stamp = bar == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, bar);
    time = StampToDateTime(stamp, 0);
    text = bar == std::string::npos ? std::string() : line.substr(bar + 1);
    return true;
}

std::vector<std::string> tBlankHistory::ToLines() const {
    std::vector<std::string> out;
    out.reserve(lines_.size() + 4);
    std::string lastHour;
    for (int i = 0; i < GetCount(); ++i) {
        TDateTime time;
        std::string text;
        GetEntry(i, time, text);
        std::string stamp = DateTimeToStamp(time);  // YYYYMMDDHHNNSS
        // Characters 0-9 are YYYYMMDDHH and 10-13 are NNSS, so an entry at 14:05:09 yields "I0509"
        // followed by its text; sorted entries keep each hour together, so each hour gets one H
        // line.
        std::string hour = stamp.substr(0, 10);
        if (i == 0 || hour != lastHour) out.push_back("H" + hour);
        lastHour = hour;
        out.push_back("I" + stamp.substr(10, 4) + text);
    }
    return out;
}

void tBlankHistory::FromLines(const std::vector<std::string>& lines) {
    Clear();
    // The entries are taken as they come and put in order once at the end:
    // the order AddEntry keeps, whatever order the hours came in (entries
    // that sort equal are equal lines, so their order cannot show).
    lines_.reserve(lines.size());
    // Changed runs on both exits, so a load that throws still gives the history a new version.
    auto sort = [this] {
        Changed();
        if (!std::is_sorted(lines_.begin(), lines_.end())) std::stable_sort(lines_.begin(), lines_.end());
    };
    // Entries that come before the first valid hour line are offset from time 0.
    TDateTime hour = 0;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (line[0] == 'H') {
            TDateTime t = 0;
            switch (ReadHourLine(line, t)) {
                case tHourLine::Skipped: break;
                case tHourLine::Valid: hour = t; break;
                case tHourLine::Invalid:
                    sort();  // the entries read so far stay, in order
                    throw PluginError("history hour line is not a valid date and hour: " + line);
            }
        } else if (line[0] == 'I') {
            // "I05" is skipped here because the seconds start past its end; "I0509abc" gives 5 x
            // 60 + 9 = 309 seconds after the current hour, with text "abc".
            auto mi = NumberAt(line, 1, 2), s = NumberAt(line, 3, 2);
            if (!mi || !s) continue;
            double seconds = double(*mi) * 60 + double(*s);
            lines_.push_back(EntryLine(line.size() > 5 ? std::string_view(line).substr(5) : std::string_view(),
                                       IncSecond(hour, seconds)));
        }
    }
    sort();
}

void SaveHistory(StringList& text, const tBlankHistory& history) {
    // An empty history writes no keys, not even the count.
    if (history.GetCount() == 0) return;
    auto lines = history.ToLines();
    text.SetValue(kCountKey, IntToStr(int64_t(lines.size())));
    for (std::size_t i = 0; i < lines.size(); ++i)
        text.SetValue(std::string(kLinePrefix) + std::to_string(i), lines[i]);
}

void LoadHistory(const StringList& text, tBlankHistory& history) {
    history.Clear();
    // A missing or non-numeric count reads as 0 and leaves the history empty.
    int count = StrToIntDef(text.Value(kCountKey), 0);
    if (count <= 0) return;
    // Missing keys would be empty lines, which the compact form skips.
    std::vector<std::string> lines;
    for (auto& [index, value] : ReadIndexedKeys(text, kLinePrefix, count)) lines.push_back(std::move(value));
    history.FromLines(lines);
}

std::vector<std::pair<int, std::string>> ReadIndexedKeys(const StringList& text, std::string_view prefix,
                                                         int count) {
    std::vector<std::pair<int, std::string>> out;
    if (count <= 0) return out;
    // When count is no larger than the text's line count, each key is looked up by name; a larger
    // count would mean lookups for keys that cannot all exist, so the lines are walked once
    // instead.
    if (count <= text.Count()) {
        for (int i = 0; i < count; ++i) {
            int at = text.IndexOfName(std::string(prefix) + std::to_string(i));
            if (at >= 0) out.emplace_back(i, text.ValueFromIndex(at));
        }
        return out;
    }
    // More keys claimed than the text has lines: collect the ones present.
    std::unordered_set<int32_t> seen;
    for (int line = 0; line < text.Count(); ++line) {
        std::string name = text.Name(line);
        if (name.size() <= prefix.size() || !StartsTextWith(name, prefix)) continue;
        std::string_view digits = std::string_view(name).substr(prefix.size());
        // Skipping names such as "H.01" keeps this walk in agreement with the lookup above, which
        // only asks for names built by to_string.
        if (digits.size() > 1 && digits[0] == '0') continue;  // only the canonical spelling
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        auto index = ParseInt32(digits);
        // Digits too large to parse, and indexes outside 0..count-1, are dropped, just as the
        // lookup path never asks for them.
        if (!index || *index >= count) continue;
        if (!seen.insert(*index).second) continue;  // the first line of a name wins
        out.emplace_back(*index, text.ValueFromIndex(line));
    }
    // Lines can name their indexes in any order, so sorting gives the same index order as the
    // lookup path.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace vx
