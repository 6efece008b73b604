#include "tariff/blank_tar_session.h"

#include <algorithm>
#include <cstring>

#include "blank/conversions.h"
#include "blank/rmt_blank.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

static_assert(tar::list_services::kSlots.End() == tar::list_services::kSize);
static_assert(tar::max_duration::kEntries + 2 * tar::max_duration::kEntrySize == tar::max_duration::kSize);

tAccountRecord DecodeAccountRecord(const RecordView& rec) {
    using namespace tar::account;
    tAccountRecord a;
    a.Balance = rec.I64(kBalance);
    a.CurrencyId = rec.I32(kCurrencyId);
    a.AccountType = rec.I32(kAccountType);
    a.HasLastService = rec.Byte(kHasLastService) != 0;
    a.LastServiceType = rec.I32(kLastServiceType);
    a.LastServiceTime = rec.Double(kLastServiceTime);
    a.LastServiceCost = rec.I64(kLastServiceCost);
    a.LastServiceCurrency = rec.I32(kLastServiceCurrency);
    return a;
}

int32_t PackServiceEntry(const tServiceEntryValue& v) {
    return static_cast<int32_t>(uint32_t(v.Flags) | uint32_t(v.Priority) << 8 | uint32_t(v.Code) << 16);
}

tServiceEntryValue UnpackServiceEntry(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
            static_cast<uint16_t>(bits >> 16)};
}

tServiceEntryValue ParseServiceControl(std::string_view control) {
    using namespace tar::list_services;
    std::string_view text = TrimView(control);
    tServiceEntryValue v;
    if (!text.empty() && text.front() == kPriorityMark) {
        // The number's low 8 bits, however long the run of digits.
        uint32_t priority = 0;
        for (char c : text.substr(1)) {
            if (c < '0' || c > '9') break;
            priority = (priority * 10 + uint32_t(c - '0')) & 0xFF;
        }
        v.Priority = static_cast<uint8_t>(priority);
        return v;
    }
    while (!text.empty()) {
        const auto* mark = std::find(std::begin(kFlagMarks), std::end(kFlagMarks), text.front());
        if (mark == std::end(kFlagMarks)) break;
        v.Flags = static_cast<uint8_t>(v.Flags | (1u << (mark - std::begin(kFlagMarks))));
        text.remove_prefix(1);
    }
    return v;
}

tBlankTarSession::tBlankTarSession(tRMTBlank& blank) : Blank(&blank) { ResetAccountData(); }

void tBlankTarSession::ResetAccountData() {
    AccountData.fill(0);
    InitServiceRecord(AccountData.data(), tar::account::kSize);
}

bool tBlankTarSession::OpenSession(int32_t channel, std::string_view callingNumber,
                                   TDateTime callTime, std::string_view callText, int32_t callValue,
                                   int32_t setting4, int32_t callValue2, int32_t zero) {
    using namespace tar::open_session;
    ClearCostCache();
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetDouble(kCallTime, callTime > 0 ? callTime : Now());
    view.SetI32(kCallValue, callValue);
    view.SetI32(kChannel, channel);
    view.SetCharArray(kNumber, kNumberSize, callingNumber);
    view.SetI32(kSetting4, setting4);
    view.SetI32(kCallValue2, callValue2);
    view.SetCharArray(kCallText, tar::kNumberSize, callText);
    view.SetI32(kZero, zero);
    if (SendTarRequest(tar::kOpOpenSession, rec, GetServiceId()) != tar::kOk) return false;
    ZoneId = view.I32(kZoneId);
    NumberA = TarText(view, kNumberA, tar::kNumberSize);
    return true;
}

bool tBlankTarSession::ReadAccount(std::span<uint8_t> rec) {
    if (SendTarRequest(tar::kOpReadAccount, AccountView(), GetServiceId()) != tar::kOk) return false;
    if (rec.size() >= sizeof(uint32_t)) {
        uint32_t callerSize;
        std::memcpy(&callerSize, rec.data(), sizeof callerSize);
        const std::size_t n = std::min<std::size_t>({callerSize, tar::account::kSize, rec.size()});
        std::memcpy(rec.data(), AccountData.data(), n);
    }
    return true;
}

bool tBlankTarSession::ListServices(int32_t kindId, StringList* list) {
    using namespace tar::list_services;
    if (list == nullptr) return false;
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kKindId, kindId);
    PrepareSlots(view, kSlots);
    if (SendTarRequest(tar::kOpListServices, rec, GetServiceId()) != tar::kOk) return false;
    list->Clear();
    const int32_t filled = FilledSlots(view, kSlots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView entry = SlotView(view, kSlots, i);
        tServiceEntryValue value = ParseServiceControl(entry.CharArray(kControl, kControlSize));
        value.Code = entry.U16(kCode);
        list->Add(entry.CharArray(kName, kNameSize), PackServiceEntry(value));
    }
    return true;
}

