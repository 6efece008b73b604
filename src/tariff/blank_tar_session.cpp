/*
 * Builds the tariff requests of a blank's account session and reads their answers back. Each
 * operation fills a record field by field at fixed offsets, sends it with SendTarRequest under the
 * blank's service id, and then reads the answer fields from the same view. Some state carries
 * between calls. OpenSession keeps ZoneId and NumberA, ReadAccount refreshes AccountData in place,
 * and costCache_ holds the last successful QueryCost answer. OpenSession empties that cache, and
 * so does a QueryCost that fails or answers a negative cost. Service entries travel in list lines
 * as one int32 that PackServiceEntry and UnpackServiceEntry convert.
 */
#include "tariff/blank_tar_session.h"

#include <algorithm>
#include <cstring>

#include "blank/conversions.h"
#include "blank/rmt_blank.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

// With 100 prepared slots ending exactly at the record's end, PrepareSlots finds room for every
// slot and never raises for this record.
static_assert(tar::list_services::kSlots.End() == sizeof(tSvcListServices));
// The query record has room for exactly two party entries, so addEntry, called at most twice,
// stays inside it.
static_assert(offsetof(tSvcQueryMaxDuration, Entries) + 2 * sizeof(tSvcPartyEntry) == sizeof(tSvcQueryMaxDuration));

tAccountRecord DecodeAccountRecord(const RecordView& rec) {
    using namespace tar::account;
    tAccountRecord a;
    a.Balance = rec.I64(offsetof(tSvcAccount, Balance));
    a.CurrencyId = rec.I32(offsetof(tSvcAccount, CurrencyId));
    a.AccountType = rec.I32(offsetof(tSvcAccount, AccountType));
    a.HasLastService = rec.Byte(offsetof(tSvcAccount, HasLastService)) != 0;
    a.LastServiceType = rec.I32(offsetof(tSvcAccount, LastServiceType));
    a.LastServiceTime = rec.Double(offsetof(tSvcAccount, LastServiceTime));
    a.LastServiceCost = rec.I64(offsetof(tSvcAccount, LastServiceCost));
    a.LastServiceCurrency = rec.I32(offsetof(tSvcAccount, LastServiceCurrency));
    return a;
}

int32_t PackServiceEntry(const tServiceEntryValue& v) {
    // Example: Flags 1, Priority 5, Code 300 gives 1 | 1280 | 19660800 = 19662081; a Code of
    // 0x8000 or more makes the int32 negative.
    return static_cast<int32_t>(uint32_t(v.Flags) | uint32_t(v.Priority) << 8 | uint32_t(v.Code) << 16);
}

tServiceEntryValue UnpackServiceEntry(int32_t value) {
    // Shifting the unsigned bits keeps the code intact when the packed value is negative.
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
            static_cast<uint16_t>(bits >> 16)};
}

tServiceEntryValue ParseServiceControl(std::string_view control) {
    using namespace tar::list_services;
    std::string_view text = TrimView(control);
    tServiceEntryValue v;
    // A priority text yields no flags, and a flag text yields no priority.
    if (!text.empty() && text.front() == kPriorityMark) {
        // The number's low 8 bits, however long the run of digits.
        uint32_t priority = 0;
        for (char c : text.substr(1)) {
            if (c < '0' || c > '9') break;
            // Masking at each step keeps the running value equal to the low 8 bits of the whole
            // number: "!300" runs 3, 30, then 300 & 0xFF = 44.
            priority = (priority * 10 + uint32_t(c - '0')) & 0xFF;
        }
        v.Priority = static_cast<uint8_t>(priority);
        return v;
    }
    while (!text.empty()) {
        const auto* mark = std::find(std::begin(kFlagMarks), std::end(kFlagMarks), text.front());
        if (mark == std::end(kFlagMarks)) break;
        // The flag bit is the mark's index in kFlagMarks; "@~x" sets 1 and 4 (5) and stops at 'x',
        // and a repeated mark sets the same bit again.
        v.Flags = static_cast<uint8_t>(v.Flags | (1u << (mark - std::begin(kFlagMarks))));
        text.remove_prefix(1);
    }
    return v;
}

tBlankTarSession::tBlankTarSession(tRMTBlank& blank) : Blank(&blank) { ResetAccountData(); }

