/*
 * The ticket tariff session keeps the list of sale places, authorizes a ticket and adds cash to
 * its account. When the service has an account, construction loads the sale places sorted by name
 * with their ids, and AuthorizeTicket turns a place name into its id through that list.
 * AuthorizeTicket stores the asked identity before it sends anything, so the session remembers the
 * new ticket even when the host refuses it. A success sets AccountState and keeps the ticket's
 * defaults for the blank to read. AddCash works only while AccountState is active, that is after a
 * successful authorization with bit 0 of the mode clear.
 */
#include "ticket/ticket_tar_session.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "blank/rmt_blank.h"
#include "frame/host_requests.h"
#include "frame/records.h"
#include "platform/cp1251.h"
#include "platform/text_util.h"

namespace vx {

// Each check ties a record's size to its last member, so the offsets written below cover the whole
// record that is sent.
static_assert(offsetof(tSvcAuthorizeTicket, Block) + sizeof(tSvcTicketBlock) == sizeof(tSvcAuthorizeTicket));
static_assert(offsetof(tSvcTicketBlock, Zero4) + sizeof(int32_t) == sizeof(tSvcTicketBlock));
static_assert(tar::sale_places::kSlots.End() == sizeof(tSvcListSalePlaces));
static_assert(offsetof(tSvcAddCash, Time) + sizeof(double) == sizeof(tSvcAddCash));

namespace {

// The top byte of an authorization's error code decides whether the account
// record is read again after a failure.
constexpr uint32_t kErrorClassMask = 0xFF000000u;
// The top byte is compared after masking: 0x03000012 masks to 0x03000000 and so always causes a
// reread.
constexpr uint32_t kErrorClassAccount = 0x03000000u;  // always read again
constexpr uint32_t kErrorClassOpen = 0xFF000000u;     // read again while an account is open

// A default destination that begins with the long-distance access prefix
// loses it and the blanks after it; any other text is kept as it is.
std::string StripLongDistancePrefix(std::string text) {
    // With prefix "8", the text "8 123" becomes "123"; an empty prefix leaves the text unchanged.
    if (text.empty()) return text;
    const std::string prefix = req::GetHostSettingText(req::kSettingLongDistancePrefix);
    if (prefix.empty() || !std::string_view(text).starts_with(prefix)) return text;
    return Trim(std::string_view(text).substr(prefix.size()));
}

}  // namespace

// A service without an account keeps an empty place list.
tTicketBlankTarSession::tTicketBlankTarSession(tRMTBlank& blank) : tBlankTarSession(blank) {
    if (HasAccount(GetServiceId())) LoadSalePlaces();
}

void tTicketBlankTarSession::LoadSalePlaces() {
    using namespace tar::sale_places;
    // Cleared first, so a failed request leaves no stale places behind.
    SalePlaces.Clear();
    tTarRequest rec(sizeof(tSvcListSalePlaces));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcListSalePlaces, Five), kFiveValue);
    PrepareSlots(view, kSlots);
    if (SendTarRequest(tar::kOpListSalePlaces, rec, GetServiceId()) != tar::kOk) return;

    std::vector<std::pair<std::string, int32_t>> places;
    // Only the slots the answer filled are read, one name and id from each.
    const int32_t filled = FilledSlots(view, kSlots);
    places.reserve(static_cast<std::size_t>(filled));
    for (int32_t i = 0; i < filled; ++i) {
        RecordView entry = SlotView(view, kSlots, i);
        places.emplace_back(TarText(entry, offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name)), entry.I32(offsetof(tSvcSalePlace, Id)));
    }
    // A stable sort keeps places with equal names in the order the host returned them.
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    for (const auto& [name, id] : places) SalePlaces.Add(name, id);
}

// An unknown name gives -1, and that -1 is sent to the host as the place id.
int32_t tTicketBlankTarSession::SalePlaceIdOf(std::string_view name) const {
    const int index = SalePlaces.IndexOf(name);
    return index < 0 ? -1 : SalePlaces.GetObject(index);
}

void tTicketBlankTarSession::GetSalePlaces(StringList* list) const {
    if (list != nullptr) *list = SalePlaces;
}

