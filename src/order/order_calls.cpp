// The host's calls of an order: party A (the calling customer) and party B
// (the called side). Attaching, answering, state changes, detaching and
// releasing a call open, start, stop and finish the party's tariff service;
// a call that goes down may be dropped by the rule of its channel.
//
// Whatever order the host's call events come in, a party's service is
// closed only through FinishTariffA/B and StopTariffA/B, which take it out of
// the blank before closing it: it is closed and counted once.
#include <string>
#include <string_view>
#include <vector>

#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"

namespace vx {

namespace {

using tState = tBlankTarService::tState;

// End causes the blank acts on.
constexpr int32_t kCauseNone = tRMTCall::kEndCauseNone;
constexpr int32_t kCause11 = tRMTCall::kEndCause11;

// Channel types never dropped; the type and direction the drop rule tests.
constexpr std::string_view kExemptTypes[] = {"ПА"_cp, "МГЛ"_cp, "АДАСЭ(д)"_cp};
constexpr std::string_view kTypeSlm = "СЛМ"_cp;
constexpr std::string_view kDirectionOut = "исход"_cp;

// Only these two letters count as a party; a null call maps to ' ' in PartyOf, so every handler
// below that tests the letter returns before touching a null call.
bool IsPartyLetter(char letter) { return letter == kPartyA || letter == kPartyB; }

char PartyOf(const tRMTCall* call) { return call != nullptr ? call->GetCallParty() : ' '; }

// A missing service is in no state, so callers can test a state without checking for null first.
bool InState(const tBlankTarService* s, tState state) { return s != nullptr && s->State == state; }

// Gives the first item of a comma list, or an empty string for an empty list; for example
// "111,222" gives "111".
std::string FirstItem(std::string_view commaText) {
    std::vector<std::string> items = SplitCommaText(commaText);
    return items.empty() ? std::string() : std::move(items.front());
}

}  // namespace

// --- helpers ---------------------------------------------------------------------------

void tCustomMTF5::PassConnectionData(const tRMTCall& call, tBlankTarService* service) {
    // A missing service takes nothing, and the data is passed on only when the host reports that
    // it filled it.
    if (service == nullptr) return;
    req::tCallConnectionData data;
    if (call.GetCallConnectionData(data)) service->SetConnectionData(data);
}

// An exempt line type ends the check at once. For cause 11, a call is kept only when its type is
// the one named by kTypeSlm and the given host setting is 0. For no cause, it is kept only when
// the direction text equals kDirectionOut. Any other cause never drops a call.
void tCustomMTF5::ApplyDropRule(const tRMTCall& call, int32_t endCause, const req::tIntSetting& slmSetting) {
    const int32_t channel = call.GetCallChannel();
    // A text the host cannot give matches nothing.
    const std::string type = req::GetChannelText(channel, req::kChannelLineType).value_or(std::string());
    for (std::string_view exempt : kExemptTypes)
        if (type == exempt) return;
    if (endCause == kCause11) {
        if (type != kTypeSlm || req::GetHostSetting(slmSetting) != 0) call.DropCall();
    } else if (endCause == kCauseNone) {
        // A direction the host cannot give becomes an empty text, which differs from
        // kDirectionOut, so the call is dropped.
        if (req::GetChannelText(channel, req::kChannelDirection).value_or(std::string()) != kDirectionOut)
            call.DropCall();
    }
}

// A call with no channel (-1), or one already down, is left alone. Otherwise ConnTime is stamped
// on the given service before the release is sent.
void tCustomMTF5::ReleaseCall(tRMTCall* call, tBlankTarService* service) {
    if (call == nullptr) return;
    if (call->GetCallChannel() == -1 || call->GetCallState() == req::kCallLineDown) return;
    if (service != nullptr) service->ConnTime = Now();
    call->SendCallRelease();
}

// Kind 1 marks both calls with 4; kind 3 marks A with 9 and drops B only when B is outgoing; any
// other kind changes nothing.
void tCustomMTF5::SetCallsAfterTalk(int32_t kind, uint8_t) {
    constexpr int32_t kKindNormal = 1;
    constexpr int32_t kKindLimitReached = 3;
    tRMTCall* callA = GetCall(kPartyA);
    tRMTCall* callB = GetCall(kPartyB);
    if (kind == kKindNormal) {
        if (callA != nullptr) callA->SetCallValue1C(4);
        if (callB != nullptr) callB->SetCallValue1C(4);
    } else if (kind == kKindLimitReached) {
        if (callA != nullptr) callA->SetCallValue1C(9);
        if (callB != nullptr && !callB->IsIncomingCall()) callB->DropCall();
    }
}

// --- attaching and letting go ------------------------------------------------------------

void tCustomMTF5::CallAttached(tRMTCall* call) {
    // The base commits the window's fields (when shown).
    tRMTBlank::CallAttached(call);
    const char party = PartyOf(call);
    if (!IsPartyLetter(party)) return;
    // Party B gets no work here beyond the view refresh at the end.
    if (party == kPartyA) {
        if (tRMTSession* session = GetSession()) session->HandOverCall(call);
        const bool incoming = call->IsIncomingCall();
        std::string number;
        // An incoming A clears the number cache and opens the tariff session. The number then
        // comes from that session, so it stays empty when there is no TarSession.
        if (incoming) {
            if (NumberCache) NumberCache->Clear();
            if (TarSession) {
                TarSession->OpenSession(call->GetCallChannel(), call->GetCallCallerNumber(), call->GetCallTime(),
                                        call->GetCallText22(), call->GetCallValue23(),
                                        req::GetHostSetting(req::kSettingSessionValue), call->GetCallValue0B(), 0);
                number = TarSession->GetCallerNumber();
            }
        } else {
            number = call->GetCallNumber();
            OpenAccountByNumber(number);
        }
        // A new number goes to the front of LocPhones: "111,222" plus "333" gives "333,111,222".
        // An incoming number is added only when the host setting is 1, and an empty or already
        // listed number is never added.
        if (!number.empty() && (!incoming || req::GetHostSetting(req::kSettingAddIncomingNumberA) == 1)) {
            std::vector<std::string> phones = SplitCommaText(LocPhones);
            bool known = false;
            for (const std::string& phone : phones) known = known || phone == number;
            if (!known) {
                phones.insert(phones.begin(), number);
                SetLocPhones(CommaText(phones));
            }
        }
    }
    UpdateView();
}

void tCustomMTF5::CallDetached(tRMTCall* call) {
    tRMTBlank::CallDetached(call);
    const char party = PartyOf(call);
    if (party == kPartyA) {
        FinishTariffA(TalkDuration, {}, false);
        // After an incoming A is detached without a connection, the account is reopened for the
        // first calling phone.
        if (GetConnection() == nullptr && call->IsIncomingCall()) OpenAccountByNumber(FirstItem(LocPhones));
    } else if (party == kPartyB) {
        FinishTariffB(TalkDuration, GetServiceList(), false);
    }
}

void tCustomMTF5::CallReleased(tRMTCall* call, int32_t cause) {
    tRMTBlank::CallReleased(call, cause);
    const char party = PartyOf(call);
    if (party == kPartyA) {
        FinishTariffA(TalkDuration, {}, false);
        // Unlike a detach, a release of A always reopens the account for the first calling phone.
        OpenAccountByNumber(FirstItem(LocPhones));
    } else if (party == kPartyB) {
        FinishTariffB(TalkDuration, GetServiceList(), false);
    }
}

// --- what the host reports about a call --------------------------------------------------

void tCustomMTF5::CallDataChanged(tRMTCall* call) {
    tRMTBlank::CallDataChanged(call);
    const char party = PartyOf(call);
    if (party == kPartyA) PassConnectionData(*call, TarServiceA.get());
    if (party == kPartyB) PassConnectionData(*call, TarServiceB.get());
}

void tCustomMTF5::CallStateChanged(tRMTCall* call) {
    tRMTBlank::CallStateChanged(call);
    const char party = PartyOf(call);
    if (!IsPartyLetter(party)) return;
    const bool down = call->GetCallState() == req::kCallLineDown;
    const int32_t cause = call->GetCallEndCause();

    // A line-down of B ends B's service: a running one is stopped with the cause, and one that was
    // only opened is finished with zero duration. A running A is stopped too. The drop rule is
    // checked for B whether or not the line went down.
    if (party == kPartyB) {
        PassConnectionData(*call, TarServiceB.get());
        if (down) {
            if (InState(TarServiceB.get(), tState::Running))
                StopTariffB(cause);
            else if (InState(TarServiceB.get(), tState::Opened))
                FinishTariffB(0, {}, true);
            if (InState(TarServiceA.get(), tState::Running)) StopTariffA(cause);
        }
        ApplyDropRule(*call, cause, req::kSettingDropSlmCallB);
        return;
    }

    PassConnectionData(*call, TarServiceA.get());
    if (down) {
        // When A goes down, B's running service is stopped before A's.
        if (InState(TarServiceB.get(), tState::Running)) StopTariffB(cause);
        if (InState(TarServiceA.get(), tState::Running))
            StopTariffA(cause);
        else if (InState(TarServiceA.get(), tState::Opened))
            FinishTariffA(0, {}, true);
    }
    // Only cause 11 or no cause goes on to archiving, readdressing and the drop rule.
    if (cause != kCause11 && cause != kCauseNone) return;
    // The order is archived only when the host setting is 1, a connection exists and some talk
    // time has run.
    if (req::GetHostSetting(req::kSettingArchiveOnCallAEnd) == 1 && GetConnection() != nullptr &&
        TalkDuration > 0) {
        Archive(false);
    } else {
        // Back to the first calling phone (none: the host is told so).
        const tDialAddress* first = GetDialAddresses(kPartyA).GetEntry(0);
        if (first != nullptr) {
            // The host is handed a copy of the first entry, not the list's own entry.
            tDialAddress entry = *first;
            call->SetCallDialAddress(&entry);
        } else {
            call->SetCallDialAddress(nullptr);
        }
        // A is released only after talk time has run while B is still up and A's minute cost is
        // positive; ReleaseCall stamps ConnTime on B's service.
        if (TalkDuration > 0) {
            tRMTCall* callB = GetCall(kPartyB);
            if (callB != nullptr && callB->GetCallState() == req::kCallLineUp && GetMinuteCostA() > 0)
                ReleaseCall(call, TarServiceB.get());
        }
    }
    if (!call->IsIncomingCall()) ApplyDropRule(*call, cause, req::kSettingDropSlmCallA);
}

bool tCustomMTF5::CallAnswered(tRMTCall* call) {
    // For a call of neither party the base's answer stands; for A or B it is replaced by the
    // result below.
    const bool answer = tRMTBlank::CallAnswered(call);
    const char party = PartyOf(call);
    if (!IsPartyLetter(party)) return answer;
    const TDateTime time = GetTariffTime();

    if (party == kPartyB) {
        AutoDialB = 0;
        // A service left from an earlier attempt is closed first.
        FinishTariffB(TalkDuration, GetServiceList(), true);
        // The answer fails when B's call has gone or its tariff cannot be started.
        if (GetCall(kPartyB) == nullptr || !StartTariffB()) return false;
        // Before any talk, only AttachTime is recorded, and the answer holds if CalcMaxDuration is
        // positive.
        if (TalkDuration <= 0) {
            AttachTime = time;
            return CalcMaxDuration() > 0;
        }
        // The talk runs already: the new service joins it at once.
        const std::string services = GetServiceList();
        // B is started at the tariff time and brought up to the current TalkDuration, for example
        // 30. A is then updated to the same 30 unless A is only opened.
        bool ok = TarServiceB->Start(call->GetCallChannel(), 0, time, GetTariffNumberB(), services, true) &&
                  TarServiceB->Update(TalkDuration, true, services, 0, false);
        if (ok && TarServiceA && TarServiceA->State != tState::Opened)
            ok = TarServiceA->Update(TalkDuration, true, {}, 0, true);
        return ok && CalcMaxDuration() > 0;
    }

    AutoDialA = 0;
    FinishTariffA(TalkDuration, {}, true);
    const std::string dialled = GetDialNumberA();
    // The account is reopened only when the dialled number differs from the host's number for A.
    if (dialled != GetHostNumberA()) OpenAccountByNumber(dialled);
    if (GetCall(kPartyA) == nullptr || !StartTariffA()) return false;
    // With no talk yet, A is answered without the maximum-duration check that B gets.
    if (TalkDuration <= 0) return true;
    bool ok = TarServiceA->Start(call->GetCallChannel(), 0, time, GetTariffNumberA(), {}, true) &&
              TarServiceA->Update(TalkDuration, true, {}, 0, false);
    if (ok && TarServiceB && TarServiceB->State != tState::Opened)
        ok = TarServiceB->Update(TalkDuration, true, GetServiceList(), 0, true);
    return ok && CalcMaxDuration() > 0;
}

void tCustomMTF5::CallNumberChanged(tRMTCall* call) {
    tRMTBlank::CallNumberChanged(call);
    if (PartyOf(call) != kPartyA) return;
    RefreshView();
    OpenAccountByNumber(call->GetCallNumber());
    UpdateView();
}

// --- the host's questions about the parties ----------------------------------------------

bool tCustomMTF5::CanAttachParty(char letter) {
    // A party may be attached only while nothing has been charged to it: its sum is zero, and any
    // service it has costs zero. A letter other than A or B is refused even when the base allows
    // it.
    if (!tRMTBlank::CanAttachParty(letter)) return false;
    if (letter == kPartyB) return SummB == 0 && (!TarServiceB || TarServiceB->Cost == 0);
    if (letter == kPartyA) return SummA == 0 && (!TarServiceA || TarServiceA->Cost == 0);
    return false;
}

bool tCustomMTF5::CanUseParty(char letter) {
    // For A and B the base is not asked: use is allowed only with a zero sum and no talk time.
    if (letter == kPartyB) return SummB == 0 && TalkDuration <= 0;
    if (letter == kPartyA) return SummA == 0 && TalkDuration <= 0;
    return tRMTBlank::CanUseParty(letter);
}

bool tCustomMTF5::IsReady() {
    if (!tRMTBlank::IsReady()) return false;
    tRMTCall* callA = GetCall(kPartyA);
    // Readiness needs both calls. B's service must exist and have left state None.
    if (callA == nullptr || GetCall(kPartyB) == nullptr) return false;
    const bool readyB = TarServiceB && TarServiceB->State != tState::None;
    // With a service for A, the two services must be in the same state unless no talk has run.
    // Without one, A must be incoming.
    if (TarServiceA) return readyB && (TarServiceA->State == TarServiceB->State || TalkDuration == 0);
    return callA->IsIncomingCall() && readyB;
}

}  // namespace vx