void tBlankTarSession::ResetAccountData() {
    AccountData.fill(0);
    // Zeroes the record and sets its Size, so SendTarRequest's checks accept AccountData as a
    // record.
    InitServiceRecord(AccountData.data(), sizeof(tSvcAccount));
}

bool tBlankTarSession::OpenSession(int32_t channel, std::string_view callingNumber,
                                   TDateTime callTime, std::string_view callText, int32_t callValue,
                                   int32_t setting4, int32_t callValue2, int32_t zero) {
    // Emptied before anything is sent, so a failed open still leaves no cost answer from an
    // earlier session.
    ClearCostCache();
    tTarRequest rec(sizeof(tSvcOpenSession));
    RecordView view = rec.View();
    view.SetDouble(offsetof(tSvcOpenSession, CallTime), callTime > 0 ? callTime : Now());
    view.SetI32(offsetof(tSvcOpenSession, CallValue), callValue);
    view.SetI32(offsetof(tSvcOpenSession, Channel), channel);
    view.SetCharArray(offsetof(tSvcOpenSession, Number), sizeof(tSvcOpenSession::Number), callingNumber);
    view.SetI32(offsetof(tSvcOpenSession, Setting4), setting4);
    view.SetI32(offsetof(tSvcOpenSession, CallValue2), callValue2);
    view.SetCharArray(offsetof(tSvcOpenSession, CallText), sizeof(tSvcOpenSession::CallText), callText);
    view.SetI32(offsetof(tSvcOpenSession, Zero), zero);
    // On failure ZoneId and NumberA keep their earlier values.
    if (SendTarRequest(tar::kOpOpenSession, rec, GetServiceId()) != tar::kOk) return false;
    // The host answers into the sent record, so the answer fields are read from the same view.
    ZoneId = view.I32(offsetof(tSvcOpenSession, ZoneId));
    NumberA = TarText(view, offsetof(tSvcOpenSession, NumberA), sizeof(tSvcOpenSession::NumberA));
    return true;
}

bool tBlankTarSession::ReadAccount(std::span<uint8_t> rec) {
    // AccountData itself is the request record, so it is refreshed even when no span is given.
    if (SendTarRequest(tar::kOpReadAccount, AccountView(), GetServiceId()) != tar::kOk) return false;
    // The span's first 4 bytes give the caller's size. Example: 64 in a 200-byte span copies 64
    // bytes, and a span under 4 bytes receives nothing.
    if (rec.size() >= sizeof(uint32_t)) {
        uint32_t callerSize;
        std::memcpy(&callerSize, rec.data(), sizeof callerSize);
        const std::size_t n = std::min<std::size_t>({callerSize, sizeof(tSvcAccount), rec.size()});
        std::memcpy(rec.data(), AccountData.data(), n);
    }
    return true;
}

bool tBlankTarSession::ListServices(int32_t kindId, StringList* list) {
    using namespace tar::list_services;
    if (list == nullptr) return false;
    tTarRequest rec(sizeof(tSvcListServices));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcListServices, KindId), kindId);
    // Writes the count asked and each slot's size; the record is still zero-filled from its
    // creation, as PrepareSlots needs.
    PrepareSlots(view, kSlots);
    if (SendTarRequest(tar::kOpListServices, rec, GetServiceId()) != tar::kOk) return false;
    // The list is emptied only after a successful request, so a failure leaves it as it was.
    list->Clear();
    const int32_t filled = FilledSlots(view, kSlots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView entry = SlotView(view, kSlots, i);
        tServiceEntryValue value = ParseServiceControl(entry.CharArray(offsetof(tSvcServiceEntry, Control), sizeof(tSvcServiceEntry::Control)));
        // The control text never carries a code; the code comes from the entry's own field.
        value.Code = entry.U16(offsetof(tSvcServiceEntry, Code));
        list->Add(entry.CharArray(offsetof(tSvcServiceEntry, Name), sizeof(tSvcServiceEntry::Name)), PackServiceEntry(value));
    }
    return true;
}

