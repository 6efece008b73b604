// The dial addresses an order offers the host for its parties: the 401-byte
// entries as the host reads them, the full-number rule, the service phones
// of the place and the limit of ten entries.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/dial_address.h"
#include "frame/records.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "support/fake_host.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "tariff/tar_request.h"

namespace vx {
namespace {

// Tests what GetDialAddresses returns for each party letter. Party A gets the calling phones,
// party B gets the destination phones followed by the place's service phones, and any other letter
// gets nothing. The fixture fakes the host's answers for party A's call, that call's direction and
// two call values, and the number-code check, and it records every number the host is asked about.
// Expected entries are turned into the host's byte image by Image and compared byte for byte by
// HasEntries. The tests also cover the full-number rule, service captions, stopping at an empty
// phone and the ten-entry limit.
class OrderBlank : public test::TestOrder<OrderBlank> {
public:
    using TestOrder::TestOrder;
};

const auto& kOrderClass = OrderBlank::KindClass();

// Handle the blank is built with.
constexpr vx_handle_t kBlankHandle = 0x700;
// The only call handle the per-call answers respond to; the party-call answer returns it for party
// A when hasCallA is set.
constexpr vx_handle_t kCallA = 0x901;

// An entry as the host reads it, written field by field at its offsets.
struct Entry {
    std::string number;
    bool service = false;
    std::string caption;
    std::string place;
    std::string shown;
    std::string name;
    // -2 is the expected value when party A has no incoming call, because the switch values are
    // then left unset.
    int32_t extra1 = -2;
    int32_t extra2 = -2;
};

// Starts from a zeroed buffer, so every byte not written here, padding included, must also be zero
// in the real entry. Channel is always -1, and each text goes in as a short string with the same
// limits the entry uses (32, 100, 50, 50, 50).
std::array<uint8_t, sizeof(tDialAddressEntry)> Image(const Entry& e) {
    std::array<uint8_t, sizeof(tDialAddressEntry)> bytes{};
    RecordView v(bytes.data(), uint32_t(bytes.size()));
    v.SetI32(offsetof(tDialAddressEntry, Channel), -1);
    v.SetI32(offsetof(tDialAddressEntry, Extra1), e.extra1);
    v.SetI32(offsetof(tDialAddressEntry, Extra2), e.extra2);
    v.SetShortString(offsetof(tDialAddressEntry, Number), 32, e.number);
    v.SetByte(offsetof(tDialAddressEntry, ServicePhone), e.service ? 1 : 0);
    v.SetShortString(offsetof(tDialAddressEntry, Caption), 100, e.caption);
    v.SetShortString(offsetof(tDialAddressEntry, Place), 50, e.place);
    v.SetShortString(offsetof(tDialAddressEntry, ShownNumber), 50, e.shown);
    v.SetShortString(offsetof(tDialAddressEntry, Name), 50, e.name);
    return bytes;
}

::testing::AssertionResult HasEntries(const tRMTDialAddressList& list, const std::vector<Entry>& entries) {
    // Checks the count first, so a length mismatch is reported before any bytes are compared.
    if (list.GetCount() != int32_t(entries.size()))
        return ::testing::AssertionFailure() << "count " << list.GetCount() << ", expected " << entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Assigning the sizeof-sized image to a 401-byte array compiles only when the entry really
        // is 401 bytes long.
        const std::array<uint8_t, 401> expected = Image(entries[i]);
        const auto& actual = list.GetEntry(int32_t(i))->Bytes();
        // Stops at the first differing offset and reports both bytes as numbers.
        for (std::size_t at = 0; at < expected.size(); ++at)
            if (actual[at] != expected[at])
                return ::testing::AssertionFailure() << "entry " << i << " differs at offset " << at << ": "
                                                     << int(actual[at]) << ", expected " << int(expected[at]);
    }
    return ::testing::AssertionSuccess();
}

// Party A's call (when there is one) and the host's number checks.
class OrderDialAddressesTest : public test::OrderHostTest {
protected:
    OrderDialAddressesTest() {
        host.On(VX_REQ_GET_PARTY_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            // Returns call 0, meaning no call, for every letter but 'A' and whenever hasCallA is
            // false.
            rec->SetU32(offsetof(tReqPartyCall, Call), hasCallA && rec->Byte(offsetof(tReqPartyCall, Letter)) == 'A' ? kCallA : 0);
            return true;
        });
        // The handler captures the member by reference, so a test that changes incomingA or the
        // values later sees the change on the next request. For any handle other than kCallA it
        // returns false, and the host request fails.
        auto answer = [this](int32_t code, const int32_t& value) {
            host.On(code, [&value](vx_handle_t h, RecordView* rec, int32_t*) {
                if (h != kCallA) return false;
                rec->SetI32(offsetof(tReqValue, Value), value);
                return true;
            });
        };
        answer(VX_REQ_IS_INCOMING_CALL, incomingA);
        answer(VX_REQ_GET_CALL_VALUE_0F, value0F);
        answer(VX_REQ_GET_CALL_VALUE_10, value10);
        // Every number asked about is recorded, known or not. The check fails for any number
        // missing from numberCodes.
        host.On(VX_REQ_GET_NUMBER_CODE, [this](vx_handle_t, RecordView* rec, int32_t*) {
            const std::string number = rec->CharArray(offsetof(tReqNumberCode, Number), sizeof(tReqNumberCode::Number));
            checked.push_back(number);
            auto known = numberCodes.find(number);
            if (known == numberCodes.end()) return false;
            rec->SetI32(offsetof(tReqNumberCode, Code), known->second);
            return true;
        });
    }

