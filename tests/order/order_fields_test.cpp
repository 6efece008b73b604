// Template fields of the order blank and the help text that lists them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "blank/template_fields.h"
#include "frame/object_manager.h"
#include "frame/records.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "ticket/ticket_mtf.h"

namespace vx {
namespace {

// Tests how the order blank reads its template fields into a value area laid out like the host's
// buffer: a kind byte, a 16-bit length that goes in as the capacity and comes back as the used
// length, then the data. Field names match in any case. Text fields return their stored values,
// while zone and currency names come from the blank's lists when the blank is registered with the
// host. The talk line and the total sum are derived values, and unknown names leave the area
// untouched. The help text must be the base help followed by the order's own lines. The last tests
// reach the same code through host messages sent to a blank made by test::CreateBlank.
class FieldsBlank : public test::TestOrder<FieldsBlank> {
public:
    using TestOrder::TestOrder;
};

const auto& kFieldsClass = FieldsBlank::KindClass();

// A value area as the host sends it: kind, capacity, then the data bytes
// filled with a marker so that untouched bytes show.
struct ValueArea {
    // Kind 0x77 and the 0xEE filler are markers, so a field that writes nothing leaves the area
    // recognisably unchanged. The capacity is copied raw, in native byte order, into bytes 1 and
    // 2.
    explicit ValueArea(uint16_t capacity = 200) : bytes(3 + capacity, 0xEE) {
        bytes[0] = 0x77;
        std::memcpy(&bytes[1], &capacity, 2);
    }
    uint8_t Kind() const { return bytes[0]; }
    uint16_t Length() const {
        uint16_t n;
        std::memcpy(&n, &bytes[1], 2);
        return n;
    }
    // Reads Length() bytes starting just after the three header bytes.
    std::string Text() const { return {reinterpret_cast<const char*>(&bytes[3]), Length()}; }
    // Reads the first 8 data bytes as a native-order count.
    int64_t Money() const {
        int64_t v;
        std::memcpy(&v, &bytes[3], 8);
        return v;
    }
    std::span<uint8_t> Span() { return bytes; }
    std::vector<uint8_t> bytes;
};

// The text filled in by GetFieldValue is thrown away; only the area is returned.
ValueArea FieldOf(tRMTBlank& blank, std::string_view name, uint16_t capacity = 200) {
    ValueArea area(capacity);
    std::string text;
    blank.GetFieldValue(0, name, {}, area.Span(), text);
    return area;
}

class OrderFieldsTest : public test::OrderHostTest {
protected:
    // Gives the host fixture a fixed date and time.
    OrderFieldsTest() : OrderHostTest(EncodeDateTime(2017, 6, 2, 16, 23, 34)) {}
};

TEST_F(OrderFieldsTest, TextFieldsStoreTheirValuesWhateverTheCaseOfTheName) {
    // A blank with handle 0 has no zone list, so INPUTZONE returns the stored name.
    FieldsBlank blank(0, 0, -1, -1);
    blank.DestPlace = "Москва"_cp;
    blank.DestCode = "495";
    blank.DestPhones = "1112233,4445566";
    blank.DestName = "Иванов"_cp;
    blank.DestAddress = "ул. Ленина, 1"_cp;
    blank.InputZoneName = "ЗОНА"_cp;  // no zone list in a copy: the stored name
    blank.LocPhones = "2223344";
    blank.LocName = "Петров"_cp;
    blank.OrderedServices = "s1,s2";
    blank.SLNotes = "n1";
    blank.Message = "one\r\ntwo\r\n";
    blank.AccountCurrName = "РУБ"_cp;
    // The names come in upper, lower and mixed case to show that matching ignores case. MESSAGE
    // keeps its CR LF bytes unchanged.
    const std::pair<const char*, std::string_view> cases[] = {
        {"DESTPLACE", "Москва"_cp},  // the place alone, never with its code
        {"destcode", "495"},
        {"DestPhones", "1112233,4445566"},
        {"DESTNAME", "Иванов"_cp},
        {"DESTADDRESS", "ул. Ленина, 1"_cp},
        {"INPUTZONE", "ЗОНА"_cp},
        {"CNCTTOPHONES", "2223344"},
        {"cncttoname", "Петров"_cp},
        {"SERVICES", "s1,s2"},
        {"SERVNOTES", "n1"},
        {"MESSAGE", "one\r\ntwo\r\n"},
        {"ACCOUNTCURR", "РУБ"_cp},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        ValueArea area = FieldOf(blank, name);
        EXPECT_EQ(area.Kind(), kValueText);
        EXPECT_EQ(area.Text(), value);
    }
}

TEST_F(OrderFieldsTest, ZoneAndCurrencyComeFromTheListsOfARegisteredBlank) {
    // The host answers the zone query with id 2, so INPUTZONE resolves to the list entry added
    // with id 2.
    host.On(VX_REQ_QUERY_INPUT_ZONE, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 2);
        return true;
    });
    FieldsBlank blank(0x700, 0, 1, 0);
    blank.ZoneList->Add("ZONE ONE", 1);
    blank.ZoneList->Add("ZONE TWO", 2);
    blank.CurrencyList->Add("RUB", 643);
    // The currency name is looked up by AccountCurrId in CurrencyList.
    blank.AccountCurrId = 643;
    EXPECT_EQ(FieldOf(blank, "INPUTZONE").Text(), "ZONE TWO");
    EXPECT_EQ(FieldOf(blank, "ACCOUNTCURR").Text(), "RUB");
}

