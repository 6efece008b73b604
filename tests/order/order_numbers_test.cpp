// The numbers of an order's parties (channels, numbers to dial, to show and
// to price), the forms of a number with their cache, and the order's
// look-ups of its place and its account.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/dial_address.h"
#include "frame/directory.h"
#include "frame/host_requests.h"
#include "frame/records.h"
#include "order/custom_mtf5.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "support/fake_host.h"
#include "support/test_order_kind.h"
#include "support/fake_tariff.h"
#include "support/order_host.h"
#include "tariff/blank_tar_session.h"

namespace vx {
namespace {

using test::FakeTariff;

// Gives the test order kind a concrete class; it adds nothing of its own.
class OrderBlank : public test::TestOrder<OrderBlank> {
public:
    using TestOrder::TestOrder;
};

const auto& kOrderClass = OrderBlank::KindClass();

constexpr vx_handle_t kBlankHandle = 0x700;

// A call of a party as the host describes it.
struct Call {
    bool Incoming = false;
    // The channel the host reports for this call, which GetChannelA and GetChannelB read back.
    int32_t Channel = 0;
    std::string Number;
    std::optional<tDialAddress> Dial;  // none: the host holds no dial address
};

// A dial address that is (or is not) a service phone of the place.
tDialAddress DialEntry(bool servicePhone) {
    // The entry's own text never appears in the expectations. When an entry wins, the party dials
    // the call's Number, so only the service-phone flag matters here.
    tDialAddress entry;
    entry.SetNumber("dialled");
    entry.SetServicePhone(servicePhone);
    return entry;
}

// The blank's party calls, the host's number checks and settings, and a
// host input zone that may move while an account opens.
class OrderNumbersTest : public test::OrderHostTest {
protected:
    // The fixed clock gives Now() a known value for the open-session record. The session value
    // setting starts at 0; one test sets it to 7 to see it carried into Setting4.
    OrderNumbersTest() : OrderHostTest(EncodeDateTime(2017, 6, 2, 16, 23, 34)) {
        settings.Numbers[req::kSettingSessionValue.Number] = 0;
        // Answers handle 0x900 plus the requested party letter, or 0 when that party has no call.
        // The request itself always succeeds.
        host.On(VX_REQ_GET_PARTY_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            const char party = static_cast<char>(rec->Byte(offsetof(tReqPartyCall, Letter)));
            rec->SetU32(offsetof(tReqPartyCall, Call), calls.count(party) != 0 ? CallHandle(party) : 0);
            return true;
        });
        // Registers a handler that finds the call by handle and writes value(call) as an integer.
        // An unknown handle makes the request fail, as it does for the other call requests below.
        auto answerInt = [this](int32_t code, auto value) {
            host.On(code, [this, value](vx_handle_t h, RecordView* rec, int32_t*) {
                const Call* call = CallOf(h);
                if (call == nullptr) return false;
                rec->SetI32(offsetof(tReqValue, Value), value(*call));
                return true;
            });
        };
        answerInt(VX_REQ_IS_INCOMING_CALL, [](const Call& c) { return c.Incoming ? 1 : 0; });
        answerInt(VX_REQ_GET_CALL_CHANNEL, [](const Call& c) { return c.Channel; });
        host.On(VX_REQ_GET_CALL_NUMBER, [this](vx_handle_t h, RecordView* rec, int32_t*) {
            const Call* call = CallOf(h);
            if (call == nullptr) return false;
            rec->SetCharArray(offsetof(tReqText, Text), sizeof(tReqText::Text), call->Number);
            return true;
        });
        // A call without Dial fails the request, which is how the "no dial address" cases arise.
        // Otherwise Flag is zeroed and the entry's raw bytes are copied into the record.
        host.On(VX_REQ_GET_CALL_DIAL_ADDRESS, [this](vx_handle_t h, RecordView* rec, int32_t*) {
            const Call* call = CallOf(h);
            if (call == nullptr || !call->Dial) return false;
            rec->SetByte(offsetof(tReqDialAddress, Flag), 0);
            std::memcpy(rec->Data() + offsetof(tReqDialAddress, Entry), call->Dial->Bytes().data(), sizeof(::tDialAddressEntry));
            return true;
        });
        // Only numbers listed in numberCodes pass the host's check, and their code is answered.
        // Any other number fails.
        host.On(VX_REQ_GET_NUMBER_CODE, [this](vx_handle_t, RecordView* rec, int32_t*) {
            auto known = numberCodes.find(rec->CharArray(offsetof(tReqNumberCode, Number), sizeof(tReqNumberCode::Number)));
            if (known == numberCodes.end()) return false;
            rec->SetI32(offsetof(tReqNumberCode, Code), known->second);
            return true;
        });
        // Answers the current inputZone, which the zone test changes inside the open-session
        // reply.
        host.On(VX_REQ_QUERY_INPUT_ZONE, [this](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetI32(offsetof(tReqValue, Value), inputZone);
            return true;
        });
    }

