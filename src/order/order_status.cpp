// The order's status operations: taking a blank into service, the checks
// before postponing, executing and duplicating it, and archiving, annulling,
// postponing, executing and duplicating it, with what each does to the
// calls, the tariff services and the history.
//
// Money: every operation that closes the order closes the parties' services
// through FinishTariffA/B, which take a service out of the blank before they
// close it; a service is therefore closed, and its cost added to the sums,
// once at most, whichever operation or host event comes first.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/host_objects.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/format.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"

namespace vx {

namespace {

using tState = tBlankTarService::tState;

// Account states of the tariff session.
constexpr int32_t kNoAccount = 0;
constexpr int32_t kAccountActive = 2;

// Authorize modes.
constexpr bool kActivate = true;
constexpr bool kView = false;

// A call that is up (carried over to a duplicate), and the flag of a call
// the session takes back.
constexpr uint8_t kCallUp = 2;
constexpr uint8_t kCallFlagSession = 1;

// Connection states: 0 idle, 1 talk running.
constexpr int32_t kConnectionIdle = 0;

// Modes of Duplicate: what becomes of the source blank.
constexpr int32_t kKeepSource = 0;
constexpr int32_t kArchiveSource = 1;
constexpr int32_t kAnnulSource = 2;

constexpr int32_t kFocusFirstField = 0;

// History lines.
constexpr std::string_view kHistTakenBy = "Взят оператором "_cp;
// Each line for taking or creating a blank is followed by the operator's id, written in decimal.
constexpr std::string_view kHistCreatedBy = "Создан оператором "_cp;
constexpr std::string_view kHistArchived = "Архивирован"_cp;
constexpr std::string_view kHistAnnulled = "Аннулирован"_cp;
constexpr std::string_view kHistPostponed = "Отложен"_cp;

// Refusals.
constexpr std::string_view kPostponeWithSum = "Нельзя ставить в очередь бланки с суммой!"_cp;
constexpr std::string_view kPostponeWithTalk = "Нельзя ставить в очередь бланки с разговором!"_cp;
constexpr std::string_view kNotAuthorized = "Бланк не авторизован!"_cp;
constexpr std::string_view kNoPlaceCode = "Не введен код населенного пункта!"_cp;
constexpr std::string_view kNoDestPhone = "Не введен телефон вызываемого абонента!"_cp;
constexpr std::string_view kNoLocPhone = "Не введен телефон местного абонента!"_cp;
constexpr std::string_view kNoTariffFor = "Номер \"%s\". Не настроены параметры тарификации!"_cp;
constexpr std::string_view kNoMoneyForTalk = "Недостаточно денег для разговора."_cp;
constexpr std::string_view kAnnulWithTalk = "Нельзя аннулировать бланки с разговором!"_cp;
constexpr std::string_view kAnnulWithSum = "Нельзя аннулировать бланки с суммой!"_cp;
constexpr std::string_view kAnnulWithoutNotes = "Нельзя аннулировать бланки без отметок!"_cp;
constexpr std::string_view kCannotDuplicate = "Не удается создать дубль бланка!"_cp;

// Gives the first item of a comma list, or an empty string when the list has none. Callers use it
// on the order's local phones to pick the number that opens an account.
std::string FirstItem(std::string_view commaText) {
    std::vector<std::string> items = SplitCommaText(commaText);
    return items.empty() ? std::string() : std::move(items.front());
}

// A null service counts as not opened.
bool IsOpened(const tBlankTarService* s) { return s != nullptr && s->State == tState::Opened; }

// A change of a session, begun and ended in pairs: whatever interrupts the
// work between them, a change that was begun is ended (once).
class tSessionChange {
public:
    // Holds a session pointer that may be null. In that case Begin and End do nothing.
    explicit tSessionChange(tRMTSession* session) : session_(session) {}
    // Ends a change that is still open when the guard goes out of scope. Any exception from
    // SessionEnd is swallowed here, because a destructor that throws during unwinding would
    // terminate the program.
    ~tSessionChange() {
        try {
            End();
        } catch (...) {
        }
    }
    tSessionChange(const tSessionChange&) = delete;
    tSessionChange& operator=(const tSessionChange&) = delete;

