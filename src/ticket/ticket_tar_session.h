// The ticket blank's tariff session: the account session with the ticket's
// own operations. It loads the places where tickets are sold, authorizes a
// ticket (number, sale date, sale place) and so opens the ticket's account
// for the blank, and adds money to or takes money from that account. It
// keeps the identity of the ticket it was last asked to authorize and the
// defaults the host returned with it (destination, caller's name, services),
// which the ticket blank copies into itself.
//
// AccountState (of the base session) is owned here: 0 none, 1 the account is
// open for viewing, 2 the account is active.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"

namespace vx {

namespace tar {

// AuthorizeTicket (20).
namespace authorize_ticket {
inline constexpr int32_t kFiveValue = 5;
inline constexpr int32_t kModeActivate = 0;
inline constexpr int32_t kModeView = 1;
}  // namespace authorize_ticket

// The ticket block inside AuthorizeTicket. It has no size word of its own.
namespace ticket_block {
inline constexpr int32_t kDefaultValueSent = -1;
}  // namespace ticket_block

// ListSalePlaces (301): 1000 entries asked, 1001 prepared, 145 bytes each.
namespace sale_places {
inline constexpr int32_t kFiveValue = 5;
inline constexpr tTarSlots kSlots{offsetof(tSvcListSalePlaces, Count), offsetof(tSvcListSalePlaces, FirstOffset), offsetof(tSvcListSalePlaces, Entries), sizeof(tSvcSalePlace), 1000, 1001};
}  // namespace sale_places

// Values of AccountState.
inline constexpr uint8_t kAccountNone = 0;
inline constexpr uint8_t kAccountViewing = 1;
inline constexpr uint8_t kAccountActive = 2;

// The error code an authorization reports before the host has answered, and
// when the blank has no account to authorize against.
inline constexpr int32_t kErrTicketNoAccount = 0x03000100;

}  // namespace tar

class tTicketBlankTarSession : public tBlankTarSession {
public:
    // The base session for `blank`; when the blank has an account, the sale
    // places are loaded from the host.
    explicit tTicketBlankTarSession(tRMTBlank& blank);
    ~tTicketBlankTarSession() override = default;

    // Authorizes the ticket and opens its account for the blank: activated
    // for an even mode, for viewing for an odd one. The ticket given is
    // remembered whatever the outcome (its sale place id as unknown until the
    // host answers). On success the remembered ticket and the defaults are
    // the host's; a failure whose error code has the top byte 3, or 255
    // while an account is open, reads the account again and closes it when
    // that read fails. `errorCode` (may be null) receives the request's
    // error code, kErrTicketNoAccount when the blank has no account.
    virtual bool AuthorizeTicket(int32_t ticketNumber, std::string_view salePlace, TDateTime now,
                                 TDateTime saleDate, int32_t mode, int32_t kindId,
                                 int32_t* errorCode);

    // Adds `amount` (negative: takes it) in the currency to the ticket's
    // account. Only while the account is active; otherwise false and
    // nothing is sent.
    bool AddCash(int32_t currencyId, int64_t amount);

    // Replaces the lines of `list` (when given) with the sale places, each
    // with its id as the line's value.
    void GetSalePlaces(StringList* list) const;

    // The id of the first sale place of that name (letter case ignored), -1
    // when there is none.
    int32_t SalePlaceIdOf(std::string_view name) const;

    // Sale place names with their ids, sorted by name without regard to
    // letter case; places of equal names keep the host's order.
    StringList SalePlaces;
    // Defaults of the last authorized ticket. DefaultDest is a destination
    // code (without the long-distance prefix) or a place name.
    std::string DefaultDest;
    std::string DefaultLocName;
    int32_t DefaultValue = tar::ticket_block::kDefaultValueSent;
    std::string DefaultServices;
    // The ticket last given to AuthorizeTicket; after a success as the host
    // returned it.
    int32_t TicketNumber = -1;
    std::string SalePlace;
    int32_t SalePlaceId = -1;
    TDateTime SaleDate = 0;

private:
    void LoadSalePlaces();
};

}  // namespace vx
