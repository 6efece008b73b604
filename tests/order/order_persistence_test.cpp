// The order blank's text form and its exchange with the host.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"

namespace vx {
namespace {

using namespace std::string_literals;

// Inherits the test order kind's constructors unchanged. Every test here builds it as (0, 0, -1,
// -1), and the base lines show that as a blank with no host handle.
class OrderBlank : public test::TestOrder<OrderBlank> {
public:
    using TestOrder::TestOrder;
};

const auto& kOrderClass = OrderBlank::KindClass();

// The base lines of a new blank without host handle, created at the fixed
// time by operator 7.
const std::string kBaseLines =
    "0=0\r\n1=-1\r\n2=20170602162334\r\n3=20170602162300\r\n50=18991230000000\r\n"
    "99.-1=-1\r\n99.-10=7\r\n99.-11=-1\r\n99.-12=18991230000000\r\n14=-1\r\n";
// The lines the order blank writes whatever its data.
const std::string kAlwaysLines = "4=-1\r\n26=-1\r\n30=0\r\n99.0=0\r\n99.-5=-1\r\n62=0\r\n63=0\r\n";

class OrderPersistence : public test::OrderHostTest {
protected:
    // The fixture's clock is fixed at this moment. That is why every saved text carries it under
    // key 2, and the same moment cut to the minute under key 3.
    OrderPersistence() : OrderHostTest(EncodeDateTime(2017, 6, 2, 16, 23, 34)) {
        // Setting operator 7 is what puts 99.-10=7 into the base lines of every saved text.
        settings.Numbers[1] = 7;  // the operator
    }
    // A fresh copy loaded from `text`.
    std::unique_ptr<OrderBlank> Loaded(std::string_view text) {
        // Each call starts from a new blank, so nothing set by an earlier case or test can show
        // through what the text leaves unset.
        auto blank = std::make_unique<OrderBlank>(0, 0, -1, -1);
        blank->LoadFromText(text);
        return blank;
    }

};

// With no data set, the blank still writes the base lines and then the always-written keys. Any
// new key with a fixed default changes this exact text.
TEST_F(OrderPersistence, EmptyBlankSavesOnlyTheKeysWrittenAlways) {
    OrderBlank blank(0, 0, -1, -1);
    EXPECT_EQ(blank.SaveToText(), kBaseLines + kAlwaysLines);
}

// Every key of the order blank, written and read back byte for byte.
TEST_F(OrderPersistence, FullBlankRoundTripsByteExact) {
    OrderBlank a(0, 0, -1, -1);
    a.CategType = 2;
    // The spaces around the name are dropped on save, so the text holds "5=Москва" and the loaded
    // copy compares against the trimmed value.
    a.DestPlace = "  Москва "_cp;
    a.DestCode = "495";
    // The comma and quotes inside the phone list are written and read back unchanged.
    a.DestPhones = "1234567,\"12 34\"";
    a.DestName = "Иванов"_cp;
    a.DestAddress = "ул. Ленина, 1"_cp;
    a.LocPhones = "555";
    a.LocName = "Петров"_cp;
    a.SLNotes = "N1";
    a.OrderedServices = "S1,S2";
    // The message is split into numbered lines under key 17. "a" becomes 17.0, the empty middle
    // line is counted but not written, and "b" becomes 17.2, giving 17.Count=3.
    a.Message = "a\r\n\r\nb";
    a.TalkNumberA = "8555";
    a.TalkNumberB = "84951234567";
    a.TalkBegin = EncodeDateTime(2017, 6, 2, 16, 0, 5);
    a.TalkEnd = EncodeDateTime(2017, 6, 2, 16, 2, 10);
    a.TalkDuration = 125;
    // Money is kept in ten-thousandths and written with five decimals: 1234500 becomes 123.45000,
    // SummA 1 becomes 0.00010, and 1234499 becomes 123.44990.
    a.FullSumm = 1234500;
    a.SummA = 1;
    a.SummB = 1234499;
    a.InputZoneId = 3;
    a.InputZoneName = "ZONE";
    a.PlaceInfo = 42;
    a.AccountBound = 1;
    a.AccountCurrId = 643;
    a.AccountCurrName = "RUB";
    // Panel fields are written as F.0 and F.1 under F.Count. The "=" inside an entry stays part of
    // the value, as "F.0=ACCOUNT_STATUS=АКТИВЕН" shows.
    a.PanelFields->Add("ACCOUNT_STATUS=АКТИВЕН"_cp);
    a.PanelFields->Add("Account_Summ=12.50");
    a.PriorService = "S2";
    a.PriorServValue = 7;
    a.ServFlagsValue = 5;
    // The one history entry is saved as H.Count=2. Its first line carries the entry's date and
    // hour, and the second its minutes and seconds followed by the text.
    a.History().AddEntry("Создан оператором 7"_cp, EncodeDateTime(2017, 6, 2, 16, 23, 30));

    // Keys are written in a fixed order (base lines, history, then order data), not in the order
    // the fields were set, so the comparison is byte for byte.
    const std::string expected(
        "0=131079\r\n1=-1\r\n2=20170602162334\r\n3=20170602162300\r\n50=18991230000000\r\n"
        "99.-1=-1\r\n99.-10=7\r\n99.-11=-1\r\n99.-12=18991230000000\r\n14=-1\r\n"
        "H.Count=2\r\nH.0=H2017060216\r\nH.1=I2330Создан оператором 7\r\n"
        "4=2\r\n5=Москва\r\n6=495\r\n7=1234567,\"12 34\"\r\n8=Иванов\r\n9=ул. Ленина, 1\r\n"
        "12=555\r\n13=Петров\r\n15=N1\r\n16=S1,S2\r\n"
        "17.Count=3\r\n17.0=a\r\n17.2=b\r\n"
        "18=8555\r\n19=84951234567\r\n20=20170602160005\r\n21=20170602160210\r\n22=125\r\n"
        "23=123.45000\r\n24=0.00010\r\n25=123.44990\r\n"
        "26=3\r\n27=ZONE\r\n30=42\r\n99.0=1\r\n99.-5=643\r\n99.-6=RUB\r\n"
        "F.Count=2\r\nF.0=ACCOUNT_STATUS=АКТИВЕН\r\nF.1=Account_Summ=12.50\r\n"
        "61=S2\r\n62=7\r\n63=5\r\n"_cp);
    const std::string text = a.SaveToText();
    EXPECT_EQ(text, expected);

    // A fresh blank loads the saved text; saving it again at the end must give the same bytes, so
    // no key is lost or changed on the way.
    auto b = Loaded(text);
    EXPECT_EQ(b->CategType, 2);
    EXPECT_EQ(b->DestPlace, "Москва"_cp);
    EXPECT_EQ(b->DestPhones, "1234567,\"12 34\"");
    EXPECT_EQ(b->DestAddress, "ул. Ленина, 1"_cp);
    // Every line read gets "\r\n", the last one included, so "a\r\n\r\nb" comes back as
    // "a\r\n\r\nb\r\n".
    EXPECT_EQ(b->Message, "a\r\n\r\nb\r\n");
    EXPECT_DOUBLE_EQ(b->TalkBegin, a.TalkBegin);
    EXPECT_DOUBLE_EQ(b->TalkEnd, a.TalkEnd);
    EXPECT_EQ(b->TalkDuration, 125);
    EXPECT_EQ(b->FullSumm, 1234500);
    EXPECT_EQ(b->SummA, 1);
    EXPECT_EQ(b->SummB, 1234499);
    EXPECT_EQ(b->InputZoneId, 3);
    EXPECT_EQ(b->InputZoneName, "ZONE");
    EXPECT_EQ(b->PlaceInfo, 42);
    EXPECT_EQ(b->AccountBound, 1);
    EXPECT_EQ(b->AccountCurrId, 643);
    EXPECT_EQ(b->AccountCurrName, "RUB");
    EXPECT_EQ(b->PanelFields->Text(), "ACCOUNT_STATUS=АКТИВЕН\r\nAccount_Summ=12.50\r\n"_cp);
    EXPECT_EQ(b->PriorService, "S2");
    EXPECT_EQ(b->PriorServValue, 7);
    EXPECT_EQ(b->ServFlagsValue, 5);
    // The two saved history lines make one entry again.
    EXPECT_EQ(b->History().GetCount(), 1);
    EXPECT_EQ(b->SaveToText(), expected);
}

TEST_F(OrderPersistence, TextFieldsAreSavedTrimmedAndBlankOnesNotAtAll) {
    OrderBlank blank(0, 0, -1, -1);
    // The tab and spaces on both sides are trimmed, leaving "5=Тверь".
    blank.DestPlace = " \t Тверь  "_cp;
    // A value of only spaces trims to nothing, so key 8 is not written at all; " 8 " keeps only
    // "8" under key 19.
    blank.DestName = "   ";
    blank.TalkNumberB = " 8 ";
    // Every line of this message is blank, so no 17 key is written.
    blank.Message = " \r\n  \r\n";
    EXPECT_EQ(blank.SaveToText(), kBaseLines + std::string("4=-1\r\n5=Тверь\r\n19=8\r\n"_cp) +
                                      "26=-1\r\n30=0\r\n99.0=0\r\n99.-5=-1\r\n62=0\r\n63=0\r\n");
}

TEST_F(OrderPersistence, MessageLinesKeepTheirEmptyOnesAndEndWithLineBreaks) {
    struct Case {
        const char* message;
        const char* keys;  // the message's keys in the saved text
        const char* loaded;
    };
    // A lone CR or LF also ends a line. Trailing empty lines are counted in 17.Count but not
    // written, and a line's own spaces and "=" are kept as they are.
    const Case cases[] = {
        {"a\r\n\r\nb", "17.Count=3\r\n17.0=a\r\n17.2=b\r\n", "a\r\n\r\nb\r\n"},
        {"a\rb\nc", "17.Count=3\r\n17.0=a\r\n17.1=b\r\n17.2=c\r\n", "a\r\nb\r\nc\r\n"},
        {"a\r\n", "17.Count=1\r\n17.0=a\r\n", "a\r\n"},
        {"a\r\n\r\n\r\n", "17.Count=3\r\n17.0=a\r\n", "a\r\n\r\n\r\n"},
        {"\r\n x=y ", "17.Count=2\r\n17.1= x=y \r\n", "\r\n x=y \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        OrderBlank blank(0, 0, -1, -1);
        blank.Message = c.message;
        const std::string text = blank.SaveToText();
        // The keys are searched for framed by "4=-1" and "26=". This checks their text and also
        // that they sit right between those two keys.
        EXPECT_NE(text.find(std::string("\r\n4=-1\r\n") + c.keys + "26="), std::string::npos) << text;
        auto loaded = Loaded(text);
        EXPECT_EQ(loaded->Message, c.loaded);
        // Saving the loaded copy must give the same text, so the line break added on load does not
        // become an extra line.
        EXPECT_EQ(loaded->SaveToText(), text);
    }
}

TEST_F(OrderPersistence, MoneyReadsHalvesToEven) {
    struct Case {
        const char* text;
        tMoney value;
    };
    // Values are read as ten-thousandths, rounding halves to even. "0.00005" is half a unit and
    // goes to 0, "0.00015" is one and a half and goes to 2, and "0.000051" is just over half and
    // goes to 1. Spaces around the number and an exponent are accepted. A comma, letters, empty
    // text or a number too large read as 0.
    const Case cases[] = {
        {"123.45000", 1234500}, {"0.0001", 1},      {"2.5", 25000},    {"abc", 0},
        {"", 0},                {"0.00005", 0},     {"0.00015", 2},    {"0.000051", 1},
        {" 1.5 ", 15000},       {"1,5", 0},         {"1e2", 1000000},  {"-0.5", -5000},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        // The same text goes under all three money keys, so each reader is checked with one value.
        // The last key has no line break, showing that a final line without one is still read.
        auto blank = Loaded(std::string("23=") + c.text + "\r\n24=" + c.text + "\r\n25=" + c.text);
        EXPECT_EQ(blank->FullSumm, c.value) << c.text;
        EXPECT_EQ(blank->SummA, c.value) << c.text;
        EXPECT_EQ(blank->SummB, c.value) << c.text;
    }
}

TEST_F(OrderPersistence, PriorityKeysFallBackToTheirOlderNames) {
    struct Case {
        const char* text;
        const char* service;
        int32_t value;
        int32_t flags;
    };
    // The first case has only the older names. In the second, the numbered keys 61, 62 and 63 win
    // over the older names whatever their place. In the third, a numbered key that is present but
    // empty or not a number still wins, giving an empty name and 0.
    const Case cases[] = {
        {"PriorService=X\r\nPriorServValue=5\r\nServFlagsValue=3", "X", 5, 3},
        {"61=Y\r\n62=7\r\n63=1\r\nPriorService=X\r\nPriorServValue=5\r\nServFlagsValue=3", "Y", 7, 1},
        {"61=\r\nPriorService=X\r\n62=x\r\nPriorServValue=5", "", 0, 0},  // present but empty
        {"priorservice=Z", "Z", 0, 0},                                    // names ignore case
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto blank = Loaded(c.text);
        EXPECT_EQ(blank->PriorService, c.service);
        EXPECT_EQ(blank->PriorServValue, c.value);
        EXPECT_EQ(blank->ServFlagsValue, c.flags);
    }
    // Saving writes only the new names.
    auto blank = Loaded("PriorService=X\r\nPriorServValue=5\r\nServFlagsValue=3");
    // An order loaded only from older names is saved under 61, 62 and 63.
    EXPECT_NE(blank->SaveToText().find("\r\n61=X\r\n62=5\r\n63=3\r\n"), std::string::npos);
}

TEST_F(OrderPersistence, MissingOrMalformedValuesReadAsTheirDefaults) {
    OrderBlank blank(0, 0, -1, -1);
    blank.CategType = 3;
    blank.InputZoneId = 8;
    blank.AccountCurrId = 840;
    blank.Message = "old";
    blank.PanelText = "old";
    blank.PanelFields->Add("OLD=1");
    blank.TalkBegin = 5;
    // Each value here is malformed: a date too short, a date that does not exist, a fraction where
    // whole seconds are expected, a non-numeric flag, and a non-numeric category.
    blank.LoadFromText("20=2017\r\n21=20170230120000\r\n22=1.5\r\n99.0=x\r\n99.-6=  RUB  \r\n4=abc\r\n");
    EXPECT_EQ(blank.CategType, 0);  // not the field's -1
    // InputZoneId, AccountCurrId, Message, the panel text and the panel fields were all set before
    // the load but are absent from the text, so each returns to its default.
    EXPECT_EQ(blank.InputZoneId, -1);
    EXPECT_EQ(blank.AccountCurrId, -1);
    // The currency name is trimmed on load too.
    EXPECT_EQ(blank.AccountCurrName, "RUB");
    EXPECT_EQ(blank.Message, "");
    EXPECT_EQ(blank.PanelText, "");
    EXPECT_TRUE(blank.PanelFields->Empty());
    // The bad dates and the fractional duration all read as 0 rather than keeping the earlier
    // TalkBegin of 5.
    EXPECT_EQ(blank.TalkBegin, 0);
    EXPECT_EQ(blank.TalkEnd, 0);
    EXPECT_EQ(blank.TalkDuration, 0);
    EXPECT_EQ(blank.AccountBound, 0);
    EXPECT_EQ(blank.Status, kStatusInService);

    // A line with no "=" is skipped without stopping the load, so the later "4=6" still sets the
    // category.
    blank.LoadFromText("4\r\n4=6\r\n");  // a line without "=" has no name
    EXPECT_EQ(blank.CategType, 6);
}

TEST_F(OrderPersistence, PanelTextIsReadButNeverWritten) {
    auto blank = Loaded("99.-7.Count=3\r\n99.-7.0=<b>\r\n99.-7.2=</b>\r\n");
    EXPECT_EQ(blank->PanelText, "<b>\r\n\r\n</b>\r\n");
    // GetInfoText returns the panel text exactly as loaded.
    EXPECT_EQ(blank->GetInfoText(), "<b>\r\n\r\n</b>\r\n");
    EXPECT_EQ(blank->SaveToText().find("99.-7"), std::string::npos);
}

TEST_F(OrderPersistence, PanelFieldsKeepTheirPlacesWhenAnEntryIsMissing) {
    // The count fixes the list's size. Entries may come in any order, and the missing F.1 becomes
    // an empty string in its slot.
    auto blank = Loaded("F.Count=3\r\nF.2=B=2\r\nF.0=A=1\r\n");
    EXPECT_EQ(blank->PanelFields->Strings(), (std::vector<std::string>{"A=1", "", "B=2"}));
    // On save the empty slot is skipped but the count stays 3, so the next load puts B=2 back at
    // index 2.
    EXPECT_NE(blank->SaveToText().find("\r\nF.Count=3\r\nF.0=A=1\r\nF.2=B=2\r\n"), std::string::npos);
}

// Junk loads with the defaults: nothing throws and no count the text cannot
// hold is walked or allocated (at most 8192 empty lines are believed).
TEST_F(OrderPersistence, JunkTextLoadsWithTheDefaults) {
    // The texts claim counts far beyond their lines, a negative count or one in hex, and a count
    // one past 8192. Others have lines with no name, raw bytes including zeros, or indices with a
    // sign, a leading zero or a space.
    const std::string junk[] = {
        "17.Count=2000000000\r\n17.0=a\r\n17.1999999999=b",
        "17.Count=2147483647\r\nF.Count=2147483647\r\n99.-7.Count=2147483647\r\nH.Count=2147483647",
        "17.Count=99999999999999\r\nF.Count=-5\r\n99.-7.Count=0x10",
        "F.Count=8193\r\nF.0=A=1",
        "no equals sign\r\n=\r\n==\r\n\r\n\r\n",
        "5=\x98\x00\xff\r\n23=\x80\r\n17.Count=1\r\n17.0=\x00\xad"s,
        "17.Count=3\r\n17.+1=x\r\n17.01=y\r\n17. 1=z",
    };
    for (const std::string& text : junk) {
        SCOPED_TRACE(text);
        auto blank = Loaded(text);
        // The bound allows 8192 empty lines of two bytes each plus a little for the lines present.
        // A claimed count of two billion must not grow the message past that.
        EXPECT_LE(blank->Message.size(), 2 * 8192u + 16u);
        EXPECT_LE(blank->PanelFields->Count(), 1 + 8192);
        EXPECT_LE(blank->PanelText.size(), 2 * 8192u + 16u);
        EXPECT_EQ(blank->FullSumm, 0);
        // Whatever a junk text gave, saving, loading and saving again must settle on one text.
        EXPECT_EQ(Loaded(blank->SaveToText())->SaveToText(), blank->SaveToText());
    }
    auto emptyLines = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "\r\n";
        return s;
    };
    // Both present lines survive; only 8192 of the empty lines between them do.
    EXPECT_EQ(Loaded(junk[0])->Message, "a\r\n" + emptyLines(8192) + "b\r\n");
    EXPECT_EQ(Loaded(junk[6])->Message, "\r\n\r\n\r\n");
    // Bytes outside ASCII, a zero byte among them, are kept in a text field as they are.
    EXPECT_EQ(Loaded(junk[5])->DestPlace, std::string("\x98\x00\xff", 3));
    // The largest count a list may claim is still read.
    EXPECT_EQ(Loaded("F.Count=8192\r\nF.0=A=1")->PanelFields->Count(), 8192);
    // Index 8191 is the last in range for a count of 8192, giving 8191 empty lines before "x".
    EXPECT_EQ(Loaded("17.Count=8192\r\n17.8191=x")->Message, emptyLines(8191) + "x\r\n");
    // A long message is never dropped: every line present is read.
    std::string longText = "17.Count=9000\r\n";
    for (int i = 0; i < 9000; ++i) longText += "17." + std::to_string(i) + "=l\r\n";
    // Nine thousand lines of "l" plus a line break each make 27000 bytes. The 8192 cap limits only
    // empty lines, not lines actually present.
    EXPECT_EQ(Loaded(longText)->Message.size(), 9000u * 3);
}

TEST_F(OrderPersistence, ALineBreakInAValueCannotForgeAKey) {
    OrderBlank blank(0, 0, 1, 0);
    blank.DestName = "Ivanov\r\n1=999\r\n99.-1=6";
    auto back = Loaded(blank.SaveToText());
    // Each CR and each LF in a value is saved as a space. The injected keys stay inside DestName,
    // and each "\r\n" becomes two spaces.
    EXPECT_EQ(back->DestName, "Ivanov  1=999  99.-1=6");
    // Neither the order number nor the status is taken from the injected text.
    EXPECT_EQ(back->OrderNumber, -1);
    EXPECT_NE(back->Status, kStatusAnnulled);
}

TEST_F(OrderPersistence, InputZoneIsAskedWhenSavedAndItsNameOnlyWhenOneIsStored) {
    // The host answers every input-zone query with zone 2 in the request record.
    host.On(VX_REQ_QUERY_INPUT_ZONE, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 2);
        return true;
    });
    OrderBlank blank(0x700, 0, 1, 0);
    blank.ZoneList->Add("ZONE TWO", 2);
    // Saving asks the host for the current zone and writes its id under key 26.
    std::string text = blank.SaveToText();
    EXPECT_NE(text.find("\r\n26=2\r\n30=0\r\n"), std::string::npos);  // no stored name: no "27"