bool tTicketBlankTarSession::AuthorizeTicket(int32_t ticketNumber, std::string_view salePlace,
                                             TDateTime now, TDateTime saleDate, int32_t mode,
                                             int32_t kindId, int32_t* errorCode) {
    namespace at = tar::authorize_ticket;
    namespace tb = tar::ticket_block;
    // The asked identity is stored before the request; the id stays -1 until a success replaces it
    // with the host's value.
    TicketNumber = ticketNumber;
    SalePlaceId = -1;
    SaleDate = saleDate;
    SalePlace = std::string(salePlace);
    int32_t code = tar::kErrTicketNoAccount;

    const req::tServiceId id = GetServiceId();
    // Without an account there is no request at all: the state becomes none and the caller gets
    // the no-account code.
    if (!HasAccount(id)) {
        AccountState = tar::kAccountNone;
        SetResultCode(errorCode, code);
        return false;
    }

    tTarRequest rec(sizeof(tSvcAuthorizeTicket));
    RecordView view = rec.View();
    view.SetDouble(offsetof(tSvcAuthorizeTicket, Now), now);
    view.SetI32(offsetof(tSvcAuthorizeTicket, Mode), mode);
    view.SetI32(offsetof(tSvcAuthorizeTicket, KindId), kindId);
    view.SetI32(offsetof(tSvcAuthorizeTicket, Zero), 0);
    view.SetI32(offsetof(tSvcAuthorizeTicket, Five), at::kFiveValue);
    view.SetI32(offsetof(tSvcAuthorizeTicket, BlockLength), static_cast<int32_t>(sizeof(tSvcTicketBlock)));
    view.SetI32(offsetof(tSvcAuthorizeTicket, BlockOffset), static_cast<int32_t>(offsetof(tSvcAuthorizeTicket, Block)));
    // This view points into the record's own bytes, so the fields read after the request are what
    // the host left in the record.
    RecordView block(view.Bytes(offsetof(tSvcAuthorizeTicket, Block), sizeof(tSvcTicketBlock)).data(), sizeof(tSvcTicketBlock));
    block.SetI32(offsetof(tSvcTicketBlock, Number), ticketNumber);
    block.SetDouble(offsetof(tSvcTicketBlock, SaleDate), saleDate);
    block.SetI32(offsetof(tSvcTicketBlock, SalePlaceId), SalePlaceIdOf(salePlace));
    block.SetI32(offsetof(tSvcTicketBlock, DefaultValue), tb::kDefaultValueSent);

    const bool ok = SendTarRequest(tar::kOpAuthorizeTicket, rec, id, &code) == tar::kOk;
    if (ok) {
        // Mode 1 gives viewing and mode 0 gives active; AddCash refuses a viewing account.
        AccountState = (mode & 1) != 0 ? tar::kAccountViewing : tar::kAccountActive;
        TicketNumber = block.I32(offsetof(tSvcTicketBlock, Number));
        SaleDate = block.Double(offsetof(tSvcTicketBlock, SaleDate));
        SalePlaceId = block.I32(offsetof(tSvcTicketBlock, SalePlaceId));
        DefaultDest = StripLongDistancePrefix(TarText(block, offsetof(tSvcTicketBlock, DefaultDest), sizeof(tSvcTicketBlock::DefaultDest)));
        DefaultLocName = TarText(block, offsetof(tSvcTicketBlock, DefaultCallerName), sizeof(tSvcTicketBlock::DefaultCallerName));
        DefaultValue = block.I32(offsetof(tSvcTicketBlock, DefaultValue));
        DefaultServices = TarText(block, offsetof(tSvcTicketBlock, DefaultServices), sizeof(tSvcTicketBlock::DefaultServices));
    } else {
        const uint32_t errorClass = static_cast<uint32_t>(code) & kErrorClassMask;
        // An account-class error always rereads the account record; the 0xFF class rereads only
        // while an account was open.
        if (errorClass == kErrorClassAccount || (errorClass == kErrorClassOpen && AccountState != tar::kAccountNone)) {
            ResetAccountData();
            // If the account cannot be read again, the session counts as holding none.
            if (!ReadAccount({})) AccountState = tar::kAccountNone;
        }
    }
    // Every path that reaches the host reports its code, including a success.
    SetResultCode(errorCode, code);
    return ok;
}

bool tTicketBlankTarSession::AddCash(int32_t currencyId, int64_t amount) {
    const req::tServiceId id = GetServiceId();
    // Money moves only on an active account; a negative amount takes money from the ticket.
    if (!HasAccount(id) || AccountState != tar::kAccountActive) return false;
    tTarRequest rec(sizeof(tSvcAddCash));
    RecordView view = rec.View();
    view.SetI64(offsetof(tSvcAddCash, Amount), amount);
    view.SetI32(offsetof(tSvcAddCash, CurrencyId), currencyId);
    view.SetDouble(offsetof(tSvcAddCash, Time), Now());
    return SendTarRequest(tar::kOpAddCash, rec, id) == tar::kOk;
}

}  // namespace vx
