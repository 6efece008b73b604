// The simulated host's services, asked the way the plug-in asks them: a
// record built to the protocol's layout, handed to Host::Answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data_set.h"
#include "host.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "record.h"
#include "service_record.h"
#include "sim_clock.h"
#include "transcript.h"

namespace {

using hostsim::Record;
using vx::operator""_cp;

// Pipe-separated sections that ParseDataSet turns into the host's tariff and directory state; the
// tests' expected numbers trace back to these rows. For example, ticket 1001 holds 150.00 and
// destination 495 charges 12.50, so the test on talk time expects 720 allowed seconds (12 whole
// minutes).
constexpr const char* kData = R"(
[host]
update period | 10
[settings]
101 | 30
111 | 8
[currencies]
1 | Рубли
2 | Доллары
[sale places]
1 | Киоск
2 | Почтамт
[destinations]
495 | Москва,Столица | 0701 | 09,08 | | | 7 | 12.50
812 | Санкт-Петербург | | | | | 2 | 10.00
[services]
16 | Срочный | !5 | 5.00
1001 | Отказ | ~ | 0.00
[tickets]
1001 | 01.05.2024 | 2 | 150.00 | 1 | 8495 | Петров | Срочный
1002 | 01.05.2024 | 2 | 5.00 | 1 | 495 | |
[channels]
7 | МГЛ | исход
)";

// ServiceCall uses this as its default ObjectId, so an authorisation, the charges after it and the
// account reads in one test all act on the same link; kLink + 1 stands for a link with nothing
// bound.
constexpr int32_t kLink = 7001;  // the account link (object id) of the fixture's blank

// A tariff or directory request as the plug-in sends it: host request
// 0x50001 carrying an inner record.
class ServiceCall {
public:
    // The buffer is zero-filled and sized for the inner record plus the wrapper. The outer Size
    // covers the whole buffer, while Length and the inner Size cover only the inner record.
    // ErrorCode and Result are preset to non-zero values, so a Result of 0 read back can only have
    // been written by the host.
    ServiceCall(uint32_t innerSize, int32_t operation, int32_t objectId = kLink)
        : inner_(innerSize), bytes_(innerSize + VX_SERVICE_WRAPPER_EXTRA, 0) {
        Record outer(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        outer.SetU32(offsetof(tMsgHeader, Size), static_cast<uint32_t>(bytes_.size()));
        outer.SetU32(offsetof(tReqService, Length), innerSize);
        Record in = Inner();
        in.SetU32(offsetof(tSvcHeader, Size), innerSize);
        in.SetI32(offsetof(tSvcHeader, Operation), operation);
        in.SetI32(offsetof(tSvcHeader, Timeout), VX_SVC_TIMEOUT);
        in.SetI32(offsetof(tSvcHeader, ObjectId), objectId);
        in.SetI32(offsetof(tSvcHeader, ErrorCode), 1);
        in.SetI32(offsetof(tSvcHeader, Result), 3);
    }
    // A view into bytes_, not a copy: values set through one Inner() are seen by later Inner()
    // calls and by the host. It stays valid while the ServiceCall lives, because bytes_ is never
    // resized.
    Record Inner() { return Record(bytes_.data() + offsetof(tReqService, Record), inner_); }
    int32_t Result() { return Inner().I32(offsetof(tSvcHeader, Result)); }
    int32_t Error() { return Inner().I32(offsetof(tSvcHeader, ErrorCode)); }
    // The host's own return code is discarded here; callers judge success by Answer's bool and by
    // the Result and ErrorCode the host writes into the inner record.
    bool Send(hostsim::Host& host) {
        int32_t code = -1;
        return host.Answer(1, 0, VX_REQ_SERVICE_OPERATION, bytes_.data(), &code);
    }

private:
    uint32_t inner_;
    std::vector<uint8_t> bytes_;
};

class HostTest : public ::testing::Test {
protected:
    // Members are declared clock_, transcript_, host_, so the clock and transcript already exist
    // when the host is built with them. The clock is set before any test body runs, and each
    // helper stamps its request with clock_.Now().
    HostTest()
        : clock_(), transcript_(nullptr, false),
          host_(hostsim::ParseDataSet(kData, "test"), clock_, transcript_) {
        clock_.Set(vx::EncodeDateTime(2024, 5, 3, 14, 0, 0));
    }

