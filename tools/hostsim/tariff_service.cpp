#include "tariff_service.h"

#include <algorithm>

#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "service_record.h"
#include "transcript.h"

namespace hostsim {

using vx::operator""_cp;

namespace {

// Offsets of the operation records, from the start of the inner record.
namespace open_session {
constexpr uint32_t kSize = sizeof(tSvcOpenSession), kNumber = offsetof(tSvcOpenSession, Number), kZone = offsetof(tSvcOpenSession, ZoneId), kNumberA = offsetof(tSvcOpenSession, NumberA);
}
namespace authorize {
constexpr uint32_t kSize = sizeof(tSvcAuthorizeTicket), kMode = offsetof(tSvcAuthorizeTicket, Mode), kBlockSize = offsetof(tSvcAuthorizeTicket, BlockLength), kBlockOffset = offsetof(tSvcAuthorizeTicket, BlockOffset);
// Inside the ticket block.
constexpr uint32_t kNumber = offsetof(tSvcTicketBlock, Number), kSaleDate = offsetof(tSvcTicketBlock, SaleDate), kPlace = offsetof(tSvcTicketBlock, SalePlaceId), kDest = offsetof(tSvcTicketBlock, DefaultDest), kValue = offsetof(tSvcTicketBlock, DefaultValue), kCaller = offsetof(tSvcTicketBlock, DefaultCallerName), kServices = offsetof(tSvcTicketBlock, DefaultServices), kBlockMin = offsetof(tSvcTicketBlock, Zero4);
}  // namespace authorize
namespace account {
constexpr uint32_t kSize = sizeof(tSvcAccount), kBalance = offsetof(tSvcAccount, Balance), kCurrency = offsetof(tSvcAccount, CurrencyId), kType = offsetof(tSvcAccount, AccountType), kHasLast = offsetof(tSvcAccount, HasLastService), kLastType = offsetof(tSvcAccount, LastServiceType), kLastTime = offsetof(tSvcAccount, LastServiceTime), kLastCost = offsetof(tSvcAccount, LastServiceCost), kLastCurrency = offsetof(tSvcAccount, LastServiceCurrency);
constexpr int32_t kServiceByOrder = 12;
}  // namespace account
namespace list_services {
constexpr uint32_t kSize = sizeof(tSvcListServices), kCount = offsetof(tSvcListServices, Count), kOffset = offsetof(tSvcListServices, FirstOffset), kEntry = sizeof(tSvcServiceEntry), kCode = offsetof(tSvcServiceEntry, Code), kName = offsetof(tSvcServiceEntry, Name), kNameLen = sizeof(tSvcServiceEntry::Name), kControl = offsetof(tSvcServiceEntry, Control), kControlLen = sizeof(tSvcServiceEntry::Control);
}
namespace max_duration {
constexpr uint32_t kSize = sizeof(tSvcQueryMaxDuration), kAnswer = offsetof(tSvcQueryMaxDuration, Duration), kCount = offsetof(tSvcQueryMaxDuration, Count), kOffset = offsetof(tSvcQueryMaxDuration, FirstOffset), kEntry = sizeof(tSvcPartyEntry), kNumber = offsetof(tSvcPartyEntry, Number), kServices = offsetof(tSvcPartyEntry, Services);
}
namespace cost {
constexpr uint32_t kSize = sizeof(tSvcQueryCost), kNumber = offsetof(tSvcQueryCost, Number), kServices = offsetof(tSvcQueryCost, Services), kDurationAt = offsetof(tSvcQueryCost, DurationAt), kCostAt = offsetof(tSvcQueryCost, CostAt);
}
namespace service_cost {
constexpr uint32_t kSize = sizeof(tSvcQueryServiceCost), kServices = offsetof(tSvcQueryServiceCost, Services), kCost = offsetof(tSvcQueryServiceCost, Cost);
}
namespace create {
constexpr uint32_t kSize = sizeof(tSvcCreateService), kMode = offsetof(tSvcCreateService, PartyMode), kNumber = offsetof(tSvcCreateService, Number), kServices = offsetof(tSvcCreateService, Services), kHandle = offsetof(tSvcCreateService, Handle), kPeriod = offsetof(tSvcCreateService, UpdatePeriod), kValue16 = offsetof(tSvcCreateService, Value16), kValue20 = offsetof(tSvcCreateService, Value20), kAllowed = offsetof(tSvcCreateService, Allowed);
constexpr int32_t kPartyA = 2;
}  // namespace create
namespace start {
constexpr uint32_t kSize = sizeof(tSvcStartService), kHandle = offsetof(tSvcStartService, Handle), kNow = offsetof(tSvcStartService, NowStamp), kServices = offsetof(tSvcStartService, Services), kValue16 = offsetof(tSvcStartService, Value16), kValue20 = offsetof(tSvcStartService, Value20), kAllowed = offsetof(tSvcStartService, Allowed);
}
namespace update {
constexpr uint32_t kSize = sizeof(tSvcUpdateService), kHandle = offsetof(tSvcUpdateService, Handle), kElapsed = offsetof(tSvcUpdateService, Elapsed), kWaiting = offsetof(tSvcUpdateService, Waiting), kServices = offsetof(tSvcUpdateService, Services), kValue16 = offsetof(tSvcUpdateService, Value16), kValue20 = offsetof(tSvcUpdateService, Value20), kAllowed = offsetof(tSvcUpdateService, Allowed), kCost = offsetof(tSvcUpdateService, Cost), kValue64 = offsetof(tSvcUpdateService, Value64);
}
namespace close {
constexpr uint32_t kSize = sizeof(tSvcCloseService), kHandle = offsetof(tSvcCloseService, Handle), kElapsed = offsetof(tSvcCloseService, Elapsed), kCode = offsetof(tSvcCloseService, CloseCode), kServices = offsetof(tSvcCloseService, Services), kCost = offsetof(tSvcCloseService, Cost), kValue64 = offsetof(tSvcCloseService, Value64);
}
namespace add_cash {
constexpr uint32_t kSize = sizeof(tSvcAddCash), kAmount = offsetof(tSvcAddCash, Amount), kCurrency = offsetof(tSvcAddCash, CurrencyId);
}
namespace sale_places {
constexpr uint32_t kSize = sizeof(tSvcListSalePlaces), kCount = offsetof(tSvcListSalePlaces, Count), kOffset = offsetof(tSvcListSalePlaces, FirstOffset), kEntry = sizeof(tSvcSalePlace), kId = offsetof(tSvcSalePlace, Id), kName = offsetof(tSvcSalePlace, Name), kNameLen = sizeof(tSvcSalePlace::Name);
}

constexpr int32_t kNoLimit = 86400;  // a free talk may last a day

std::string Quoted(const std::string& s) { return s.empty() ? std::string("-") : s; }

std::string Seconds(int32_t s) { return std::to_string(s) + " s"; }

// Entries of an array inside the record: count at countAt, first entry at
// the offset the record gives, `entry` bytes each; at most `count` of them.
uint32_t EntryAt(const Record& r, uint32_t offsetAt, uint32_t entry, int32_t i) {
    return r.U32(offsetAt) + static_cast<uint32_t>(i) * entry;
}

}  // namespace

TariffService::TariffService(const DataSet& data, const SimClock& clock) : data_(data), clock_(clock) {
    for (const auto& t : data.tickets) {
        TicketAccount a;
        a.data = t;
        a.initial = t.balance;
        tickets_.push_back(a);
    }
}

std::string TariffService::LinkName(int32_t objectId) const {
    std::string name = nameOfLink ? nameOfLink(objectId) : std::string();
    return name.empty() ? "account " + std::to_string(objectId) : name;
}

TicketAccount* TariffService::FindTicket(int32_t number) {
    for (auto& t : tickets_)
        if (t.data.number == number) return &t;
    return nullptr;
}

TicketAccount& TariffService::TicketOfCharge(const Charge& c) {
    TicketAccount* t = FindTicket(c.ticket);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotFound, "charge #" + std::to_string(c.handle)};
    return *t;
}

