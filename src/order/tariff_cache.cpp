// The three cached tariff questions of the order blank and the names and
// values of their cache lines.
#include "order/tariff_cache.h"

#include <algorithm>
#include <cmath>

#include "blank/conversions.h"
#include "order/custom_mtf5.h"
#include "platform/format.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"

namespace vx {
namespace tariff_cache {

namespace {

// The prefix keeps the three kinds of question apart in one cache. The same number, time and
// services give different names for a cost, an index and a maximal duration.
constexpr std::string_view kCostPrefix = "1_";
constexpr std::string_view kTariffIndexPrefix = "2_";
constexpr std::string_view kMaxDurationPrefix = "3_";
constexpr std::string_view kCostFormat = "%s%s%32s%s%-s%s";
constexpr std::string_view kTariffIndexFormat = "%s%32s%s%-s%s";
constexpr std::string_view kMaxDurationFormat = "%s%32s%s%-s%32s%s";
constexpr std::string_view kCostValueFormat = "%s,%d";
constexpr std::string_view kNumberValueFormat = "%d,%d";
// The party mark ends each cost name, so the same question asked for party A and for party B takes
// two lines.
constexpr std::string_view kPartyAMark = "1";
constexpr std::string_view kPartyBMark = "0";

// The channel is not part of a cached question: every name and request
// carries -1 in its place.
constexpr int32_t kNoChannel = -1;

// 8 upper-case hexadecimal digits of a 32-bit value.
std::string Hex8(int32_t v) { return Format("%.8x", {v}); }

// Every time within one minute gives the same stamp and so the same line.
std::string TimeText(TDateTime t) { return DateTimeToStamp(CutToMinute(t)); }

// "=" would end the name of the line early.
std::string LineName(std::string_view prefix, std::string body) {
    // A number holding '=' and one holding '|' at the same place therefore produce the same name.
    std::replace(body.begin(), body.end(), '=', '|');
    return std::string(prefix) + body;
}

}  // namespace

// Keeps the whole minute and adds one second, in day fractions. Example: noon is 0.5 day, which is
// 720 minutes, so (720 + 1/60) / 1440 gives 12:00:01. 12:00:59 also gives 12:00:01.
TDateTime CutToMinute(TDateTime t) {
    constexpr double kMinutesPerDay = 1440.0;
    constexpr double kOneSecond = 1.0 / 60.0;  // in minutes
    return (std::trunc(t * kMinutesPerDay) + kOneSecond) / kMinutesPerDay;
}

// Number and services are trimmed, so surrounding spaces do not split one question into two lines.
// Duration and channel are written as 8 hex digits, so durations 60 and 600 give different names.
std::string CostName(int32_t duration, std::string_view number, TDateTime time,
                     std::string_view services, bool isPartyA) {
    const std::string t = TimeText(time), d = Hex8(duration), n = Trim(number), h = Hex8(kNoChannel),
                      s = Trim(services);
    return LineName(kCostPrefix,
                    Format(kCostFormat, {t, d, n, h, s, isPartyA ? kPartyAMark : kPartyBMark}));
}

// The time passed in is used as given and is cut only inside TimeText. An empty field sits between
// the channel and the party code.
std::string TariffIndexName(std::string_view number, TDateTime time, int32_t partyCode) {
    const std::string t = TimeText(time), n = Trim(number), h = Hex8(kNoChannel), p = IntToStr(partyCode);
    return LineName(kTariffIndexPrefix, Format(kTariffIndexFormat, {t, n, h, std::string_view(), p}));
}

// The channel (-1) appears twice, after party B's fields and after party A's number. Swapping the
// two numbers gives a different name.
std::string MaxDurationName(std::string_view numberB, TDateTime time, std::string_view services,
                            std::string_view numberA) {
    const std::string t = TimeText(time), nb = Trim(numberB), h = Hex8(kNoChannel), s = Trim(services),
                      na = Trim(numberA);
    return LineName(kMaxDurationPrefix, Format(kMaxDurationFormat, {t, nb, h, s, na, h}));
}

// A value is the answer, a comma, then the error code; Find splits it at the first comma.
std::string CostValue(int64_t cost, int32_t errorCode) {
    const std::string money = MoneyToText(cost);
    return Format(kCostValueFormat, {money, errorCode});
}

std::string NumberValue(int32_t answer, int32_t errorCode) {
    return Format(kNumberValueFormat, {answer, errorCode});
}

// Returns nothing when no line has the name. Without a comma the whole value is the answer and
// ErrorCode keeps tEntry's default. An error code that is not a number reads as 0.
std::optional<tEntry> Find(const StringList& cache, std::string_view name) {
    const int at = cache.IndexOfName(name);
    if (at < 0) return std::nullopt;
    const std::string value = cache.ValueFromIndex(at);
    const std::size_t comma = value.find(',');
    tEntry entry;
    entry.Answer = value.substr(0, comma);
    if (comma != std::string::npos) entry.ErrorCode = StrToIntDef(value.substr(comma + 1), 0);
    return entry;
}

// Text that is not money reads as tar::kNoPrice, the same value CachedCost gives when it cannot
// ask.
int64_t CostOf(const tEntry& entry) { return TextToMoney(entry.Answer, tar::kNoPrice); }

int32_t NumberOf(const tEntry& entry) { return StrToIntDef(entry.Answer, 0); }

}  // namespace tariff_cache

namespace {

void SetError(int32_t* errorCode, int32_t value) {
    if (errorCode != nullptr) *errorCode = value;
}

}  // namespace

// A duration of 0 or less with services is still asked. Without an account, cache or session the
// answer is tar::kNoPrice, with error 0 and nothing cached. A missed question is asked at the
// minute-cut time with channel -1.
tMoney tCustomMTF5::CachedCost(int32_t duration, std::string_view number, TDateTime time,
                               int32_t /*channel: not part of the question*/,
                               std::string_view services, bool isPartyA, int32_t* errorCode) {
    SetError(errorCode, 0);
    // Nothing to price: no talk and no services.
    if (duration <= 0 && services.empty()) return 0;
    if (!HasAccount(GetServiceId()) || !TariffCache || !TarSession) return tar::kNoPrice;

    const TDateTime at = tariff_cache::CutToMinute(time);
    const std::string name = tariff_cache::CostName(duration, number, at, services, isPartyA);
    if (auto entry = tariff_cache::Find(*TariffCache, name)) {
        SetError(errorCode, entry->ErrorCode);
        return tariff_cache::CostOf(*entry);
    }
    int32_t error = 0;
    const tMoney cost = TarSession->QueryCost(TariffKind, services, at, number, -1, duration,
                                              isPartyA ? tar::kPartyModeA : tar::kPartyModeB, &error);
    // The answer is stored together with its error code, so a failed answer is also served from
    // the cache until it is cleared.
    TariffCache->SetValue(name, tariff_cache::CostValue(cost, error));
    SetError(errorCode, error);
    return cost;
}

// Returns 0 with error 0 when there is no account, cache or session. Unlike CachedCost, empty
// numbers and services are still asked; CalcMaxDuration returns before calling here in that case.
int32_t tCustomMTF5::CachedMaxDuration(std::string_view numberB, int32_t /*channelB*/, TDateTime time,
                                       std::string_view services, std::string_view numberA,
                                       int32_t /*channelA: neither channel is part of the question*/,
                                       int32_t* errorCode) {
    SetError(errorCode, 0);
    if (!HasAccount(GetServiceId()) || !TariffCache || !TarSession) return 0;

    const TDateTime at = tariff_cache::CutToMinute(time);
    const std::string name = tariff_cache::MaxDurationName(numberB, at, services, numberA);
    if (auto entry = tariff_cache::Find(*TariffCache, name)) {
        SetError(errorCode, entry->ErrorCode);
        return tariff_cache::NumberOf(*entry);
    }
    // Party B (with the services) first, then party A; each entry names its
    // party by the mode its charge is opened with.
    int32_t error = 0;
    const int32_t seconds =
        TarSession->QueryMaxDuration(TariffKind, -1, at, numberB, services, tar::kPartyModeB, -1,
                                     numberA, std::string_view(), tar::kPartyModeA, &error);
    // SetOrderedDuration clears the cache, after which the question is asked again.
    TariffCache->SetValue(name, tariff_cache::NumberValue(seconds, error));
    SetError(errorCode, error);
    return seconds;
}

// A missing line and a missing account or cache both give 0 with error 0, the same as a cached
// answer of 0 with no error.
int32_t tCustomMTF5::CachedTariffIndex(std::string_view number, int32_t partyCode, int32_t* errorCode) {
    SetError(errorCode, 0);
    if (!HasAccount(GetServiceId()) || !TariffCache) return 0;
    // The account session has no question of this kind to ask: only an
    // answer already in the cache is given.
    const std::string name = tariff_cache::TariffIndexName(number, Now(), partyCode);
    if (auto entry = tariff_cache::Find(*TariffCache, name)) {
        SetError(errorCode, entry->ErrorCode);
        return tariff_cache::NumberOf(*entry);
    }
    return 0;
}

}  // namespace vx