    // Lays out a ticket block at offset Block and describes it by BlockOffset and BlockLength, so
    // the host finds it through those fields. It returns 0 on success and the host's ErrorCode
    // otherwise; the preset ErrorCode of 1 is never reported because Result is checked first.
    int32_t Authorise(int32_t number, vx::TDateTime saleDate, int32_t place, int32_t mode = 1) {
        ServiceCall c(sizeof(tSvcAuthorizeTicket), VX_SVC_AUTHORIZE_TICKET);
        Record r = c.Inner();
        r.SetDouble(offsetof(tSvcAuthorizeTicket, Now), clock_.Now());
        r.SetI32(offsetof(tSvcAuthorizeTicket, Mode), mode);
        r.SetI32(offsetof(tSvcAuthorizeTicket, KindId), 1);
        r.SetI32(offsetof(tSvcAuthorizeTicket, Five), 5);
        r.SetI32(offsetof(tSvcAuthorizeTicket, BlockLength), sizeof(tSvcTicketBlock));
        r.SetI32(offsetof(tSvcAuthorizeTicket, BlockOffset), offsetof(tSvcAuthorizeTicket, Block));
        Record block = r.Sub(offsetof(tSvcAuthorizeTicket, Block), sizeof(tSvcTicketBlock));
        block.SetI32(offsetof(tSvcTicketBlock, Number), number);
        block.SetDouble(offsetof(tSvcTicketBlock, SaleDate), saleDate);
        block.SetI32(offsetof(tSvcTicketBlock, SalePlaceId), place);
        block.SetI32(offsetof(tSvcTicketBlock, DefaultValue), -1);
        EXPECT_TRUE(c.Send(host_));
        // The block is copied out because c and its buffer are destroyed on return; the host
        // writes the ticket's defaults into this block.
        last_ = c.Inner().CopyBytes(offsetof(tSvcAuthorizeTicket, Block), sizeof(tSvcTicketBlock));
        return c.Result() == 0 ? 0 : c.Error();
    }
    // Ticket 1001 at its row's sale place 2. The sale time carries a time of day and still
    // matches, whereas a date one day later is refused in the identity test.
    void AuthoriseGood() { ASSERT_EQ(Authorise(1001, vx::EncodeDateTime(2024, 5, 1, 9, 30, 0), 2), 0); }