TicketAccount* TariffService::TicketOfLink(int32_t objectId) {
    auto it = links_.find(objectId);
    return it == links_.end() ? nullptr : FindTicket(it->second);
}

TariffService::Rate TariffService::RateOf(const std::string& number) const {
    Rate rate;
    std::string n = vx::Trim(number);
    const std::string prefix = data_.Prefix();
    if (n.empty() || prefix.empty() || n.compare(0, prefix.size(), prefix) != 0) {
        rate.known = true;  // a local number: free
        return rate;
    }
    std::string rest = n.substr(prefix.size());
    for (const auto& d : data_.destinations)
        if (rest.compare(0, d.code.size(), d.code) == 0 &&
            (rate.destination == nullptr || d.code.size() > rate.destination->code.size()))
            rate.destination = &d;
    if (rate.destination != nullptr) {
        rate.known = true;
        rate.perMinute = rate.destination->rate;
    }
    return rate;
}

std::optional<Money> TariffService::PriceOf(const std::string& services) const {
    Money sum = 0;
    for (const auto& item : vx::SplitCommaText(services)) {
        if (vx::Trim(item).empty()) continue;
        const ServiceRecord* s = data_.ServiceByName(vx::Trim(item));
        if (s == nullptr) return std::nullopt;
        sum += s->price;
    }
    return sum;
}