    blank.InputZoneName = "OLD";
    text = blank.SaveToText();
    // When a name is stored, the name written is the zone list's name for id 2, not the stored
    // "OLD".
    EXPECT_NE(text.find("\r\n26=2\r\n27=ZONE TWO\r\n30=0\r\n"), std::string::npos);
}

TEST_F(OrderPersistence, SaveToBufferCopiesOnlyWhatFits) {
    OrderBlank blank(0, 0, -1, -1);
    blank.Message = std::string(300, 'm');
    const std::string text = blank.SaveToText();
    const auto size = int32_t(text.size());
    // The 300-character message keeps the text over 200 bytes, so a capacity of 10 is truly too
    // small.
    ASSERT_GT(size, 200);

    struct Case {
        int32_t capacity;
        bool withBuffer;
        bool copied;
    };
    // A capacity below the text size, a null buffer, or -1 copies nothing. A capacity equal to the
    // size or above it copies the text.
    for (const Case& c : {Case{10, true, false}, Case{size - 1, true, false}, Case{size, true, true},
                          Case{size + 5, true, true}, Case{size, false, false}, Case{-1, true, false}}) {
        SCOPED_TRACE(c.capacity);
        std::vector<char> buffer(text.size() + 8, '#');
        int32_t length = c.capacity;
        int32_t code = 99;
        // In every case length is set to the size needed and code to 0, so a caller that got false
        // learns how large a buffer to offer next time.
        EXPECT_EQ(blank.SaveToBuffer(c.withBuffer ? buffer.data() : nullptr, length, code), c.copied);
        EXPECT_EQ(length, size);
        EXPECT_EQ(code, 0);
        // No terminating zero is written: the eight guard bytes after the text stay '#'.
        const std::string expected = c.copied ? text + std::string(8, '#') : std::string(text.size() + 8, '#');
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected);
    }
}

TEST_F(OrderPersistence, LoadFromBufferTakesGivenBytesOnly) {
    OrderBlank blank(0, 0, -1, -1);
    blank.DestCode = "kept";
    int32_t code = 99;
    const char text[] = "6=495\r\n6=812";
    // A null buffer, zero length or negative length count as nothing to load and return true.
    // DestCode keeps "kept", so fields are not reset in that case.
    EXPECT_TRUE(blank.LoadFromBuffer(nullptr, 10, code));
    EXPECT_TRUE(blank.LoadFromBuffer(text, 0, code));
    EXPECT_TRUE(blank.LoadFromBuffer(text, -4, code));
    EXPECT_EQ(blank.DestCode, "kept");
    // Only the first five bytes are read, so the second line "6=812" is never seen.
    EXPECT_TRUE(blank.LoadFromBuffer(text, 5, code));  // "6=495" without the rest
    EXPECT_EQ(blank.DestCode, "495");
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace vx