    // A charge for party B: its handle and allowed seconds.
    std::pair<int32_t, int32_t> OpenCharge(const std::string& number, const std::string& services = "") {
        // Opens a charge on channel 7, the fixture's only channel, with Kind 12 as MaxDuration
        // also sends. It returns the host's handle and the Allowed seconds, and on failure the
        // transcript text is printed with the assertion.
        ServiceCall c(sizeof(tSvcCreateService), VX_SVC_CREATE_SERVICE);
        Record r = c.Inner();
        r.SetI32(offsetof(tSvcCreateService, PartyMode), 0);
        r.SetI32(offsetof(tSvcCreateService, Kind), 12);
        r.SetDouble(offsetof(tSvcCreateService, StartTime), clock_.Now());
        r.SetCharArray(offsetof(tSvcCreateService, Number), sizeof(tSvcCreateService::Number), number);
        r.SetCharArray(offsetof(tSvcCreateService, Services), sizeof(tSvcCreateService::Services), services);
        r.SetI32(offsetof(tSvcCreateService, Channel), 7);
        EXPECT_TRUE(c.Send(host_));
        EXPECT_EQ(c.Result(), 0) << transcript_.Text();
        return {c.Inner().I32(offsetof(tSvcCreateService, Handle)), c.Inner().I32(offsetof(tSvcCreateService, Allowed))};
    }
    // Returns the running Cost after the given elapsed seconds, in the same fixed-point Money
    // units as balances.
    hostsim::Money Update(int32_t handle, int32_t seconds, const std::string& services = "") {
        ServiceCall c(sizeof(tSvcUpdateService), VX_SVC_UPDATE_SERVICE);
        Record r = c.Inner();
        r.SetI32(offsetof(tSvcUpdateService, Handle), handle);
        r.SetI32(offsetof(tSvcUpdateService, Elapsed), seconds);
        r.SetCharArray(offsetof(tSvcUpdateService, Services), sizeof(tSvcUpdateService::Services), services);
        EXPECT_TRUE(c.Send(host_));
        EXPECT_EQ(c.Result(), 0);
        return c.Inner().I64(offsetof(tSvcUpdateService, Cost));
    }
    // cost is written even when the close is refused, so callers must check the returned code
    // before trusting it.
    int32_t CloseCharge(int32_t handle, int32_t seconds, hostsim::Money& cost, const std::string& services = "") {
        ServiceCall c(sizeof(tSvcCloseService), VX_SVC_CLOSE_SERVICE);
        Record r = c.Inner();
        r.SetI32(offsetof(tSvcCloseService, Handle), handle);
        r.SetI32(offsetof(tSvcCloseService, Elapsed), seconds);
        r.SetI32(offsetof(tSvcCloseService, CloseCode), 8);
        r.SetCharArray(offsetof(tSvcCloseService, Services), sizeof(tSvcCloseService::Services), services);
        EXPECT_TRUE(c.Send(host_));
        cost = c.Inner().I64(offsetof(tSvcCloseService, Cost));
        return c.Result() == 0 ? 0 : c.Error();
    }
    // Sends exactly one party entry, which starts at Entries, with FirstOffset pointing there.
    // Duration is read back whatever the result, so seconds is only meaningful when 0 is returned.
    int32_t MaxDuration(const std::string& number, const std::string& services, int32_t& seconds) {
        ServiceCall c(sizeof(tSvcQueryMaxDuration), VX_SVC_QUERY_MAX_DURATION);
        Record r = c.Inner();
        r.SetI32(offsetof(tSvcQueryMaxDuration, ObjectId), kLink);
        r.SetI32(offsetof(tSvcQueryMaxDuration, Kind), 12);
        r.SetDouble(offsetof(tSvcQueryMaxDuration, Time), clock_.Now());
        r.SetI32(offsetof(tSvcQueryMaxDuration, Count), 1);
        r.SetI32(offsetof(tSvcQueryMaxDuration, FirstOffset), offsetof(tSvcQueryMaxDuration, Entries));
        Record entry = r.Sub(offsetof(tSvcQueryMaxDuration, Entries), sizeof(tSvcPartyEntry));
        entry.SetI32(offsetof(tSvcPartyEntry, Size), sizeof(tSvcPartyEntry));
        entry.SetCharArray(offsetof(tSvcPartyEntry, Number), sizeof(tSvcPartyEntry::Number), number);
        entry.SetCharArray(offsetof(tSvcPartyEntry, Services), sizeof(tSvcPartyEntry::Services), services);
        EXPECT_TRUE(c.Send(host_));
        seconds = c.Inner().I32(offsetof(tSvcQueryMaxDuration, Duration));
        return c.Result() == 0 ? 0 : c.Error();
    }
    // Reads the ticket straight from the host's tariff state instead of through a request; it
    // returns -1 when no ticket has that number.
    hostsim::Money Balance(int32_t number) {
        for (const auto& t : host_.Tariff().Tickets())
            if (t.data.number == number) return t.data.balance;
        return -1;
    }

