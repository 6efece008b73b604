// What the simulator reads: scenarios, data sets, amounts and saved texts.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "blank_store.h"
#include "builtin_texts.h"
#include "data_set.h"
#include "money.h"
#include "platform/cp1251.h"
#include "scenario.h"

namespace {

using vx::operator""_cp;

// Runs f and returns the text of any std::exception it throws. "(no error)" contains none of the
// expected messages, so a parse that wrongly succeeds fails the substring check in the caller
// instead of passing.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Scenario, ReadsWordsOptionsFlagsAndTextBlocks) {
    hostsim::Scenario s = hostsim::ParseScenario(
        "# What it shows\n"
        "# more words\n"
        "  call CA party=A caller=\"23 # 45\" incoming   # a comment\n"
        "text order\n"
        "  5=Москва\n"
        "6=495 # not a comment inside a text\n"
        "end\n"
        "note say \"a \"\"quoted\"\" word\"\n",
        "x");
    // Only the first comment line becomes the description; "more words" from the second line is
    // not part of it.
    EXPECT_EQ(s.description, "What it shows");
    ASSERT_EQ(s.commands.size(), 3u);
    const hostsim::Command& call = s.commands[0];
    // Lines are counted from 1 over the whole text, comment lines included. Columns count from 1,
    // so the two leading spaces put "call" at 3:3 and "CA" at column 8.
    EXPECT_EQ(call.line, 3);
    EXPECT_EQ(call.column, 3);
    EXPECT_EQ(call.argColumns, std::vector<int>{8});
    EXPECT_EQ(call.args, std::vector<std::string>{"CA"});
    EXPECT_EQ(call.Option("party"), "A");
    EXPECT_EQ(call.Option("caller"), "23 # 45");  // a # inside quotes is text
    // The command's text keeps the quoted option as written but loses the trailing "# a comment"
    // and the spaces before it.
    EXPECT_EQ(call.text, "call CA party=A caller=\"23 # 45\" incoming");
    // A bare word such as incoming is a flag and reads back as "1".
    EXPECT_EQ(call.Option("incoming"), "1");
    // Lines between text and end lose their leading spaces, and a # in them is kept as text. The
    // expected first line goes through _cp because block lines come back in the host's code page.
    EXPECT_EQ(s.commands[1].block, (std::vector<std::string>{"5=Москва"_cp.data(), "6=495 # not a comment inside a text"}));
    // A doubled quote inside a quoted word stands for one quote character.
    EXPECT_EQ(s.commands[2].args, (std::vector<std::string>{"say", "a \"quoted\" word"}));
}