    // Each letter gets its own handle: 'A' gives 0x941 and 'B' gives 0x942.
    static vx_handle_t CallHandle(char party) { return 0x900 + static_cast<vx_handle_t>(party); }
    // Maps a handle back to its call by a linear search. A party removed from calls yields null,
    // so its requests fail.
    const Call* CallOf(vx_handle_t handle) const {
        for (const auto& [party, call] : calls)
            if (CallHandle(party) == handle) return &call;
        return nullptr;
    }
    // The numbers the host was asked to analyse, with their zones.
    std::vector<std::pair<std::string, int32_t>> Analysed() const {
        // Decodes every analyse request the tariff received, in order, into its number and zone.
        // Tests count these to see when the cache spared a request.
        std::vector<std::pair<std::string, int32_t>> out;
        for (const auto& r : tariff.RequestsOf(tar::kOpAnalyseNumber)) {
            RecordView rec(const_cast<uint8_t*>(r.Record.data()), uint32_t(r.Record.size()));
            out.emplace_back(rec.CharArray(offsetof(tSvcAnalyseNumber, Number), sizeof(tSvcAnalyseNumber::Number)),
                             rec.I32(offsetof(tSvcAnalyseNumber, Zone)));
        }
        return out;
    }

    // The host's long-distance prefix; empty: the host has no such setting.
    void HostPrefix(const std::string& prefix) {
        // With the setting erased the order uses "8" as its prefix, as the "first phone" case
        // shows; "00" replaces it.
        if (prefix.empty())
            settings.Texts.erase(req::kSettingLongDistancePrefix.Number);
        else
            settings.Texts[req::kSettingLongDistancePrefix.Number] = prefix;
    }