int32_t tBlankTarSession::QueryMaxDuration(int32_t kind, int32_t value1, TDateTime time,
                                           std::string_view number1, std::string_view services1,
                                           int32_t role1, int32_t value2, std::string_view number2,
                                           std::string_view services2, int32_t role2,
                                           int32_t* errorCode) {
    using namespace tar::max_duration;
    SetResultCode(errorCode, 0);
    const TDateTime middle = MinuteMiddle(time);
    const req::tServiceId id = GetServiceId();
    if (!HasAccount(id)) return 0;
    const bool first = !number1.empty() || !services1.empty();
    const bool second = !number2.empty() || !services2.empty();
    if (!first && !second) return 0;

    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kObjectId, id.Low);
    view.SetI32(kKind, kind);
    view.SetDouble(kTime, middle);
    view.SetI32(kFirst, static_cast<int32_t>(kEntries));
    int32_t count = 0;
    auto addEntry = [&](std::string_view number, std::string_view services, int32_t role, int32_t value) {
        RecordView entry(view.Bytes(kEntries + kEntrySize * uint32_t(count), kEntrySize).data(), kEntrySize);
        InitServiceRecord(entry.Data(), kEntrySize);
        entry.SetCharArray(kEntryNumber, tar::kNumberSize, number);
        entry.SetCharArray(kEntryServices, tar::kServicesSize, services);
        entry.SetI32(kEntryRole, role);
        entry.SetI32(kEntryValue, value);
        ++count;
    };
    if (first) addEntry(number1, services1, role1, value1);
    if (second) addEntry(number2, services2, role2, value2);
    view.SetI32(kCount, count);
    if (SendTarRequest(tar::kOpQueryMaxDuration, rec, id, errorCode) != tar::kOk) return 0;
    return view.I32(kDuration);
}

int64_t tBlankTarSession::QueryCost(int32_t kind, std::string_view services, TDateTime time,
                                    std::string_view number, int32_t value, int32_t duration,
                                    int32_t mode, int32_t* errorCode) {
    using namespace tar::query_cost;
    SetResultCode(errorCode, 0);
    const req::tServiceId id = GetServiceId();
    if (!HasAccount(id)) return tar::kNoPrice;
    const bool call = (!number.empty() || kind == tar::kTariffKindWithoutNumber) && duration > 0;
    if (!call && services.empty()) return 0;

    const tCostQuestion question{kind,         MinuteMiddle(time), std::string(services),
                                 std::string(number), value, std::max(duration, 0),
                                 mode};
    if (costCache_ && costCache_->Question == question) {
        SetResultCode(errorCode, costCache_->ErrorCode);
        return costCache_->Cost;
    }

    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kKind, kind);
    view.SetI32(kMode, mode);
    view.SetCharArray(kNumber, tar::kNumberSize, number);
    view.SetCharArray(kServices, tar::kServicesSize, services);
    view.SetI32(kOne1, 1);
    view.SetI32(kOne2, 1);
    view.SetI32(kValue, value);
    view.SetI32(kTimeAt, static_cast<int32_t>(kTime));
    view.SetI32(kDurationAt, static_cast<int32_t>(kDuration));
    view.SetI32(kCostAt, static_cast<int32_t>(kCost));
    view.SetDouble(kTime, question.Time);
    view.SetI32(kDuration, question.Duration);
    view.SetI64(kCost, tar::kNoPrice);
    int32_t code = 0;
    const bool ok = SendTarRequest(tar::kOpQueryCost, rec, id, &code) == tar::kOk;
    SetResultCode(errorCode, code);
    if (!ok) {
        ClearCostCache();
        return tar::kNoPrice;
    }
    const int64_t cost = view.I64(kCost);
    if (cost >= 0)
        costCache_ = tCostAnswer{question, cost, code};
    else
        ClearCostCache();
    return cost;
}

int64_t tBlankTarSession::QueryServiceCost(int32_t kind, std::string_view services, TDateTime time,
                                           std::string_view number, int32_t value2, int32_t value) {
    using namespace tar::service_cost;
    const TDateTime middle = MinuteMiddle(time);
    const req::tServiceId id = GetServiceId();
    if (!HasAccount(id)) return 0;
    if (number.empty() && services.empty()) return 0;
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kObjectId, id.Low);
    view.SetI32(kKind, kind);
    view.SetDouble(kTime, middle);
    view.SetCharArray(kNumber, tar::kNumberSize, number);
    view.SetCharArray(kServices, tar::kServicesSize, services);
    view.SetI32(kValue, value);
    view.SetI32(kValue2, value2);
    if (SendTarRequest(tar::kOpQueryServiceCost, rec, id) != tar::kOk) return 0;
    return view.I64(kCost);
}

req::tServiceId tBlankTarSession::GetServiceId() { return Blank->GetServiceId(); }

int32_t tBlankTarSession::GetBaseIndex() {
    const req::tServiceId id = GetServiceId();
    return UnpackServiceId(PackServiceId(id.Low, id.High)).baseIndex;
}

int32_t tBlankTarSession::GetServiceError() { return Blank->GetServiceError(); }

int32_t tBlankTarSession::GetZoneId() { return ZoneId >= 0 ? ZoneId : Blank->GetInputZone(); }

std::string tBlankTarSession::GetCallerNumber() {
    return !NumberA.empty() ? NumberA : Blank->GetHostNumberA();
}

std::string tBlankTarSession::GetLastErrorText() {
    return GetTarErrorText(GetBaseIndex(), GetServiceError());
}

std::optional<tAccountRecord> tBlankTarSession::GetAccountData() const {
    if (AccountState == 0) return std::nullopt;
    auto copy = AccountData;
    return DecodeAccountRecord(RecordView(copy.data(), tar::account::kSize));
}

}  // namespace vx