Money TariffService::CostOf(int32_t seconds, Money perMinute, Money services) {
    Money minutes = seconds > 0 ? (static_cast<Money>(seconds) + 59) / 60 : 0;
    return services + minutes * perMinute;
}

int32_t TariffService::SecondsFor(Money available, Money perMinute) {
    if (available < 0) return -1;
    if (perMinute <= 0) return kNoLimit;
    return static_cast<int32_t>(std::min<Money>(available / perMinute * 60, kNoLimit));
}

Money TariffService::OpenCharges(int32_t ticket, int32_t exceptHandle) const {
    Money sum = 0;
    for (const auto& [handle, c] : charges_)
        if (c.ticket == ticket && handle != exceptHandle) sum += c.cost;
    return sum;
}

int32_t TariffService::Allowed(const TicketAccount& t, Money perMinute, Money services, int32_t exceptHandle) const {
    return SecondsFor(t.data.balance - OpenCharges(t.data.number, exceptHandle) - services, perMinute);
}

std::optional<int32_t> TariffService::TalkLimit(int32_t objectId) const {
    std::optional<int32_t> limit;
    for (const auto& [handle, c] : charges_) {
        if (c.objectId != objectId || !c.running || c.perMinute <= 0) continue;
        const TicketAccount* t = nullptr;
        for (const auto& a : tickets_)
            if (a.data.number == c.ticket) t = &a;
        if (t == nullptr) continue;
        int32_t allowed = Allowed(*t, c.perMinute, PriceOf(c.services).value_or(0), handle);
        limit = limit ? std::min(*limit, allowed) : allowed;
    }
    return limit;
}

int32_t TariffService::LastError(int32_t objectId) const {
    auto it = lastError_.find(objectId);
    return it == lastError_.end() ? 0 : it->second;
}

std::string TariffService::ErrorText(int32_t code) const {
    switch (code) {
        case svc::kTicketNotFound: return std::string("Талон не найден"_cp);
        case svc::kSaleDateDiffers: return std::string("Дата продажи талона не совпадает"_cp);
        case svc::kSalePlaceDiffers: return std::string("Место продажи талона не совпадает"_cp);
        case svc::kTicketNotAuthorised: return std::string("Талон не авторизован"_cp);
        case svc::kTicketClosed: return std::string("Талон закрыт"_cp);
        case svc::kNoAccount: return std::string("Бланк не связан со счетом"_cp);
        case svc::kNoRate: return std::string("Нет тарифа для номера"_cp);
        case svc::kNotEnoughMoney: return std::string("Недостаточно денег на талоне"_cp);
        case svc::kUnknownService: return std::string("Неизвестная услуга"_cp);
        case svc::kUnknownCharge: return std::string("Тарификация не найдена"_cp);
        case svc::kUnknownOperation: return std::string("Неизвестная операция"_cp);
        case svc::kWrongCurrency: return std::string("Валюта не совпадает с валютой талона"_cp);
        case svc::kBadRecord: return std::string("Неверный размер запроса"_cp);
        case svc::kChargeRunning: return std::string("Тарификация уже идет"_cp);
        case svc::kNotFound: return std::string("Не найдено"_cp);
        default: return {};
    }
}