    hostsim::SimClock clock_;
    hostsim::Transcript transcript_;
    hostsim::Host host_;
    // Used as a byte buffer; tests wrap its data in a Record to read fields of the returned block.
    std::string last_;  // the ticket block of the last authorisation
};

// Money is fixed-point with four decimals: the row's 150.00 comes back as 1500000. The account
// read carries kLink, the link the authorisation bound.
TEST_F(HostTest, AuthorisedTicketAnswersItsDefaultsAndItsAccount) {
    AuthoriseGood();
    Record block(last_.data(), static_cast<uint32_t>(last_.size()));
    // The host returns the stored sale date in place of the time of day that AuthoriseGood sent.
    EXPECT_EQ(block.Double(offsetof(tSvcTicketBlock, SaleDate)), vx::EncodeDate(2024, 5, 1));  // the ticket's own sale date
    EXPECT_EQ(block.I32(offsetof(tSvcTicketBlock, SalePlaceId)), 2);
    EXPECT_EQ(block.CharArray(offsetof(tSvcTicketBlock, DefaultDest), sizeof(tSvcTicketBlock::DefaultDest)), "8495");
    EXPECT_EQ(block.CharArray(offsetof(tSvcTicketBlock, DefaultCallerName), sizeof(tSvcTicketBlock::DefaultCallerName)),
              "Петров"_cp);
    EXPECT_EQ(block.CharArray(offsetof(tSvcTicketBlock, DefaultServices), sizeof(tSvcTicketBlock::DefaultServices)),
              "Срочный"_cp);

    ServiceCall account(sizeof(tSvcAccount), VX_SVC_READ_ACCOUNT);
    ASSERT_TRUE(account.Send(host_));
    EXPECT_EQ(account.Result(), 0);
    EXPECT_EQ(account.Inner().I64(offsetof(tSvcAccount, Balance)), 1500000);
    EXPECT_EQ(account.Inner().I32(offsetof(tSvcAccount, CurrencyId)), 1);
}

// Each refusal is also left as the link's LastError. sold + 1 is one day later, because TDateTime
// counts days. Place 1 and place -1 both differ from the row's place 2.
TEST_F(HostTest, TicketOfAnotherIdentityIsRefusedAndNotBound) {
    const vx::TDateTime sold = vx::EncodeDate(2024, 5, 1);
    struct Case {
        int32_t number;
        vx::TDateTime saleDate;
        int32_t place;
        int32_t error;
    } cases[] = {
        {1999, sold, 2, hostsim::svc::kTicketNotFound},
        {1001, sold + 1, 2, hostsim::svc::kSaleDateDiffers},
        {1001, sold, 1, hostsim::svc::kSalePlaceDiffers},
        {1001, sold, -1, hostsim::svc::kSalePlaceDiffers},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Authorise(c.number, c.saleDate, c.place), c.error) << c.number;
        EXPECT_EQ(host_.Tariff().LastError(kLink), c.error);
    }
    // Sent after four refusals, this request is answered with kTicketNotAuthorised, which shows
    // that no refused case bound ticket 1001 to kLink.
    ServiceCall account(109, 21);
    account.Send(host_);
    EXPECT_EQ(account.Error(), hostsim::svc::kTicketNotAuthorised);
}

// Charging is per started minute at 12.50 (125000). One second and sixty seconds both cost one
// minute, sixty-one seconds cost two, and closing at 95 s costs two minutes, 250000. That exact
// amount leaves the balance; a second close is refused with kUnknownCharge and takes nothing more.
TEST_F(HostTest, TalkIsChargedPerStartedMinuteAndTheTicketLosesExactlyTheClosedCost) {
    AuthoriseGood();
    auto [handle, allowed] = OpenCharge("84951234567");
    EXPECT_EQ(allowed, 720);  // 150.00 pays 12 minutes at 12.50
    EXPECT_EQ(Update(handle, 1), 125000);
    EXPECT_EQ(Update(handle, 60), 125000);
    EXPECT_EQ(Update(handle, 61), 250000);
    hostsim::Money cost = 0;
    ASSERT_EQ(CloseCharge(handle, 95, cost), 0);
    EXPECT_EQ(cost, 250000);
    EXPECT_EQ(Balance(1001), 1500000 - 250000);
    ASSERT_EQ(host_.Tariff().Closed().size(), 1u);
    EXPECT_EQ(host_.Tariff().Closed()[0].cost, cost);
    // A charge is closed once.
    EXPECT_EQ(CloseCharge(handle, 95, cost), hostsim::svc::kUnknownCharge);
    EXPECT_EQ(Balance(1001), 1500000 - 250000);
}