    // Calls of the parties by letter; a party absent here has no call.
    std::map<char, Call> calls;
    std::map<std::string, int32_t> numberCodes;  // others: the check fails
    // The zone the host reports before any account is open; the first analysis is expected to
    // carry 9.
    int32_t inputZone = 9;
    OrderBlank blank{kBlankHandle, 0, 1, 0};
};

// With no calls both channels are -1. An incoming call of A gives -1 despite its channel 5, while
// an incoming call of B still gives 7.
TEST_F(OrderNumbersTest, ChannelOfAPartyIsItsCallsExceptAnIncomingCallA) {
    struct Case {
        std::map<char, Call> calls;
        int32_t channelA;
        int32_t channelB;
    };
    const Case cases[] = {
        {{}, -1, -1},
        {{{'A', Call{false, 5, "", {}}}, {'B', Call{false, 7, "", {}}}}, 5, 7},
        {{{'A', Call{true, 5, "", {}}}, {'B', Call{true, 7, "", {}}}}, -1, 7},
    };
    for (const Case& c : cases) {
        calls = c.calls;
        EXPECT_EQ(blank.GetChannelA(), c.channelA);
        EXPECT_EQ(blank.GetChannelB(), c.channelB);
    }
}

// A dials its call's Number only for an outgoing call whose dial address exists and is not a
// service phone. Otherwise it dials the first of LocPhones ("111" of "111,222"), or nothing when
// LocPhones is empty.
TEST_F(OrderNumbersTest, PartyADialsItsCallsOwnEntryElseTheFirstCallingPhone) {
    struct Case {
        const char* what;
        std::optional<Call> call;
        const char* dialled;
    };
    const Case cases[] = {
        {"no call", std::nullopt, "111"},
        {"own entry", Call{false, 1, "5551", DialEntry(false)}, "5551"},
        {"service entry", Call{false, 1, "5551", DialEntry(true)}, "111"},
        {"no dial address", Call{false, 1, "5551", std::nullopt}, "111"},
        {"incoming", Call{true, 1, "5551", DialEntry(false)}, "111"},
    };
    blank.LocPhones = "111,222";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        if (c.call) calls['A'] = *c.call;
        EXPECT_EQ(blank.GetDialNumberA(), c.dialled);
    }
    calls.clear();
    blank.LocPhones = "";
    EXPECT_EQ(blank.GetDialNumberA(), "");
}

