/*
 * Tests for the directory look-ups that go through the tariff service: destinations, subscribers,
 * currencies, input zones, text look-up and number analysis. Each test sets up a FakeTariff answer
 * for one operation, either writing into the reply slots or making the operation fail. It then
 * calls the look-up and compares the request with a record built by test::ExpectedTarRecord, byte
 * for byte. Last it checks the parsed output. The fixture builds the test kind, the host, a plugin
 * session and the fake tariff in declaration order, so the session and the tariff can use the
 * host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/directory.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeTariff;

// Returns its argument unchanged as a std::string. It turns the _cp literals into strings for
// comparisons and CommaText.
std::string Cp(std::string_view text) { return std::string(text); }

class DirectoryTest : public ::testing::Test {
protected:
    // Gives an empty record when no request was made, so SameRecord then fails instead of reading
    // from an empty request list.
    std::vector<uint8_t> LastRecord() {
        return tariff.Requests().empty() ? std::vector<uint8_t>{} : tariff.Requests().back().Record;
    }
    // Slots as the plug-in prepares them: each zeroed with its size.
    static void Slots(RecordView& v, const tTarSlots& slots) {
        // Writes the asked count and the offset of the first slot into the header. Then it stamps
        // each prepared slot's first 32-bit word with the slot size, leaving the rest of the slot
        // zero.
        v.SetI32(slots.CountOff, slots.Asked);
        v.SetI32(slots.OffsetOff, int32_t(slots.First));
        for (int32_t i = 0; i < slots.Prepared; ++i) v.SetU32(slots.First + slots.SlotSize * uint32_t(i), slots.SlotSize);
    }

    // These members are built in declaration order and destroyed in reverse. The session and the
    // tariff both take host, so host must be declared before them.
    test::ScopedTestKind kind;
    test::FakeHost host;
    test::PluginSession session{host};
    FakeTariff tariff{host};
};

// --- destinations -----------------------------------------------------------------

TEST_F(DirectoryTest, FindDestinationAsksByCodeAndReadsTheWholeSlot) {
    namespace fd = dir::find_destination;
    tariff.On(tar::kOpFindDestinations, [](RecordView& rec) {
        RecordView slot = SlotView(rec, fd::kSlots, 0);
        slot.SetCharArray(offsetof(tSvcDestinationFull, Names), sizeof(tSvcDestinationFull::Names), Cp("Москва, Зеленоград,, нижний новгород "_cp));
        slot.SetCharArray(offsetof(tSvcDestinationFull, PhonesVrm), sizeof(tSvcDestinationFull::PhonesVrm), "100,101");
        slot.SetCharArray(offsetof(tSvcDestinationFull, PhonesSpr), sizeof(tSvcDestinationFull::PhonesSpr), "109");
        slot.SetCharArray(offsetof(tSvcDestinationFull, PhonesTeh), sizeof(tSvcDestinationFull::PhonesTeh), "");
        // The field is filled to the end with no NUL. Reading it must stop at the array size, so
        // PhonesNach comes back as 80 '5's.
        slot.Fill(offsetof(tSvcDestinationFull, PhonesNach), sizeof(tSvcDestinationFull::PhonesNach), '5');  // no NUL
        slot.SetI32(offsetof(tSvcDestinationFull, Info), 42);
        return FakeTariff::Reply{};
    });
    StringList names;
    names.Add("OLD");
    tDestinationInfo info;
    info.PhonesTeh = "stale";
    // The 19-digit key is cut to the 16 characters of Key in the request below. A result of 0
    // means success.
    EXPECT_EQ(FindDestination(3, "8495123456789012345", &names, info), 0);

    auto expected = test::ExpectedTarRecord(sizeof(tSvcFindDestination), tar::kOpFindDestinations, {-1, 3}, [](RecordView& v) {
        v.SetCharArray(offsetof(tSvcFindDestination, Key), sizeof(tSvcFindDestination::Key), "8495123456789012");
        Slots(v, fd::kSlots);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(), expected));

    // Names are split at commas, blank parts are dropped, spaces around each name are trimmed, and
    // each name is upper-cased, Cyrillic included. The old "OLD" entry is replaced.
    EXPECT_EQ(names.Strings(), (std::vector<std::string>{Cp("МОСКВА"_cp), Cp("ЗЕЛЕНОГРАД"_cp),
                                                         Cp("НИЖНИЙ НОВГОРОД"_cp)}));
    EXPECT_EQ(info.PhonesVrm, "100,101");
    EXPECT_EQ(info.PhonesSpr, "109");
    // The stale "stale" is overwritten with the empty text from the slot.
    EXPECT_EQ(info.PhonesTeh, "");
    EXPECT_EQ(info.PhonesNach, std::string(80, '5'));
    EXPECT_EQ(info.Info, 42);
}

TEST_F(DirectoryTest, FindDestinationFailureChangesNothing) {
    tariff.Fail(tar::kOpFindDestinations, 0x03000001);
    StringList names;
    names.Add("OLD");
    tDestinationInfo info{"1", "2", "3", "4", 5};
    // On failure the result is 1, and neither the names nor any field of info is touched.
    EXPECT_EQ(FindDestination(0, "8495", &names, info), 1);
    EXPECT_EQ(names.Strings(), std::vector<std::string>{"OLD"});
    EXPECT_EQ(info.PhonesVrm, "1");
    EXPECT_EQ(info.PhonesNach, "4");
    EXPECT_EQ(info.Info, 5);
}

TEST_F(DirectoryTest, SearchDestinationsRequestIsByteExact) {
    namespace sd = dir::search_destinations;
    tariff.AnswerDestinations({});
    StringList list;
    // The search request always carries Mode 1 next to the text, as the expected record shows.
    EXPECT_EQ(SearchDestinations(2, Cp("МОС"_cp), &list), 0);
    auto expected = test::ExpectedTarRecord(sizeof(tSvcSearchDestinations), tar::kOpFindDestinations, {-1, 2}, [](RecordView& v) {
        v.SetCharArray(offsetof(tSvcSearchDestinations, Text), sizeof(tSvcSearchDestinations::Text), Cp("МОС"_cp));
        v.SetI32(offsetof(tSvcSearchDestinations, Mode), 1);
        Slots(v, sd::kSlots);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(), expected));
}

// Each matching name adds the code and the destination's matching names so far.
TEST_F(DirectoryTest, SearchDestinationsListsMatchingNames) {
    // The destination codes here are "8495" and "3412". The expected lines show "8495" as "495",
    // while "3412" stays as it is.
    tariff.AnswerDestinations({
        {"8495", Cp("Москва,Московская обл,Подмосковье"_cp), {}},
        {"3412", Cp("Ижевск"_cp), {}},
    });
    const std::string moscow = Cp("МОСКВА"_cp), region = Cp("МОСКОВСКАЯ ОБЛ"_cp),
                      near = Cp("ПОДМОСКОВЬЕ"_cp), izhevsk = Cp("ИЖЕВСК"_cp);
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> lines;
    };
    const Case cases[] = {
        {Cp("МОС"_cp), {{"495", moscow}, {"495", moscow, region}}},
        {Cp("мос"_cp), {{"495", moscow}, {"495", moscow, region}}},
        {"%", {{"495", moscow}, {"495", moscow, region}, {"495", moscow, region, near}, {"3412", izhevsk}}},
        {Cp("ПОД"_cp), {{"495", near}}},
        {"X", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StringList list;
        // The "old" entry must be gone after every search, even when nothing matches.
        list.Add("old");
        EXPECT_EQ(SearchDestinations(0, c.text, &list), 0);
        std::vector<std::string> expected;
        for (const auto& items : c.lines) expected.push_back(CommaText(items));
        EXPECT_EQ(list.Strings(), expected);
    }
}

TEST_F(DirectoryTest, SearchDestinationsWithoutListOrAnswer) {
    // Without a list the call returns 1 at once and sends no request.
    EXPECT_EQ(SearchDestinations(0, "A", nullptr), 1);
    EXPECT_TRUE(tariff.Requests().empty());
    tariff.Fail(tar::kOpFindDestinations, 0x03000002, 6);
    StringList list;
    list.Add("old");
    // The third argument given to Fail comes back as the result. The list is emptied, whereas a
    // failed FindDestination leaves its outputs alone.
    EXPECT_EQ(SearchDestinations(0, "A", &list), 6);
    EXPECT_EQ(list.Count(), 0);
}

// --- subscribers --------------------------------------------------------------------

TEST_F(DirectoryTest, SearchSubscribersBuildsPhoneNameAndAddress) {
    namespace ss = dir::search_subscribers;
    struct Row {
        const char* phone;
        std::string name;
        std::string street;
        const char* house;
        const char* flat;
    };
    const std::string lenina = Cp("Ленина"_cp), ivanov = Cp("Иванов И.И."_cp);
    // The rows cover trimming, a phone that is only blanks (that row is dropped), a missing house,
    // a missing flat and a missing street.
    const std::vector<Row> rows = {
        {" 1234567 ", ivanov, " " + lenina + " ", " 5 ", " 12 "},
        {"   ", "Nobody", lenina, "1", "2"},
        {"2000001", "B", lenina, "", ""},
        {"2000002", "C", "", "7", "8"},
        {"2000003", "D", lenina, "", "3"},
    };
    tariff.On(tar::kOpSearchSubscribers, [&rows](RecordView& rec) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            RecordView slot = SlotView(rec, ss::kSlots, int32_t(i));
            slot.SetCharArray(offsetof(tSvcSubscriber, Name), 101, rows[i].name);
            slot.SetCharArray(offsetof(tSvcSubscriber, Phone), 65, rows[i].phone);
            slot.SetCharArray(offsetof(tSvcSubscriber, Street), 101, rows[i].street);
            slot.SetCharArray(offsetof(tSvcSubscriber, House), 11, rows[i].house);
            slot.SetCharArray(offsetof(tSvcSubscriber, Flat), 11, rows[i].flat);
        }
        // The count claims all five rows. The one with the blank phone is still left out of the
        // list.
        rec.SetI32(ss::kSlots.CountOff, int32_t(rows.size()));
        return FakeTariff::Reply{};
    });
    StringList list;
    EXPECT_EQ(SearchSubscribers(4, ivanov, &list), 0);

    auto expected = test::ExpectedTarRecord(sizeof(tSvcSearchSubscribers), tar::kOpSearchSubscribers, {-1, 4}, [&](RecordView& v) {
        v.SetI32(offsetof(tSvcSearchSubscribers, ByName), 1);
        v.SetCharArray(offsetof(tSvcSearchSubscribers, Name), sizeof(tSvcSearchSubscribers::Name), ivanov);
        Slots(v, ss::kSlots);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(), expected));

    const std::string flat = Cp(" кв. "_cp);
    // The address is the street, then " " and the house if there is one, then " кв. " and the flat
    // if there is one. It is empty whenever the street is empty, as in row C, which has a house
    // and a flat.
    EXPECT_EQ(list.Strings(), (std::vector<std::string>{
                                  CommaText({"1234567", ivanov, lenina + " 5" + flat + "12"}),
                                  CommaText({"2000001", "B", lenina}),
                                  CommaText({"2000002", "C", ""}),
                                  CommaText({"2000003", "D", lenina + flat + "3"}),
                              }));
}

// --- currencies and input zones ---------------------------------------------------------

TEST_F(DirectoryTest, CurrenciesAndZonesGiveUpperCasedNamesWithIds) {
    struct Case {
        const char* name;
        int32_t operation;
        uint32_t size;
        tTarSlots slots;
        uint32_t nameSize;
        int32_t (*load)(StringList*);
    };
    const Case cases[] = {
        {"currencies", tar::kOpListCurrencies, sizeof(tSvcListCurrencies), dir::currencies::kSlots,
         sizeof(tSvcCurrency::Name), &LoadCurrencies},
        {"input zones", tar::kOpListInputZones, sizeof(tSvcListInputZones), dir::input_zones::kSlots,
         sizeof(tSvcInputZone::Name), &LoadInputZones},
    };
    // Both slots start alike: size, id, name.
    static_assert(offsetof(tSvcCurrency, Id) == offsetof(tSvcInputZone, Id));
    // Because the offsets match, one reply writer can fill both kinds of slot using the
    // tSvcCurrency offsets.
    static_assert(offsetof(tSvcCurrency, Name) == offsetof(tSvcInputZone, Name));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every slot, the spare one too, is filled; 150 are claimed; the
        // second name fills its array without a NUL.
        tariff.On(c.operation, [&c](RecordView& rec) {
            for (int32_t i = 0; i < c.slots.Prepared; ++i) {
                RecordView slot = SlotView(rec, c.slots, i);
                slot.SetI32(offsetof(tSvcCurrency, Id), 1000 + i);
                slot.SetCharArray(offsetof(tSvcCurrency, Name), c.nameSize, Cp("рубль"_cp));
            }
            // Slot 1's name fills the whole array, so it comes back as nameSize - 1 'Z's: reading
            // stops one character short of the array size.
            SlotView(rec, c.slots, 1).Fill(offsetof(tSvcCurrency, Name), c.nameSize, 'z');
            // 150 entries are claimed, but only 100 are read, as the ASSERT on Count below shows.
            rec.SetI32(c.slots.CountOff, 150);
            return FakeTariff::Reply{};
        });
        tariff.ClearRequests();
        StringList list;
        list.Add("old");
        EXPECT_EQ(c.load(&list), 0);
        auto expected = test::ExpectedTarRecord(c.size, c.operation, {-1, 0}, [&c](RecordView& v) { Slots(v, c.slots); });
        EXPECT_TRUE(test::SameRecord(LastRecord(), expected));

        ASSERT_EQ(list.Count(), 100);
        EXPECT_EQ(list[0], Cp("РУБЛЬ"_cp));
        // Each string's object is the Id from its slot, here 1000 plus the slot index.
        EXPECT_EQ(list.GetObject(0), 1000);
        EXPECT_EQ(list[1], std::string(c.nameSize - 1, 'Z'));
        EXPECT_EQ(list.GetObject(99), 1099);

        // A null list gives 1. A failed service also gives 1 and empties the list.
        EXPECT_EQ(c.load(nullptr), 1);
        tariff.Fail(c.operation, 0x03000003);
        EXPECT_EQ(c.load(&list), 1);
        EXPECT_EQ(list.Count(), 0);
    }
}

// --- look-up by text ------------------------------------------------------------------

TEST_F(DirectoryTest, LookUpTextAnswersValueAndTextOrMinusOne) {
    tariff.On(tar::kOpLookUpText, [](RecordView& rec) {
        rec.SetI32(offsetof(tSvcLookUpText, Value), 17);
        rec.SetCharArray(offsetof(tSvcLookUpText, Answer), sizeof(tSvcLookUpText::Answer), "ANSWER");
        return FakeTariff::Reply{};
    });
    int32_t value = 0;
    std::string answer = "before";
    const std::string longText(80, 'q');
    // The 80-character text is cut to 64 characters in the 65-byte Text field of the request.
    EXPECT_EQ(LookUpText(longText, value, answer), 0);
    EXPECT_EQ(value, 17);
    EXPECT_EQ(answer, "ANSWER");
    auto expected = test::ExpectedTarRecord(sizeof(tSvcLookUpText), tar::kOpLookUpText, {-1, 0}, [&](RecordView& v) {
        v.SetCharArray(offsetof(tSvcLookUpText, Text), 65, longText.substr(0, 64));
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(), expected));

    tariff.Fail(tar::kOpLookUpText, 0x03000004);
    EXPECT_EQ(LookUpText("x", value, answer), 1);
    // On failure value becomes -1, but answer keeps what it held before.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(answer, "ANSWER");
}

// --- number analysis --------------------------------------------------------------------

TEST_F(DirectoryTest, AnalyseNumberRequestIsByteExact) {
    std::string a, b = "B", c;
    // The return value is not checked here. Only the request record is: the zone and the number.
    AnalyseNumber(6, "84951234567", a, b, c);
    auto expected = test::ExpectedTarRecord(sizeof(tSvcAnalyseNumber), tar::kOpAnalyseNumber, {-1, 0}, [](RecordView& v) {
        v.SetI32(offsetof(tSvcAnalyseNumber, Zone), 6);
        v.SetCharArray(offsetof(tSvcAnalyseNumber, Number), 65, "84951234567");
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(), expected));
}

TEST_F(DirectoryTest, AnalyseNumberPutsTheFormsBeforeTheRest) {
    struct Case {
        const char* name;
        const char* number;
        bool answered;
        const char* a;
        const char* b;
        const char* c;
    };
    const Case cases[] = {
        {"prefix matches", "84951234567", true, "7495/1234567", "0495/1234567", "8495/1234567"},
        {"number without the prefix", "74951234567", true, "74951234567", "kept", "74951234567"},
        {"service fails", "84951234567", false, "84951234567", "kept", "84951234567"},
        {"empty number", "", true, "", "kept", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tariff.ClearRequests();
        if (c.answered)
            tariff.AnswerAnalyse("8495", "8495/", "7495/", "0495/");
        else
            tariff.Fail(tar::kOpAnalyseNumber, 0x03000005);
        std::string a = "x", b = "kept", formC = "x";
        AnalyseNumber(1, c.number, a, b, formC);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(formC, c.c);
        // An empty number sends no request. Every other case sends exactly one, even when the
        // service fails.
        EXPECT_EQ(tariff.Requests().size(), *c.number != 0 ? 1u : 0u);
    }
    // An empty prefix means no analysis.
    tariff.AnswerAnalyse("", "C", "A", "B");
    std::string a, b = "kept", formC;
    AnalyseNumber(1, "84951234567", a, b, formC);
    EXPECT_EQ(a, "84951234567");
    EXPECT_EQ(b, "kept");
}

}  // namespace
}  // namespace vx
