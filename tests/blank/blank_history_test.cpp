#include <gtest/gtest.h>

#include "blank/blank_history.h"
#include "blank/saved_text.h"
#include "frame/plugin_error.h"
#include "platform/string_list.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

TEST(BlankHistory, CompactFormStartsAnHourLineAtEveryNewHour) {
    struct Case {
        const char* name;
        std::vector<TDateTime> times;
        Lines expected;
    };
    const Case cases[] = {
        {"turn of the hour",
         {EncodeDateTime(2017, 6, 2, 16, 59, 59), EncodeDateTime(2017, 6, 2, 17, 0, 0)},
         {"H2017060216", "I5959x", "H2017060217", "I0000x"}},
        {"same minute on two days",
         {EncodeDateTime(2017, 6, 2, 10, 5, 0), EncodeDateTime(2017, 6, 3, 10, 5, 0)},
         {"H2017060210", "I0500x", "H2017060310", "I0500x"}},
        {"one hour",
         {EncodeDateTime(2017, 6, 2, 10, 5, 0), EncodeDateTime(2017, 6, 2, 10, 59, 1)},
         {"H2017060210", "I0500x", "I5901x"}},
    };
    for (const auto& c : cases) {
        tBlankHistory h;
        for (TDateTime t : c.times) h.AddEntry("x", t);
        EXPECT_EQ(h.ToLines(), c.expected) << c.name;
        // Reading the compact form back must give the same stamp|text lines that Lines() shows, in
        // the form yyyymmddhhmmss|text.
        tBlankHistory back;
        back.FromLines(h.ToLines());
        EXPECT_EQ(back.Lines(), h.Lines()) << c.name;
    }
}

TEST(BlankHistory, EntriesStaySortedAndKeepBarsInTheirText) {
    // The 12:00 entry is added first, yet the 11:00 entry ends up at index 0, so entries are
    // ordered by time and not by when they were added.
    tBlankHistory h;
    h.AddEntry("later", EncodeDateTime(2017, 6, 2, 12, 0, 0));
    h.AddEntry("a|b|c", EncodeDateTime(2017, 6, 2, 11, 0, 0));
    TDateTime t;
    std::string text;
    ASSERT_TRUE(h.GetEntry(0, t, text));
    EXPECT_EQ(text, "a|b|c");
    EXPECT_DOUBLE_EQ(t, EncodeDateTime(2017, 6, 2, 11, 0, 0));
    // Index 2 lies past the two entries: GetEntry returns false and clears both outputs, to 0 and
    // to the empty string.
    EXPECT_FALSE(h.GetEntry(2, t, text));
    EXPECT_EQ(t, 0);
    EXPECT_EQ(text, "");
}

TEST(BlankHistory, FromLinesSkipsWhatItCannotReadAndRefusesImpossibleHours) {
    tBlankHistory h;
    h.FromLines({"I0102before any hour", "", "Xjunk", "H20x7060210", "Iabcdno", "H2017060210", "I0500ok"});
    ASSERT_EQ(h.GetCount(), 2);
    EXPECT_EQ(h.Lines()[0], "18991230000102|before any hour");
    EXPECT_EQ(h.Lines()[1], "20170602100500|ok");
    // Unlike non-digit lines, digits that read but name month 13 or hour 24 make the load throw.
    EXPECT_THROW(h.FromLines({"H2017130210"}), PluginError);  // month 13
    EXPECT_THROW(h.FromLines({"H2017060224"}), PluginError);  // hour 24
}

