// The talk of an order: the connection of party A with party B set up,
// started, reported, ended or torn down, the host's periodic tick, and the
// periodic check of the talk limit with its switch to a newly typed phone.
#include <string>
#include <string_view>
#include <vector>

#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "log/plugin_log.h"
#include "order/custom_mtf5.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_service.h"

namespace vx {

namespace {

using tState = tBlankTarService::tState;

// A service reports periodically only with a period above this (seconds).
constexpr int32_t kMinUpdatePeriod = 5;

// Close codes of a party whose talk started, and whose talk ended while its
// service was running.
constexpr int32_t kCloseCodeTalk = 9;
constexpr int32_t kCloseCodeTalkEnded = 8;

constexpr int32_t kTalkEndedNormally = 1;
constexpr int32_t kTalkEndedNoTariff = 2;
constexpr int32_t kTalkEndedAtLimit = 3;

bool IsActive(const tBlankTarService* s) { return s != nullptr && s->IsActive(); }
bool InState(const tBlankTarService* s, tState state) { return s != nullptr && s->State == state; }

// Fires on the first second of each period. With UpdatePeriod 10 that is durations 1, 11, 21 and
// so on, because each of these leaves remainder 1. A period of 5 or less never reports here, and
// neither does an inactive or missing service.
bool DueForUpdate(const tBlankTarService* s, int32_t talkDuration) {
    return IsActive(s) && s->UpdatePeriod > kMinUpdatePeriod && talkDuration > 0 &&
           talkDuration % s->UpdatePeriod == 1;
}

}  // namespace

// --- the tick and the talk limit -----------------------------------------------------------

void tCustomMTF5::ForceAutoDial(char letter, uint8_t& autoDial) {
    // Acts only while the flag is set and the party's call holds no channel (-1). It then logs
    // once, clears the flag and sets the call's dial mode to 0, so a later tick finds the flag
    // clear and does nothing.
    if (autoDial == 0) return;
    tRMTCall* call = GetCall(letter);
    if (call == nullptr || call->GetCallChannel() != -1) return;
    WriteLog(letter == kPartyB ? "Forced AutoDial B" : "Forced AutoDial A");
    autoDial = 0;
    call->SetCallDialMode(0);
}

// The base tick runs first, then party B's auto-dial before party A's. A service that is due is
// told the current duration: party B's update carries the service list and party A's carries none.
// The view is refreshed only while the blank is shown, either after an update or on every tick
// while the connection reports a running talk.
void tCustomMTF5::Tick() {
    tRMTBlank::Tick();
    ForceAutoDial(kPartyB, AutoDialB);
    ForceAutoDial(kPartyA, AutoDialA);

    bool updated = false;
    if (DueForUpdate(TarServiceB.get(), TalkDuration)) {
        TarServiceB->Update(TalkDuration, false, GetServiceList(), 0, false);
        updated = true;
    }
    if (DueForUpdate(TarServiceA.get(), TalkDuration)) {
        TarServiceA->Update(TalkDuration, false, {}, 0, false);
        updated = true;
    }
    if (!IsShown()) return;
    if (!updated) {
        tRMTConn* conn = GetConnection();
        updated = conn != nullptr && conn->GetConnectionState() == req::kConnectionTalkRunning;
    }
    if (updated) RefreshTalkView();
}

void tCustomMTF5::SwitchToNewPhone(char letter, std::string& newPhones, uint8_t& autoDial) {
    // Only the first of the comma-separated typed phones is used. It must equal the caption of an
    // entry in the party's dial address list. On a match the typed text is cleared, the call is
    // dropped, the call gets a copy of the entry as its dial address with value 18 reset, and the
    // auto-dial flag is set for Tick's ForceAutoDial.
    const std::vector<std::string> typed = SplitCommaText(newPhones);
    if (typed.empty() || !CanUseParty(letter)) return;
    // Without a call there is nothing to switch; the phone waits for one.
    tRMTCall* call = GetCall(letter);
    if (call == nullptr) return;
    tRMTDialAddressList& list = GetDialAddresses(letter);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const tDialAddress* found = list.GetEntry(i);
        // With no match the typed text stays, so the next limit check that answers true tries
        // again.
        if (found == nullptr || found->Caption() != typed.front()) continue;
        newPhones.clear();
        call->DropCall();
        tDialAddress entry = *found;
        call->SetCallDialAddress(&entry);
        call->SetCallValue18(0);
        autoDial = 1;
        return;
    }
}

