// Tariffication of the order: the tariff services of party A and party B
// (opened, started, updated, stopped and closed), the cost and maximal
// duration the blank reports to the host and the window, and the estimates
// made before any service runs.
//
// A party's service is closed in one place only, CloseTariffService: it
// takes the service out of the blank before the close request is sent, then
// adds the cost of the close to the party's sum. A service can therefore be
// closed, and its cost counted, once at most; closing a party that has no
// service does nothing.
#include <algorithm>
#include <cmath>
#include <string>

#include "blank/conversions.h"
#include "frame/host_objects.h"
#include "log/plugin_log.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"


namespace vx {

namespace {

using tState = tBlankTarService::tState;

// Added to the party's close code when a finish closes a service left over
// (a call answered again, a call down before its service started).
constexpr int32_t kAddedCloseCode = 501;

// Warnings left in the last-error text: no allowed duration when party A's
// service opens; a negative one when party B is priced finally.
constexpr std::string_view kNoMoneyForTalk = "Недостаточно денег для разговора!"_cp;
constexpr std::string_view kNoMoneyForServices = "Недостаточно денег для оплаты услуг!"_cp;

// The log lines of a charge closed because its blank was freed: the blank
// (its host handle), the party and the cost the close answered. Without a
// host (at shutdown the callback is gone before the blanks are freed) the
// close cannot be delivered; the cost is then the last one the service
// reported.
constexpr std::string_view kChargeClosedAtRelease =
    "Бланк %d освобожден с открытым списанием стороны %s: списание закрыто, стоимость %s "
    "не вошла в сохраненный текст"_cp;
constexpr std::string_view kChargeNotClosedAtRelease =
    "Бланк %d освобожден с открытым списанием стороны %s: закрыть списание не удалось, "
    "последняя стоимость %s не вошла в сохраненный текст"_cp;

bool IsOpened(const tBlankTarService* s) { return s != nullptr && s->State == tState::Opened; }
bool IsActive(const tBlankTarService* s) { return s != nullptr && s->IsActive(); }

bool HasParty(const std::string& parties, char letter) { return parties.find(letter) != std::string::npos; }

}  // namespace

// --- creating and starting the services ------------------------------------------------

std::unique_ptr<tBlankTarService> tCustomMTF5::CreateTariffService(std::string_view dialled,
                                                                   std::string_view tariffNumber,
                                                                   bool isPartyA, int32_t channel,
                                                                   std::string_view services) {
    auto service = std::make_unique<tBlankTarService>(
        *this, isPartyA ? tar::kPartyModeA : tar::kPartyModeB, TariffKind, Now(), tariffNumber, dialled,
        services, channel);
    if (service->State != tState::None) return service;
    LastError = TarSession ? TarSession->GetLastErrorText() : std::string();
    return nullptr;
}

bool tCustomMTF5::StartTariffA() {
    tRMTCall* call = GetCall(kPartyA);
    if (call == nullptr) return false;
    // A service left open is closed and counted before it is replaced.
    if (TarServiceA) FinishTariffA(TalkDuration, {}, false);
    const std::string number = call->GetCallNumber();
    TarServiceA = CreateTariffService(number, GetTariffNumberA(), true, call->GetCallChannel(), {});
    CloseCodeA = 0;
    if (TarServiceA) {
        call->SetCallValue18(0);
        TalkNumberA = number;
        if (CalcMaxDuration() <= 0) LastError = kNoMoneyForTalk;
    }
    ReportLastError();
    return TarServiceA != nullptr;
}

bool tCustomMTF5::StartTariffB() {
    const std::string services = GetServiceList();
    tRMTCall* call = GetCall(kPartyB);
    if (call == nullptr) return false;
    if (TarServiceB) FinishTariffB(TalkDuration, services, false);
    TarServiceB = CreateTariffService(call->GetCallNumber(), GetTariffNumberB(), false,
                                      call->GetCallChannel(), services);
    CloseCodeB = 0;
    if (TarServiceB) {
        call->SetCallValue18(0);
        TalkNumberB = GetDialNumberB();
    }
    ReportLastError();
    return TarServiceB != nullptr;
}

// --- stopping and closing them ----------------------------------------------------------------

tCustomMTF5::tClosedCharge tCustomMTF5::CloseTariffService(std::unique_ptr<tBlankTarService>& slot,
                                                            tMoney& summ, int32_t elapsed, int32_t closeCode,
                                                            std::string_view text) {
    // Out of the blank first: whatever the close does, the service is not
    // closed again.
    std::unique_ptr<tBlankTarService> service = std::move(slot);
    if (!service) return {};
    tClosedCharge closed;
    closed.Closed = true;
    closed.Delivered = service->Close(elapsed, closeCode, text, 0);
    closed.Cost = service->Cost;
    summ = MoneySum(summ, service->Cost);
    service.reset();
    LastError = TarSession ? TarSession->GetLastErrorText() : std::string();
    return closed;
}

void tCustomMTF5::StopTariff(std::unique_ptr<tBlankTarService>& slot, tMoney& summ, int32_t& closeCodeField,
                             int32_t closeCode, std::string_view services) {
    if (!slot) return;
    if (slot->IsActive()) {
        closeCodeField = closeCode;
        slot->Update(TalkDuration, false, services, 0, false);
        LastError = TarSession ? TarSession->GetLastErrorText() : std::string();
    } else if (slot->State == tState::Opened) {
        // Never started: closed at once. The host charges nothing for it, but
        // whatever it answers is counted like any close.
        CloseTariffService(slot, summ, 0, closeCode, {});
    }
}

void tCustomMTF5::StopTariffA(int32_t closeCode) { StopTariff(TarServiceA, SummA, CloseCodeA, closeCode, {}); }

void tCustomMTF5::StopTariffB(int32_t closeCode) {
    if (!TarServiceB) return;
    StopTariff(TarServiceB, SummB, CloseCodeB, closeCode, GetServiceList());
}

tCustomMTF5::tClosedCharge tCustomMTF5::FinishTariff(char party, int32_t elapsed, std::string_view text,
                                                      bool addFlag) {
    const bool a = party == kPartyA;
    std::unique_ptr<tBlankTarService>& slot = a ? TarServiceA : TarServiceB;
    if (!slot) return {};
    if (IsOpened(slot.get())) {
        // Never started: no talk and no services to close with.
        text = {};
        elapsed = 0;
    }
    // The close code is the call's end cause as the host gave it: the sum
    // wraps in 32 bits rather than overflow.
    const int32_t closeCode = static_cast<int32_t>(static_cast<uint32_t>(a ? CloseCodeA : CloseCodeB) +
                                                   static_cast<uint32_t>(addFlag ? kAddedCloseCode : 0));
    return CloseTariffService(slot, a ? SummA : SummB, elapsed, closeCode, text);
}

void tCustomMTF5::FinishTariffA(int32_t elapsed, std::string_view text, bool addFlag) {
    FinishTariff(kPartyA, elapsed, text, addFlag);
}

void tCustomMTF5::FinishTariffB(int32_t elapsed, std::string_view text, bool addFlag) {
    FinishTariff(kPartyB, elapsed, text, addFlag);
}

void tCustomMTF5::CloseChargeAtRelease(char party) noexcept {
    try {
        if (!(party == kPartyA ? TarServiceA : TarServiceB)) return;
        const tClosedCharge closed =
            FinishTariff(party, TalkDuration, party == kPartyA ? std::string() : GetServiceList(), false);
        // The host took the order's text before freeing the blank: this cost
        // is not in its stored sums, and the log is where it can be found.
        WriteLog(Format(closed.Delivered ? kChargeClosedAtRelease : kChargeNotClosedAtRelease,
                        {int64_t(HostHandle), std::string(1, party), MoneyToShownText(closed.Cost)}));
    } catch (...) {
    }
}

void tCustomMTF5::RefreshTariffs() {
    if (IsActive(TarServiceB.get())) TarServiceB->Update(TalkDuration, false, GetServiceList(), 0, true);
    if (IsActive(TarServiceA.get())) TarServiceA->Update(TalkDuration, false, {}, 0, true);
}

// --- final pricing --------------------------------------------------------------------------

bool tCustomMTF5::TariffFinalB() {
    const std::string services = GetServiceList();
    if (IsActive(TarServiceB.get()) && TarServiceB->LastText == services) return true;

    bool answer = false;
    if (GetSessionState() != 2) Authorize(true);
    if (GetSessionState() == 2) {
        bool created = TarServiceB != nullptr;
        if (!created) {
            tRMTCall* call = GetCall(kPartyB);
            TarServiceB = CreateTariffService(call != nullptr ? call->GetCallNumber() : std::string(),
                                              GetTariffNumberB(), false, GetChannelB(), services);
            CloseCodeB = 0;
            created = TarServiceB != nullptr;
        }
        if (created) {
            bool ok = false;
            if (IsOpened(TarServiceB.get()) &&
                TarServiceB->Start(GetChannelB(), 0, Now(), GetTariffNumberB(), services, true))
                ok = TarServiceB->Update(TalkDuration, true, services, 0, true);
            if (!ok && IsActive(TarServiceB.get()))
                ok = TarServiceB->Update(TalkDuration, true, services, 0, true);
            if (ok) {
                LastError.clear();
                answer = TarServiceB->AllowedDuration >= 0;
                if (!answer) LastError = kNoMoneyForServices;
            } else {
                LastError = TarSession ? TarSession->GetLastErrorText() : std::string();
            }
        }
    }
    if (IsShown()) ReportLastError();
    return answer;
}

bool tCustomMTF5::TariffServicesOnly() {
    const std::string services = GetServiceList();
    if (TarServiceB) return false;
    if (services.empty()) return true;

    bool answer = false;
    if (GetSessionState() == 0) Authorize(false);
    if (GetSessionState() != 0 && TarSession) {
        const tMoney cost = TarSession->QueryServiceCost(TariffKind, services, Now(), GetTariffNumberB(), -1, 0);
        if (cost >= 0) {
            SummB = MoneySum(SummB, cost);
            answer = true;
        } else {
            LastError = TarSession->GetLastErrorText();
        }
    }
    if (IsShown()) ReportLastError();
    return answer;
}

// --- cost ---------------------------------------------------------------------------------------

double tCustomMTF5::GetTotalCost() {
    tMoney total = MoneySum(SummA, SummB);
    if (IsActive(TarServiceB.get())) total = MoneySum(total, TarServiceB->Cost);
    if (IsActive(TarServiceA.get())) total = MoneySum(total, TarServiceA->Cost);
    return static_cast<double>(total);
}

void tCustomMTF5::EstimateCosts(int32_t duration, tMoney& costB, tMoney& costAB) {
    costB = tar::kNoPrice;
    costAB = tar::kNoPrice;
    if (GetSessionState() == 0) return;
    const std::string numberB = GetTariffNumberB();
    const std::string services = GetServiceList();
    if (!numberB.empty() || !services.empty())
        costB = CachedCost(duration, numberB, GetTariffTime(), GetChannelB(), services, false, nullptr);
    if (costB >= 0 && !GetDialNumberA().empty()) {
        const tMoney costA =
            CachedCost(duration, GetTariffNumberA(), GetTariffTime(), GetChannelA(), {}, true, nullptr);
        costAB = costA >= 0 ? MoneySum(costB, costA) : costA;
    }
}

tMoney tCustomMTF5::GetDisplayCost(int32_t duration) {
    tMoney cost = std::llround(GetTotalCost());
    if (cost > 0) return cost;
    if (TarServiceB && !IsOpened(TarServiceB.get())) return cost;
    tMoney costB = 0, costAB = 0;
    EstimateCosts(duration, costB, costAB);
    cost = costB;
    if (costAB > 0) {
        // Both parties are paid for unless party A called in.
        tRMTCall* callA = GetCall(kPartyA);
        if (callA == nullptr || !callA->IsIncomingCall()) cost = costAB;
    }
    return std::max<tMoney>(cost, 0);
}

tMoney tCustomMTF5::GetMinuteCostA() {
    constexpr int32_t kMinute = 60;
    return CachedCost(kMinute, GetHostNumberA(), Now(), GetChannelA(), {}, true, nullptr);
}

// --- duration -----------------------------------------------------------------------------------

int32_t tCustomMTF5::CalcMaxDuration(int32_t* errorCode) {
    if (errorCode != nullptr) *errorCode = 0;
    const std::string parties = GetParties();
    std::string numberB, numberA;
    int32_t channelB = -1, channelA = -1;
    if (HasParty(parties, kPartyB)) {
        numberB = GetTariffNumberB();
        channelB = GetChannelB();
    }
    if (HasParty(parties, kPartyA)) {
        tRMTCall* callA = GetCall(kPartyA);
        if (callA == nullptr || !callA->IsIncomingCall()) {
            numberA = GetTariffNumberA();
            channelA = GetChannelA();
        }
    }
    std::string services = GetServiceList();
    int32_t limit = -1;

    // A running service already knows how long its party may talk.
    if (IsActive(TarServiceB.get())) {
        numberB.clear();
        channelB = -1;
        services.clear();
        limit = TarServiceB->AllowedDuration;
    }
    if (IsActive(TarServiceA.get())) {
        numberA.clear();
        channelA = -1;
    }
    if (numberB.empty() && numberA.empty() && services.empty()) return limit;

    int32_t error = 0;
    int32_t answer = CachedMaxDuration(numberB, channelB, GetTariffTime(), services, numberA, channelA, &error);
    if (limit >= 0 && answer > limit) answer = limit;
    if (errorCode != nullptr) *errorCode = error;
    return answer;
}

int32_t tCustomMTF5::CalcMaxDurationFull() {
    std::string numberA;
    int32_t channelA = -1;
    tRMTCall* callA = GetCall(kPartyA);
    if (callA == nullptr || !callA->IsIncomingCall()) {
        numberA = GetTariffNumberA();
        channelA = GetChannelA();
    }
    return CachedMaxDuration(GetTariffNumberB(), GetChannelB(), GetTariffTime(), GetServiceList(), numberA,
                             channelA, nullptr);
}

int32_t tCustomMTF5::GetMaxDuration() {
    const int32_t max = CalcMaxDuration();
    const int32_t ordered = GetOrderedDuration();
    return ordered > 0 && ordered < max ? ordered : max;
}

void tCustomMTF5::SetOrderedDuration(int32_t seconds) {
    if (TariffCache) TariffCache->Clear();
    const int32_t max = CalcMaxDuration();
    int32_t value = seconds;
    // Shorter than the talk already made: the ordered duration stays.
    const int32_t current = GetOrderedDuration();
    if (seconds > 0 && seconds < TalkDuration && current >= 0) value = current;
    if (max > 0 && max < value) value = max;
    tRMTBlank::SetOrderedDuration(value);
}

}  // namespace vx
