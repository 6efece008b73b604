// Summary texts of the order blank: the journal line of a stored order, the
// column texts and the party texts of the host's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/dial_address.h"
#include "frame/plugin_error.h"
#include "frame/records.h"
#include "order/custom_mtf5.h"
#include "order/order_categories.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "ticket/ticket_mtf.h"

namespace vx {
namespace {

// An order kind whose maximal duration a test sets.
class SummaryBlank : public test::TestOrder<SummaryBlank> {
public:
    using TestOrder::TestOrder;
    // Reports success through errorCode when one is given and returns whatever the test stored in
    // MaxDuration, so the party-A texts can be driven without any other setup.
    int32_t CalcMaxDuration(int32_t* errorCode) override {
        if (errorCode != nullptr) *errorCode = 0;
        return MaxDuration;
    }
    // The default of -1 is the "no maximal duration" case: with ordered 300 it yields "5:00/", and
    // with ordered 0 it yields an empty text.
    int32_t MaxDuration = -1;
};

// This kind class of SummaryBlank is what the journal tests call DescribeData on; its tail text is
// "Order".
const auto& kSummaryClass = SummaryBlank::KindClass();

// Categories are picked by position in this comma list. Category 2 names the third entry and 4 the
// last. Category 0 counts as none, and 5 lies outside the list.
constexpr std::string_view kCategories = "Обычный,Парольный,Служебный,Государ.,Вне_очереди"_cp;

class OrderSummaryTest : public test::OrderHostTest {
protected:
    // The host clock is fixed to the same moment as key 2 of every Stored text. The constructor
    // fills the host's category list that the tails and column texts read.
    OrderSummaryTest() : OrderHostTest(EncodeDateTime(2017, 6, 2, 16, 23, 34)) {
        CategoryList().SetCommaText(kCategories);
    }
    // Empties the category list filled by the constructor, so it does not carry over into later
    // tests.
    ~OrderSummaryTest() override { CategoryList().Clear(); }

