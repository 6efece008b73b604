// The tariff request record and its transport to the host's tariff and
// directory service.
//
// Every tariff question (and every directory look-up) is one inner record
// that starts with a common 48-byte header and goes to the host inside host
// request 0x50001. The host fills in the answer fields, its error code and
// its result (0 = success) and hands the record back. A second request,
// 0x50002, turns a host error code into words for the operator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/host_requests.h"
#include "frame/records.h"
#include "platform/datetime.h"

namespace vx {
namespace tar {

// --- presets of the common header of every inner record --------------------
inline constexpr int32_t kTimeoutValue = VX_SVC_TIMEOUT;
inline constexpr int32_t kErrorPreset = 1;
inline constexpr int32_t kResultPreset = 3;

// Results of SendTarRequest. The host answers 0 for success and anything else
// for failure; the plug-in itself answers kBadRecord for a record it will not
// send and kFailed when the request could not be delivered.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kBadRecord = 1;
inline constexpr int32_t kFailed = 3;
// Error codes the plug-in gives itself with those results.
inline constexpr int32_t kErrRecord = 4;     // with kBadRecord
inline constexpr int32_t kErrTransport = 1;  // with kFailed

// --- operation numbers -------------------------------------------------------
inline constexpr int32_t kOpOpenSession = VX_SVC_OPEN_SESSION;
inline constexpr int32_t kOpAuthorizeTicket = VX_SVC_AUTHORIZE_TICKET;
inline constexpr int32_t kOpReadAccount = VX_SVC_READ_ACCOUNT;
inline constexpr int32_t kOpAnalyseNumber = VX_SVC_ANALYSE_NUMBER;
inline constexpr int32_t kOpCreateService = VX_SVC_CREATE_SERVICE;
inline constexpr int32_t kOpQueryServiceCost = VX_SVC_QUERY_SERVICE_COST;
inline constexpr int32_t kOpStartService = VX_SVC_START_SERVICE;
inline constexpr int32_t kOpUpdateService = VX_SVC_UPDATE_SERVICE;
inline constexpr int32_t kOpCloseService = VX_SVC_CLOSE_SERVICE;
inline constexpr int32_t kOpListServices = VX_SVC_LIST_SERVICES;
inline constexpr int32_t kOpQueryCost = VX_SVC_QUERY_COST;
inline constexpr int32_t kOpAddCash = VX_SVC_ADD_CASH;
inline constexpr int32_t kOpQueryMaxDuration = VX_SVC_QUERY_MAX_DURATION;
inline constexpr int32_t kOpFindDestinations = VX_SVC_FIND_DESTINATIONS;
inline constexpr int32_t kOpListSalePlaces = VX_SVC_LIST_SALE_PLACES;
inline constexpr int32_t kOpListCurrencies = VX_SVC_LIST_CURRENCIES;
inline constexpr int32_t kOpLookUpText = VX_SVC_LOOK_UP_TEXT;
inline constexpr int32_t kOpListInputZones = VX_SVC_LIST_INPUT_ZONES;
inline constexpr int32_t kOpSearchSubscribers = VX_SVC_SEARCH_SUBSCRIBERS;

// --- the host message of request 0x50001 around the inner record -------------
// tMsgHeader (Size = inner size + kWrapperExtra), the inner size at +9, the
// inner record from +13, one spare zero byte at the end.
inline constexpr uint32_t kWrapperExtra = VX_SERVICE_WRAPPER_EXTRA;

// --- values shared by the tariff operations ---------------------------------------
// Tariff kinds: the order blank prices as kind 12; kind 14 is priced even
// without a number.
inline constexpr int32_t kTariffKindOrder = 12;
inline constexpr int32_t kTariffKindWithoutNumber = 14;

// Money counts 1/10000 of the currency unit; a cost that cannot be had is
// -1 currency unit.
inline constexpr int64_t kMoneyUnit = 10000;
inline constexpr int64_t kNoPrice = -kMoneyUnit;

}  // namespace tar

// An inner record made where it travels: inside the host message of request
// 0x50001, which is allocated once around it. The record is zero-filled over
// its whole size (at least the 4 bytes of its Size field) with Size set; the
// message's own fields are written when it is sent.
class tTarRequest {
public:
    explicit tTarRequest(uint32_t size);
    RecordView View() { return {Data(), size_}; }
    uint8_t* Data() { return bytes_.get() + offsetof(tReqService, Record); }
    uint32_t Size() const { return size_; }
    // The host message around the record: size_ + kWrapperExtra bytes.
    uint8_t* Message() { return bytes_.get(); }

private:
    uint32_t size_;
    std::unique_ptr<uint8_t[]> bytes_;
};

// The one entry to the tariff and directory service. `rec` spans the record
// the caller prepared (zeroed, Size set, operation fields filled); its Size
// must lie between 48 and the span. Writes the header (operation, timeout,
// the identity, error code 1, result 3), sends the record as request 0x50001
// and copies the answer back, never more than the record's Size and leaving
// that Size as the plug-in set it.
//
// Answers the record's result (0 = success). A missing record or one shorter
// than 48 bytes: result 1, error code 4, nothing sent. A record whose Size
// claims more than its span: result 3, error code 1, nothing sent. A request
// the host does not take: result 3, error code 1. Otherwise the error code is
// the record's. `errorCode` may be null.
int32_t SendTarRequest(int32_t operation, RecordView rec, req::tServiceId id,
                       int32_t* errorCode = nullptr);
// The same for a record made inside its message: the message is sent as it
// stands, so the host answers into the record itself and nothing is copied
// either way (a record whose Size no longer spans it goes the copying way).
// The answer is taken as the host leaves the record, with its Size as the
// plug-in set it, and the header fields beyond a shorter length the host
// reports at +9 as they were sent: an answer that does not reach the result
// still fails. Bytes past such a length are the host's.
int32_t SendTarRequest(int32_t operation, tTarRequest& rec, req::tServiceId id,
                       int32_t* errorCode = nullptr);

// Request 0x50002: the host's words for a tariff error code; empty when the
// host cannot give them.
std::string GetTarErrorText(int32_t baseIndex, int32_t errorCode);

// The identity of a look-up that concerns no blank: object id -1 and the
// base index (its low 4 bits).
req::tServiceId LookUpServiceId(int32_t baseIndex);
// True unless both halves are -1: the blank has an account.
inline bool HasAccount(const req::tServiceId& id) { return id.Low != -1 || id.High != -1; }

// Times sent by the tariff layer: cut to whole seconds (truncated), and moved
// to the middle of their minute so that every time of one minute asks the same.
TDateTime CutToSeconds(TDateTime t);
TDateTime MinuteMiddle(TDateTime t);

// A char[size] text the host wrote: up to its first NUL, at most size-1
// characters, never past the record.
std::string TarText(const RecordView& rec, uint32_t off, uint32_t size);

// An array of result slots inside an inner record. The record carries the
// number of slots asked for at `CountOff` (the host writes back how many it
// filled) and the offset of the first slot at `OffsetOff`; `Prepared` slots
// of `SlotSize` bytes follow one another from `First`, each zeroed with its
// own size in its first int32.
struct tTarSlots {
    uint32_t CountOff;
    uint32_t OffsetOff;
    uint32_t First;
    uint32_t SlotSize;
    int32_t Asked;
    int32_t Prepared;
    constexpr uint32_t End() const { return First + SlotSize * static_cast<uint32_t>(Prepared); }
};

// Writes the count asked and the first-slot offset and prepares every slot
// by writing its size: the slots must be zero already, as a record is made
// (tTarRequest). Raises at the first slot outside the record.
void PrepareSlots(RecordView rec, const tTarSlots& slots);
// The number of slots the host filled: its answer clamped to 0..Asked and to
// the slots that lie inside the record.
int32_t FilledSlots(const RecordView& rec, const tTarSlots& slots);
// The view of one slot (bounded by the slot and the record).
RecordView SlotView(const RecordView& rec, const tTarSlots& slots, int32_t index);

}  // namespace vx