    // Does nothing without a session or while a change is already open. A second Begin therefore
    // never calls SessionBegin twice.
    void Begin() {
        if (session_ == nullptr || open_) return;
        open_ = true;
        session_->SessionBegin();
    }
    // Calls SessionEnd only for a change that is open. A change can be ended early, as Duplicate
    // does before closing the source, and the destructor's later End then does nothing.
    void End() {
        if (!open_) return;
        open_ = false;
        session_->SessionEnd();
    }

private:
    tRMTSession* session_;
    // Is true only between a Begin that reached the session and the matching End.
    bool open_ = false;
};

// What closing the blank changes before the host is told; put back when
// the host refuses, so that a refused operation leaves the blank as it was.
struct tCloseSnapshot {
    // Copies every field that CloseAs or DoPostpone can change before the host is told, including
    // a copy of the whole history.
    explicit tCloseSnapshot(tCustomMTF5& blank)
        : Status(blank.Status),
          ExecTime(blank.ExecTime),
          LastOperator(blank.LastOperator),
          CloseTime(blank.CloseTime),
          AccountBound(blank.AccountBound),
          History(blank.History()) {}
    // Assigns the fields directly rather than through the setters that CloseAs and DoPostpone used
    // to change them.
    void Restore(tCustomMTF5& blank) const {
        blank.Status = Status;
        blank.ExecTime = ExecTime;
        blank.LastOperator = LastOperator;
        blank.CloseTime = CloseTime;
        blank.AccountBound = AccountBound;
        blank.History() = History;
    }

