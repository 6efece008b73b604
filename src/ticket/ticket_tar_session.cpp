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

static_assert(tar::authorize_ticket::kBlock + tar::ticket_block::kLength == tar::authorize_ticket::kSize);
static_assert(tar::ticket_block::kZero1259 + sizeof(int32_t) == tar::ticket_block::kLength);
static_assert(tar::sale_places::kSlots.End() == tar::sale_places::kSize);
static_assert(tar::add_cash::kTime + sizeof(double) == tar::add_cash::kSize);

namespace {

// The top byte of an authorization's error code decides whether the account
// record is read again after a failure.
constexpr uint32_t kErrorClassMask = 0xFF000000u;
constexpr uint32_t kErrorClassAccount = 0x03000000u;  // always read again
constexpr uint32_t kErrorClassOpen = 0xFF000000u;     // read again while an account is open

// A default destination that begins with the long-distance access prefix
// loses it and the blanks after it; any other text is kept as it is.
std::string StripLongDistancePrefix(std::string text) {
    if (text.empty()) return text;
    const std::string prefix = req::GetHostSettingText(req::kSettingLongDistancePrefix);
    if (prefix.empty() || !std::string_view(text).starts_with(prefix)) return text;
    return Trim(std::string_view(text).substr(prefix.size()));
}

}  // namespace

tTicketBlankTarSession::tTicketBlankTarSession(tRMTBlank& blank) : tBlankTarSession(blank) {
    if (HasAccount(GetServiceId())) LoadSalePlaces();
}

void tTicketBlankTarSession::LoadSalePlaces() {
    using namespace tar::sale_places;
    SalePlaces.Clear();
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kFive, kFiveValue);
    PrepareSlots(view, kSlots);
    if (SendTarRequest(tar::kOpListSalePlaces, rec, GetServiceId()) != tar::kOk) return;

    std::vector<std::pair<std::string, int32_t>> places;
    const int32_t filled = FilledSlots(view, kSlots);
    places.reserve(static_cast<std::size_t>(filled));
    for (int32_t i = 0; i < filled; ++i) {
        RecordView entry = SlotView(view, kSlots, i);
        places.emplace_back(TarText(entry, kName, kNameSize), entry.I32(kId));
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    for (const auto& [name, id] : places) SalePlaces.Add(name, id);
}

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
    TicketNumber = ticketNumber;
    SalePlaceId = -1;
    SaleDate = saleDate;
    SalePlace = std::string(salePlace);
    int32_t code = tar::kErrTicketNoAccount;

    const req::tServiceId id = GetServiceId();
    if (!HasAccount(id)) {
        AccountState = tar::kAccountNone;
        SetResultCode(errorCode, code);
        return false;
    }

    tTarRequest rec(at::kSize);
    RecordView view = rec.View();
    view.SetDouble(at::kNow, now);
    view.SetI32(at::kMode, mode);
    view.SetI32(at::kKindId, kindId);
    view.SetI32(at::kZero, 0);
    view.SetI32(at::kFive, at::kFiveValue);
    view.SetI32(at::kBlockLength, static_cast<int32_t>(tb::kLength));
    view.SetI32(at::kBlockAt, static_cast<int32_t>(at::kBlock));
    RecordView block(view.Bytes(at::kBlock, tb::kLength).data(), tb::kLength);
    block.SetI32(tb::kNumber, ticketNumber);
    block.SetDouble(tb::kSaleDate, saleDate);
    block.SetI32(tb::kSalePlaceId, SalePlaceIdOf(salePlace));
    block.SetI32(tb::kDefaultValue, tb::kDefaultValueSent);

    const bool ok = SendTarRequest(tar::kOpAuthorizeTicket, rec, id, &code) == tar::kOk;
    if (ok) {
        AccountState = (mode & 1) != 0 ? tar::kAccountViewing : tar::kAccountActive;
        TicketNumber = block.I32(tb::kNumber);
        SaleDate = block.Double(tb::kSaleDate);
        SalePlaceId = block.I32(tb::kSalePlaceId);
        DefaultDest = StripLongDistancePrefix(TarText(block, tb::kDefaultDest, tb::kDefaultDestSize));
        DefaultLocName = TarText(block, tb::kDefaultLocName, tb::kDefaultLocNameSize);
        DefaultValue = block.I32(tb::kDefaultValue);
        DefaultServices = TarText(block, tb::kDefaultServices, tb::kDefaultServicesSize);
    } else {
        const uint32_t errorClass = static_cast<uint32_t>(code) & kErrorClassMask;
        if (errorClass == kErrorClassAccount || (errorClass == kErrorClassOpen && AccountState != tar::kAccountNone)) {
            ResetAccountData();
            if (!ReadAccount({})) AccountState = tar::kAccountNone;
        }
    }
    SetResultCode(errorCode, code);
    return ok;
}

bool tTicketBlankTarSession::AddCash(int32_t currencyId, int64_t amount) {
    using namespace tar::add_cash;
    const req::tServiceId id = GetServiceId();
    if (!HasAccount(id) || AccountState != tar::kAccountActive) return false;
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI64(kAmount, amount);
    view.SetI32(kCurrencyId, currencyId);
    view.SetDouble(kTime, Now());
    return SendTarRequest(tar::kOpAddCash, rec, id) == tar::kOk;
}

}  // namespace vx