TEST_F(OrderFieldsTest, ShortTalkInfoIsTheTalkLineOrAnEmptyText) {
    const TDateTime begin = EncodeDateTime(2001, 9, 24, 17, 10, 42);
    struct Case {
        int32_t duration;
        std::string_view text;
    };
    // Worked example: 125 s is 2 min 5 s, written as "2:05" with the minutes right-aligned to a
    // width of four after a space. The date and time show minutes but not seconds, so the 42
    // seconds vanish. A duration of zero or below gives an empty text.
    const Case cases[] = {
        {125, "Разговор    2:05с. 24.09.2001 17:10"_cp},
        {59, "Разговор    0:59с. 24.09.2001 17:10"_cp},
        {600000, "Разговор 10000:00с. 24.09.2001 17:10"_cp},  // the width is a minimum
        {0, ""},
        {-5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        FieldsBlank blank(0, 0, -1, -1);
        blank.TalkBegin = begin;
        blank.TalkDuration = c.duration;
        ValueArea area = FieldOf(blank, "SHORTTALKINFO");
        EXPECT_EQ(area.Kind(), kValueText);
        EXPECT_EQ(area.Text(), c.text);
    }
}

TEST_F(OrderFieldsTest, AllSummIsMoneyFromZeroUpAndAnEmptyTextBelow) {
    struct Case {
        tMoney summ;
        uint8_t kind;
        uint16_t length;
    };
    // A sum of zero or more is written as money with 8 bytes; a negative sum becomes an empty
    // text.
    for (const Case& c : {Case{0, kValueMoney, 8}, Case{1234500, kValueMoney, 8},
                          Case{-10000, kValueText, 0}}) {
        SCOPED_TRACE(c.summ);
        FieldsBlank blank(0, 0, -1, -1);
        blank.FullSumm = c.summ;
        ValueArea area = FieldOf(blank, "allsumm");
        EXPECT_EQ(area.Kind(), c.kind);
        ASSERT_EQ(area.Length(), c.length);
        if (c.kind == kValueMoney) {
            EXPECT_EQ(area.Money(), c.summ);
        }
    }
}

TEST_F(OrderFieldsTest, ValueIsCutToTheAreaAndNeverWrittenBeyondIt) {
    FieldsBlank blank(0, 0, -1, -1);
    blank.DestPlace = "Владивосток"_cp;
    // With a capacity of 4 only the first four bytes are kept, which is four letters in the
    // single-byte encoding.
    ValueArea area = FieldOf(blank, "DESTPLACE", 4);
    EXPECT_EQ(area.Text(), "Влад"_cp);

    blank.FullSumm = 0x0102030405060708;
    // Money is cut to the area as well: with 3 bytes of room the length is 3 and only the low
    // three bytes are written.
    area = FieldOf(blank, "ALLSUMM", 3);
    EXPECT_EQ(area.Kind(), kValueMoney);
    ASSERT_EQ(area.Length(), 3);
    EXPECT_EQ(area.bytes[3], 0x08);  // the low bytes of the little-endian count
}

TEST_F(OrderFieldsTest, OtherNamesGoToTheBaseBlank) {
    FieldsBlank blank(0, 0, -1, -1);
    blank.OrderedDuration = 300;
    blank.Status = kStatusArchived;
    // Names this blank does not handle itself, such as ZAKDUR, STATUS and PAYMTYPE, are answered
    // by the base blank. ZAKDUR comes back as a 4-byte integer.
    ValueArea zakdur = FieldOf(blank, "ZAKDUR");
    EXPECT_EQ(zakdur.Kind(), kValueInt);
    EXPECT_EQ(zakdur.Length(), 4);
    EXPECT_EQ(FieldOf(blank, "STATUS").Text(), "Архивирован"_cp);
    EXPECT_EQ(FieldOf(blank, "PAYMTYPE").Text(), "Order");

    // The unknown name and HISTORY leave every byte as built, including the length still equal to
    // the capacity.
    const ValueArea untouched;
    EXPECT_EQ(FieldOf(blank, "NOSUCHFIELD").bytes, untouched.bytes);
    EXPECT_EQ(FieldOf(blank, "HISTORY").bytes, untouched.bytes);
}

// The help lines of the order, in the host's column layout.
const char* const kOrderHelp[] = {
    "%DESTPLACE     Название вызываемого пункта",
    "%DESTCODE      Код вызываемого пункта",
    "%DESTPHONES    Телефоны в вызываемом пункте",
    "%DESTNAME      Фамилия вызываемого абонента",
    "%DESTADDRESS   Адрес вызываемого абонента",
    "%INPUTZONE     Название входной зоны",
    "%CNCTTOPHONES  Телефоны вызывающего абонента",
    "%CNCTTONAME    Фамилия вызывающего абонента",
    "%ZAKDUR        Заказанная продолжительность разговора (сек.)",
    "%SERVICES      Список заказанных услуг",
    "%SERVNOTES     Список выставленных служебных отметок",
    "%MESSAGE       Текстовое сообщение",
    "%SHORTTALKINFO Краткая информация о состоявшемся разговоре",
    "%ALLSUMM       Стоимость заказа",
    "%ACCOUNTCURR   Наименование валюты лицевого счета",
};

// The qualified call takes the base class's help, not the order's override. Each order line is
// converted to cp1251 and preceded by CR LF, so the text never ends with a break.
std::string ExpectedHelp() {
    std::string help = kFieldsClass.tRMTBlankClass::GetFieldHelp(0);
    for (const char* line : kOrderHelp) help += "\r\n" + Utf8ToCp1251(line);
    return help;
}

TEST(OrderFieldHelp, FollowsTheBaseHelpLineByLineWithoutAFinalBreak) {
    // The base help must not be empty, so the expected text never begins with a bare CR LF.
    ASSERT_FALSE(kFieldsClass.tRMTBlankClass::GetFieldHelp(0).empty());
    EXPECT_EQ(kFieldsClass.GetFieldHelp(0), ExpectedHelp());
}

// The registered ticket kind answers the host with the order's fields.
class TicketKindFieldsTest : public OrderFieldsTest {};

TEST_F(TicketKindFieldsTest, ObjectMessage3ReadsAnOrderFieldOfARegisteredBlank) {
    // The blank is made from init text, and its value 0.50000 reads back below as the money count
    // 5000.
    const vx_handle_t handle =
        test::CreateBlank(0x700, 0, 1, 0, std::string("5=Москва\r\n6=495\r\n23=0.50000\r\n"_cp));
    ASSERT_NE(handle, 0u);
    constexpr uint32_t kArea = sizeof(tMsgGetFieldValue);  // the value area follows the record
    constexpr uint16_t kCapacity = 40;
    // ValueSize covers the header up to Data plus 40 bytes of room, and Length is preset to that
    // room, just as the host sends it.
    constexpr uint32_t kAreaSize = offsetof(tFieldValue, Data) + kCapacity;
    auto ask = [&](std::string_view name) {
        std::vector<uint8_t> rec = test::MakeRecord(kArea + kAreaSize);
        RecordView view(rec.data(), uint32_t(rec.size()));
        view.SetU32(offsetof(tMsgGetFieldValue, Blank), handle);
        view.SetCharArray(offsetof(tMsgGetFieldValue, FieldName), sizeof(tMsgGetFieldValue::FieldName), name);
        view.SetI32(offsetof(tMsgGetFieldValue, ValueSize), kAreaSize);
        // ValueOffset tells the handler where in the record the value area starts.
        view.SetI32(offsetof(tMsgGetFieldValue, ValueOffset), kArea);
        view.SetU16(kArea + offsetof(tFieldValue, Length), kCapacity);
        auto result = test::Send(0, VX_MSG_GET_FIELD_VALUE, &rec);
        EXPECT_TRUE(result.Result);
        return rec;
    };
    std::vector<uint8_t> place = ask("DestPlace");
    EXPECT_EQ(place[kArea + offsetof(tFieldValue, Kind)], kValueText);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&place[kArea + offsetof(tFieldValue, Data)]),
                          place[kArea + offsetof(tFieldValue, Length)]),
              "Москва"_cp);
    std::vector<uint8_t> summ = ask("ALLSUMM");
    EXPECT_EQ(summ[kArea + offsetof(tFieldValue, Kind)], kValueMoney);
    int64_t money;
    std::memcpy(&money, &summ[kArea + offsetof(tFieldValue, Data)], sizeof money);
    EXPECT_EQ(money, 5000);
}

TEST_F(TicketKindFieldsTest, ObjectMessage5GivesTheOrderHelpFirst) {
    constexpr int32_t kCapacity = 4000;
    constexpr uint32_t kText = sizeof(tMsgGetFieldHelp);  // the buffer follows the record
    // The record leaves one byte past the stated capacity.
    std::vector<uint8_t> rec = test::MakeRecord(kText + kCapacity + 1);
    RecordView view(rec.data(), uint32_t(rec.size()));
    view.SetI32(offsetof(tMsgGetFieldHelp, Capacity), kCapacity);
    view.SetI32(offsetof(tMsgGetFieldHelp, TextOffset), kText);
    ASSERT_TRUE(test::Send(0, VX_MSG_GET_FIELD_HELP, &rec).Result);
    // Capacity comes back as the length of the written help, and that length sizes the string.
    const std::string help(reinterpret_cast<const char*>(&rec[kText]),
                           std::size_t(view.I32(offsetof(tMsgGetFieldHelp, Capacity))));
    // A kind may add lines of its own after the order's.
    EXPECT_EQ(help.substr(0, ExpectedHelp().size()), ExpectedHelp());
}

}  // namespace
}  // namespace vx