    int32_t Status;
    TDateTime ExecTime;
    int32_t LastOperator;
    TDateTime CloseTime;
    uint8_t AccountBound;
    tBlankHistory History;
};

// Stamps the closing of the blank (execution time, status, history line)
// and tells the host by `inform`; undone when the host refuses.
bool CloseAs(tCustomMTF5& blank, int32_t status, std::string_view historyLine,
             const std::function<bool()>& inform) {
    // Taken before any change, so that Restore puts back the blank as it was.
    const tCloseSnapshot before(blank);
    // The execution time is the beginning of the talk when one began, and the current time
    // otherwise.
    blank.SetExecTime(blank.TalkBegin > 0 ? blank.TalkBegin : Now());
    blank.SetStatus(status);
    blank.AddHistory(historyLine);
    // inform runs the base class operation. Only its answer decides whether the stamped status,
    // time and history stay.
    const bool accepted = inform();
    if (!accepted) before.Restore(blank);
    return accepted;
}

}  // namespace

// --- taking the blank ---------------------------------------------------------------------

void tCustomMTF5::AfterCreate(bool loaded) {
    // Without a host handle the blank records nothing and stays in its current status.
    if (HostHandle == 0) return;
    const std::string operatorId = IntToStr(GetCurrentOperator());
    if (loaded) {
        // An order taken from the queue: its caller comes back with it.
        if (tRMTCall* callA = GetCall(kPartyA)) {
            if (tRMTSession* session = GetSession()) session->AttachCall(callA, kPartyA);
        } else if (const std::string first = FirstItem(LocPhones); !first.empty()) {
            OpenAccountByNumber(first);
        }
        AddHistory(std::string(kHistTakenBy) + operatorId);
        // With still no account, a view-only authorization is tried. If it fails, its error goes
        // to the info panel and is reported.
        if (GetSessionState() == kNoAccount && !Authorize(kView)) {
            SetInfoText(LastError);
            ReportLastError();
        }
    } else {
        AddHistory(std::string(kHistCreatedBy) + operatorId);
    }
    SetStatus(kStatusInService);
    RefillDirectoryLists();
    if (GetSessionState() != kNoAccount) SetInfoText(RenderPanel());
}

// --- checks -----------------------------------------------------------------------------------

bool tCustomMTF5::CanPostpone() {
    // Refuses a blank with any cost or any talk time, compared exactly. LastError then holds the
    // refusal.
    if (GetTotalCost() != 0) {
        LastError = kPostponeWithSum;
        return false;
    }
    if (TalkDuration != 0) {
        LastError = kPostponeWithTalk;
        return false;
    }
    return true;
}

bool tCustomMTF5::CanExecute() {
    // While the window fills its controls the check is silent: whatever the
    // steps leave in the last-error text, it is put back as it was.
    const bool silent = IsWindowUpdating();
    const std::string kept = LastError;
    auto answer = [&](bool ok, std::string_view message) {
        if (silent)
            LastError = kept;
        else if (!message.empty())
            LastError = message;
        return ok;
    };

    // An empty message leaves LastError as the base check left it.
    if (!tRMTBlank::CanExecute()) return answer(false, {});
    if (GetSessionState() == kNoAccount)
        return answer(false, LastError.empty() ? std::string(kNotAuthorized) : LastError);
    // With no destination phones, PlaceLookup runs before the place code is checked, so it may
    // still fill the code.
    if (Trim(DestPhones).empty()) PlaceLookup();
    if (DestCode.empty() && Trim(DestPhones).empty()) return answer(false, kNoPlaceCode);
    if (!HasDialAddressB()) return answer(false, kNoDestPhone);
    tRMTCall* callA = GetCall(kPartyA);
    if (LocPhones.empty() && callA == nullptr) return answer(false, kNoLocPhone);

    const std::string numberB = GetDialNumberB();
    const std::string numberA = GetDialNumberA();
    // Costs are checked only when both dial numbers are known, and a negative estimate means no
    // tariff for that number. Party A's estimate counts only when A has no call yet.
    if (!numberB.empty() && !numberA.empty()) {
        tMoney costB = 0, costAB = 0;
        EstimateCosts(GetOrderedDuration(), costB, costAB);
        if (costB < 0) return answer(false, Format(kNoTariffFor, {numberB}));
        if (callA == nullptr && costAB < 0) return answer(false, Format(kNoTariffFor, {numberA}));
    }
    // Each party without a call must be usable. This refusal sets no message of its own.
    if ((callA == nullptr && !CanUseParty(kPartyA)) || (GetCall(kPartyB) == nullptr && !CanUseParty(kPartyB)))
        return answer(false, {});
    return answer(true, {});
}

// Needs an account. A blank with no connection at all may be duplicated, since only a running talk
// prevents it.
bool tCustomMTF5::CanDuplicate() {
    if (GetSessionState() == kNoAccount) return false;
    tRMTConn* conn = GetConnection();
    return conn == nullptr || conn->GetConnectionState() != req::kConnectionTalkRunning;
}

// message starts as the last error, so a blank that passes returns that text unchanged.
bool tCustomMTF5::CheckAnnul(std::string& message) {
    message = LastError;
    RefreshTariffs();
    if (TalkDuration > 0) {
        message = kAnnulWithTalk;
        return false;
    }
    double cost = GetTotalCost();
    // Party B never priced: what its services would cost.
    if (cost == 0 && (!TarServiceB || IsOpened(TarServiceB.get()))) {
        // Without an account after the view authorization, the cost stays 0 and message holds the
        // authorization's error.
        if (GetSessionState() == kNoAccount) Authorize(kView);
        message = LastError;
        if (GetSessionState() != kNoAccount) {
            cost = static_cast<double>(
                CachedCost(TalkDuration, GetTariffNumberB(), GetTariffTime(), -1, GetServiceList(), false, nullptr));
            message = LastError;
        }
    }
    if (cost > 0) {
        message = kAnnulWithSum;
        return false;
    }
    StringList notes;
    // Notes are demanded only when the catalogue offers some. When it offers none, an order
    // without notes can be annulled.
    if (SLNotes.empty() && ListCatalogueNotes(notes) > 0) {
        message = kAnnulWithoutNotes;
        return false;
    }
    return true;
}

// --- closing the order ------------------------------------------------------------------------

void tCustomMTF5::DetachSessionCallA() {
    tRMTCall* callA = GetCall(kPartyA);
    // Only a call carrying the session flag is handed back to the session. Any other call stays
    // with the blank.
    if (callA == nullptr || callA->GetCallFlag() != kCallFlagSession) return;
    if (tRMTSession* session = GetSession()) session->HandOverCall(callA);
}

bool tCustomMTF5::Archive(bool fromDuplicate) {
    LastError.clear();
    bool released = false;
    // A connection is released only when no talk is running on it. released then decides whether
    // the calls are released too.
    if (tRMTConn* conn = GetConnection(); conn != nullptr && conn->GetConnectionState() != req::kConnectionTalkRunning) {
        conn->ReleaseConnection();
        released = true;
    }
    // Inside Duplicate, call A is not released here, because a call of A that was up has already
    // been handed over before the source is closed.
    if (released && !fromDuplicate)
        if (tRMTCall* callA = GetCall(kPartyA)) ReleaseCall(callA, TarServiceA.get());
    FinishTariffA(TalkDuration, {}, false);
    DetachSessionCallA();
    // When TariffFinalB fails the archive stops. A's service is already finished, but B's service
    // and call stay as they were.
    if (!TariffFinalB()) return false;
    if (released)
        if (tRMTCall* callB = GetCall(kPartyB)) ReleaseCall(callB, TarServiceB.get());
    FinishTariffB(TalkDuration, GetServiceList(), false);
    // The full sum is the total cost rounded half away from zero, so 12.5 becomes 13.
    SetFullSumm(std::llround(GetTotalCost()));
    return DoArchive(fromDuplicate);
}

bool tCustomMTF5::Annul(bool fromDuplicate) {
    LastError.clear();
    bool hadConnection = false;
    if (tRMTConn* conn = GetConnection()) {
        hadConnection = true;
        // Unlike Archive, this releases any connection that is not idle, even one with a talk
        // running.
        if (conn->GetConnectionState() != kConnectionIdle) conn->ReleaseConnection();
    }
    const bool wasShown = IsShown();
    // The window is released before the checks. It is shown again after a failed check only if it
    // was shown before, and always when the host refuses the annulment.
    ReleaseWindow();
    DetachSessionCallA();

    bool answer = false;
    bool showAgain = false;
    std::string message;
    if (CheckAnnul(message)) {
        if (hadConnection && !fromDuplicate)
            if (tRMTCall* callA = GetCall(kPartyA)) ReleaseCall(callA, TarServiceA.get());
        FinishTariffA(TalkDuration, {}, false);
        const tMoney summBBefore = SummB;
        const tMoney fullSummBefore = FullSumm;
        // When services are only priced, TariffFinalB is not asked, and B's service is finished
        // directly.
        const bool servicesOnly = TariffServicesOnly();
        if (servicesOnly || TariffFinalB()) {
            if (hadConnection)
                if (tRMTCall* callB = GetCall(kPartyB)) ReleaseCall(callB, TarServiceB.get());
            FinishTariffB(TalkDuration, GetServiceList(), false);
            SetFullSumm(std::llround(GetTotalCost()));
            answer = DoAnnul(fromDuplicate);
            // The services were only priced, not charged through a service:
            // an annulment the host refused keeps no sum for them, or a
            // later archive would count them a second time.
            if (!answer && servicesOnly) {
                SummB = summBBefore;
                FullSumm = fullSummBefore;
            }
        }
        showAgain = !answer;
    } else {
        LastError = message;
        showAgain = wasShown;
    }
    if (showAgain) {
        ShowInWindow(kFocusFirstField);
        ReportLastError();
    }
    return answer;
}

bool tCustomMTF5::Postpone() {
    LastError.clear();
    DetachSessionCallA();
    RefreshTariffs();
    // Uses the rounded cost, unlike CanPostpone: 0.4 rounds to 0 and lets the order wait, while
    // 0.5 rounds to 1 and refuses it.
    if (std::llround(GetTotalCost()) != 0) {
        if (IsShown()) ShowText(kPostponeWithSum);
        return false;
    }
    // Each call is released only while a connection exists. Both services are finished either way.
    if (tRMTCall* callA = GetCall(kPartyA); callA != nullptr && GetConnection() != nullptr)
        ReleaseCall(callA, TarServiceA.get());
    FinishTariffA(TalkDuration, {}, false);
    if (tRMTCall* callB = GetCall(kPartyB); callB != nullptr && GetConnection() != nullptr)
        ReleaseCall(callB, TarServiceB.get());
    FinishTariffB(TalkDuration, GetServiceList(), false);
    return DoPostpone();
}

bool tCustomMTF5::DoArchive(bool flag) {
    // flag is passed unchanged to the base operation.
    return CloseAs(*this, kStatusArchived, kHistArchived, [&] { return tRMTBlank::Archive(flag); });
}

bool tCustomMTF5::DoAnnul(bool flag) {
    return CloseAs(*this, kStatusAnnulled, kHistAnnulled, [&] { return tRMTBlank::Annul(flag); });
}

// Unlike CloseAs, this stamps no execution time. It binds the blank to its account when there is
// one, and the snapshot undoes that binding if the host refuses.
bool tCustomMTF5::DoPostpone() {
    const tCloseSnapshot before(*this);
    if (GetSessionState() != kNoAccount) SetAccountBound(true);
    SetStatus(kStatusPostponed);
    AddHistory(kHistPostponed);
    const bool accepted = tRMTBlank::Postpone();
    if (!accepted) before.Restore(*this);
    return accepted;
}

// --- executing ----------------------------------------------------------------------------------

bool tCustomMTF5::Execute() {
    LastError.clear();
    bool answer = false;
    // Activation is tried only when the account is not already active. On failure the error is
    // always reported, but it goes to the info panel only when there is no account at all.
    if (GetSessionState() != kAccountActive && !Authorize(kActivate)) {
        if (GetSessionState() == kNoAccount) SetInfoText(LastError);
        ReportLastError();
    }
    if (GetSessionState() != kAccountActive) return answer;

    // A blank that already has a connection skips CanExecute.
    if (GetConnection() != nullptr || CanExecute()) {
        LastError.clear();
        bool proceed = false;
        // A positive maximal duration lets the order go on.
        if (CalcMaxDuration() > 0) {
            proceed = true;
        } else if (GetServiceError() != 0) {
            // A service error takes the session's text only when no other error was set.
            if (LastError.empty() && TarSession) LastError = TarSession->GetLastErrorText();
        } else if (GetCall(kPartyA) != nullptr) {
            // With a call of A already present, no allowed duration refuses the execution.
            LastError = kNoMoneyForTalk;
        } else {
            // Nobody to call back yet: the operator is told, the order goes on.
            if (LastError.empty()) LastError = kNoMoneyForTalk;
            ReportLastError();
            proceed = true;
        }
        if (proceed) {
            // Before a first execution, with no connection yet, the place is looked up and the new
            // phone lists are cleared.
            if (GetConnection() == nullptr) {
                PlaceLookup();
                NewLocPhones.clear();
                NewDestPhones.clear();
            }
            answer = tRMTBlank::Execute();
        }
    } else {
        ReportLastError();
    }
    // With still no connection at the end, the error is reported and the account falls back to
    // view mode.
    if (GetConnection() == nullptr) {
        ReportLastError();
        Authorize(kView);
    }
    return answer;
}

// --- duplicating --------------------------------------------------------------------------------

tRMTBlank* tCustomMTF5::Duplicate(int32_t mode) {
    const bool wasShown = IsShown();
    ReleaseWindow();
    tRMTSession* session = GetSession();
    // The guard ends the source's change on every exit, including an exception, unless it was
    // already ended.
    tSessionChange sourceChange(session);
    sourceChange.Begin();

    tRMTBlank* copy = nullptr;
    bool closed = false;
    // Any other mode makes no copy, and Duplicate returns null.
    bool go = mode == kKeepSource || mode == kArchiveSource || mode == kAnnulSource;
    if (go && mode == kAnnulSource) {
        std::string message;
        if (!CheckAnnul(message)) {
            LastError = message;
            ReportLastError();
            go = false;
        }
    }
    if (go) {
        copy = tRMTBlank::Duplicate(mode);
        if (copy == nullptr) {
            LastError = kCannotDuplicate;
            ReportLastError();
        } else {
            auto* order = dynamic_cast<tCustomMTF5*>(copy);
            // A copy of another class is not reset.
            if (order != nullptr) order->ResetForCopy();

            // A caller on the line goes over to the copy.
            tRMTCall* carried = nullptr;
            // Only a call of A that is up moves to the copy. The source session hands it over
            // here, and the copy's session attaches it below.
            if (tRMTCall* callA = GetCall(kPartyA); callA != nullptr && callA->GetCallState() == kCallUp) {
                carried = callA;
                if (session != nullptr) session->HandOverCall(callA);
            }

            if (mode == kKeepSource) {
                // A kept source with no cost goes back from an active account to view mode.
                if (GetTotalCost() <= 0) {
                    if (GetSessionState() == kAccountActive) Authorize(kView);
                    UpdateView();
                }
            } else {
                // The source change ends before Archive or Annul runs, so the source is closed
                // outside it. The change begins again if closing fails.
                sourceChange.End();
                closed = mode == kArchiveSource ? Archive(true) : Annul(true);
                if (!closed) sourceChange.Begin();
            }

            tRMTSession* copySession = copy->GetSession();
            tSessionChange copyChange(copySession);
            copyChange.Begin();
            // The session hears of the duplication only when the source stayed open with a
            // connection.
            if (!closed && GetConnection() != nullptr && session != nullptr) session->SessionDuplicated();
            if (carried != nullptr) {
                if (copySession != nullptr) copySession->AttachCall(carried, kPartyA);
            } else if (order != nullptr) {
                if (const std::string first = FirstItem(order->LocPhones); !first.empty())
                    order->OpenAccountByNumber(first);
            }
            copy->ShowInWindow(kFocusFirstField);
            copyChange.End();
        }
    }

    if (!closed) {
        // An open source is shown again only when it was shown before and no copy was made.
        if (wasShown && copy == nullptr) ShowInWindow(kFocusFirstField);
        sourceChange.End();
    }
    return copy;
}

void tCustomMTF5::ResetForCopy() {
    // An ordered time in the past moves to now, while a later one stays. The notes, talk numbers,
    // talk times, sums and account binding are cleared, but the ordered services are kept.
    if (GetOrderedTime() < Now()) SetOrderedTime(Now());
    SLNotes.clear();
    TalkNumberA.clear();
    TalkNumberB.clear();
    TalkBegin = 0;
    TalkEnd = 0;
    TalkDuration = 0;
    FullSumm = 0;
    SummA = 0;
    SummB = 0;
    AccountBound = 0;
}

}  // namespace vx
