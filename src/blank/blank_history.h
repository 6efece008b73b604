// The blank's history: time-stamped lines kept in chronological order, saved
// with the blank's text in a compact hour-grouped form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace vx {

class StringList;

class tBlankHistory {
public:
    // Inserts "YYYYMMDDHHNNSS|text" at its sorted place; answers the index.
    int AddEntry(std::string_view text, TDateTime time);
    // Splits entry i at its first "|"; false (time 0, empty text) outside the list.
    bool GetEntry(int i, TDateTime& time, std::string& text) const;
    int GetCount() const { return static_cast<int>(lines_.size()); }
    void Clear() {
        lines_.clear();
        Changed();
    }
    // Names the entries: a history changed since (or any other history) has
    // another version, a copy keeps it. The window redraws the history page
    // only when the version it drew is not the blank's any more.
    uint64_t Version() const { return version_; }
    const std::vector<std::string>& Lines() const { return lines_; }

    // The compact form: "H" + YYYYMMDDHH before the first entry of every hour,
    // "I" + NNSS + text for each entry.
    std::vector<std::string> ToLines() const;
    // Rebuilds from the compact form. Malformed lines are skipped; an hour
    // line whose numbers do not make a valid date and hour raises PluginError.
    void FromLines(const std::vector<std::string>& lines);

private:
    void Changed();

    std::vector<std::string> lines_;
    uint64_t version_ = 0;  // 0: never changed, so empty
};

// How an hour line of the compact form reads ("H" + YYYYMMDDHH: year from
// characters 2-5, month 6-7, day 8-9, hour 10-11, each trimmed and read as a
// decimal number). The one rule for it: FromLines, and the journal's quick
// reading of stored texts, which must refuse what loading refuses.
enum class tHourLine {
    Skipped,  // not an hour line, or a part missing or not a number
    Valid,    // `hour` holds the date and hour
    Invalid,  // numbers that make no valid date and hour: loading fails
};
tHourLine ReadHourLine(std::string_view line, TDateTime& hour);

// The history's keys in a blank's saved text: "H.Count" and "H.0", "H.1" ...
void SaveHistory(StringList& text, const tBlankHistory& history);
void LoadHistory(const StringList& text, tBlankHistory& history);

// The values of the keys prefix + "0" .. prefix + (count-1) that exist in the
// text, in index order, without walking a count the text cannot hold.
std::vector<std::pair<int, std::string>> ReadIndexedKeys(const StringList& text,
                                                         std::string_view prefix, int count);

}  // namespace vx