// The service costs 5.00 (50000) once per charge. The first talk is allowed (150.00 − 5.00) /
// 12.50 = 11.6, so 11 whole minutes, 660 s. At 120 s its cost is 50000 + 2 × 125000 = 300000, and
// the second talk, to 812 at 10.00, is bounded by what is left after that.
TEST_F(HostTest, ServicesAreChargedOnceAndOpenChargesShortenOtherTalks) {
    AuthoriseGood();
    auto first = OpenCharge("84951234567", "Срочный"_cp.data());
    EXPECT_EQ(first.second, 660);  // 145.00 after the service: 11 whole minutes
    EXPECT_EQ(Update(first.first, 120, "Срочный"_cp.data()), 50000 + 250000);
    // The running 30.00 is spoken for: 120.00 left pays 12 minutes at 10.00.
    auto second = OpenCharge("88121112233");
    EXPECT_EQ(second.second, 720);
    hostsim::Money cost = 0;
    ASSERT_EQ(CloseCharge(first.first, 120, cost, "Срочный"_cp.data()), 0);
    // Closing at 0 seconds starts no minute, so the second charge costs nothing and the balance
    // loses only the first charge's 300000.
    ASSERT_EQ(CloseCharge(second.first, 0, cost), 0);
    EXPECT_EQ(cost, 0);
    EXPECT_EQ(Balance(1001), 1500000 - 300000);
}

// The first query comes before any authorisation and is refused. The cases then cover the plain
// rate, the rate with the 5.00 service, a local number, a number matching no destination, and an
// unknown service name. Seconds are compared only for the cases that succeed.
TEST_F(HostTest, MaxDurationFollowsBalanceRateAndServices) {
    struct Case {
        const char* number;
        std::string services;
        int32_t error;
        int32_t seconds;
    } cases[] = {
        {"84951234567", "", 0, 720},
        {"84951234567", std::string("Срочный"_cp), 0, 660},
        {"2345678", "", 0, 86400},  // a local number is free
        {"89991234567", "", hostsim::svc::kNoRate, 0},
        {"84951234567", "Нет такой", hostsim::svc::kUnknownService, 0},
    };
    int32_t seconds = -1;
    EXPECT_EQ(MaxDuration("84951234567", "", seconds), hostsim::svc::kTicketNotAuthorised);
    AuthoriseGood();
    // seconds is reset to -1 each time, so a stale value from the previous case cannot pass the
    // comparison.
    for (const Case& c : cases) {
        seconds = -1;
        EXPECT_EQ(MaxDuration(c.number, c.services, seconds), c.error) << c.number;
        if (c.error == 0) {
            EXPECT_EQ(seconds, c.seconds) << c.number;
        }
    }
    // A ticket whose balance pays no minute allows no talk.
    ASSERT_EQ(Authorise(1002, vx::EncodeDate(2024, 5, 1), 2), 0);
    // Authorising 1002 rebinds kLink to that ticket, so this query uses its 5.00, less than one
    // 12.50 minute.
    EXPECT_EQ(MaxDuration("84951234567", "", seconds), 0);
    EXPECT_EQ(seconds, 0);
}

// TalkLimit tests false for a charge that is only opened, and equals 0 once an Update has made the
// charge running; a link without charges gives nothing.
TEST_F(HostTest, RunningChargesLimitTheTalkTheSwitchLets) {
    ASSERT_EQ(Authorise(1002, vx::EncodeDate(2024, 5, 1), 2), 0);
    auto [handle, allowed] = OpenCharge("84951234567");
    EXPECT_EQ(allowed, 0);
    EXPECT_FALSE(host_.Tariff().TalkLimit(kLink));  // opened, not running
    Update(handle, 0);
    EXPECT_EQ(host_.Tariff().TalkLimit(kLink), 0);  // 5.00 pays no minute at 12.50
    EXPECT_FALSE(host_.Tariff().TalkLimit(kLink + 1));
}