std::optional<std::string> TariffService::Serve(Record r) {
    using Op = std::string (TariffService::*)(Record);
    struct Entry {
        uint32_t size;
        Op op;
    };
    static const std::map<int32_t, Entry> kOps = {
        {5, {open_session::kSize, &TariffService::OpenSession}},
        {20, {authorize::kSize, &TariffService::Authorize}},
        {21, {account::kSize, &TariffService::ReadAccount}},
        {30, {create::kSize, &TariffService::CreateCharge}},
        {31, {service_cost::kSize, &TariffService::QueryServiceCost}},
        {40, {start::kSize, &TariffService::StartCharge}},
        {50, {update::kSize, &TariffService::UpdateCharge}},
        {60, {close::kSize, &TariffService::CloseCharge}},
        {70, {list_services::kSize, &TariffService::ListServices}},
        {72, {cost::kSize, &TariffService::QueryCost}},
        {73, {add_cash::kSize, &TariffService::AddCash}},
        {80, {max_duration::kSize, &TariffService::QueryMaxDuration}},
        {301, {sale_places::kSize, &TariffService::ListSalePlaces}},
    };
    const int32_t operation = r.I32(svc::kOperation);
    auto it = kOps.find(operation);
    if (it == kOps.end()) return std::nullopt;
    const int32_t objectId = r.I32(svc::kObjectId);
    auto fail = [&](int32_t code, const std::string& what) {
        r.SetI32(svc::kErrorCode, code);
        r.SetI32(svc::kResult, svc::kFailed);
        lastError_[objectId] = code;
        return what + ": error " + ErrorCodeText(code) + " " + ErrorText(code);
    };
    try {
        if (r.Size() < it->second.size)
            return fail(svc::kBadRecord, "operation " + std::to_string(operation) + " in " + std::to_string(r.Size()) +
                                             " bytes, " + std::to_string(it->second.size) + " expected");
        std::string what = (this->*(it->second.op))(r);
        r.SetI32(svc::kErrorCode, 0);
        r.SetI32(svc::kResult, svc::kOk);
        lastError_[objectId] = 0;
        return what;
    } catch (const ServiceFailure& f) {
        return fail(f.code, f.what);
    } catch (const RecordError& e) {
        return fail(svc::kBadRecord, "operation " + std::to_string(operation) + ": " + e.what());
    }
}

std::string TariffService::OpenSession(Record r) {
    using namespace open_session;
    std::string number = r.CharArray(kNumber, 33);
    r.SetI32(kZone, data_.zone);
    r.SetCharArray(kNumberA, 65, number);
    return "open session for " + Quoted(number) + ": zone " + std::to_string(data_.zone);
}