int32_t tBlankTarSession::QueryMaxDuration(int32_t kind, int32_t value1, TDateTime time,
                                           std::string_view number1, std::string_view services1,
                                           int32_t role1, int32_t value2, std::string_view number2,
                                           std::string_view services2, int32_t role2,
                                           int32_t* errorCode) {
    // The result code is cleared first, so every early return reports 0.
    SetResultCode(errorCode, 0);
    const TDateTime middle = MinuteMiddle(time);
    const req::tServiceId id = GetServiceId();
    if (!HasAccount(id)) return 0;
    const bool first = !number1.empty() || !services1.empty();
    const bool second = !number2.empty() || !services2.empty();
    // A party counts as given when either its number or its services is not empty.
    if (!first && !second) return 0;

    tTarRequest rec(sizeof(tSvcQueryMaxDuration));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcQueryMaxDuration, ObjectId), id.Low);
    view.SetI32(offsetof(tSvcQueryMaxDuration, Kind), kind);
    view.SetDouble(offsetof(tSvcQueryMaxDuration, Time), middle);
    // Tells the host where the party entries begin.
    view.SetI32(offsetof(tSvcQueryMaxDuration, FirstOffset), static_cast<int32_t>(offsetof(tSvcQueryMaxDuration, Entries)));
    int32_t count = 0;
    auto addEntry = [&](std::string_view number, std::string_view services, int32_t role, int32_t value) {
        // Entry `count` lies at Entries + count * sizeof(tSvcPartyEntry); count is only ever 0 or
        // 1 here.
        RecordView entry(view.Bytes(offsetof(tSvcQueryMaxDuration, Entries) + sizeof(tSvcPartyEntry) * uint32_t(count), sizeof(tSvcPartyEntry)).data(), sizeof(tSvcPartyEntry));
        InitServiceRecord(entry.Data(), sizeof(tSvcPartyEntry));
        entry.SetCharArray(offsetof(tSvcPartyEntry, Number), sizeof(tSvcPartyEntry::Number), number);
        entry.SetCharArray(offsetof(tSvcPartyEntry, Services), sizeof(tSvcPartyEntry::Services), services);
        entry.SetI32(offsetof(tSvcPartyEntry, Role), role);
        entry.SetI32(offsetof(tSvcPartyEntry, Value), value);
        ++count;
    };
    if (first) addEntry(number1, services1, role1, value1);
    // When only the second party is given, it takes slot 0 and Count is 1.
    if (second) addEntry(number2, services2, role2, value2);
    view.SetI32(offsetof(tSvcQueryMaxDuration, Count), count);
    if (SendTarRequest(tar::kOpQueryMaxDuration, rec, id, errorCode) != tar::kOk) return 0;
    return view.I32(offsetof(tSvcQueryMaxDuration, Duration));
}

int64_t tBlankTarSession::QueryCost(int32_t kind, std::string_view services, TDateTime time,
                                    std::string_view number, int32_t value, int32_t duration,
                                    int32_t mode, int32_t* errorCode) {
    SetResultCode(errorCode, 0);
    const req::tServiceId id = GetServiceId();
    if (!HasAccount(id)) return tar::kNoPrice;
    // A call is priced only with a positive duration and either a number or kind 14. Example: kind
    // 12, no number, duration 60 and empty services answers 0.
    const bool call = (!number.empty() || kind == tar::kTariffKindWithoutNumber) && duration > 0;
    if (!call && services.empty()) return 0;

    // The time is moved to the middle of its minute and the duration is clamped at 0, so every
    // question within one minute matches the cached one.
    const tCostQuestion question{kind,         MinuteMiddle(time), std::string(services),
                                 std::string(number), value, std::max(duration, 0),
                                 mode};
    // A repeated question answers the stored cost and the stored error code without sending a
    // request.
    if (costCache_ && costCache_->Question == question) {
        SetResultCode(errorCode, costCache_->ErrorCode);
        return costCache_->Cost;
    }

    tTarRequest rec(sizeof(tSvcQueryCost));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcQueryCost, Kind), kind);
    view.SetI32(offsetof(tSvcQueryCost, Mode), mode);
    view.SetCharArray(offsetof(tSvcQueryCost, Number), sizeof(tSvcQueryCost::Number), number);
    view.SetCharArray(offsetof(tSvcQueryCost, Services), sizeof(tSvcQueryCost::Services), services);
    view.SetI32(offsetof(tSvcQueryCost, One1), 1);
    view.SetI32(offsetof(tSvcQueryCost, One2), 1);
    view.SetI32(offsetof(tSvcQueryCost, Value), value);
    // These fields carry the offsets of Time, Duration and Cost inside the record.
    view.SetI32(offsetof(tSvcQueryCost, TimeAt), static_cast<int32_t>(offsetof(tSvcQueryCost, Time)));
    view.SetI32(offsetof(tSvcQueryCost, DurationAt), static_cast<int32_t>(offsetof(tSvcQueryCost, Duration)));
    view.SetI32(offsetof(tSvcQueryCost, CostAt), static_cast<int32_t>(offsetof(tSvcQueryCost, Cost)));
    view.SetDouble(offsetof(tSvcQueryCost, Time), question.Time);
    view.SetI32(offsetof(tSvcQueryCost, Duration), question.Duration);
    // Preset to kNoPrice, so an answer that leaves Cost unwritten reads as no price and is not
    // cached.
    view.SetI64(offsetof(tSvcQueryCost, Cost), tar::kNoPrice);
    int32_t code = 0;
    const bool ok = SendTarRequest(tar::kOpQueryCost, rec, id, &code) == tar::kOk;
    SetResultCode(errorCode, code);
    if (!ok) {
        ClearCostCache();
        return tar::kNoPrice;
    }
    const int64_t cost = view.I64(offsetof(tSvcQueryCost, Cost));
    // Only a non-negative cost is kept; a negative one also drops the earlier answer.
    if (cost >= 0)
        costCache_ = tCostAnswer{question, cost, code};
    else
        ClearCostCache();
    return cost;
}