// Every mistake is found before anything plays: FILE:LINE:COLUMN, the
// column of the word that is wrong.
TEST(Scenario, MistakesAreReportedWhereTheyAre) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"clock 2024-05-03\n  fly away\n", "x:2:3: unknown command \"fly\""},
        {"\nshow\n", "x:2:1: usage: show BLANK"},
        {"call CA colour=red\n", "x:1:9: no option colour="},
        {"note a \"open\n", "x:1:8: a quote is not closed"},
        {"text t\n1=2\n", "x:1:1: the text t has no \"end\""},
        {"clock 2024-05-03\n\xC0\xA0\n", "x:2:1: "},  // an overlong space is no blank
        {"clock 2024-13-03\n", "x:1:1: the clock is set with"},
        // Names and keywords, checked before the plug-in is started.
        {"session S1\nblank T1 nwe\n", "x:2:10: a blank is made new or from a text"},
        {"session S1\nblank T1 new\nshow T9\n", "x:3:6: no blank T9"},
        {"blank T1 from order\n", "x:1:15: no text order"},
        {"blank T1 new session=S2\n", "x:1:14: no session S2"},
        {"call CA party=C\n", "x:1:9: a party is A or B, not C"},
        {"call CA party=A\ncall CA party=B\n", "x:2:6: the name CA is taken"},
        {"blank T1 new\nattach T1 CB\n", "x:2:11: no call CB"},
        {"blank T1 new\ndial T1 C\n", "x:2:9: a party is A or B, not C"},
        {"blank T1 new\nend T1 kind=one\n", "x:2:8: kind=one is not a whole number"},
        {"tick 0\n", "x:1:6: 0 is not a whole number from 1"},
        {"blank T1 new\nsave T1 to X\n", "x:2:9: usage: save BLANK [as NAME]"},
        {"release K1\n", "x:1:9: nothing is called K1"},
        {"busy maybe\n", "x:1:6: busy is on or off"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf([&] { hostsim::ParseScenario(c.text, "x"); });
        // Only a substring is checked, so a case may give just the FILE:LINE:COLUMN prefix, as the
        // encoding case does with "x:2:1: ".
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

// Names made by earlier commands, and the duplicates the plug-in makes.
TEST(Scenario, NamesMadeBeforeTheyAreUsedPass) {
    // Lower-case party=b passes. So do T1-2 and T1-2-3, derived from T1, and K1, which connect
    // makes before release names it.
    EXPECT_NO_THROW(hostsim::ParseScenario("session S1\nblank T1 new\nsave T1 as kept\nblank T2 from kept\n"
                                           "view T1\nstatus T1-2\nrelease T1-2-3\ncall CA party=b\n"
                                           "connect T1 K1\nrelease K1\n",
                                           "x"));
}

TEST(DataSet, MistakesAreReportedWithFileLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 | 2\n", "f.txt:1:1: a line before the first [section]"},
        {"[tickets]\n\n1001 | 1.5.2024 | 1 | 5 | 1\n", "f.txt:3:8: the sale date is not a date"},
        {"[tickets]\n1001 | 01.05.2024 | 1 | 5,50 | 1\n", "f.txt:2:25: the balance is not an amount"},
        {"[destinations]\n495\n", "f.txt:2:1: [destinations] takes 2 to 8 fields"},
        {"[planets]\n", "f.txt:1:1: unknown section [planets]"},
        {"[host]\nspeed | 5\n", "f.txt:2:1: unknown host value \"speed\""},
        {"[services]\n70000 | x\n", "f.txt:2:1: a service code is 0 to 65535"},
        {"[services]\n16 | a | | 1000000.0001\n", "f.txt:2:12: the price is not an amount from 0 to 1000000.00"},
        {"[tickets]\n1001 | 01.05.2024 | 1 | -5 | 1\n", "f.txt:2:25: the balance is not an amount from 0 to"},
        {"[destinations]\n495 | x | | | | | 1 | 900000000000000\n", "f.txt:2:23: the rate is not an amount from 0"},
        {"# zones\n[zones]\n1 | \xC0\xA0\n", "f.txt:3:5: not UTF-8 text (byte 0xC0)"},
        {"[zones]\n1 | \xED\xA0\x80\n", "f.txt:2:5: not UTF-8 text (byte 0xED)"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf([&] { hostsim::ParseDataSet(c.text, "f.txt"); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << " -> " << error;
    }
}

TEST(DataSet, ReadsFieldsIntoTheHostsCodePage) {
    hostsim::DataSet d = hostsim::ParseDataSet(
        "[destinations]\n"
        "# code | names | ВРМ | СПР | ТЕХ | НАЧ | information | rate\n"
        "812 | Санкт-Петербург,Ленинград | | 09 | | | 2 | 10.00\n"
        "[settings]\n"
        "111 | 0\n",
        "f");
    ASSERT_EQ(d.destinations.size(), 1u);
    // The names field is split at its comma into two entries, each converted to the host code
    // page.
    EXPECT_EQ(d.destinations[0].names, (std::vector<std::string>{"Санкт-Петербург"_cp.data(), "Ленинград"_cp.data()}));
    EXPECT_EQ(d.destinations[0].phonesSpr, "09");
    // Amounts carry four decimal places, so "10.00" becomes 10 x 10000 = 100000.
    EXPECT_EQ(d.destinations[0].rate, 100000);
    // Prefix here answers "0", the value of the [settings] line keyed 111.
    EXPECT_EQ(d.Prefix(), "0");
    // Exactly 1000000 is accepted and equals kMaxDataAmount, while 1000000.0001 is refused in the
    // cases above.
    EXPECT_EQ(hostsim::ParseDataSet("[services]\n16 | a | | 1000000\n", "f").services[0].price,
              hostsim::kMaxDataAmount);
}

TEST(BuiltIn, DataAndEveryScenarioRead) {
    EXPECT_NO_THROW(hostsim::ParseDataSet(hostsim::BuiltInData(), "built-in"));
    ASSERT_FALSE(hostsim::BuiltInScenarios().empty());
    for (const auto& s : hostsim::BuiltInScenarios()) {
        hostsim::Scenario parsed;
        // Each built-in scenario must parse under its own name and open with a description
        // comment.
        EXPECT_NO_THROW(parsed = hostsim::ParseScenario(s.text, std::string(s.name))) << s.name;
        EXPECT_FALSE(parsed.description.empty()) << s.name;
    }
}

TEST(Money, ReadsAndWritesAmounts) {
    struct Case {
        const char* text;
        std::optional<hostsim::Money> value;
        const char* shown;
    } cases[] = {
        {"12.5", 125000, "12.50"},   {"0.0001", 1, "0.00"},        {"-3", -30000, "-3.00"},
        {"0.005", 50, "0.01"},       {"-0.005", -50, "-0.01"},     {"1.23456", std::nullopt, ""},
        {"12,50", std::nullopt, ""}, {".", std::nullopt, ""},      {"", std::nullopt, ""},
    };
    // Parsing accepts at most four decimals and no comma. MoneyText shows two decimals, rounding
    // half away from zero: 50 (0.005) shows "0.01" and -50 shows "-0.01", while 1 shows "0.00".
    for (const Case& c : cases) {
        EXPECT_EQ(hostsim::ParseMoney(c.text), c.value) << c.text;
        if (c.value) {
            EXPECT_EQ(hostsim::MoneyText(*c.value), c.shown) << c.text;
        }
    }
}

TEST(SavedText, ReadsStatusSumAndTheCompactHistory) {
    hostsim::SavedText t(
        "99.-1=5\r\n23=37.50000\r\n1=490\r\nH.Count=4\r\nH.0=H2024050210\r\nH.1=I1500Создан|1\r\n"
        "H.2=H2024050211\r\nH.3=I0001Архивирован\r\n"_cp.data());
    // Status reads 5 from the 99.-1 key; a text with only "4=0" gives 2.
    EXPECT_EQ(t.Status(), 5);
    EXPECT_EQ(t.Sum(), 375000);
    EXPECT_EQ(t.OrderNumber(), 490);
    EXPECT_EQ(t.History(), (std::vector<std::string>{"02.05.2024 10:15:00 Создан|1"_cp.data(),
                                                     "02.05.2024 11:00:01 Архивирован"_cp.data()}));
    EXPECT_EQ(hostsim::SavedText("4=0\r\n").Status(), 2);
}

}  // namespace