std::string TariffService::Authorize(Record r) {
    using namespace authorize;
    const int32_t objectId = r.I32(svc::kObjectId);
    const int32_t mode = r.I32(kMode);
    const uint32_t at = r.U32(kBlockOffset);
    if (r.U32(kBlockSize) < kBlockMin) throw ServiceFailure{svc::kBadRecord, "authorise ticket: block too small"};
    Record block = r.Sub(at, r.U32(kBlockSize));
    const int32_t number = block.I32(kNumber);
    const vx::TDateTime saleDate = block.Double(kSaleDate);
    const int32_t place = block.I32(kPlace);
    std::string what = "authorise ticket " + std::to_string(number) + " of " + DateText(saleDate) + " at place " +
                       std::to_string(place) + " for " + (mode % 2 != 0 ? "viewing" : "use") + " by " +
                       LinkName(objectId);
    TicketAccount* t = FindTicket(number);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotFound, what};
    if (t->closed) throw ServiceFailure{svc::kTicketClosed, what};
    if (vx::DateOf(t->data.saleDate) != vx::DateOf(saleDate)) throw ServiceFailure{svc::kSaleDateDiffers, what};
    if (t->data.salePlace != place) throw ServiceFailure{svc::kSalePlaceDiffers, what};
    links_[objectId] = number;
    t->used = true;
    block.SetDouble(kSaleDate, t->data.saleDate);
    block.SetI32(kPlace, t->data.salePlace);
    block.SetCharArray(kDest, 129, t->data.destination);
    block.SetI32(kValue, 0);
    block.SetCharArray(kCaller, 65, t->data.callerName);
    block.SetCharArray(kServices, 1025, t->data.services);
    return what + ": balance " + MoneyText(t->data.balance) + " " + data_.CurrencyName(t->data.currency) +
           "; destination " + Quoted(t->data.destination) + ", caller " + Quoted(t->data.callerName) +
           ", services " + Quoted(t->data.services);
}

std::string TariffService::ReadAccount(Record r) {
    using namespace account;
    const int32_t objectId = r.I32(svc::kObjectId);
    std::string what = "read the account of " + LinkName(objectId);
    TicketAccount* t = TicketOfLink(objectId);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotAuthorised, what};
    r.SetI64(kBalance, t->data.balance);
    r.SetI32(kCurrency, t->data.currency);
    r.SetI32(kType, 0);
    r.SetByte(kHasLast, t->hasLast ? 1 : 0);
    r.SetI32(kLastType, t->hasLast ? kServiceByOrder : 0);
    r.SetDouble(kLastTime, t->hasLast ? t->lastTime : 0);
    r.SetI64(kLastCost, t->hasLast ? t->lastCost : 0);
    r.SetI32(kLastCurrency, t->hasLast ? t->data.currency : 0);
    return what + ": ticket " + std::to_string(t->data.number) + ", " + MoneyText(t->data.balance);
}

std::string TariffService::ListServices(Record r) {
    using namespace list_services;
    const int32_t capacity = r.I32(kCount);
    int32_t n = 0;
    for (const auto& s : data_.services) {
        if (n >= capacity) break;
        Record e = r.Sub(EntryAt(r, kOffset, kEntry, n), kEntry);
        e.SetU16(kCode, static_cast<uint16_t>(s.code));
        e.SetBytes(kName, std::string(s.name.substr(0, kNameLen)) + std::string(kNameLen - std::min<std::size_t>(s.name.size(), kNameLen), '\0'));
        e.SetCharArray(kControl, kControlLen, s.control);
        ++n;
    }
    r.SetI32(kCount, n);
    return "list the services: " + std::to_string(n);
}

std::string TariffService::QueryMaxDuration(Record r) {
    using namespace max_duration;
    const int32_t objectId = r.I32(svc::kObjectId);
    const int32_t count = std::min(r.I32(kCount), 2);
    Money perMinute = 0;
    Money services = 0;
    std::string numbers;
    for (int32_t i = 0; i < count; ++i) {
        Record e = r.Sub(EntryAt(r, kOffset, kEntry, i), kEntry);
        std::string number = e.CharArray(kNumber, 65);
        std::string list = e.CharArray(kServices, 1025);
        numbers += (numbers.empty() ? "" : ", ") + Quoted(number) + (list.empty() ? "" : " with " + list);
        Rate rate = RateOf(number);
        if (!rate.known) throw ServiceFailure{svc::kNoRate, "max duration for " + numbers};
        auto price = PriceOf(list);
        if (!price) throw ServiceFailure{svc::kUnknownService, "max duration for " + numbers};
        perMinute += rate.perMinute;
        services += *price;
    }
    std::string what = "max duration for " + numbers;
    TicketAccount* t = TicketOfLink(objectId);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotAuthorised, what};
    int32_t seconds = std::max(0, Allowed(*t, perMinute, services, 0));
    r.SetI32(kAnswer, seconds);
    return what + ": " + Seconds(seconds);
}