// Hours out of order (newest first, repeated, entries equal to the line)
// load into the order adding the entries one by one gives; a load that
// stops at an impossible hour keeps what it read, in that order too.
TEST(BlankHistory, LoadingPutsEntriesInTheOrderAddingGives) {
    // Hours come newest first and repeat (12, 10, 12, 11). The duplicate "I0100a" at 12:01 and the
    // differently cased "I0100A" are kept here to test equal-time entries.
    const Lines compact = {"H2017060212", "I0500b", "I0100a", "H2017060210", "I5959z", "I0000a",
                           "H2017060212", "I0100a", "I0100A", "H2017060211", "I3000m"};
    tBlankHistory added;
    TDateTime hour = 0;
    for (const std::string& line : compact) {
        if (line[0] == 'H') {
            ASSERT_EQ(ReadHourLine(line, hour), tHourLine::Valid);
            continue;
        }
        added.AddEntry(line.substr(5), IncSecond(hour, std::stoi(line.substr(1, 2)) * 60 + std::stoi(line.substr(3, 2))));
    }
    tBlankHistory loaded;
    loaded.FromLines(compact);
    EXPECT_EQ(loaded.Lines(), added.Lines());
    // The earliest entry, 10:00:00 "a", comes first even though its hour line is the second in the
    // input.
    EXPECT_EQ(loaded.Lines().front(), "20170602100000|a");

    // The first six lines hold four entries. The hour 99 after them stops the load before "late"
    // is read.
    Lines stopped(compact.begin(), compact.begin() + 6);
    stopped.push_back("H2017060299");
    stopped.push_back("I0000late");
    EXPECT_THROW(loaded.FromLines(stopped), PluginError);
    // The failed load leaves only those four entries, sorted, and the seven entries loaded earlier
    // are gone.
    EXPECT_EQ(loaded.Lines(), (Lines{"20170602100000|a", "20170602105959|z", "20170602120100|a", "20170602120500|b"}));
}

TEST(BlankHistory, EntriesBefore1900KeepTheirTimeOfDay) {
    tBlankHistory h;
    // Year 0201 lies far before the 1899-12-30 zero point. The entry's 23:30 must still land after
    // 16:00, giving 16:23:30 rather than a time counted back from the hour.
    h.FromLines({"H0201060216", "I2330x"});
    EXPECT_EQ(h.Lines(), (Lines{"02010602162330|x"}));
    tBlankHistory again;
    again.FromLines(h.ToLines());
    EXPECT_EQ(again.Lines(), h.Lines());
}

TEST(BlankHistory, LinesCannotSplitTheSavedText) {
    tBlankHistory h;
    // The CR LF in the text would break the saved key=value text and make "1=999" read as a key of
    // its own.
    h.AddEntry("a\r\n1=999", EncodeDateTime(2017, 6, 2, 10, 5, 0));
    StringList text;
    SaveHistory(text, h);
    // Each of CR and LF is written as a blank, and H.Count counts compact lines (one H, one I),
    // not entries.
    EXPECT_EQ(SavedText(text), "H.Count=2\r\nH.0=H2017060210\r\nH.1=I0500a  1=999\r\n");
}

TEST(BlankHistory, SavedKeysAndTheirAbsence) {
    StringList text;
    tBlankHistory empty;
    // An empty history writes no keys at all, not even H.Count=0.
    SaveHistory(text, empty);
    EXPECT_EQ(text.Count(), 0);

    tBlankHistory h;
    h.AddEntry("one", EncodeDateTime(2017, 6, 2, 10, 5, 0));
    text.SetValue("H.Count", "99");  // an old value is replaced
    SaveHistory(text, h);
    EXPECT_EQ(text.Text(), "H.Count=2\r\nH.0=H2017060210\r\nH.1=I0500one\r\n");

    tBlankHistory back;
    // LoadHistory rebuilds the history from H.Count and H.n, and a text without those keys leaves
    // the history empty.
    LoadHistory(text, back);
    EXPECT_EQ(back.Lines(), h.Lines());
    StringList none;
    LoadHistory(none, back);
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(BlankHistory, AHugeCountReadsOnlyTheKeysPresent) {
    StringList text;
    // The count claims two billion lines and the keys come out of order. "H.01" does not match the
    // key "H.1", so only H.0 and H.1 are read, in index order.
    text.SetText("H.Count=2000000000\r\nH.1=I0500b\r\nH.0=H2017060210\r\nH.01=I0600skipped\r\n");
    tBlankHistory h;
    LoadHistory(text, h);
    EXPECT_EQ(h.Lines(), (Lines{"20170602100500|b"}));
}

}  // namespace
}  // namespace vx