// Switching happens only when the base check answers true. Party B is switched before party A, and
// the base answer is returned unchanged.
bool tCustomMTF5::CheckTalkLimit() {
    const bool answer = tRMTBlank::CheckTalkLimit();
    if (answer) {
        SwitchToNewPhone(kPartyB, NewDestPhones, AutoDialB);
        SwitchToNewPhone(kPartyA, NewLocPhones, AutoDialA);
    }
    return answer;
}

// --- setting up and starting the talk ------------------------------------------------------

void tCustomMTF5::TalkStarted() {
    // Party A's value 14 is reset to -1 first; party B's is not reset. A call whose line is down
    // gets its party's unconnected setting in value 14. Otherwise a missing tariff service is
    // started, for party A only when its call is outgoing.
    tRMTBlank::TalkStarted();
    tRMTCall* callA = GetCall(kPartyA);
    if (callA != nullptr) {
        callA->SetCallValue14(-1);
        if (callA->GetCallState() == req::kCallLineDown)
            callA->SetCallValue14(req::GetHostSetting(req::kSettingCallAUnconnected));
        else if (!callA->IsIncomingCall() && !TarServiceA)
            StartTariffA();
    }
    tRMTCall* callB = GetCall(kPartyB);
    if (callB != nullptr) {
        if (callB->GetCallState() == req::kCallLineDown)
            callB->SetCallValue14(req::GetHostSetting(req::kSettingCallBUnconnected));
        else if (!TarServiceB)
            StartTariffB();
    }
    // ResetTalk and TalkAborted put AttachTime back to 0.
    AttachTime = Now();
    for (tRMTCall* call : {callA, callB})
        if (call != nullptr && call->GetCallValue13() >= 0) call->SetCallDialMode(0);
}

// Each party needs a call and a tariff service, and a missing service is started here. Party A
// needs no service when its call is incoming. The talk made so far must not exceed the maximal
// duration: with a maximum of 120, TalkDuration 120 passes and 121 fails.
bool tCustomMTF5::CanStartTalk() {
    if (!tRMTBlank::CanStartTalk()) return false;
    if (GetCall(kPartyB) == nullptr) return false;
    if (!TarServiceB && !StartTariffB()) return false;
    tRMTCall* callA = GetCall(kPartyA);
    if (callA == nullptr) return false;
    if (!callA->IsIncomingCall() && !TarServiceA && !StartTariffA()) return false;
    return GetMaxDuration() >= TalkDuration;
}