std::string TariffService::QueryCost(Record r) {
    using namespace cost;
    std::string number = r.CharArray(kNumber, 65);
    std::string list = r.CharArray(kServices, 1025);
    const int32_t seconds = std::max(0, r.I32(r.U32(kDurationAt)));
    std::string what = "cost of " + Quoted(number) + (list.empty() ? "" : " with " + list) + " for " + Seconds(seconds);
    Rate rate = RateOf(number);
    if (!rate.known) throw ServiceFailure{svc::kNoRate, what};
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    Money c = CostOf(seconds, rate.perMinute, *price);
    r.SetI64(r.U32(kCostAt), c);
    return what + ": " + MoneyText(c);
}

std::string TariffService::QueryServiceCost(Record r) {
    using namespace service_cost;
    std::string list = r.CharArray(kServices, 1025);
    std::string what = "cost of the services " + Quoted(list);
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    r.SetI64(kCost, *price);
    return what + ": " + MoneyText(*price);
}

std::string TariffService::CreateCharge(Record r) {
    using namespace create;
    const int32_t objectId = r.I32(svc::kObjectId);
    Charge c;
    c.objectId = objectId;
    c.party = r.I32(kMode) == kPartyA ? 'A' : 'B';
    c.number = r.CharArray(kNumber, 65);
    c.services = r.CharArray(kServices, 1025);
    std::string what = std::string("open a charge for party ") + c.party + " of " + LinkName(objectId) + ", " +
                       Quoted(c.number) + (c.services.empty() ? "" : " with " + c.services);
    TicketAccount* t = TicketOfLink(objectId);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotAuthorised, what};
    Rate rate = RateOf(c.number);
    if (!rate.known) throw ServiceFailure{svc::kNoRate, what};
    auto price = PriceOf(c.services);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    c.ticket = t->data.number;
    c.perMinute = rate.perMinute;
    c.handle = nextCharge_++;
    int32_t allowed = Allowed(*t, c.perMinute, *price, c.handle);
    charges_[c.handle] = c;
    r.SetI32(kHandle, c.handle);
    r.SetI32(kPeriod, data_.updatePeriod);
    r.SetI32(kValue16, 0);
    r.SetI32(kValue20, 0);
    r.SetI32(kAllowed, allowed);
    return what + ": charge #" + std::to_string(c.handle) + " on ticket " + std::to_string(c.ticket) + ", " +
           MoneyText(c.perMinute) + " a minute, allowed " + Seconds(allowed);
}

std::string TariffService::StartCharge(Record r) {
    using namespace start;
    const int32_t handle = r.I32(kHandle);
    std::string what = "start charge #" + std::to_string(handle);
    auto it = charges_.find(handle);
    if (it == charges_.end()) throw ServiceFailure{svc::kUnknownCharge, what};
    Charge& c = it->second;
    if (c.running) throw ServiceFailure{svc::kChargeRunning, what};
    std::string list = r.CharArray(kServices, 1025);
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    c.services = list;
    c.running = true;
    c.cost = CostOf(c.seconds, c.perMinute, *price);
    int32_t allowed = Allowed(TicketOfCharge(c), c.perMinute, *price, handle);
    r.SetI32(kValue16, 0);
    r.SetI32(kValue20, 0);
    r.SetI32(kAllowed, allowed);
    bool waiting = r.Double(kNow) < 0;
    return what + (waiting ? " (waiting)" : "") + ": allowed " + Seconds(allowed);
}

