// Services and service notes of the order: the catalogue, its filtering, the
// twin setters with their repricing, and the values that rank the order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"

namespace vx {
namespace {

using test::FakeTariff;

// An order whose party numbers are fixed, so that only the services decide
// what is asked of the tariff.
class ServicesOrder : public test::TestOrder<ServicesOrder> {
public:
    using TestOrder::TestOrder;
    // Empty numbers and no channels or calls, so the requests the tariff receives carry only the
    // service lists.
    std::string GetTariffNumberA() override { return {}; }
    std::string GetTariffNumberB() override { return {}; }
    std::string GetDialNumberA() override { return {}; }
    std::string GetDialNumberB() override { return {}; }
    int32_t GetChannelA() override { return -1; }
    int32_t GetChannelB() override { return -1; }
    tRMTCall* GetCall(char) override { return nullptr; }
};

// Packs flags, priority and code into the int32 the catalogue keeps with each name.
int32_t Item(uint16_t code, uint8_t priority, uint8_t flags) {
    return PackServiceEntry({flags, priority, code});
}

// Reads the zero-terminated services text at the given byte offset inside a recorded tariff
// request.
std::string Services(const FakeTariff::Request& r, uint32_t off) {
    return reinterpret_cast<const char*>(r.Record.data() + off);
}

class OrderServicesTest : public test::OrderHostTest {
protected:
    OrderServicesTest() {
        // With account state 2 the order asks the tariff. Every max-duration question is answered
        // with 600 seconds unless a test scripts otherwise.
        blank.TarSession->AccountState = 2;
        tariff.AnswerMaxDuration(600);
        // Notes X and V, services Y, Z, W, F.
        auto& c = *blank.ServiceCatalogue;
        // Codes 1000 and 1999 count as notes, and codes 20 to 999 as services, as the first test
        // shows. Priorities 7, 7, 9, 0, 1, 0 and flags 2, 4, 0, 0, 1, 0 drive the ranking tests.
        c.Add("X", Item(1000, 7, 2));
        c.Add("Y", Item(20, 7, 4));
        c.Add("Z", Item(999, 9, 0));
        c.Add("W", Item(30, 0, 0));
        c.Add("F", Item(40, 1, 1));
        c.Add("V", Item(1999, 0, 0));
    }
    ServicesOrder blank{0x700, 0, 1, 0};
};

TEST_F(OrderServicesTest, CatalogueSplitsServicesAndNotesByTheirCode) {
    auto& c = *blank.ServiceCatalogue;
    c.Add("Odd", Item(15, 3, 0));     // below the services
    c.Add("Beyond", Item(2000, 3, 0));  // above the notes
    StringList list;
    list.Add("junk");
    // Listing clears the list first, so "junk" is gone. It returns how many names it added, in
    // catalogue order; codes 15 and 2000 fall into neither list.
    EXPECT_EQ(blank.ListCatalogueServices(list), 4);
    EXPECT_EQ(list.CommaText(), "Y,Z,W,F");
    EXPECT_EQ(blank.ListCatalogueNotes(list), 2);
    EXPECT_EQ(list.CommaText(), "X,V");

    int32_t flags = 77;
    // The rank is the item's priority. The flags are written through the reference only when the
    // name is found, so 77 survives the unknown "Q".
    EXPECT_EQ(blank.ServiceRank("x", flags), 7);  // letter case ignored
    EXPECT_EQ(flags, 2);
    flags = 77;
    EXPECT_EQ(blank.ServiceRank("Q", flags), -1);
    EXPECT_EQ(flags, 77);

    ServicesOrder copy(0, 0, -1, -1);  // no catalogue at all
    EXPECT_EQ(copy.ServiceRank("X", flags), -1);
    EXPECT_EQ(copy.ListCatalogueNotes(list), 0);
    // Listing on an order without a catalogue still clears the list.
    EXPECT_TRUE(list.Empty());
}

TEST_F(OrderServicesTest, TopServiceIsTheFirstOfTheHighestPriorityWithAllFlagsOred) {
    struct Case {
        const char* list;
        const char* name;
        int32_t priority;  // 42: left as it was
        int32_t flags;
    };
    // X and Y tie at 7, so the first in the list wins, and Z at 9 beats both. Flags are ORed over
    // every known item: X's 2 with Y's 4 gives 6, and F's 1 with Y's 4 gives 5.
    const Case cases[] = {
        {"X,Y", "X", 7, 6},      {"Y,X", "Y", 7, 6}, {"Y,Z,X", "Z", 9, 6},
        {"Q,F,Y", "Y", 7, 5},    // a name the catalogue lacks counts for nothing
        {"W,V", "", 42, 0},      // priority 0 never tops
        {"", "", 42, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        int32_t priority = 42, flags = -1;
        std::string name = "junk";
        // The priority and name are written only when some item tops; otherwise the name is
        // emptied and the priority left at 42.
        blank.TopService(c.list, priority, name, flags);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(priority, c.priority);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(OrderServicesTest, ChangedListsRankTheOrderWithNotesBeforeServices) {
    // The notes are set first. The merged list then puts notes ahead of services, which decides
    // ties.
    blank.SetSLNotes("X");
    blank.SetOrderedServices("Y");
    // X and Y tie at priority 7. In "X,Y" the note comes first, so X tops, with flags 2|4 = 6.
    EXPECT_EQ(blank.PriorService, "X");
    EXPECT_EQ(blank.PriorServValue, 7);
    EXPECT_EQ(blank.ServFlagsValue, 6);
    // With ORed flags 6 the service flag is 0. Adding F below, whose flags are 1, turns it to 1.
    EXPECT_EQ(blank.GetServiceFlag(), 0);
    EXPECT_EQ(blank.GetAttributes(), 7);
    // The duration was asked with the merged list, notes first.
    auto asked = tariff.RequestsOf(tar::kOpQueryMaxDuration);
    ASSERT_FALSE(asked.empty());
    // The services text sits in the Services field of the party entry in the max-duration request.
    EXPECT_EQ(Services(asked.back(), offsetof(tSvcQueryMaxDuration, Entries) + offsetof(tSvcPartyEntry, Services)), "X,Y");

    blank.SetOrderedServices("Y,F");
    EXPECT_EQ(blank.GetServiceFlag(), 1);

    // Nothing above priority 0 left: no top item, the priority stays.
    blank.SetSLNotes("V");
    // V and W both have priority 0, so no item tops. The name empties and the flags fall to 0, yet
    // PriorServValue keeps its previous 7.
    blank.SetOrderedServices("W");
    EXPECT_EQ(blank.PriorService, "");
    EXPECT_EQ(blank.PriorServValue, 7);
    EXPECT_EQ(blank.ServFlagsValue, 0);
}

TEST_F(OrderServicesTest, SameItemsInAnotherOrderChangeNothing) {
    blank.OrderedServices = "Y,z";
    blank.SLNotes = "X";
    blank.PriorService = "kept";
    // The comparison ignores letter case, item order and spaces after commas. Neither setter sees
    // a change: the stored texts keep their own spelling, and no tariff request is made.
    blank.SetOrderedServices("Z, y");
    blank.SetSLNotes("x");
    EXPECT_EQ(blank.OrderedServices, "Y,z");
    EXPECT_EQ(blank.SLNotes, "X");
    EXPECT_EQ(blank.PriorService, "kept");
    EXPECT_TRUE(tariff.Requests().empty());

    // The counts matter: one more of the same item is a change.
    blank.SetOrderedServices("Y,z,z");
    EXPECT_EQ(blank.OrderedServices, "Y,z,z");
    // Z at priority 9 now tops. The name is taken from the list as written, so it is "z".
    EXPECT_EQ(blank.PriorService, "z");  // as the order writes it
}

TEST_F(OrderServicesTest, RunningTalkKeepsTheOldListWhenTheNewOneAllowsLessThanTheTalk) {
    struct Case {
        int32_t allowedWithNew;
        const char* stored;
        std::vector<std::string> updates;  // services texts sent
    };
    const Case cases[] = {
        {100, "Y", {"Y,Z", "Y"}},  // refused: priced again with the list kept
        {120, "Y,Z", {"Y,Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowedWithNew);
        // Each case opens a fresh talk on party B. The update handler allows 300 seconds for "Y"
        // and the case's value for any other list.
        tariff.AnswerCreate(11, 10, 900);
        tariff.AnswerStart(900);
        tariff.On(tar::kOpUpdateService, [&c](RecordView& rec) {
            const std::string services = rec.CharArray(offsetof(tSvcUpdateService, Services), sizeof(tSvcUpdateService::Services));
            rec.SetI32(offsetof(tSvcUpdateService, Allowed), services == "Y" ? 300 : c.allowedWithNew);
            return FakeTariff::Reply{};
        });
        blank.OrderedServices = "Y";
        // 120 seconds have already been talked when the list changes.
        blank.TalkDuration = 120;
        blank.TarServiceB = std::make_unique<tBlankTarService>(blank, tar::kPartyModeB, 12, Now(), "B", "B", "Y", 3);
        ASSERT_TRUE(blank.TarServiceB->Start(3, 0, Now(), "B", "Y", false));
        tariff.ClearRequests();

        // While a talk runs, the new list goes out as a service update instead of a max-duration
        // query. If it allows less than the 120 seconds talked, the list is refused and the old
        // one is sent again to restore the price. An allowance of exactly 120 is accepted.
        blank.SetOrderedServices("Y,Z");
        EXPECT_EQ(blank.OrderedServices, c.stored);
        std::vector<std::string> sent;
        for (const auto& r : tariff.RequestsOf(tar::kOpUpdateService))
            sent.push_back(Services(r, offsetof(tSvcUpdateService, Services)));
        EXPECT_EQ(sent, c.updates);
        EXPECT_TRUE(tariff.RequestsOf(tar::kOpQueryMaxDuration).empty());
        // When the list is refused, the ranking stays with Y. When it is accepted, Z with priority
        // 9 tops.
        EXPECT_EQ(blank.PriorService, c.updates.size() == 1 ? "Z" : "Y");
        blank.TarServiceB.reset();
    }
}

TEST_F(OrderServicesTest, ListTheTariffRefusesIsNotStoredAndTheHostsWordsAreShown) {
    struct Case {
        int32_t seconds;
        int32_t error;   // 0: the request succeeds
        bool words;      // the host has words for the error
        bool stored;
    };
    const Case cases[] = {
        {0, 0x51, true, false},
        {0, 0x52, false, false},  // refused silently
        {0, 0, false, true},      // no money, but no error: kept
        {30, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // A fresh order per case, with its own host handle and a catalogue holding only Y.
        ServicesOrder order(0x701, 0, 1, 0);
        order.TarSession->AccountState = 2;
        order.ServiceCatalogue->Add("Y", Item(20, 4, 0));
        order.OrderedServices = "";
        order.LastError.clear();
        host.ClearRequests();
        // The max-duration request either fails with the case's error or succeeds with the case's
        // seconds.
        if (c.error != 0)
            tariff.Fail(tar::kOpQueryMaxDuration, c.error);
        else
            tariff.AnswerMaxDuration(c.seconds);
        if (c.words) tariff.SetErrorText(0, c.error, "no such service");

        order.SetOrderedServices("Y");
        // A failed request leaves the services unset. Zero seconds without an error still stores
        // the list.
        EXPECT_EQ(order.OrderedServices, c.stored ? "Y" : "");
        EXPECT_EQ(order.PriorService, c.stored ? "Y" : "");
        // The host's text for the error becomes LastError and is shown once. With no text the
        // refusal is silent.
        EXPECT_EQ(order.LastError, c.words ? "no such service" : "");
        EXPECT_EQ(Shown(), c.words ? std::vector<std::string>{"no such service"} : std::vector<std::string>{});
    }
}

TEST_F(OrderServicesTest, FilterByCatalogueKeepsOnlyWhatTheAccountAllows) {
    // The tariff lists Y with code 20, X with 1000, Odd with 15, and Y2 with 1001 for the account.
    tariff.AnswerServices({{20, "Y", "!7"}, {1000, "X", "^"}, {15, "Odd", ""}, {1001, "Y2", ""}});
    blank.OrderedServices = "Odd,y,X,Gone";
    blank.SLNotes = "X,Y,y2";
    blank.FilterByCatalogue();
    auto listed = tariff.RequestsOf(tar::kOpListServices);
    ASSERT_EQ(listed.size(), 1u);
    RecordView rec(listed[0].Record.data(), uint32_t(listed[0].Record.size()));
    // The list request names the order's kind id.
    EXPECT_EQ(rec.I32(offsetof(tSvcListServices, KindId)), ServicesOrder::KindClass().GetKindId());
    // The catalogue is rebuilt from the four listed entries.
    EXPECT_EQ(blank.ServiceCatalogue->Count(), 4);
    // Odd's code is no service code, X is a note, and Gone is not listed, so only y survives, in
    // the order's own spelling.
    EXPECT_EQ(blank.OrderedServices, "y");
    // Y is a service, so it leaves the notes. X and y2 stay.
    EXPECT_EQ(blank.SLNotes, "X,y2");
    // Ranking is redone from the filtered lists.
    EXPECT_EQ(blank.PriorService, "y");
    EXPECT_EQ(blank.ServFlagsValue, 2);

    // Without an account the catalogue is emptied and nothing else happens;
    // so it is when the account cannot list its services.
    for (int state : {0, 2}) {
        SCOPED_TRACE(state);
        blank.TarSession->AccountState = uint8_t(state);
        if (state != 0) tariff.Fail(tar::kOpListServices, 5);
        blank.ServiceCatalogue->Add("Z", Item(20, 1, 0));
        blank.OrderedServices = "Gone";
        tariff.ClearRequests();
        blank.FilterByCatalogue();
        // The old catalogue entry Z is removed in both cases, and the ordered list is left as
        // "Gone".
        EXPECT_TRUE(blank.ServiceCatalogue->Empty());
        EXPECT_EQ(blank.OrderedServices, "Gone");
        // The tariff is asked to list services only when an account is there.
        EXPECT_EQ(tariff.RequestsOf(tar::kOpListServices).size(), state == 0 ? 0u : 1u);
    }
}

}  // namespace
}  // namespace vx