TEST_F(HostTest, AddCashKeepsToTheTicketsCurrencyAndBalance) {
    AuthoriseGood();
    auto addCash = [&](hostsim::Money amount, int32_t currency) {
        ServiceCall c(sizeof(tSvcAddCash), VX_SVC_ADD_CASH);
        c.Inner().SetI64(offsetof(tSvcAddCash, Amount), amount);
        c.Inner().SetI32(offsetof(tSvcAddCash, CurrencyId), currency);
        c.Send(host_);
        return c.Result() == 0 ? 0 : c.Error();
    };
    EXPECT_EQ(addCash(100000, 2), hostsim::svc::kWrongCurrency);
    EXPECT_EQ(addCash(-1600000, 1), hostsim::svc::kNotEnoughMoney);
    EXPECT_EQ(addCash(100000, 1), 0);
    EXPECT_EQ(Balance(1001), 1600000);
    EXPECT_EQ(host_.Tariff().Tickets()[0].cash, 100000);
}

TEST_F(HostTest, DestinationByCodeFillsTheLongSlot) {
    // Offers one full-size slot directly after the request fields; the slot's Size tells the host
    // which slot layout to fill.
    auto byCode = [](ServiceCall& c, const char* key) {
        Record r = c.Inner();
        r.SetCharArray(offsetof(tSvcFindDestination, Key), sizeof(tSvcFindDestination::Key), key);
        r.SetI32(offsetof(tSvcFindDestination, Count), 1);
        r.SetI32(offsetof(tSvcFindDestination, FirstOffset), offsetof(tSvcFindDestination, Slot));
        r.SetI32(offsetof(tSvcFindDestination, Slot) + offsetof(tSvcDestinationFull, Size), sizeof(tSvcDestinationFull));
    };
    // ObjectId -1 asks without any blank, since no ticket is authorised in this test.
    ServiceCall c(sizeof(tSvcFindDestination), VX_SVC_FIND_DESTINATIONS, -1);
    // The key carries a leading 8 before the stored code 495, and the slot's Code comes back in
    // that form.
    byCode(c, "8495");
    Record r = c.Inner();
    ASSERT_TRUE(c.Send(host_));
    ASSERT_EQ(c.Result(), 0);
    EXPECT_EQ(r.I32(offsetof(tSvcFindDestination, Count)), 1);
    Record slot = r.Sub(offsetof(tSvcFindDestination, Slot), sizeof(tSvcDestinationFull));
    EXPECT_EQ(slot.CharArray(offsetof(tSvcDestinationFull, Code), sizeof(tSvcDestinationFull::Code)), "8495");
    EXPECT_EQ(slot.CharArray(offsetof(tSvcDestinationFull, Names), sizeof(tSvcDestinationFull::Names)),
              "Москва,Столица"_cp);
    EXPECT_EQ(slot.CharArray(offsetof(tSvcDestinationFull, PhonesVrm), sizeof(tSvcDestinationFull::PhonesVrm)), "0701");
    EXPECT_EQ(slot.CharArray(offsetof(tSvcDestinationFull, PhonesSpr), sizeof(tSvcDestinationFull::PhonesSpr)), "09,08");
    EXPECT_EQ(slot.I32(offsetof(tSvcDestinationFull, Info)), 7);

    // A code no destination row matches leaves Result non-zero.
    ServiceCall missing(sizeof(tSvcFindDestination), VX_SVC_FIND_DESTINATIONS, -1);
    byCode(missing, "8000");
    missing.Send(host_);
    EXPECT_NE(missing.Result(), 0);
}

// Two slots fit in the record but Count offers one. The host must stop at the offered count, so
// the spare slot's Code stays empty and Count stays 1, even though the fixture has two
// destinations.
TEST_F(HostTest, SearchByNameFillsNoMoreSlotsThanOffered) {
    ServiceCall c(sizeof(tSvcSearchDestinations), VX_SVC_FIND_DESTINATIONS, -1);
    Record r = c.Inner();
    r.SetCharArray(offsetof(tSvcSearchDestinations, Text), sizeof(tSvcSearchDestinations::Text), "%");
    r.SetI32(offsetof(tSvcSearchDestinations, Mode), 1);
    r.SetI32(offsetof(tSvcSearchDestinations, Count), 1);  // one slot asked for, a spare one behind it
    r.SetI32(offsetof(tSvcSearchDestinations, FirstOffset), offsetof(tSvcSearchDestinations, Slots));
    Record first = r.Sub(offsetof(tSvcSearchDestinations, Slots), sizeof(tSvcDestination));
    Record spare = r.Sub(offsetof(tSvcSearchDestinations, Slots) + sizeof(tSvcDestination), sizeof(tSvcDestination));
    first.SetI32(offsetof(tSvcDestination, Size), sizeof(tSvcDestination));
    spare.SetI32(offsetof(tSvcDestination, Size), sizeof(tSvcDestination));
    ASSERT_TRUE(c.Send(host_));
    EXPECT_EQ(r.I32(offsetof(tSvcSearchDestinations, Count)), 1);
    EXPECT_EQ(spare.CharArray(offsetof(tSvcDestination, Code), sizeof(tSvcDestination::Code)), "");
}