// Checks the same readiness as CanStartTalk but starts no missing service. Both parties share one
// start time: TariffStartTime when it is above 0, otherwise now. An Opened service is started. An
// update is sent only when there is talk time or a service list. Party B's close code becomes 9
// whether or not its start succeeded.
void tCustomMTF5::StartTalk() {
    tRMTCall* callB = GetCall(kPartyB);
    tRMTCall* callA = GetCall(kPartyA);
    bool ready = callB != nullptr && TarServiceB && callA != nullptr && (callA->IsIncomingCall() || TarServiceA);
    if (ready) {
        const TDateTime time = TariffStartTime > 0 ? TariffStartTime : Now();
        const std::string services = GetServiceList();
        if (InState(TarServiceB.get(), tState::Opened))
            ready = TarServiceB->Start(GetChannelB(), 0, time, GetTariffNumberB(), services, false);
        if (TalkDuration > 0 || !services.empty())
            ready = ready && TarServiceB->Update(TalkDuration, false, services, 0, true);
        CloseCodeB = kCloseCodeTalk;
        // Party A is handled only after party B succeeded, and only if it has a service. An
        // incoming party A without one is skipped.
        if (ready && TarServiceA) {
            if (InState(TarServiceA.get(), tState::Opened))
                ready = TarServiceA->Start(GetChannelA(), 0, time, GetTariffNumberA(), {}, false);
            if (TalkDuration > 0) ready = ready && TarServiceA->Update(TalkDuration, false, {}, 0, true);
            CloseCodeA = kCloseCodeTalk;
        }
        // TalkBegin keeps an earlier value above 0. The base StartTalk runs last, after the
        // numbers are recorded.
        if (ready) {
            TariffStartTime = time;
            TalkNumberA = GetDialNumberA();
            TalkNumberB = GetDialNumberB();
            if (TalkBegin <= 0) TalkBegin = TariffStartTime;
            tRMTBlank::StartTalk();
            return;
        }
    }
    // Reached after any failure, including a missing call or service.
    if (tRMTConn* conn = GetConnection()) conn->ReleaseConnection();
}

// --- while the talk runs and after it --------------------------------------------------------

void tCustomMTF5::TalkProgress(uint8_t flag) {
    // Only flag 1 sends updates. Party B alone decides the outcome: a missing B service or a
    // failed B update releases the connection, while party A's update result is ignored.
    tRMTBlank::TalkProgress(flag);
    if (flag != 1) return;
    const bool updatedB = TarServiceB && TarServiceB->Update(TalkDuration, false, GetServiceList(), 0, true);
    if (TarServiceA) TarServiceA->Update(TalkDuration, false, {}, 0, true);
    if (!updatedB)
        if (tRMTConn* conn = GetConnection()) conn->ReleaseConnection();
}

void tCustomMTF5::TalkEnded(int32_t kind, uint8_t cause) {
    tRMTBlank::TalkEnded(kind, cause);
    TalkEnd = Now();
    // Kind 2 skips the last update of both services.
    if (kind != kTalkEndedNoTariff) RefreshTariffs();
    // Only a service still Running gets close code 8; an Opened service keeps its code.
    if (InState(TarServiceB.get(), tState::Running)) CloseCodeB = kCloseCodeTalkEnded;
    if (InState(TarServiceA.get(), tState::Running)) CloseCodeA = kCloseCodeTalkEnded;
    // The talk used up the maximal duration.
    if (kind == kTalkEndedNormally && CalcMaxDuration() == TalkDuration) kind = kTalkEndedAtLimit;
    // Example: kind 1 with a maximal duration of 300 and TalkDuration 300 reaches the calls as
    // kind 3. At 299 it stays kind 1.
    SetCallsAfterTalk(kind, cause);
}

void tCustomMTF5::ResetTalk() {
    tRMTBlank::ResetTalk();
    AttachTime = 0;
}

// The number cache is cleared before the status check. A postponed, archived or annulled order
// stops there and keeps its AttachTime. Otherwise, with no cost and session state 2,
// Authorize(false) runs when party A has no call or its line is down.
void tCustomMTF5::TalkAborted() {
    tRMTBlank::TalkAborted();
    if (NumberCache) NumberCache->Clear();
    const int32_t status = GetStatus();
    if (status == kStatusPostponed || status == kStatusArchived || status == kStatusAnnulled) return;
    const double cost = GetTotalCost();
    if (cost <= 0 && GetSessionState() == 2) {
        tRMTCall* callA = GetCall(kPartyA);
        if (callA == nullptr || callA->GetCallState() == req::kCallLineDown) Authorize(false);
    }
    if (cost <= 0) UpdateView();
    AttachTime = 0;
}

}  // namespace vx