std::string TariffService::UpdateCharge(Record r) {
    using namespace update;
    const int32_t handle = r.I32(kHandle);
    const int32_t seconds = std::max(0, r.I32(kElapsed));
    std::string what = "update charge #" + std::to_string(handle) + " at " + Seconds(seconds) +
                       (r.Byte(kWaiting) != 0 ? " (waiting)" : "");
    auto it = charges_.find(handle);
    if (it == charges_.end()) throw ServiceFailure{svc::kUnknownCharge, what};
    Charge& c = it->second;
    std::string list = r.CharArray(kServices, 1025);
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    c.running = true;
    c.seconds = seconds;
    c.services = list;
    c.cost = CostOf(seconds, c.perMinute, *price);
    int32_t allowed = Allowed(TicketOfCharge(c), c.perMinute, *price, handle);
    r.SetI32(kValue16, 0);
    r.SetI32(kValue20, 0);
    r.SetI32(kAllowed, allowed);
    r.SetI64(kCost, c.cost);
    r.SetI32(kValue64, 0);
    return what + (list.empty() ? "" : " with " + list) + ": " + MoneyText(c.cost) + ", allowed " + Seconds(allowed);
}

std::string TariffService::CloseCharge(Record r) {
    using namespace close;
    const int32_t handle = r.I32(kHandle);
    const int32_t seconds = std::max(0, r.I32(kElapsed));
    std::string list = r.CharArray(kServices, 1025);
    std::string what = "close charge #" + std::to_string(handle) + " at " + Seconds(seconds) +
                       (list.empty() ? "" : " with " + list) + ", code " + std::to_string(r.I32(kCode));
    auto it = charges_.find(handle);
    if (it == charges_.end()) throw ServiceFailure{svc::kUnknownCharge, what};
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    Charge c = it->second;
    charges_.erase(it);
    Money total = CostOf(seconds, c.perMinute, *price);
    TicketAccount& t = TicketOfCharge(c);
    Money before = t.data.balance;
    t.data.balance -= total;
    t.hasLast = true;
    t.lastTime = clock_.Now();
    t.lastCost = total;
    closed_.push_back({handle, c.objectId, c.ticket, c.party, seconds, total});
    r.SetI64(kCost, total);
    r.SetI32(kValue64, 0);
    return what + ": " + MoneyText(total) + "; ticket " + std::to_string(c.ticket) + " " + MoneyText(before) + " -> " +
           MoneyText(t.data.balance);
}

std::string TariffService::AddCash(Record r) {
    using namespace add_cash;
    const int32_t objectId = r.I32(svc::kObjectId);
    const Money amount = r.I64(kAmount);
    std::string what = "add " + MoneyText(amount) + " to the ticket of " + LinkName(objectId);
    TicketAccount* t = TicketOfLink(objectId);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotAuthorised, what};
    if (r.I32(kCurrency) != t->data.currency) throw ServiceFailure{svc::kWrongCurrency, what};
    if (t->data.balance + amount < 0) throw ServiceFailure{svc::kNotEnoughMoney, what};
    Money before = t->data.balance;
    t->data.balance += amount;
    t->cash += amount;
    return what + ": ticket " + std::to_string(t->data.number) + " " + MoneyText(before) + " -> " +
           MoneyText(t->data.balance);
}

std::string TariffService::ListSalePlaces(Record r) {
    using namespace sale_places;
    const int32_t capacity = r.I32(kCount);
    int32_t n = 0;
    for (const auto& p : data_.salePlaces) {
        if (n >= capacity) break;
        Record e = r.Sub(EntryAt(r, kOffset, kEntry, n), kEntry);
        e.SetI32(kId, p.id);
        e.SetCharArray(kName, kNameLen, p.name);
        ++n;
    }
    r.SetI32(kCount, n);
    return "list the sale places: " + std::to_string(n);
}

std::string TariffService::CloseTicket(int32_t number, vx::TDateTime saleDate, int32_t salePlace) {
    std::string what = "close ticket " + std::to_string(number) + " of " + DateText(saleDate) + " at place " +
                       std::to_string(salePlace);
    TicketAccount* t = FindTicket(number);
    if (t == nullptr || t->closed) return what + ": no such open ticket";
    Money rest = t->data.balance;
    t->cash -= rest;
    t->data.balance = 0;
    t->closed = true;
    return what + ": " + MoneyText(rest) + " paid out";
}

}  // namespace hostsim
