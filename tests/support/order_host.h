// The host side the order tests share: a fixed clock, the fake host with its
// tariff and directory service, the host's settings answered from tables, and
// the plug-in initialised on that host (with the test's order kind when it
// names one). A test fixture derives from
// OrderHostTest and adds its blank (a kind of tests/support/test_order_kind.h)
// and whatever else the host must answer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/test_kind.h"

namespace vx::test {

// Host request 5 (settings) answered from two tables by setting number: a
// number, or a text. A setting in neither is refused, so the plug-in takes
// its default.
class HostSettings {
public:
    explicit HostSettings(FakeHost& host);
    std::map<int32_t, int32_t> Numbers;
    std::map<int32_t, std::string> Texts;
};

// The texts the plug-in showed through the host (VX_REQ_SHOW_MESSAGE), in order.
std::vector<std::string> ShownMessages(const FakeHost& host);

// 2 June 2017, 10:15:20: the order tests' "now" unless a fixture names another.
TDateTime OrderTestTime();

// `kind`, when given, is registered with `window` (the stand-in window by
// default) before the plug-in starts: blanks the host creates are of that kind.
class OrderHostTest : public ::testing::Test {
protected:
    explicit OrderHostTest(TDateTime now = OrderTestTime(), const tBlankClass* kind = nullptr,
                           const tWindowClass* window = nullptr)
        : clock(now), kindRegistration(kind, window) {}
    std::vector<std::string> Shown() const { return ShownMessages(host); }

    ScopedClock clock;
    ScopedKind kindRegistration;
    FakeHost host;
    FakeTariff tariff{host};
    HostSettings settings{host};
    PluginSession session{host};
};

}  // namespace vx::test