int64_t tBlankTarSession::QueryServiceCost(int32_t kind, std::string_view services, TDateTime time,
                                           std::string_view number, int32_t value2, int32_t value) {
    const TDateTime middle = MinuteMiddle(time);
    const req::tServiceId id = GetServiceId();
    // This query takes no error code: a missing account, empty input and a failed request all
    // answer 0.
    if (!HasAccount(id)) return 0;
    if (number.empty() && services.empty()) return 0;
    tTarRequest rec(sizeof(tSvcQueryServiceCost));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcQueryServiceCost, ObjectId), id.Low);
    view.SetI32(offsetof(tSvcQueryServiceCost, Kind), kind);
    view.SetDouble(offsetof(tSvcQueryServiceCost, Time), middle);
    view.SetCharArray(offsetof(tSvcQueryServiceCost, Number), sizeof(tSvcQueryServiceCost::Number), number);
    view.SetCharArray(offsetof(tSvcQueryServiceCost, Services), sizeof(tSvcQueryServiceCost::Services), services);
    view.SetI32(offsetof(tSvcQueryServiceCost, Value), value);
    view.SetI32(offsetof(tSvcQueryServiceCost, Value2), value2);
    if (SendTarRequest(tar::kOpQueryServiceCost, rec, id) != tar::kOk) return 0;
    return view.I64(offsetof(tSvcQueryServiceCost, Cost));
}

req::tServiceId tBlankTarSession::GetServiceId() { return Blank->GetServiceId(); }

int32_t tBlankTarSession::GetBaseIndex() {
    const req::tServiceId id = GetServiceId();
    // The base index comes from packing and unpacking both halves of the id.
    return UnpackServiceId(PackServiceId(id.Low, id.High)).baseIndex;
}

int32_t tBlankTarSession::GetServiceError() { return Blank->GetServiceError(); }

// ZoneId stays -1 until an OpenSession succeeds.
int32_t tBlankTarSession::GetZoneId() { return ZoneId >= 0 ? ZoneId : Blank->GetInputZone(); }

std::string tBlankTarSession::GetCallerNumber() {
    return !NumberA.empty() ? NumberA : Blank->GetHostNumberA();
}

std::string tBlankTarSession::GetLastErrorText() {
    return GetTarErrorText(GetBaseIndex(), GetServiceError());
}

std::optional<tAccountRecord> tBlankTarSession::GetAccountData() const {
    // With no account open, no record is given, even when AccountData holds an earlier read.
    if (AccountState == 0) return std::nullopt;
    // A copy of AccountData is decoded; the stored bytes are left untouched.
    auto copy = AccountData;
    return DecodeAccountRecord(RecordView(copy.data(), sizeof(tSvcAccount)));
}

}  // namespace vx