// Requests of the catalogue about no object and about the switch's objects.
TEST_F(HostTest, RequestsAnswerWithinTheirRecords) {
    // A 200-character number, longer than the 128 characters a text request offers, so truncation
    // can be checked.
    hostsim::Call& call = host_.Objects().AddCall("CB");
    call.number = std::string(200, '7');

    auto send = [&](uint32_t handle, int32_t request, std::vector<uint8_t>& rec, int32_t& code) {
        code = -1;
        return host_.Answer(1, handle, request, rec.data(), &code);
    };
    // Untouched bytes stay 0xAA so writes past a field show up. The first four bytes carry the
    // declared size, which may be smaller than the buffer, and the next five are cleared so the
    // header starts blank.
    auto record = [](uint32_t size, uint32_t bufferSize = 0) {
        std::vector<uint8_t> rec(std::max(size, bufferSize), 0xAA);
        std::memset(rec.data() + 4, 0, 5);
        std::memcpy(rec.data(), &size, 4);
        return rec;
    };
    int32_t code = 0;

    {  // a number setting and a text setting; unknown ones are refused
        // Setting 101 is numeric and answers 30; 555 has no row, so Answer returns false with a
        // non-zero code. Setting 111 is read as text.
        auto rec = record(sizeof(tReqSetting));
        Record r(rec.data(), sizeof(tReqSetting));
        r.SetI32(offsetof(tReqSetting, Number), 101);
        r.SetI32(offsetof(tReqSetting, AnswerSize), 4);
        EXPECT_TRUE(send(0, VX_REQ_GET_HOST_SETTING, rec, code));
        EXPECT_EQ(r.I32(offsetof(tReqSetting, Value)), 30);
        r.SetI32(offsetof(tReqSetting, Number), 555);
        EXPECT_FALSE(send(0, VX_REQ_GET_HOST_SETTING, rec, code));
        EXPECT_NE(code, 0);
        auto text = record(sizeof(tReqSettingText));
        Record t(text.data(), sizeof(tReqSettingText));
        t.SetI32(offsetof(tReqSettingText, Number), 111);
        t.SetI32(offsetof(tReqSettingText, Capacity), 32768);
        EXPECT_TRUE(send(0, VX_REQ_GET_HOST_SETTING, text, code));
        EXPECT_EQ(t.CharArray(offsetof(tReqSettingText, Text), sizeof(tReqSettingText::Text)), "8");
    }
    {  // text-out: at most 128 characters and a NUL, nothing in the guard after it
        // Capacity 128 against a 200-character number: exactly 128 sevens come back. Guard, preset
        // to 0, must stay 0, and the header must report Code 0 and Success 1.
        auto rec = record(sizeof(tReqText));
        Record r(rec.data(), sizeof(tReqText));
        r.SetI32(offsetof(tReqText, Capacity), 128);
        r.SetI32(offsetof(tReqText, Guard), 0);
        EXPECT_TRUE(send(call.handle, VX_REQ_GET_CALL_NUMBER, rec, code));
        EXPECT_EQ(r.CharArray(offsetof(tReqText, Text), sizeof(tReqText::Text)), std::string(128, '7'));
        EXPECT_EQ(r.I32(offsetof(tReqText, Guard)), 0);
        EXPECT_EQ(r.I32(offsetof(tMsgHeader, Code)), 0);
        EXPECT_EQ(r.Byte(offsetof(tMsgHeader, Success)), 1);
    }
    {  // the call's information text fills the larger buffer it comes in
        call.info = "ab";
        // The declared size is VX_CALL_INFO_RECORD_SIZE while the buffer is sizeof(tReqCallInfo).
        // Length goes in as the text capacity and comes back as the 2 characters written.
        auto rec = record(VX_CALL_INFO_RECORD_SIZE, sizeof(tReqCallInfo));
        Record r(rec.data(), sizeof(tReqCallInfo));
        r.SetI32(offsetof(tReqCallInfo, Length), sizeof(tReqCallInfo::Text));
        EXPECT_TRUE(send(call.handle, VX_REQ_GET_CALL_INFO, rec, code));
        EXPECT_EQ(r.I32(offsetof(tReqCallInfo, Length)), 2);
        EXPECT_EQ(r.CopyBytes(offsetof(tReqCallInfo, Text), 2), "ab");
    }
    {  // a record too small for its request is refused and left alone
        // One byte short of tReqValue: the request is refused with VX_CODE_INVALID_PARAMETERS, and
        // the Value byte still holds the 0xAA fill.
        auto rec = record(sizeof(tReqValue) - 1);
        EXPECT_FALSE(send(call.handle, VX_REQ_GET_CALL_CHANNEL, rec, code));
        EXPECT_EQ(code, VX_CODE_INVALID_PARAMETERS);
        EXPECT_EQ(rec[offsetof(tReqValue, Value)], 0xAA);
    }
    {  // printing names the blank by its host handle
        // The blank is addressed by hostHandle, not by its name.
        hostsim::HostBlank& blank = host_.Objects().AddBlank("T1");
        auto rec = record(sizeof(tReqBlankValue));
        Record r(rec.data(), sizeof(tReqBlankValue));
        r.SetI32(offsetof(tReqBlankValue, Value), 1100);
        EXPECT_TRUE(send(blank.hostHandle, VX_REQ_PRINT_BLANK, rec, code));
        EXPECT_EQ(code, 0);
    }
    {  // a handle the host does not know
        // No object added in this test has this handle.
        auto rec = record(sizeof(tReqValue));
        EXPECT_FALSE(send(0x2999, VX_REQ_GET_CALL_CHANNEL, rec, code));
        EXPECT_EQ(code, VX_CODE_OBJECT_NOT_AVAILABLE);
    }
    {  // an attach the session asks for waits until the plug-in returns
        // The attach is not carried out during Answer. It is queued in Pending with the call's
        // name and the party letter, and Answer still returns true.
        hostsim::Session& s = host_.Objects().AddSession("S1");
        s.blank = "T1";
        auto rec = record(sizeof(tReqPartyCall));
        Record r(rec.data(), sizeof(tReqPartyCall));
        r.SetByte(offsetof(tReqPartyCall, Letter), 'B');
        r.SetU32(offsetof(tReqPartyCall, Call), call.handle);
        EXPECT_TRUE(send(s.handle, VX_REQ_ATTACH_CALL, rec, code));
        ASSERT_EQ(host_.Pending().size(), 1u);
        EXPECT_EQ(host_.Pending().front().call, "CB");
        EXPECT_EQ(host_.Pending().front().party, 'B');
    }
}

TEST_F(HostTest, ErrorTextOfEveryCodeTheServiceGives) {
    // Every code in the list must map to a non-empty text. The record is zero-filled, with only
    // Size and the code set.
    for (int32_t code : {hostsim::svc::kTicketNotFound, hostsim::svc::kNoRate, hostsim::svc::kNoAccount}) {
        std::vector<uint8_t> rec(sizeof(tReqErrorText), 0);
        Record r(rec.data(), sizeof(tReqErrorText));
        r.SetU32(offsetof(tMsgHeader, Size), sizeof(tReqErrorText));
        r.SetI32(offsetof(tReqErrorText, ErrorCode), code);
        int32_t result = -1;
        ASSERT_TRUE(host_.Answer(1, 0, VX_REQ_SERVICE_ERROR_TEXT, rec.data(), &result));
        EXPECT_FALSE(r.CharArray(offsetof(tReqErrorText, Text), sizeof(tReqErrorText::Text)).empty()) << code;
    }
}

}  // namespace