    // The host's long-distance prefix (setting 111); none: the host has none.
    void HostPrefix(std::string prefix) { settings.Texts[111] = std::move(prefix); }
};

// A stored order: the base status key and the order keys it needs.
std::string Stored(std::map<std::string, std::string> keys) {
    // Every stored text starts with keys 1 and 2. The given keys follow in the map's sorted order,
    // each ending in CRLF. For example, {{"5","P"}} appends "5=P\r\n".
    std::string text = "1=17\r\n2=20170602162334\r\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
    return text;
}

// The journal line: head padded to 40, then " |" and the kind's tail.
std::string Line(const std::string& head, std::string_view tail) {
    std::string line = head;
    // Pads with spaces up to 40 characters but never cuts. A 22-character head gets 18 spaces
    // before " |", while a longer head is kept whole before " |".
    line.resize(std::max<std::size_t>(line.size(), 40), ' ');
    return line + " |" + std::string(tail);
}

const std::string kMoscow("Москва"_cp);

TEST_F(OrderSummaryTest, ArchivedOrderShowsTheTalkNumbersWithThePlaceForAFullNumber) {
    struct Case {
        const char* trace;
        std::map<std::string, std::string> keys;
        std::string line;
    };
    // These keys describe an archived talk: status 5 in 99.-1, place 5, code 6, destination phones
    // 7, calling phones 12, and the talk numbers of A and B in 18 and 19.
    const std::map<std::string, std::string> talk = {
        {"99.-1", "5"}, {"5", kMoscow}, {"6", "495"}, {"7", "7654321"},
        {"12", "1112233,2223344"}, {"18", "5550000"}, {"19", "84951234567"}};
    // Copies the talk keys and overrides the given ones. An empty value keeps the key present but
    // empty, which reads as "no number" or "no code".
    auto with = [&](std::map<std::string, std::string> changes) {
        auto keys = talk;
        for (auto& [k, v] : changes) keys[k] = v;
        return keys;
    };
    // In the first case, talk number B "84951234567" is prefix 8, code 495 and "1234567", so only
    // the place and the rest are shown. Number A is padded to 8 characters before " -> ", so
    // "5550000" is followed by two spaces.
    const Case cases[] = {
        {"prefix and code run together with the phone", talk,
         std::string("5550000  -> Москва (1234567)             |Order"_cp)},
        {"annulled is closed too", with({{"99.-1", "6"}}), Line("5550000  -> " + kMoscow + " (1234567)", "Order")},
        {"without prefix and code", with({{"19", "4951234567"}}),
         std::string("5550000  -> 4951234567") + std::string(19, ' ') + "|Order"},
        {"without a code the number stays", with({{"6", ""}}), Line("5550000  -> 84951234567", "Order")},
        {"no talk number of A: first calling phone", with({{"18", ""}}),
         Line("1112233  -> " + kMoscow + " (1234567)", "Order")},
        {"no talk number of B: place and first destination phone", with({{"19", ""}, {"7", "7654321,1"}}),
         Line("5550000  -> " + kMoscow + " (7654321)", "Order")},
        {"in service: the ordered numbers", with({{"99.-1", "2"}}),
         Line("1112233  -> " + kMoscow + " (7654321)", "Order")},
        {"postponed likewise", with({{"99.-1", "1"}}), Line("1112233  -> " + kMoscow + " (7654321)", "Order")},
        {"no status key reads as in service", with({{"99.-1", ""}}),
         Line("1112233  -> " + kMoscow + " (7654321)", "Order")},
        {"long number A is not cut", with({{"18", "1234567890123"}}),
         Line("1234567890123 -> " + kMoscow + " (1234567)", "Order")},
    };
    // SCOPED_TRACE names the failing case in the report, since all cases share one expectation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        EXPECT_EQ(kSummaryClass.DescribeData(Stored(c.keys)), c.line);
    }
}

TEST_F(OrderSummaryTest, PrefixIsTheHostsSetting) {
    // With setting 111 set to "0", a talk number that starts with 0 plus the code is split into
    // place and rest. One that starts with 8 is now shown whole.
    HostPrefix("0");
    // Number A is "1", so the head shows it padded to 8: "1" and eight spaces before "->".
    const auto keys = [](const char* talkB) {
        return Stored({{"99.-1", "5"}, {"5", kMoscow}, {"6", "495"}, {"18", "1"}, {"19", talkB}});
    };
    EXPECT_EQ(kSummaryClass.DescribeData(keys("04951234567")), Line("1        -> " + kMoscow + " (1234567)", "Order"));
    EXPECT_EQ(kSummaryClass.DescribeData(keys("84951234567")), Line("1        -> 84951234567", "Order"));
}

TEST_F(OrderSummaryTest, TailNamesTheCategoryElseThePriorService) {
    struct Case {
        const char* categ;
        const char* prior;
        std::string tail;
    };
    // The category wins when it names a list entry. Otherwise the prior service from key 61 is
    // shown after "Order-", and with neither the tail is just "Order".
    const Case cases[] = {
        {"2", "", "Order-" + std::string("Служебный"_cp)},
        {"4", "x", "Order-" + std::string("Вне_очереди"_cp)},
        {"0", "Срочно", "Order-" + std::string("Срочно"_cp)},  // category 0 counts as none
        {"5", "Срочно", "Order-" + std::string("Срочно"_cp)},  // outside the list
        {"-1", "", "Order"},
        {"0", "", "Order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.categ) + "/" + c.prior);
        // Prior services are written in code page 1251, as stored texts are, so the UTF-8 literal
        // is converted first.
        const std::string text =
            Stored({{"4", c.categ}, {"61", Utf8ToCp1251(c.prior)}, {"5", "P"}, {"7", "1"}, {"12", "2"}});
        // There are no talk numbers, so the head shows the first calling phone "2", place "P" and
        // the first destination phone "1".
        EXPECT_EQ(kSummaryClass.DescribeData(text), Line("2        -> P (1)", c.tail));
    }
    // The older key of the prior service counts when "61" is absent.
    EXPECT_EQ(kSummaryClass.DescribeData(Stored({{"PriorService", "old"}})), Line("         ->  ()", "Order-old"));
}

// A stored text whose loading fails has no line: an hour line of its history
// whose numbers make no valid date and hour. Lines the loading skips, or does
// not read, change nothing.
TEST_F(OrderSummaryTest, HistoryHourLineThatLoadingRefusesGivesNoLine) {
    struct Case {
        const char* trace;
        std::vector<std::string> history;  // lines of the text after "H.Count=3"
        bool refused;
    };
    // An hour line is "H" followed by year, month, day and hour in 4, 2, 2 and 2 characters. "H
    // 20113 2 9" splits into " 201", "13", " 2" and " 9", and month 13 after trimming refuses the
    // text.
    const Case cases[] = {
        {"valid hour", {"H.0=H2017060216", "H.1=I2330x"}, false},
        {"29 February of a leap year", {"H.0=H2016022923"}, false},
        {"month 0", {"H.0=H2017000216"}, true},
        {"month 13", {"H.0=H2017130216"}, true},
        {"day 0", {"H.0=H2017060016"}, true},
        {"day past the month's end", {"H.1=H2017063116"}, true},
        {"29 February of a common year", {"H.2=H2017022910"}, true},
        {"hour 24", {"H.0=H2017060224"}, true},
        {"year 0", {"H.0=H0000060210"}, true},
        {"a negative part", {"H.0=H2017-10210"}, true},
        {"parts are trimmed", {"H.0=H 201 6 2 9"}, false},
        {"... and then judged", {"H.0=H 20113 2 9"}, true},
        {"a part that is no number: skipped", {"H.0=H2017a10216"}, false},
        {"too short for the hour: skipped", {"H.0=H20170600"}, false},
        {"not an hour line", {"H.0=h2017130216", "H.1=I9999"}, false},
        {"name case is ignored", {"h.1=H2017130216"}, true},
        {"a leading zero is another name", {"H.01=H2017130216"}, false},
        {"beyond H.Count", {"H.3=H2017130216"}, false},
        {"the first line of a name counts", {"H.0=H2017060216", "H.0=H2017130216"}, false},
        {"... and refuses", {"H.0=H2017130216", "H.0=H2017060216"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // H.Count=3 makes H.0 to H.2 the names that are read. A refused load shows up as an empty
        // line.
        std::string text = Stored({{"5", "P"}}) + "H.Count=3\r\n";
        for (const std::string& line : c.history) text += line + "\r\n";
        EXPECT_EQ(kSummaryClass.DescribeData(text).empty(), c.refused);
    }
    // Without a count no history line is read.
    EXPECT_NE(kSummaryClass.DescribeData(Stored({{"H.0", "H2017130216"}})), "");
}

// The line of a stored text is read from the text's lines directly; it must
// be the line of a blank of the kind loaded from that text, whatever the text,
// and no line where loading the text fails.
TEST_F(OrderSummaryTest, StoredTextGivesTheLineOfABlankLoadedFromIt) {
    // Each row holds a key and then candidate values for it, including empty values, padded
    // values, format directives and quoted lists.
    const std::vector<std::vector<std::string>> values = {
        {"99.-1", "5", "6", "2", "1", "", " 6 ", "x"},
        {"4", "2", "0", "-1", "4", "5", "abc", "1"},
        {"5", "Москва", "", "%s", "a=b"},
        {"6", "495", "", "8", " 495"},
        {"7", "1234567,2", "", "\"a b\",c", ",5", " 7"},
        {"12", "5550000", "", "1 2", "\"\""},
        {"18", "5550000", "", " 1"},
        {"19", "84951234567", "4951234567", "", "8495", "04951"},
        {"61", "", "Срочно"},
        {"PriorService", "old", ""},
    };
    // These key spellings differ from the real ones only by case or surrounding spaces.
    const std::string names[] = {"priorservice", "PRIORSERVICE", "99.-1 ", " 4", "61"};
    // The embedded NUL needs the explicit length 4; otherwise the string would end at "5".
    const std::string junk[] = {"no equals sign", "=value", "", std::string("5\0=x", 4), "H.Count=2", "H.0=x"};
    const std::string breaks[] = {"\r\n", "\n", "\r", "\r\r\n"};
    // A fixed seed makes every run produce the same texts, so a failure can be replayed.
    std::mt19937 random(11);
    // The result is an index below n, so n must be at least 1.
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    // History lines: counts, names and hour lines of valid and invalid parts.
    const std::string historyCounts[] = {"0", "1", "2", "4", " 3", "x", "-1"};
    const std::string historyNames[] = {"H.0", "H.1", "h.2", "H.3", "H.01", "H.", "H.x"};
    const std::string years[] = {"2017", "2016", "0000", "0001", "-001", " 201", "20a7"};
    const std::string months[] = {"01", "02", "06", "12", "00", "13", "-1", " 2", "a"};
    const std::string days[] = {"01", "28", "29", "30", "31", "00", "32", "-1", "9 "};
    const std::string hours[] = {"00", "16", "23", "24", "99", "-1", " 5", ""};
    // Of five outcomes, one is a count line, one an "I" line, and three are hour lines built from
    // valid and invalid parts.
    auto historyLine = [&]() -> std::string {
        switch (pick(5)) {
            case 0: return "H.Count=" + historyCounts[pick(std::size(historyCounts))];
            case 1: return historyNames[pick(std::size(historyNames))] + "=I" + std::to_string(1000 + pick(9000)) + "x";
            default:
                return historyNames[pick(std::size(historyNames))] + "=H" + years[pick(std::size(years))] +
                       months[pick(std::size(months))] + days[pick(std::size(days))] + hours[pick(std::size(hours))];
        }
    };
    int refused = 0;

    // Settings are never reset, so the run without a prefix has to come first; "0" then replaces
    // "8".
    for (const std::string prefix : {"", "8", "0"}) {
        if (!prefix.empty()) HostPrefix(prefix);  // none: the host has no setting
        // The same check runs for the test kind and for the ticket kind.
        for (const tCustomMTF5Class* kind : {static_cast<const tCustomMTF5Class*>(&kSummaryClass),
                                             static_cast<const tCustomMTF5Class*>(&TicketMTFClass())}) {
            for (int i = 0; i < 400; ++i) {
                std::string text;
                // Each text gets 0 to 15 lines.
                for (int n = int(pick(16)); n > 0; --n) {
                    std::string line;
                    // Outcome 0 gives junk, 1 gives key spellings, 2 gives raw bytes, 3 to 5 give
                    // key values and 6 to 7 give history lines.
                    switch (pick(8)) {
                        case 0: line = junk[pick(std::size(junk))]; break;
                        case 6:
                        case 7: line = historyLine(); break;
                        case 1: line = names[pick(std::size(names))] + "=" + std::to_string(pick(7)); break;
                        case 2:  // bytes of every kind, line breaks and "=" among them
                            for (std::size_t b = pick(40); b > 0; --b) line += char(pick(256));
                            break;
                        default: {
                            const auto& key = values[pick(values.size())];
                            // The value index starts at 1 so that the key name at position 0 is
                            // never used as a value.
                            line = key[0] + "=" + Utf8ToCp1251(key[1 + pick(key.size() - 1)]);
                        }
                    }
                    text += line + breaks[pick(std::size(breaks))];
                }
                // Often a history count, so that the hour lines are read.
                if (pick(2) == 0) text += "H.Count=" + std::to_string(1 + pick(4)) + "\r\n";
                // Drops the final byte, which is the last character of whichever break was chosen,
                // so "\r\r\n" becomes "\r\r".
                if (pick(4) == 0 && !text.empty()) text.pop_back();  // no break after the last line
                SCOPED_TRACE(::testing::PrintToString(text));

                // A fresh blank of the kind is the reference: its SummaryLine after LoadFromText
                // is what DescribeData must reproduce.
                std::unique_ptr<tRMTBlank> copy = kind->Create(0, 0, -1, -1);
                auto* order = dynamic_cast<tCustomMTF5*>(copy.get());
                ASSERT_NE(order, nullptr);
                std::string line;
                // A PluginError from the load or from SummaryLine counts as a refusal and leaves
                // the expected line empty.
                try {
                    order->LoadFromText(text);
                    line = order->SummaryLine();
                } catch (const PluginError&) {
                    ++refused;  // no line
                }
                // Apart from refusals, only the empty text must give an empty line, whatever a
                // loaded blank would say.
                ASSERT_EQ(kind->DescribeData(text), text.empty() ? "" : line);
            }
        }
    }
    // Among the texts are refused ones, and most are given a line.
    EXPECT_GT(refused, 100);
    // The loops produce 3 × 2 × 400 = 2400 texts, so refusals must fall between 101 and 1199.
    EXPECT_LT(refused, 1200);
}

// Key 12 "%1:s" becomes number A padded to 8, and the other values appear literally. This shows
// that stored text is never used as a format.
TEST_F(OrderSummaryTest, OutsideTextNeverBreaksTheLine) {
    // Format directives in the stored values are copied as they are.
    EXPECT_EQ(kSummaryClass.DescribeData(Stored({{"5", "%s%d%n%-9999s"}, {"7", "%p"}, {"12", "%1:s"}})),
              Line("%1:s     -> %s%d%n%-9999s (%p)", "Order"));

    // Counts far beyond the text, lines without "=", NULs and bytes of every kind.
    const std::string hostile = std::string("17.Count=2000000000\r\nF.Count=2147483647\r\nH.Count=99999999\r\n") +
                                std::string("garbage\r\n\0\0\x01=\xFF\r\n5=", 18) + std::string(100000, 'x') + "\r\n";
    // The place of 100000 characters must survive whole despite the huge counts and junk before
    // it.
    EXPECT_NE(kSummaryClass.DescribeData(hostile).find(" -> " + std::string(100000, 'x') + " ()"),
              std::string::npos);

}

// --- column texts --------------------------------------------------------------------

constexpr int32_t ItemWord(int32_t code, int32_t priority, int32_t flags) {
    // Places the code above bit 16, the priority in bits 8 to 15 and the flags in the low byte.
    // For example, ItemWord(21, 7, 0) is 21 × 65536 + 7 × 256 = 1378048.
    return (code << 16) | (priority << 8) | flags;
}

TEST_F(OrderSummaryTest, ColumnTextsAreKindCategoryOrTopServiceAndNulsOtherwise) {
    SummaryBlank blank(0x700, 0, 1, 0);
    blank.ServiceCatalogue->Add("low", ItemWord(20, 3, 0));
    blank.ServiceCatalogue->Add("high", ItemWord(21, 7, 0));
    blank.ServiceCatalogue->Add("note", ItemWord(1000, 5, 0));
    blank.OrderedServices = "low,high";
    blank.SLNotes = "note";

    // Column 0 is the kind's name. Column 1 is the category when it names a list entry, otherwise
    // the ordered service or note with the highest priority.
    EXPECT_EQ(blank.GetColumnText(0), "Order");
    blank.CategType = 2;
    EXPECT_EQ(blank.GetColumnText(1), "Служебный"_cp);
    for (int32_t none : {0, -1, 5}) {  // 0 is no category, 5 is outside the list
        blank.CategType = none;
        EXPECT_EQ(blank.GetColumnText(1), "high") << none;
    }
    // "same" has priority 5, equal to the note's. On the tie the note, which is searched first,
    // wins.
    blank.ServiceCatalogue->Add("same", ItemWord(22, 5, 0));
    blank.OrderedServices = "low,same";  // as high as the note, which comes first
    EXPECT_EQ(blank.GetColumnText(1), "note");
    blank.OrderedServices = "";
    EXPECT_EQ(blank.GetColumnText(1), "note");
    blank.SLNotes = "";
    EXPECT_EQ(blank.GetColumnText(1), "");
    // Every column other than 0 and 1 is answered with three NUL characters.
    for (int32_t other : {2, -1, 1000}) EXPECT_EQ(blank.GetColumnText(other), std::string(3, '\0')) << other;
}

// --- party texts ---------------------------------------------------------------------

constexpr vx_handle_t kBlankHandle = 0x700;
constexpr vx_handle_t kCallA = 0x901;
constexpr vx_handle_t kCallB = 0x902;

class PartyTextTest : public OrderSummaryTest {
protected:
    PartyTextTest() {
        // Answers party letter A or B with the matching call handle while the flag allows it, and
        // with 0 in every other case.
        host.On(VX_REQ_GET_PARTY_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            const char letter = char(rec->Byte(offsetof(tReqPartyCall, Letter)));
            const vx_handle_t call = letter == 'A' && callA ? kCallA : letter == 'B' && callB ? kCallB : 0;
            rec->SetU32(offsetof(tReqPartyCall, Call), call);
            return true;
        });
        host.On(VX_REQ_IS_INCOMING_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetI32(offsetof(tReqValue, Value), incomingA ? 1 : 0);
            return true;
        });
        host.On(VX_REQ_QUERY_NUMBER_A, [this](vx_handle_t, RecordView* rec, int32_t*) {
            // The host number is copied into the fixed-size Text array of the request record.
            rec->SetCharArray(offsetof(tReqNumberA, Text), sizeof(tReqNumberA::Text), hostNumberA);
            return true;
        });
        // An unreadable entry is signalled by returning false. Otherwise A's call gets number
        // "2220000", and B's call gets "84951234567" shown as "1234567".
        host.On(VX_REQ_GET_CALL_DIAL_ADDRESS, [this](vx_handle_t call, RecordView* rec, int32_t*) {
            if (!entryReadable) return false;
            tDialAddress entry;
            entry.SetNumber(call == kCallA ? "2220000" : "84951234567");
            entry.SetShownNumber(call == kCallA ? "shown A" : "1234567");
            rec->SetByte(offsetof(tReqDialAddress, Flag), 0);
            // The entry bytes are written into the record starting at offset 10.
            std::copy(entry.Bytes().begin(), entry.Bytes().end(), rec->Data() + 10);
            return true;
        });
    }

    // By default both calls exist, A's call is outgoing, entries are readable and the host knows a
    // number for A.
    bool callA = true;
    bool callB = true;
    bool incomingA = false;
    bool entryReadable = true;
    std::string hostNumberA = "1110000";
    SummaryBlank blank{kBlankHandle, 0, 1, 0};
};

TEST_F(PartyTextTest, DurationsOfPartyAAreOrderedSlashMaximal) {
    struct Case {
        int32_t ordered;
        int32_t maximal;
        const char* text;
    };
    // Durations are seconds shown as minutes:seconds, for example 3725 as 62:05 and 2147483644 as
    // 35791394:04. Values of 2147483645 and above count as unlimited and show nothing.
    const Case cases[] = {
        {300, 200, "5:00/3:20"},
        {0, 200, "3:20"},
        {-1, 0, "0:00"},
        {300, -1, "5:00/"},
        {3725, 2147483644, "62:05/35791394:04"},
        {0, -1, ""},           // no ordered duration, no maximal duration
        {0, 2147483645, ""},   // unlimited
        {0, 2147483647, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        blank.OrderedDuration = c.ordered;
        blank.MaxDuration = c.maximal;
        EXPECT_EQ(blank.GetPartyText('A', 0), c.text);
    }
    // Even with both durations set, a missing call of party A gives an empty text.
    callA = false;  // without a call of party A nothing is shown
    blank.OrderedDuration = 300;
    blank.MaxDuration = 200;
    EXPECT_EQ(blank.GetPartyText('A', 0), "");
}

TEST_F(PartyTextTest, PlaceOfPartyBAndNamesOfBoth) {
    blank.DestPlace = kMoscow;
    blank.DestCode = "495";
    blank.LocName = "Петров"_cp;
    blank.DestName = "Иванов"_cp;
    // Kind 0 of B puts the code in parentheses before the place. Without a code only the place is
    // shown.
    EXPECT_EQ(blank.GetPartyText('B', 0), "(495) " + kMoscow);
    EXPECT_EQ(blank.GetPartyText('B', 2), "Иванов"_cp);
    EXPECT_EQ(blank.GetPartyText('A', 2), "Петров"_cp);
    blank.DestCode = "";
    EXPECT_EQ(blank.GetPartyText('B', 0), kMoscow);

    // Unknown party C gets empty texts, while unknown kinds of A or B get three NULs.
    for (int32_t kind : {0, 1, 2}) EXPECT_EQ(blank.GetPartyText('C', kind), "") << kind;
    for (int32_t kind : {3, -1}) {
        EXPECT_EQ(blank.GetPartyText('A', kind), std::string(3, '\0')) << kind;
        EXPECT_EQ(blank.GetPartyText('B', kind), std::string(3, '\0')) << kind;
    }
}

TEST_F(PartyTextTest, NumberOfPartyAIsTheHostsUnlessTheCallDialledItsEntry) {
    struct Case {
        const char* trace;
        bool call;
        bool incoming;
        std::string hostNumber;
        bool readable;
        const char* text;
    };
    // The host's number wins only for an incoming call with a non-empty number. In every other
    // case the entry's number is used, falling back to the host number when there is no call or
    // the entry cannot be read.
    const Case cases[] = {
        {"incoming call: the host's number", true, true, "1110000", true, "1110000"},
        {"outgoing call: its entry", true, false, "1110000", true, "2220000"},
        {"incoming without a host number: the entry", true, true, "", true, "2220000"},
        {"no call", false, false, "1110000", true, "1110000"},
        {"entry unreadable", true, false, "1110000", false, "1110000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        callA = c.call;
        incomingA = c.incoming;
        hostNumberA = c.hostNumber;
        entryReadable = c.readable;
        EXPECT_EQ(blank.GetPartyText('A', 1), c.text);
    }
}

TEST_F(PartyTextTest, NumberOfPartyBIsTheShownNumberOfItsCallsEntry) {
    // B shows the entry's shown number, not its dialled number "84951234567". It is empty when the
    // entry cannot be read or B has no call.
    EXPECT_EQ(blank.GetPartyText('B', 1), "1234567");
    entryReadable = false;
    EXPECT_EQ(blank.GetPartyText('B', 1), "");
    entryReadable = true;
    callB = false;
    EXPECT_EQ(blank.GetPartyText('B', 1), "");
}

// --- the host's journal through window message 0x50004 ---------------------------------

constexpr uint32_t kDescribeSize = sizeof(tMsgDescribe);  // the stored text follows the record

std::vector<uint8_t> DescribeRecord(const std::string& text) {
    // The record holds the header followed by the stored text. An empty text gets offset 0 instead
    // of the header size.
    std::vector<uint8_t> rec = test::MakeRecord(kDescribeSize + uint32_t(text.size()));
    RecordView view(rec.data(), uint32_t(rec.size()));
    view.SetI32(offsetof(tMsgDescribe, DataLength), int32_t(text.size()));
    view.SetI32(offsetof(tMsgDescribe, DataOffset), text.empty() ? 0 : int32_t(kDescribeSize));
    std::copy(text.begin(), text.end(), rec.begin() + kDescribeSize);
    return rec;
}

// Reads the answer as a NUL-terminated string starting at the Text field.
std::string Answer(const std::vector<uint8_t>& rec) { return reinterpret_cast<const char*>(&rec[offsetof(tMsgDescribe, Text)]); }

TEST_F(OrderSummaryTest, JournalOfTheRegisteredKindGetsTheLineCutTo1024) {
    const std::string stored = Stored({{"99.-1", "5"}, {"4", "1"}, {"5", kMoscow}, {"6", "495"},
                                       {"18", "5550000"}, {"19", "84951234567"}});
    std::vector<uint8_t> rec = DescribeRecord(stored);
    // Handle 0 sends the message to the registered kind, whose tail here is the ticket kind's name
    // joined with category 1.
    ASSERT_TRUE(test::Send(0, VX_MSG_WINDOW_DESCRIBE_DATA, &rec).Result);
    EXPECT_EQ(Answer(rec), Line("5550000  -> " + kMoscow + " (1234567)", std::string("Талон-Парольный"_cp)));

    rec = DescribeRecord(Stored({{"5", std::string(2000, 'x')}}));
    ASSERT_TRUE(test::Send(0, VX_MSG_WINDOW_DESCRIBE_DATA, &rec).Result);
    // The head is 12 characters, so 1012 characters of the place fill the 1024 allowed, and the
    // tail is cut away.
    EXPECT_EQ(Answer(rec), "         -> " + std::string(1012, 'x'));

    rec = DescribeRecord("");
    // The Text field is pre-set to 'z' to prove that an empty stored text still overwrites it with
    // an empty answer.
    rec[offsetof(tMsgDescribe, Text)] = 'z';
    ASSERT_TRUE(test::Send(0, VX_MSG_WINDOW_DESCRIBE_DATA, &rec).Result);
    EXPECT_EQ(Answer(rec), "");
}

}  // namespace
}  // namespace vx