// B's call number wins under the same rule as A. Otherwise the prefix and DestCode go before the
// first DestPhone ("8"+"495"+"123"), or the phone stays bare without a code. With no phones but a
// place phone, the prefixed code is dialled ("8495"), or the first place phone when there is no
// code, with Vrm ahead of Teh. With no phone anywhere the result is empty, even with a code.
TEST_F(OrderNumbersTest, PartyBDialsItsOwnEntryThenTheFirstPhoneThenThePlace) {
    struct Case {
        const char* what;
        std::optional<Call> call;
        const char* hostPrefix;
        const char* code;
        const char* phones;
        const char* vrm;
        const char* teh;
        const char* dialled;
    };
    const Case cases[] = {
        {"own entry", Call{false, 1, "5552", DialEntry(false)}, "", "495", "123", "", "", "5552"},
        {"service entry", Call{false, 1, "5552", DialEntry(true)}, "", "495", "123", "", "", "8495123"},
        {"first phone", std::nullopt, "", "495", "123,456", "", "", "8495123"},
        {"host's prefix", std::nullopt, "00", "495", "123", "", "", "00495123"},
        {"no code", std::nullopt, "", "", "123", "", "", "123"},
        {"place with a code", std::nullopt, "", "495", "", "", "0922", "8495"},
        {"place without a code", std::nullopt, "", "", "", "", "0922,0933", "0922"},
        {"first list first", std::nullopt, "", "", "", "0911", "0922", "0911"},
        {"nothing", std::nullopt, "", "495", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        if (c.call) calls['B'] = *c.call;
        // Set for every case so that no prefix leaks from one case into the next.
        HostPrefix(c.hostPrefix);
        blank.DestCode = c.code;
        blank.DestPhones = c.phones;
        blank.PlacePhonesVrm = c.vrm;
        blank.PlacePhonesTeh = c.teh;
        EXPECT_EQ(blank.GetDialNumberB(), c.dialled);
    }
}

// A talk number always wins. Otherwise A shows its first LocPhone and B the same form it would
// dial from DestPhones, prefix and code included. Unlike dialling, B shows nothing when DestPhones
// is empty.
TEST_F(OrderNumbersTest, NumbersShownToTheHostPreferTheTalkNumbers) {
    blank.TalkNumberA = "666";
    blank.TalkNumberB = "777";
    blank.LocPhones = "111,222";
    blank.DestPhones = "123,456";
    blank.DestCode = "495";
    EXPECT_EQ(blank.GetNumberA(), "666");
    EXPECT_EQ(blank.GetNumberB(), "777");

    blank.TalkNumberA = "";
    blank.TalkNumberB = "";
    EXPECT_EQ(blank.GetNumberA(), "111");
    EXPECT_EQ(blank.GetNumberB(), "8495123");
    blank.DestCode = "";
    EXPECT_EQ(blank.GetNumberB(), "123");
    blank.DestPhones = "";
    blank.DestCode = "495";
    EXPECT_EQ(blank.GetNumberB(), "");
}

// The host's analysis takes the prefix "8" off and puts a mark of the form
// in front of the rest, so the forms show which number was analysed.
TEST_F(OrderNumbersTest, TariffNumbersAreTheFirstFormOfThePartysFullNumber) {
    // The arguments are the prefix and then the marks of the third, first and second forms, so
    // "A:" marks the first form, which is the one tariff numbers use.
    tariff.AnswerAnalyse("8", "C:", "A:", "B:");
    struct Case {
        const char* what;
        std::optional<Call> callB;
        std::map<std::string, int32_t> known;
        const char* code;
        const char* phones;
        const char* tariffB;
    };
    // A call's number is joined to the code ("495"+"5552" analysed to "A:4955552") only when the
    // host's check knows it and a DestCode exists; otherwise "5552" comes back as it is. Without a
    // call, the prefixed code and first DestPhone are analysed, so "8495123" loses its "8".
    const Case cases[] = {
        {"known own number", Call{false, 1, "5552", DialEntry(false)}, {{"5552", 0}}, "495", "123",
         "A:4955552"},
        {"unknown own number", Call{false, 1, "5552", DialEntry(false)}, {}, "495", "123", "5552"},
        {"own number, no code", Call{false, 1, "5552", DialEntry(false)}, {{"5552", 0}}, "", "123",
         "5552"},
        {"first phone", std::nullopt, {}, "495", "123,456", "A:495123"},
        {"no phone", std::nullopt, {}, "495", "", "A:495"},
        {"no code", std::nullopt, {}, "", "8123", "A:123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        if (c.callB) calls['B'] = *c.callB;
        numberCodes = c.known;
        blank.DestCode = c.code;
        blank.DestPhones = c.phones;
        EXPECT_EQ(blank.GetTariffNumberB(), c.tariffB);
    }

    calls.clear();
    // "8111" analyses to "A:111". With no LocPhones the result is empty and no analysis is asked,
    // which is why the requests are cleared first.
    blank.LocPhones = "8111";
    EXPECT_EQ(blank.GetTariffNumberA(), "A:111");
    blank.LocPhones = "";
    tariff.ClearRequests();
    EXPECT_EQ(blank.GetTariffNumberA(), "");
    EXPECT_TRUE(Analysed().empty());
}

TEST_F(OrderNumbersTest, FormsOfANumberAreAnalysedOnceAndCachedThirdFirstSecond) {
    tariff.AnswerAnalyse("8", " C:", "A:", "B:");
    std::string first, second, third;
    // The number is trimmed before it is analysed and used as the cache key. The cache value
    // stores third, first, second, which is why "C:" leads it.
    blank.SplitAddress("  84951234 ", first, second, third);
    EXPECT_EQ(first, "A:4951234");
    EXPECT_EQ(second, "B:4951234");
    EXPECT_EQ(third, "C:4951234");  // trimmed
    EXPECT_EQ(blank.NumberCache->Text(), "84951234=C:4951234,A:4951234,B:4951234\r\n");
    ASSERT_EQ(Analysed().size(), 1u);
    // Analysis carries the blank's input zone, which is 9 while no account is open.
    EXPECT_EQ(Analysed()[0], std::make_pair(std::string("84951234"), inputZone));

    first = second = third = "junk";
    // The same number is answered from the cache, and the request count stays at one.
    blank.SplitAddress("84951234", first, second, third);
    EXPECT_EQ(first + "|" + second + "|" + third, "A:4951234|B:4951234|C:4951234");
    EXPECT_EQ(Analysed().size(), 1u);

    // A value put there by hand is read in the same order; one that cannot
    // be read is dropped and the host asked again.
    blank.NumberCache->Add("555=t,f,s");
    // "broken" holds one form instead of three. It is dropped and analysed afresh, so the cache
    // ends with three entries: the first number, "555" and "84956".
    blank.NumberCache->Add("84956=broken");
    blank.SplitAddress("555", first, second, third);
    // "t,f,s" read as third, first, second gives "f|s|t".
    EXPECT_EQ(first + "|" + second + "|" + third, "f|s|t");
    blank.SplitAddress("84956", first, second, third);
    EXPECT_EQ(first, "A:4956");
    EXPECT_EQ(Analysed().size(), 2u);
    EXPECT_EQ(blank.NumberCache->Value("84956"), "C:4956,A:4956,B:4956");
    EXPECT_EQ(blank.NumberCache->Count(), 3);
}

TEST_F(OrderNumbersTest, NumberTheAnalysisDoesNotApplyToStaysInAllThreeForms) {
    std::string first, second, third;
    // An empty number gives three empty forms without asking the tariff.
    blank.SplitAddress("", first, second, third);
    EXPECT_EQ(first + second + third, "");
    EXPECT_TRUE(Analysed().empty());

    tariff.Fail(tar::kOpAnalyseNumber, 5);
    // A failed analysis leaves the trimmed number in all three forms.
    blank.SplitAddress(" 84951234", first, second, third);
    EXPECT_EQ(first + "|" + second + "|" + third, "84951234|84951234|84951234");
    blank.SplitAddress("84951234", first, second, third);
    EXPECT_EQ(Analysed().size(), 1u);  // the failure is cached too

    tariff.AnswerAnalyse("7", "C:", "A:", "B:");  // the number does not begin with it
    // A number that does not begin with the prefix keeps its own text in every form.
    blank.SplitAddress("8111", first, second, third);
    EXPECT_EQ(first + "|" + second + "|" + third, "8111|8111|8111");
}

// After the account opens, numbers are analysed in the session's ZoneId (42). If the input zone
// stays 9, "84951234" is reused from the cache and only "8111" is new, giving 2 analyses. If it
// moves to 4, the cache is dropped and "84951234" is analysed again, giving 3.
TEST_F(OrderNumbersTest, NumbersAreAnalysedInTheSessionsZoneAndForgottenWhenTheInputZoneMoves) {
    tariff.AnswerAnalyse("8", "C:", "A:", "B:");
    struct Case {
        int32_t zoneAfterOpening;
        std::size_t analyses;  // of one number, before and after the account opens
    };
    for (const Case& c : {Case{9, 1}, Case{4, 2}}) {
        SCOPED_TRACE(c.zoneAfterOpening);
        // A fresh blank per case keeps the first case's cache out of the second.
        OrderBlank order(kBlankHandle, 0, 1, 0);
        inputZone = 9;
        tariff.ClearRequests();
        // Captured by reference so the reply can move inputZone in the middle of opening the
        // account.
        tariff.On(tar::kOpOpenSession, [&](RecordView& rec) {
            inputZone = c.zoneAfterOpening;  // the host moves the blank as the account opens
            rec.SetI32(offsetof(tSvcOpenSession, ZoneId), 42);
            return FakeTariff::Reply{};
        });
        std::string first, second, third;
        order.SplitAddress("84951234", first, second, third);
        order.OpenAccountByNumber("111");
        order.SplitAddress("84951234", first, second, third);
        order.SplitAddress("8111", first, second, third);
        const auto analysed = Analysed();
        ASSERT_EQ(analysed.size(), c.analyses + 1);
        EXPECT_EQ(analysed.front().second, 9);   // before: the blank's input zone
        EXPECT_EQ(analysed.back().second, 42);   // after: the session's zone
    }
}

TEST_F(OrderNumbersTest, AccountIsOpenedForANumberWithoutACall) {
    settings.Numbers[req::kSettingSessionValue.Number] = 7;
    blank.OpenAccountByNumber("4951234");
    const auto opened = tariff.RequestsOf(tar::kOpOpenSession);
    ASSERT_EQ(opened.size(), 1u);
    // Without a call the channel and both call values are -1, the call time is now, and Setting4
    // carries the session value setting (7).
    const auto expected = test::ExpectedTarRecord(sizeof(tSvcOpenSession), tar::kOpOpenSession, blank.GetServiceId(),
                                                  [](RecordView& v) {
                                                      v.SetDouble(offsetof(tSvcOpenSession, CallTime), Now());
                                                      v.SetI32(offsetof(tSvcOpenSession, CallValue), -1);
                                                      v.SetI32(offsetof(tSvcOpenSession, Channel), -1);
                                                      v.SetCharArray(offsetof(tSvcOpenSession, Number), sizeof(tSvcOpenSession::Number), "4951234");
                                                      v.SetI32(offsetof(tSvcOpenSession, Setting4), 7);
                                                      v.SetI32(offsetof(tSvcOpenSession, CallValue2), -1);
                                                  });
    EXPECT_TRUE(test::SameRecord(opened[0].Record, expected));
}

// The key is "8" plus DestCode ("8495"), sent to the blank's base. The found lists replace the old
// ones and PlaceInfo takes 77. A later change of DestCode triggers no new look-up for the same
// blank.
TEST_F(OrderNumbersTest, PlaceIsLookedUpByCodeOncePerBlank) {
    tariff.AnswerDestinations({{"8495", "МОСКВА,МСК", {"1,2", "3", "4", "5", 77}}});
    blank.DestCode = "495";
    blank.PlacePhonesVrm = "old";
    blank.PlaceLookup();
    EXPECT_EQ(blank.PlaceLookupPending, 0);
    EXPECT_EQ(blank.PlacePhonesVrm + "|" + blank.PlacePhonesSpr + "|" + blank.PlacePhonesTeh + "|" +
                  blank.PlacePhonesNach,
              "1,2|3|4|5");
    EXPECT_EQ(blank.PlaceInfo, 77);
    auto asked = tariff.RequestsOf(tar::kOpFindDestinations);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].BaseIndex, blank.GetBaseIndex());
    RecordView rec(asked[0].Record.data(), uint32_t(asked[0].Record.size()));
    EXPECT_EQ(rec.CharArray(offsetof(tSvcFindDestination, Key), sizeof(tSvcFindDestination::Key)), "8495");

    blank.DestCode = "812";  // too late: the look-up is not made again
    blank.PlaceLookup();
    EXPECT_EQ(tariff.RequestsOf(tar::kOpFindDestinations).size(), 1u);
    EXPECT_EQ(blank.PlacePhonesVrm, "1,2");
}

TEST_F(OrderNumbersTest, PlaceLookUpThatFindsNothingLeavesNoServicePhones) {
    tariff.AnswerDestinations({});
    // An empty code sends no request and "999" sends one. Either way old phones are cleared and
    // the pending flag drops, while PlaceInfo keeps 5.
    for (const char* code : {"", "999"}) {
        SCOPED_TRACE(code);
        OrderBlank order(kBlankHandle, 0, 1, 0);
        order.DestCode = code;
        order.PlacePhonesSpr = "old";
        order.PlaceInfo = 5;
        tariff.ClearRequests();
        order.PlaceLookup();
        EXPECT_EQ(order.PlaceLookupPending, 0);
        EXPECT_EQ(order.PlacePhonesSpr, "");
        EXPECT_EQ(order.PlaceInfo, 5);
        EXPECT_EQ(tariff.RequestsOf(tar::kOpFindDestinations).size(), *code != 0 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace vx
