// The registered window with a ticket whose answers a test sets, on the
// fake host, played by the scripted operator.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/host_objects.h"
#include "frame/plugin_info.h"
#include "platform/screen.h"
#include "support/operator.h"
#include "support/order_host.h"
#include "ticket/ticket_mtf.h"
#include "windows/ticket_window.h"

namespace vx::test {


constexpr vx_handle_t kWindowBlankHost = 0x7100;
constexpr vx_handle_t kSessionHost = 0x7200;

// A ticket whose answers the tests set.
class WindowTicket : public tTicketMTF {
public:
    using tTicketMTF::tTicketMTF;
    // Every capability query answers true, so window items that depend on them can be offered.
    bool CanArchive() override { return true; }
    // Records the flag and the blank's Busy at the call and reports success without archiving
    // anything; tests read busyAtArchive to see that an action held the blank busy.
    bool Archive(bool flag) override {
        archived.push_back(flag);
        busyAtArchive.push_back(Busy);
        return true;
    }
    bool CanDuplicate() override { return true; }
    bool CanPostpone() override { return true; }
    bool CanAnnul() override { return true; }
    // Records the mode and returns no new blank.
    tRMTBlank* Duplicate(int32_t mode) override {
        duplicated.push_back(mode);
        return nullptr;
    }
    tRMTSession* GetSession() override { return session; }
    int32_t GetCurrentOperator() override { return op; }
    int32_t GetStatus() override { return status; }
    double GetTotalCost() override { return totalCost; }
    // -1 defers to the base class, so tests that authorise an account see its real state; any
    // value from 0 up overrides it.
    int32_t GetSessionState() override { return sessionState >= 0 ? sessionState : tTicketMTF::GetSessionState(); }
    std::string GetDialNumberB() override { return numberB; }
    // LastError is set on every call, even when executable is true, so a refusal always carries a
    // message.
    bool CanExecute() override {
        LastError = "refused";
        return executable;
    }
    tRMTConn* GetConnection() override { return conn; }
    // Only 'A' and 'B' have calls; any other letter gets null.
    tRMTCall* GetCall(char letter) override { return letter == 'A' ? callA : letter == 'B' ? callB : nullptr; }
    int32_t CalcMaxDuration(int32_t* = nullptr) override { return maxDuration; }
    // The tariff's answers for the estimates (unset: the blank's own).
    std::string GetTariffNumberB() override { return numberB; }
    std::string GetDialNumberA() override { return numberA; }
    std::string GetAccountCurrName() override { return "RUB"; }
    // costA answers party A and costB party B; an unset one falls back to the base class's
    // computation.
    tMoney CachedCost(int32_t duration, std::string_view number, TDateTime time, int32_t channel,
                      std::string_view services, bool isPartyA, int32_t* errorCode) override {
        if (costA && isPartyA) return *costA;
        if (costB && !isPartyA) return *costB;
        return tTicketMTF::CachedCost(duration, number, time, channel, services, isPartyA, errorCode);
    }
    std::string numberA;
    std::optional<tMoney> costA;
    std::optional<tMoney> costB;

    std::vector<bool> archived;
    std::vector<int32_t> busyAtArchive;  // the blank's operations in progress then
    std::vector<int32_t> duplicated;
    tRMTSession* session = nullptr;
    int32_t op = 1;
    int32_t status = 2;
    double totalCost = 0;
    int32_t sessionState = -1;  // -1: the blank's own
    std::string numberB;
    bool executable = false;
    tRMTConn* conn = nullptr;
    tRMTCall* callA = nullptr;
    tRMTCall* callB = nullptr;
    int32_t maxDuration = 0;
};

class WindowTest : public OrderHostTest {
protected:
    WindowTest() {
        // Records every key the window offers the host. A non-zero replaceKey rewrites the key in
        // the reply, and consumeKeys sets Handled to 1, or 0 when false.
        host.On(VX_REQ_KEY_PRESSED, [this](vx_handle_t, RecordView* rec, int32_t*) {
            keysOffered.push_back(rec->U16(offsetof(tReqKeyPressed, Key)));
            if (replaceKey) rec->SetU16(offsetof(tReqKeyPressed, Key), uint16_t(replaceKey));
            rec->SetByte(offsetof(tReqKeyPressed, Handled), consumeKeys ? 1 : 0);
            return true;
        });
        // A failed cast leaves window null, which ShowBlank asserts against.
        window = dynamic_cast<TfmTicketMTF*>(PluginInfo().Window.get());
        blank = std::make_unique<WindowTicket>(kWindowBlankHost, 0, -1, -1);
        blank->session = &session;
    }
    // The blank leaves the window before it is destroyed, since ReleaseWindow runs before reset.
    ~WindowTest() override {
        blank->ReleaseWindow();
        blank.reset();
    }
    // Host requests and recorded keys are cleared after showing, so tests count only what follows.
    void ShowBlank() {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(blank->ShowInWindow(0));
        host.ClearRequests();
        keysOffered.clear();
    }
    // Counts host requests with this code since the last clear.
    size_t Count(uint32_t code) const { return host.RequestsWithCode(code).size(); }

    ScopedScreen screen{1024, 768};
    ScriptedOperator op;
    tRMTSession session{kSessionHost};
    TfmTicketMTF* window = nullptr;
    std::unique_ptr<WindowTicket> blank;
    std::vector<uint16_t> keysOffered;
    bool consumeKeys = false;
    int replaceKey = 0;
};

}  // namespace vx::test
