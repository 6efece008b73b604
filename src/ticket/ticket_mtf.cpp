// The ticket blank: construction, its class reference, the ticket identity
// and the operator's "Инфо" step that authorizes a typed ticket.
#include "ticket/ticket_mtf.h"

#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "ticket/ticket_tar_session.h"

namespace vx {

// --- class reference ----------------------------------------------------------------

const tTicketMTFClass& TicketMTFClass() {
    static const tTicketMTFClass kClass;
    return kClass;
}

const tBlankClass& tTicketMTF::Class() const { return TicketMTFClass(); }

const char* tTicketMTFClass::GetKindName() const { return "Талон"_cp.data(); }

// The journal line of a stored ticket order is the order's.
std::string tTicketMTFClass::DescribeData(std::string_view data) const {
    return tCustomMTF5Class::DescribeData(data);
}

std::unique_ptr<tRMTBlank> tTicketMTFClass::Create(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                                   int32_t serviceIdLow, int32_t serviceIdHigh) const {
    return std::make_unique<tTicketMTF>(hostHandle, sessionHandle, serviceIdLow, serviceIdHigh);
}

// --- construction ---------------------------------------------------------------------

tTicketMTF::tTicketMTF(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
                       int32_t serviceIdHigh)
    : tCustomMTF5(hostHandle, sessionHandle, serviceIdLow, serviceIdHigh), SaleDate(Now()) {
    // The order blank's constructor made the order's session; the ticket
    // needs its own (which loads the sale places).
    CreateTariffSession();
}

tTicketMTF::~tTicketMTF() {
    // The window gives the blank back by committing its fields, the ticket's
    // among them: that must happen while the ticket part still exists.
    try {
        ReleaseWindow();
    } catch (...) {
    }
}

void tTicketMTF::CreateTariffSession() { TarSession = std::make_unique<tTicketBlankTarSession>(*this); }

tTicketBlankTarSession* tTicketMTF::TicketSession() const {
    return dynamic_cast<tTicketBlankTarSession*>(TarSession.get());
}

// --- services -------------------------------------------------------------------------

void tTicketMTF::SetSLNotes(std::string_view v) {
    tCustomMTF5::SetSLNotes(v);
    if (CanExecute()) {
        tRMTBlank::SetOrderedDuration(CalcMaxDuration());
        UpdateView();
    }
}

void tTicketMTF::SetOrderedServices(std::string_view v) {
    tCustomMTF5::SetOrderedServices(v);
    if (CanExecute()) {
        tRMTBlank::SetOrderedDuration(CalcMaxDuration());
        UpdateView();
    }
}

// --- the ticket identity ------------------------------------------------------------------

tTicketData tTicketMTF::GetTicket() const { return {TicketNumber, SaleDate, SalePlace}; }

bool tTicketMTF::AccountChanged() {
    try {
        const tTicketBlankTarSession* session = TicketSession();
        if (session == nullptr) return true;
        // The place names one account whatever its case: the tariff finds
        // it by name without regard to case, and the window shows and
        // commits it in capitals.
        return session->TicketNumber != TicketNumber || session->SaleDate != SaleDate ||
               !SameText(session->SalePlace, SalePlace);
    } catch (...) {
        return true;
    }
}

bool tTicketMTF::HoldsTicketAccount() const {
    if (!AuthorizedTicket) return false;
    const tTicketData shown = GetTicket();
    return AuthorizedTicket->Number == shown.Number && AuthorizedTicket->SaleDate == shown.SaleDate &&
           SameText(AuthorizedTicket->SalePlace, shown.SalePlace);
}

void tTicketMTF::SetTicket(const tTicketData& ticket) {
    const int32_t state = GetSessionState();
    // An active or bound account locks the ticket it was opened for.
    if (state == tar::kAccountActive || (GetAccountBound() && state != tar::kAccountNone)) {
        UpdateView();
        return;
    }
    if (ticket.SalePlace.empty() && SalePlace.empty()) return;

    TicketNumber = ticket.Number;
    SaleDate = ticket.SaleDate;
    SalePlace = ticket.SalePlace.substr(0, kSalePlaceMaxLength);
    const bool changed = AccountChanged();
    if (changed) {
        TicketChanged = 1;
        if (TariffCache) TariffCache->Clear();
    }

    if (Authorize(GetCall(kPartyA) != nullptr)) {
        SetInfoText(RenderPanel());
    } else {
        SetInfoText(LastError);
        ShowText(InfoText);
    }
    UpdateView();
}

}  // namespace vx