    bool hasCallA = false;
    int32_t incomingA = 0;
    int32_t value0F = 0;
    int32_t value10 = 0;
    std::map<std::string, int32_t> numberCodes;  // others: the check fails
    std::vector<std::string> checked;            // numbers the host was asked to check
    OrderBlank blank{kBlankHandle, 0, 1, 0};
};

// Each LocPhones item gives an entry whose number, caption and shown number are the phone itself,
// with an empty place and LocName as the name.
TEST_F(OrderDialAddressesTest, PartyAIsOfferedTheCallingPhones) {
    const std::string longPhone(40, '7');
    const std::string name("Иванов"_cp);
    blank.LocPhones = "111," + longPhone;
    blank.LocName = name;
    blank.DestPlace = "Москва"_cp;  // not for party A
    EXPECT_TRUE(HasEntries(blank.GetDialAddresses('A'),
                           {{"111", false, "111", "", "111", name},
                            {longPhone, false, longPhone, "", longPhone, name}}));
}

// Worked example: "1234567" begins with a digit, so it is dialled as "8" + "495" + "1234567" =
// "84951234567". The word phone has host code 0, so it is dialled as typed. An incoming call A
// copies value0F and value10 (17 and 18) into every entry. Each service caption is its mark plus
// the number. Its shown number is the mark plus the whole DestPhones text. The mark's index counts
// within each service list: ВРМ0, then НАЧ0, НАЧ1.
TEST_F(OrderDialAddressesTest, PartyBIsOfferedItsPhonesThenThePlacesServicePhones) {
    hasCallA = true;
    incomingA = 1;
    value0F = 17;
    value10 = 18;
    numberCodes = {{std::string("квартира"_cp), 0}};
    blank.DestPlace = "Москва"_cp;
    blank.DestCode = "495";
    blank.DestPhones = "1234567,квартира"_cp;
    blank.DestName = "Петров"_cp;
    blank.PlacePhonesVrm = "0911";
    blank.PlacePhonesNach = "0933,0944";
    const std::string place("Москва"_cp), name("Петров"_cp), phones("1234567,квартира"_cp);
    auto own = [&](std::string_view number, std::string_view typed) {
        return Entry{std::string(number), false, std::string(typed), place, std::string(typed), name, 17, 18};
    };
    auto service = [&](std::string_view number, std::string_view mark) {
        const std::string m(mark);
        return Entry{std::string(number), true, m + std::string(number), place, m + phones, name, 17, 18};
    };
    EXPECT_TRUE(HasEntries(blank.GetDialAddresses('B'),
                           {own("84951234567", "1234567"), own("квартира"_cp, "квартира"_cp),
                            service("0911", "(ВРМ0) "_cp), service("0933", "(НАЧ0) "_cp),
                            service("0944", "(НАЧ1) "_cp)}));

    // With an outgoing call A (or none) the switch values stay unset.
    incomingA = 0;
    // With no code the phone "1" is dialled as typed, and the emptied service lists add no
    // entries.
    blank.DestCode = "";
    blank.DestPhones = "1";
    blank.PlacePhonesVrm = "";
    blank.PlacePhonesNach = "";
    EXPECT_TRUE(HasEntries(blank.GetDialAddresses('B'), {{"1", false, "1", place, "1", name}}));
}

