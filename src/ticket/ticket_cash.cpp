// Money on the ticket: its balance, adding money to it, and closing it
// either here (the rest is taken from the ticket) or by the host's external
// operation (request 10).
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "blank/conversions.h"
#include "frame/host_channel.h"
#include "frame/records.h"
#include "order/order_dialogs.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "tariff/blank_tar_session.h"
#include "ticket/ticket_mtf.h"
#include "ticket/ticket_tar_session.h"

namespace vx {

namespace {

// The close request, host request 10, sent about no object.
namespace close_ticket {
inline constexpr int32_t kOneValue = 1;
inline constexpr std::string_view kOperationName = "CloseTicket";
}  // namespace close_ticket

// The question before the rest is taken from the ticket.
constexpr std::string_view kCloseBalance = "Остаток на талоне:"_cp;
constexpr std::string_view kCloseQuestion = "Закрыть талон?"_cp;
constexpr int32_t kCloseTimeoutSeconds = 10000;

// Raw value standing for "no balance".
constexpr tMoney kNoBalance = -1;

std::string NameOfId(const StringList* list, int32_t id) {
    if (list == nullptr) return {};
    const int at = list->IndexOfObject(id);
    return at >= 0 ? list->Get(at) : std::string();
}

// Currency units as money, rounded to the nearest (halves to even); none
// for a value money cannot hold.
std::optional<tMoney> UnitsToMoney(double units) {
    const double scaled = std::nearbyint(units * static_cast<double>(tar::kMoneyUnit));
    // 2^63 is exactly representable; every double below it fits int64.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(scaled) || scaled >= kLimit || scaled < -kLimit) return std::nullopt;
    return static_cast<tMoney>(scaled);
}

}  // namespace

tMoney tTicketMTF::GetTicketBalance() {
    if (GetSessionState() == tar::kAccountNone || !TarSession) return kNoBalance;
    std::array<uint8_t, sizeof(tSvcAccount)> record{};
    RecordView view(record.data(), sizeof(tSvcAccount));
    view.SetU32(offsetof(tSvcHeader, Size), sizeof(tSvcAccount));
    if (!TarSession->ReadAccount(record)) return kNoBalance;
    return DecodeAccountRecord(view).Balance;
}

bool tTicketMTF::ActivateTicketAccount() {
    // An account left open by a failed authorization may be another
    // ticket's: it is authorized again for this one before money moves.
    if (GetSessionState() != tar::kAccountActive || !HoldsTicketAccount()) Authorize(true);
    return GetSessionState() == tar::kAccountActive && HoldsTicketAccount();
}

bool tTicketMTF::AddMoney(tMoney suggested) {
    double amount = static_cast<double>(suggested) / static_cast<double>(tar::kMoneyUnit);
    const std::string currency = NameOfId(CurrencyList.get(), GetAccountCurrId());
    if (!OrderDialogs().ShowAddCash(amount, currency)) return false;
    const std::optional<tMoney> money = UnitsToMoney(amount);
    if (!money || !AddCashToTicket(*money)) return false;
    RequestSave();
    if (IsShown()) UpdateView();
    return true;
}

bool tTicketMTF::AddCashToTicket(tMoney amount) {
    bool ok = false;
    {
        // Nothing is drawn while the account changes; the window comes back
        // however this ends.
        struct tDetached {
            tTicketMTF& blank;
            tBlankWindow* window;
            ~tDetached() { blank.Window = window; }
        } detached{*this, Window};
        Window = nullptr;

        if (ActivateTicketAccount()) {
            tTicketBlankTarSession* session = TicketSession();
            ok = session != nullptr && session->AddCash(GetAccountCurrId(), amount);
            if (ok) {
                if (TariffCache) TariffCache->Clear();
                SetInfoText(RenderPanel());
                RefreshTariffs();
            } else if (session != nullptr) {
                LastError = session->GetLastErrorText();
            }
        }
    }
    if (!ok && IsShown()) ReportLastError();
    return ok;
}

bool tTicketMTF::CloseTicketLocally() {
    if (!ActivateTicketAccount()) return false;
    const tMoney balance = GetTicketBalance();
    if (balance < 0) return false;

    std::string question(kCloseBalance);
    question += MoneyToShownText(balance);
    question += " (";
    question += LowerCase(NameOfId(CurrencyList.get(), GetAccountCurrId()));
    question += ")\r\n";
    question += kCloseQuestion;
    if (OrderDialogs().ShowMessageDialog(question, tDialogKind::Warning, dlg::kOK | dlg::kCancel,
                                         dlg::kResultCancel, kCloseTimeoutSeconds) != dlg::kResultOK)
        return false;

    if (balance > 0) {
        tTicketBlankTarSession* session = TicketSession();
        if (session == nullptr || !session->AddCash(GetAccountCurrId(), -balance)) {
            if (session != nullptr) LastError = session->GetLastErrorText();
            if (IsShown()) ReportLastError();
            return false;
        }
    }
    return Archive(false);
}

bool tTicketMTF::CloseTicketExternal() {
    if (!ActivateTicketAccount()) return false;
    const tTicketBlankTarSession* session = TicketSession();
    if (session == nullptr) return false;

    namespace ct = close_ticket;
    OutRecord rec(sizeof(tReqCloseTicket));
    RecordView view = rec.View();
    view.SetCharArray(offsetof(tReqCloseTicket, Operation), sizeof(tReqCloseTicket::Operation), ct::kOperationName);
    view.SetI32(offsetof(tReqCloseTicket, Zero), 0);
    view.SetI32(offsetof(tReqCloseTicket, One), ct::kOneValue);
    view.SetI32(offsetof(tReqCloseTicket, BlockLength), static_cast<int32_t>(sizeof(tCloseTicketBlock)));
    view.SetI32(offsetof(tReqCloseTicket, BlockOffset), static_cast<int32_t>(offsetof(tReqCloseTicket, Block)));
    view.SetI32(offsetof(tReqCloseTicket, Block) + offsetof(tCloseTicketBlock, Size), static_cast<int32_t>(sizeof(tCloseTicketBlock)));
    view.SetI32(offsetof(tReqCloseTicket, Block) + offsetof(tCloseTicketBlock, Number), session->TicketNumber);
    view.SetDouble(offsetof(tReqCloseTicket, Block) + offsetof(tCloseTicketBlock, SaleDate), session->SaleDate);
    view.SetI32(offsetof(tReqCloseTicket, Block) + offsetof(tCloseTicketBlock, SalePlaceId), session->SalePlaceId);

    const bool archived = Archive(false);
    // The host's answer is not examined: the blank is archived already.
    if (archived) SendHostRequest(0, VX_REQ_CLOSE_TICKET, rec.Data());
    return archived;
}

}  // namespace vx
