/*
 * Checks the panel-template placeholder code: FindPlaceholder locates a "%Name[format]" token,
 * PanelFieldValue turns one named field of a tPanelFieldSource into text, and RenderPanelText
 * substitutes every token through a callback while listing the non-empty values it produced. The
 * fixture builds one source with an account record and a fixed current time, and each test edits
 * that record before asking for a field. Field names match regardless of letter case. Unknown
 * names and failed formats give empty text. Money is held as an integer in ten-thousandths.
 */
#include "panel/panel_fields.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "panel/panel_template.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"

namespace vx {
namespace {

// Position is the one-based index of the first '%', or 0 when there is none. Length counts the
// name plus any bracketed format but not the '%', so "Account_Summ" (12) and "[0.000]" (7) give
// 19. A name must start with a Latin letter and runs over letters, digits and underscores;
// otherwise the position is still reported, with an empty name and zero length.
TEST(FindPlaceholderTest, FindsTheFirstPlaceholder) {
    const struct {
        std::string_view text;
        int32_t position;
        std::string_view name;
        std::string_view format;
        int32_t length;
    } cases[] = {
        {"no placeholder", 0, "", "", 0},
        {"", 0, "", "", 0},
        {"12% x", 3, "", "", 0},  // no letter: empty name
        {"50%", 3, "", "", 0},
        {"%1abc", 1, "", "", 0},  // a digit does not start a name
        {"%Имя", 1, "", "", 0},   // nor does a Cyrillic letter
        {"%%Name", 1, "", "", 0},
        {"ab%Account_Summ[0.000] x", 3, "Account_Summ", "0.000", 19},
        {"%A1_b+c", 1, "A1_b", "", 4},
        {"%Name[]tail", 1, "Name", "", 6},
        {"%Name [x]", 1, "Name", "", 4},  // the bracket must follow at once
        {"%Name[%s]%Other", 1, "Name", "%s", 8},
        {"%Name[unclosed %x", 1, "Name", "unclosed %x", 16},  // to the end of the text
        {"x%Nameщ", 2, "Name", "", 4},
    };
    for (const auto& c : cases) {
        // Seeded with junk so each case also proves that all three outputs are overwritten, even
        // when no placeholder is found.
        std::string name = "stale";
        std::string format = "stale";
        int32_t length = -1;
        EXPECT_EQ(FindPlaceholder(c.text, name, format, length), c.position) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(format, c.format) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

// An active debit account of 12.50 roubles whose last service, automatic,
// cost 3.45 dollars a month ago.
class PanelFieldTest : public ::testing::Test {
protected:
    // The current time is one month after the last service, well inside the ten-year window the
    // last-service fields need.
    PanelFieldTest() {
        tAccountRecord account;
        // Amounts are in ten-thousandths, so 125000 shows as 12.50 and the cost 34500 shows as
        // 3.45.
        account.Balance = 125000;
        account.CurrencyId = 643;
        account.AccountType = 0;
        account.HasLastService = true;
        account.LastServiceType = 11;
        account.LastServiceTime = EncodeDateTime(2024, 4, 20, 9, 5, 0);
        account.LastServiceCost = 34500;
        account.LastServiceCurrency = 840;
        source.AccountState = 2;
        source.Account = account;
        source.AccountCurrName = "руб"_cp;
        source.AccountCurrId = 643;
        // Only id 840 has a name here, so any other last-service currency yields an empty name.
        source.CurrencyName = [](int32_t id) {
            return id == 840 ? std::string("USD") : std::string();
        };
        source.CurrentTime = EncodeDateTime(2024, 5, 20, 12, 0, 0);
    }

    // Dereferences the optional record, so it is valid only while source.Account holds a value.
    tAccountRecord& account() { return *source.Account; }
    std::string Field(std::string_view name, std::string_view format = "") {
        return PanelFieldValue(source, name, format);
    }
    // The template rendered from `source`, as the blank renders it.
    tPanelRendering Render(std::string_view text) {
        // Uses the same field lookup as Field, so rendered text and single-field values agree.
        return RenderPanelText(text, [this](const std::string& name, const std::string& format) {
            return PanelFieldValue(source, name, format);
        });
    }

    tPanelFieldSource source;
};

TEST_F(PanelFieldTest, ValuesWithDefaultAndGivenFormats) {
    const struct {
        std::string_view name;
        std::string_view format;
        std::string_view expected;
    } cases[] = {
        {"Account_Status", "", "АКТИВЕН"_cp},
        {"account_status", "[%s]", "[АКТИВЕН]"_cp},
        {"ACCOUNT_TYPE", "", "ДЕБЕТ"_cp},
        {"Account_Type", "<%s>", "<ДЕБЕТ>"_cp},
        {"Account_Summ", "", "12.50"},
        {"Account_Summ", "0.000", "12.500"},
        {"Account_Currency", "", "руб"_cp},
        {"Account_Currency", "%0:s", "руб"_cp},
        {"Account_Currency", "%1:d", "643"},
        {"Account_Currency", "%s/%d", "руб/643"_cp},
        {"LASTSERV_TIME", "", "20.04.2024 в 09:05"_cp},
        {"LastServ_Time", "YYYY", "2024"},
        {"LASTSERV_TYPE", "", "автоматике"_cp},
        {"LASTSERV_TYPE", "%0:s", "автоматика"_cp},
        {"LASTSERV_TYPE", "%2:d", "11"},
        {"LASTSERV_PAY", "", "3.45"},
        {"LASTSERV_PAY", "0.0", "3.5"},
        {"LASTSERV_CURR", "", "USD"},
        {"LASTSERV_CURR", "%s (%d)", "USD (840)"},
        {"Account", "", ""},
        {"Foo", "%s", ""},
    };
    // The cases show the arguments each field hands to the format. Account_Currency gives its name
    // as argument 0 and its id as 1. LASTSERV_TYPE gives a word as 0 and the type number as 2, and
    // its default format picks a different word form than "%0:s".
    for (const auto& c : cases)
        EXPECT_EQ(Field(c.name, c.format), c.expected) << c.name << "[" << c.format << "]";
}

// Money in the default format rounds from the integer, half a cent away from
// zero (through a double 1.005 would show 1.00); a float format of the
// template's own still applies.
TEST_F(PanelFieldTest, MoneyRoundsFromTheIntegerByDefault) {
    const struct {
        int64_t money;
        std::string_view shown;
    } cases[] = {{10050, "1.01"}, {123450, "12.35"}, {1250, "0.13"}, {-1250, "-0.13"}, {-49, "0.00"}};
    for (const auto& c : cases) {
        account().Balance = c.money;
        account().LastServiceCost = c.money;
        EXPECT_EQ(Field("Account_Summ"), c.shown) << c.money;
        EXPECT_EQ(Field("LASTSERV_PAY"), c.shown) << c.money;
    }
    // With a template format the value goes through floating point: 12346 is 1.2346, shown as
    // 1.235 with three decimals and in full with four.
    account().Balance = 12346;
    EXPECT_EQ(Field("Account_Summ", "0.000"), "1.235");
    EXPECT_EQ(Render("%Account_Summ[0.0000]").Text, "1.2346");
}

TEST_F(PanelFieldTest, AccountTypesAndStates) {
    const struct {
        int32_t type;
        std::string_view expected;
    } types[] = {{1, "<КРЕДИТ>"_cp},
                 {2, "<БЕЗЛИМИТ>"_cp},
                 // an unknown type ignores the template's format
                 {7, "???" "( 7)"},
                 {-3, "???" "(-3)"}};
    for (const auto& t : types) {
        account().AccountType = t.type;
        EXPECT_EQ(Field("Account_Type", "<%s>"), t.expected) << t.type;
    }
    // State 1 changes the status text alone; the account record stays as the fixture set it.
    source.AccountState = 1;
    EXPECT_EQ(Field("Account_Status"), "ПРОСМОТР"_cp);
}

// Type 12 has its own word forms, while an unlisted type such as 5 falls back to a generic text
// built around its number.
TEST_F(PanelFieldTest, LastServiceTypes) {
    account().LastServiceType = 12;
    EXPECT_EQ(Field("LASTSERV_TYPE"), "заказу"_cp);
    EXPECT_EQ(Field("LASTSERV_TYPE", "%0:s %2:d"), "заказа 12"_cp);
    account().LastServiceType = 5;
    EXPECT_EQ(Field("LASTSERV_TYPE", "%0:s"), "тип услуги №5"_cp);
}

TEST_F(PanelFieldTest, AnUnlistedLastServiceCurrencyHasAnEmptyName) {
    account().LastServiceCurrency = 978;
    EXPECT_EQ(Field("LASTSERV_CURR", "[%s]%d"), "[]978");
}

TEST_F(PanelFieldTest, NoOrTenYearOldLastServiceShowsDashes) {
    const char* const last[] = {"LASTSERV_TIME", "LASTSERV_TYPE", "LASTSERV_PAY", "LASTSERV_CURR"};
    const TDateTime now = source.CurrentTime;
    const struct {
        bool recorded;
        TDateTime time;
        bool shown;
    } cases[] = {
        {false, now - 1, false},
        {true, EncodeDateTime(2013, 5, 20, 12, 0, 0), false},  // 11 years
        {true, now - 3650, false},
        {true, now - 3649.5, true},
    };
    for (const auto& c : cases) {
        account().HasLastService = c.recorded;
        account().LastServiceTime = c.time;
        // "---" replaces the value even under an explicit "%s" format, and the balance below never
        // depends on the last service.
        for (const char* name : last) {
            if (c.shown)
                EXPECT_NE(Field(name, "%s"), "---") << name << " " << c.time;
            else
                EXPECT_EQ(Field(name, "%s"), "---") << name << " " << c.time;
        }
        EXPECT_EQ(Field("Account_Summ"), "12.50");
    }
}

TEST_F(PanelFieldTest, WithoutAccountDataOnlyStatusAndCurrencyGiveText) {
    // With state 0 and no record, only Account_Currency still yields text, because its name and id
    // live on the source itself.
    source.AccountState = 0;
    source.Account.reset();
    for (const char* name : {"Account_Status", "Account_Type", "Account_Summ", "LASTSERV_TIME",
                             "LASTSERV_TYPE", "LASTSERV_PAY", "LASTSERV_CURR"})
        EXPECT_EQ(Field(name), "") << name;
    EXPECT_EQ(Field("Account_Currency", "%s:%d"), "руб:643"_cp);
}

TEST_F(PanelFieldTest, RenderingReplacesPlaceholdersAndListsTheirValues) {
    const tPanelRendering r =
        Render("Sum %Account_Summ[0.000] (%Account_Currency)%Unknown[x], 12% off: %Account_Type");
    // "%Unknown[x]" and the '%' before a space vanish from the text. Only placeholders with
    // non-empty values are listed, as name=value lines ended by CRLF, in template order and with
    // names as written.
    EXPECT_EQ(r.Text, "Sum 12.500 (руб), 12 off: ДЕБЕТ"_cp);
    EXPECT_EQ(r.Fields.Text(),
              "Account_Summ=12.500\r\nAccount_Currency=руб\r\nAccount_Type=ДЕБЕТ\r\n"_cp);
}

TEST_F(PanelFieldTest, ALaterEmptyValueRemovesTheName) {
    // The two names differ only in case. The second one's "%d" fails on a text and gives an empty
    // value, which removes the entry the first added, while the first's text stays in the output.
    const tPanelRendering r = Render("%Account_Status %ACCOUNT_STATUS[%d]");
    EXPECT_EQ(r.Text, "АКТИВЕН "_cp);
    EXPECT_TRUE(r.Fields.Empty());
}

TEST_F(PanelFieldTest, HostileFormatsGiveEmptyValues) {
    const char* const placeholders[] = {
        "%Account_Status[%d]",             // a text as an integer
        "%Account_Currency[%s %s %s]",     // a missing argument
        "%Account_Currency[%2:s]",         // an index past the arguments
        "%Account_Currency[%d]",           // the name as an integer
        "%LASTSERV_TYPE[%2:s]",            // the type number as a text
        "%LASTSERV_CURR[%1:p]",            // an integer as a pointer
        "%Account_Status[%999999999s]",    // a huge width
        "%Account_Status[%.2147483647s]",  // a huge precision
        "%Account_Status[%*s]",            // a width from a text
        "%Account_Status[%]",              // a lone "%"
        "%Account_Status[%z]",             // no such conversion
        "%Account_Status[%-]",             // a flag without a conversion
    };
    for (const char* p : placeholders) {
        // Each bad format must yield an empty value without escaping RenderPanelText as an
        // exception, leaving only the angle brackets.
        const tPanelRendering r = Render(std::string("<") + p + ">");
        EXPECT_EQ(r.Text, "<>") << p;
        EXPECT_TRUE(r.Fields.Empty()) << p;
    }
    // Picture and date-time formats take any text.
    EXPECT_NO_THROW(
        Render("%Account_Summ[\"0.0]%Account_Summ[;;;0E+0000.#,]%LASTSERV_TIME['yyyy]"
               "%LASTSERV_PAY[0000000000000000000000000000.00000000000000000000000]"));
}

TEST(RenderPanelTextTest, AFailingPlaceholderIsEmptyAndRenderingGoesOn) {
    const tPanelRendering r =
        RenderPanelText("a%X b%Y[f] c", [](const std::string& name, const std::string& format) {
            // A throwing callback empties only its own placeholder. "Y" still renders as name plus
            // format and is the only field listed.
            if (name == "X") throw std::runtime_error("no account");
            return name + format;
        });
    EXPECT_EQ(r.Text, "a bYf c");
    EXPECT_EQ(r.Fields.Text(), "Y=Yf\r\n");
}

TEST(RenderPanelTextTest, TheDefaultTemplateFillsItsFourPlaceholders) {
    tPanelFieldSource source;
    source.AccountState = 2;
    source.Account = tAccountRecord{};
    // -15000 is -1.50, and the default template must place status, type, balance and currency into
    // its markup.
    source.Account->Balance = -15000;
    source.Account->AccountType = 1;
    source.AccountCurrName = "RUB";
    const tPanelRendering r = RenderPanelText(
        DefaultPanelTemplate(),
        [&](const std::string& n, const std::string& f) { return PanelFieldValue(source, n, f); });
    EXPECT_NE(r.Text.find(
                  "<b>АКТИВЕН</b> Cчет:<b>КРЕДИТ</b> На счете:<b><i>-1.50</i></b>(RUB)</body>"_cp),
              std::string::npos);
    // Each of the four placeholders yields a non-empty value, so each is listed once.
    EXPECT_EQ(r.Fields.Count(), 4);
}

}  // namespace
}  // namespace vx
