// Money is neither lost nor charged twice, whatever order the host's events
// come in. Each run plays a random but legal life of one order on a scripted
// switch and tariff: calls of both parties attached, answered, going up and
// down, detached and released, the talk set up, started, reported, ended or
// torn down, ticks, limit checks, and the operator's postpone, duplicate,
// archive and annul. The tariff refuses some creates, starts and updates at
// random. At the end the host releases the calls and the order is archived.
//
// Checked in every run: a close is sent only for a service that is open (so
// never twice), nothing is sent for a service after its close, no service is
// left open at the end, and SummA + SummB equal the costs the tariff
// answered to the closes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>

#include "support/call_switch.h"
#include "support/money_events.h"
#include "support/order_host.h"

namespace vx {
namespace {

using test::CallSwitch;
using test::OrderLife;
using test::ServiceLedger;

constexpr int kRuns = 200;
constexpr int kMaxEvents = 70;

class OrderMoneyTest : public test::OrderHostTest {
protected:
    OrderMoneyTest() {
        // The host does what the order asks of it.
        for (int32_t code : {VX_REQ_ARCHIVE_BLANK, VX_REQ_ANNUL_BLANK, VX_REQ_POSTPONE_BLANK})
            host.On(code, [](vx_handle_t, RecordView*, int32_t*) { return true; });
    }

    CallSwitch sw{host};
};

TEST_F(OrderMoneyTest, EveryServiceOpenedIsClosedAndCountedOnceInAnyEventOrder) {
    for (int run = 0; run < kRuns; ++run) {
        const unsigned seed = 20170602u + unsigned(run);
        std::mt19937 random(seed);
        ServiceLedger ledger(tariff, test::ChooserOf(random));
        for (int32_t setting : {104, 105, 108, 109}) settings.Numbers[setting] = int32_t(random() % 2);
        sw.HasConnection = false;
        sw.ConnectionState = -1;
        host.ClearRequests();
        tariff.ClearRequests();

        std::ostringstream trace;
        {
            test::CallOrder blank{0x700, 0, 1, 0};
            blank.TarSession->AccountState = 2;
            blank.LocPhones = "4951112233";
            blank.DestPhones = "2223344";
            OrderLife life(sw, blank, test::ChooserOf(random));
            life.Play(trace, kMaxEvents);

            // The end of the order: the calls go, the order is archived with
            // a tariff that refuses nothing.
            ledger.Reliable();
            life.ReleaseCalls(trace);
            if (!life.Closed()) {
                trace << " archive";
                blank.Archive(false);
            }

            SCOPED_TRACE(testing::Message() << "seed " << seed << ":" << trace.str());
            EXPECT_TRUE(ledger.Faults().empty()) << ledger.Faults().front();
            EXPECT_TRUE(ledger.Open().empty()) << ledger.Open().size() << " service(s) left open";
            EXPECT_EQ(blank.TarServiceA, nullptr);
            EXPECT_EQ(blank.TarServiceB, nullptr);
            EXPECT_EQ(blank.SummA + blank.SummB, ledger.Charged);
            if (HasFailure()) return;
        }
        tariff.ClearRequests();
    }
}

}  // namespace
}  // namespace vx