// The first and second rows both get host code 0, yet only the word is kept as typed. A phone
// beginning with a digit is therefore prefixed even though the host is still asked about it. The
// last row shows that an empty code skips the check.
TEST_F(OrderDialAddressesTest, DestinationPhoneIsDialledThroughTheCodeUnlessTheHostKnowsAWordNumber) {
    struct Case {
        const char* phone;
        const char* code;
        std::map<std::string, int32_t> known;
        const char* dialled;
        bool checked;
    };
    const Case cases[] = {
        {"123", "495", {{"123", 0}}, "8495123", true},  // begins with a digit
        {"abc", "495", {{"abc", 0}}, "abc", true},
        {"abc", "495", {{"abc", -1}}, "8495abc", true},
        {"abc", "495", {}, "8495abc", true},  // a failed check counts as below 0
        {"123", "", {}, "123", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " " + c.code);
        // The fixture lives across loop iterations, so the known codes and the record of checks
        // are reset for each case.
        numberCodes = c.known;
        checked.clear();
        blank.DestCode = c.code;
        blank.DestPhones = c.phone;
        const tRMTDialAddressList& list = blank.GetDialAddresses('B');
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetEntry(0)->Number(), c.dialled);
        EXPECT_EQ(list.GetEntry(0)->Caption(), c.phone);
        EXPECT_EQ(!checked.empty(), c.checked);
    }
}

TEST_F(OrderDialAddressesTest, ListsStopAtAnEmptyPhoneAndHoldTenEntries) {
    std::vector<std::string> eleven;
    // Eleven phones, "p0" to "p10", one more than a list can hold.
    for (int i = 0; i < 11; ++i) eleven.push_back("p" + std::to_string(i));
    blank.LocPhones = CommaText(eleven);
    const tRMTDialAddressList& a = blank.GetDialAddresses('A');
    ASSERT_EQ(a.GetCount(), 10);
    EXPECT_EQ(a.GetEntry(9)->Number(), "p9");
    // Past the count GetEntry gives nullptr, not an entry.
    EXPECT_EQ(a.GetEntry(10), nullptr);

    // Ten own phones fill party B's list, so the service phone "0911" is dropped and entry 9 is
    // still an own phone.
    blank.DestPhones = CommaText(std::vector<std::string>(eleven.begin(), eleven.begin() + 10));
    blank.PlacePhonesSpr = "0911";
    const tRMTDialAddressList& b = blank.GetDialAddresses('B');
    ASSERT_EQ(b.GetCount(), 10);
    EXPECT_FALSE(b.GetEntry(9)->IsServicePhone());

    // Refilled on every request.
    blank.DestPhones = "1,,2";
    // Each list stops at its first empty item: "1" from the phones and "0911" from the service
    // phones, giving two entries.
    blank.PlacePhonesSpr = "0911,,0922";
    EXPECT_EQ(blank.GetDialAddresses('B').GetCount(), 2);
    EXPECT_EQ(b.GetEntry(1)->Caption(), "(СПР0) 0911"_cp);
    // A leading empty item leaves party A with no entries at all.
    blank.LocPhones = ",111";
    EXPECT_EQ(blank.GetDialAddresses('A').GetCount(), 0);
    // Any letter other than A or B yields an empty list.
    EXPECT_EQ(blank.GetDialAddresses('C').GetCount(), 0);
}

}  // namespace
}  // namespace vx
