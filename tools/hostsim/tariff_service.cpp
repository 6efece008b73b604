/*
 * Answers the operations of the tariff and directory service on records. Serve reads the operation
 * from the header, checks the record size against that operation's table entry, runs the handler
 * and writes the result and error code back into the header. Authorize links a host object id to a
 * ticket in links_, and later operations find the ticket through that link. Charges live in
 * charges_ from CreateCharge through StartCharge and UpdateCharge until CloseCharge removes them,
 * deducts their cost from the ticket and appends them to closed_. Each handler returns a
 * transcript line, and each failure is a ServiceFailure carrying the code that is written back.
 */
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

namespace account {
// Last-service type that ReadAccount reports once the ticket has a closed charge.
constexpr int32_t kServiceByOrder = 12;
}  // namespace account
namespace create {
// PartyMode value that CreateCharge takes as party A; any other value gives party B.
constexpr int32_t kPartyA = 2;
}  // namespace create

constexpr int32_t kNoLimit = 86400;  // a free talk may last a day

// Puts a dash in place of an empty text, so the transcript line still shows the field.
std::string Quoted(const std::string& s) { return s.empty() ? std::string("-") : s; }

std::string Seconds(int32_t s) { return std::to_string(s) + " s"; }

// Entries of an array inside the record: count at countAt, first entry at
// the offset the record gives, `entry` bytes each; at most `count` of them.
uint32_t EntryAt(const Record& r, uint32_t offsetAt, uint32_t entry, int32_t i) {
    // Example: a first-entry offset of 200 stored at offsetAt, an entry size of 40 and i = 2 give
    // 280. Nothing here checks i; callers stop at their own capacity.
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

// Uses the nameOfLink callback when it is set and returns a name, and otherwise falls back to the
// numeric id.
std::string TariffService::LinkName(int32_t objectId) const {
    std::string name = nameOfLink ? nameOfLink(objectId) : std::string();
    return name.empty() ? "account " + std::to_string(objectId) : name;
}

// Linear search; the first ticket with the number wins if the data set repeats one.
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

// Null both when the object was never authorised and when its linked number matches no ticket.
TicketAccount* TariffService::TicketOfLink(int32_t objectId) {
    auto it = links_.find(objectId);
    return it == links_.end() ? nullptr : FindTicket(it->second);
}

// A number is charged only when it starts with the data set's prefix; then the destination whose
// code matches the most digits after the prefix wins. Example: prefix 8 and number 84951234, where
// codes 4 and 495 both match and 495 is chosen as the longer. With no match, rate.known stays
// false and callers fail with kNoRate.
TariffService::Rate TariffService::RateOf(const std::string& number) const {
    Rate rate;
    std::string n = vx::Trim(number);
    const std::string prefix = data_.Prefix();
    // An empty number or an empty prefix also counts as local.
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

// Sums the prices of a comma-separated list of service names, trimming each and skipping empty
// items; one unknown name makes the whole list nullopt, and an empty list costs 0.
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

// Seconds are rounded up to whole minutes. Example: 61 s at 300 a minute with services of 50 gives
// (61+59)/60 = 2 minutes, so 50 + 600 = 650; 0 or negative seconds cost only the services.
Money TariffService::CostOf(int32_t seconds, Money perMinute, Money services) {
    Money minutes = seconds > 0 ? (static_cast<Money>(seconds) + 59) / 60 : 0;
    return services + minutes * perMinute;
}

// Turns money into talk seconds in whole minutes, dividing before multiplying. Example: 1000
// available at 300 a minute gives 3 minutes, 180 s, while 299 gives 0. A negative amount yields
// -1, and a zero or negative rate gives the one-day cap.
int32_t TariffService::SecondsFor(Money available, Money perMinute) {
    if (available < 0) return -1;
    if (perMinute <= 0) return kNoLimit;
    return static_cast<int32_t>(std::min<Money>(available / perMinute * 60, kNoLimit));
}

// Money already committed on a ticket by its open charges, leaving out one handle so that a charge
// is not counted against itself.
Money TariffService::OpenCharges(int32_t ticket, int32_t exceptHandle) const {
    Money sum = 0;
    for (const auto& [handle, c] : charges_)
        if (c.ticket == ticket && handle != exceptHandle) sum += c.cost;
    return sum;
}

// The seconds the ticket can still pay for, from its balance less the other open charges and the
// service prices. Example: balance 1000, another open charge costing 400, no services and 300 a
// minute give 600/300 = 2 minutes, 120 s.
int32_t TariffService::Allowed(const TicketAccount& t, Money perMinute, Money services, int32_t exceptHandle) const {
    return SecondsFor(t.data.balance - OpenCharges(t.data.number, exceptHandle) - services, perMinute);
}

// Takes the tightest limit among the object's running charges that have a positive rate, each
// computed without its own cost. It is nullopt when no charge qualifies, as for free talks or
// charges not yet started. An unknown service list counts as 0 here rather than failing.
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

// 0 when the object has had no request or its last one succeeded.
int32_t TariffService::LastError(int32_t objectId) const {
    auto it = lastError_.find(objectId);
    return it == lastError_.end() ? 0 : it->second;
}

// Texts for the codes of service_record.h, converted by the _cp literal; any other code gets an
// empty text.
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

// Returns nullopt for an operation that is not in the table and leaves the record untouched; for
// every known operation it returns a transcript line, on success and on failure alike.
std::optional<std::string> TariffService::Serve(Record r) {
    using Op = std::string (TariffService::*)(Record);
    struct Entry {
        uint32_t size;
        Op op;
    };
    // Minimum record size per operation code. A longer record is accepted, but a shorter one is
    // refused before its handler reads any field.
    static const std::map<int32_t, Entry> kOps = {
        {5, {sizeof(tSvcOpenSession), &TariffService::OpenSession}},
        {20, {sizeof(tSvcAuthorizeTicket), &TariffService::Authorize}},
        {21, {sizeof(tSvcAccount), &TariffService::ReadAccount}},
        {30, {sizeof(tSvcCreateService), &TariffService::CreateCharge}},
        {31, {sizeof(tSvcQueryServiceCost), &TariffService::QueryServiceCost}},
        {40, {sizeof(tSvcStartService), &TariffService::StartCharge}},
        {50, {sizeof(tSvcUpdateService), &TariffService::UpdateCharge}},
        {60, {sizeof(tSvcCloseService), &TariffService::CloseCharge}},
        {70, {sizeof(tSvcListServices), &TariffService::ListServices}},
        {72, {sizeof(tSvcQueryCost), &TariffService::QueryCost}},
        {73, {sizeof(tSvcAddCash), &TariffService::AddCash}},
        {80, {sizeof(tSvcQueryMaxDuration), &TariffService::QueryMaxDuration}},
        {301, {sizeof(tSvcListSalePlaces), &TariffService::ListSalePlaces}},
    };
    const int32_t operation = r.I32(offsetof(tSvcHeader, Operation));
    auto it = kOps.find(operation);
    if (it == kOps.end()) return std::nullopt;
    const int32_t objectId = r.I32(offsetof(tSvcHeader, ObjectId));
    // Writes the failure into the header and into lastError_, so a later LastError call for the
    // same object id returns the code.
    auto fail = [&](int32_t code, const std::string& what) {
        r.SetI32(offsetof(tSvcHeader, ErrorCode), code);
        r.SetI32(offsetof(tSvcHeader, Result), svc::kFailed);
        lastError_[objectId] = code;
        return what + ": error " + ErrorCodeText(code) + " " + ErrorText(code);
    };
    try {
        if (r.Size() < it->second.size)
            return fail(svc::kBadRecord, "operation " + std::to_string(operation) + " in " + std::to_string(r.Size()) +
                                             " bytes, " + std::to_string(it->second.size) + " expected");
        // The success fields are written only after the handler returns, so a handler that throws
        // leaves them to fail.
        std::string what = (this->*(it->second.op))(r);
        r.SetI32(offsetof(tSvcHeader, ErrorCode), 0);
        r.SetI32(offsetof(tSvcHeader, Result), svc::kOk);
        lastError_[objectId] = 0;
        return what;
    } catch (const ServiceFailure& f) {
        // A ServiceFailure keeps its own code, while a RecordError from a handler becomes
        // kBadRecord.
        return fail(f.code, f.what);
    } catch (const RecordError& e) {
        return fail(svc::kBadRecord, "operation " + std::to_string(operation) + ": " + e.what());
    }
}

// Needs no ticket: it copies the number read from the 33-char field into the 65-char NumberA field
// and reports the data set's zone.
std::string TariffService::OpenSession(Record r) {
    std::string number = r.CharArray(offsetof(tSvcOpenSession, Number), 33);
    r.SetI32(offsetof(tSvcOpenSession, ZoneId), data_.zone);
    r.SetCharArray(offsetof(tSvcOpenSession, NumberA), 65, number);
    return "open session for " + Quoted(number) + ": zone " + std::to_string(data_.zone);
}

std::string TariffService::Authorize(Record r) {
    const int32_t objectId = r.I32(offsetof(tSvcHeader, ObjectId));
    const int32_t mode = r.I32(offsetof(tSvcAuthorizeTicket, Mode));
    const uint32_t at = r.U32(offsetof(tSvcAuthorizeTicket, BlockOffset));
    // The block must be at least as long as the offset of its Zero4 field; a shorter block fails
    // with kBadRecord before Sub is called.
    if (r.U32(offsetof(tSvcAuthorizeTicket, BlockLength)) < offsetof(tSvcTicketBlock, Zero4)) throw ServiceFailure{svc::kBadRecord, "authorise ticket: block too small"};
    Record block = r.Sub(at, r.U32(offsetof(tSvcAuthorizeTicket, BlockLength)));
    const int32_t number = block.I32(offsetof(tSvcTicketBlock, Number));
    const vx::TDateTime saleDate = block.Double(offsetof(tSvcTicketBlock, SaleDate));
    const int32_t place = block.I32(offsetof(tSvcTicketBlock, SalePlaceId));
    // Odd modes are logged as viewing and even ones as use; the mode changes nothing else.
    std::string what = "authorise ticket " + std::to_string(number) + " of " + DateText(saleDate) + " at place " +
                       std::to_string(place) + " for " + (mode % 2 != 0 ? "viewing" : "use") + " by " +
                       LinkName(objectId);
    TicketAccount* t = FindTicket(number);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotFound, what};
    if (t->closed) throw ServiceFailure{svc::kTicketClosed, what};
    // Checks run in this order, so a closed ticket reports kTicketClosed even if its date also
    // differs. The date is compared by whole days through DateOf, so the time of day in the
    // request does not matter.
    if (vx::DateOf(t->data.saleDate) != vx::DateOf(saleDate)) throw ServiceFailure{svc::kSaleDateDiffers, what};
    if (t->data.salePlace != place) throw ServiceFailure{svc::kSalePlaceDiffers, what};
    // A later authorisation of the same object replaces the link, and several objects may share
    // one ticket.
    links_[objectId] = number;
    t->used = true;
    // The ticket's stored date, place, destination, caller and services are written back into the
    // block as its defaults, with DefaultValue cleared.
    block.SetDouble(offsetof(tSvcTicketBlock, SaleDate), t->data.saleDate);
    block.SetI32(offsetof(tSvcTicketBlock, SalePlaceId), t->data.salePlace);
    block.SetCharArray(offsetof(tSvcTicketBlock, DefaultDest), 129, t->data.destination);
    block.SetI32(offsetof(tSvcTicketBlock, DefaultValue), 0);
    block.SetCharArray(offsetof(tSvcTicketBlock, DefaultCallerName), 65, t->data.callerName);
    block.SetCharArray(offsetof(tSvcTicketBlock, DefaultServices), 1025, t->data.services);
    return what + ": balance " + MoneyText(t->data.balance) + " " + data_.CurrencyName(t->data.currency) +
           "; destination " + Quoted(t->data.destination) + ", caller " + Quoted(t->data.callerName) +
           ", services " + Quoted(t->data.services);
}

std::string TariffService::ReadAccount(Record r) {
    using namespace account;
    const int32_t objectId = r.I32(offsetof(tSvcHeader, ObjectId));
    std::string what = "read the account of " + LinkName(objectId);
    TicketAccount* t = TicketOfLink(objectId);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotAuthorised, what};
    // Until a charge has been closed, every last-service field is written as zero.
    r.SetI64(offsetof(tSvcAccount, Balance), t->data.balance);
    r.SetI32(offsetof(tSvcAccount, CurrencyId), t->data.currency);
    r.SetI32(offsetof(tSvcAccount, AccountType), 0);
    r.SetByte(offsetof(tSvcAccount, HasLastService), t->hasLast ? 1 : 0);
    r.SetI32(offsetof(tSvcAccount, LastServiceType), t->hasLast ? kServiceByOrder : 0);
    r.SetDouble(offsetof(tSvcAccount, LastServiceTime), t->hasLast ? t->lastTime : 0);
    r.SetI64(offsetof(tSvcAccount, LastServiceCost), t->hasLast ? t->lastCost : 0);
    r.SetI32(offsetof(tSvcAccount, LastServiceCurrency), t->hasLast ? t->data.currency : 0);
    return what + ": ticket " + std::to_string(t->data.number) + ", " + MoneyText(t->data.balance);
}

std::string TariffService::ListServices(Record r) {
    // Count carries the capacity in and the number of entries written out; a zero or negative
    // capacity writes none.
    const int32_t capacity = r.I32(offsetof(tSvcListServices, Count));
    int32_t n = 0;
    for (const auto& s : data_.services) {
        if (n >= capacity) break;
        Record e = r.Sub(EntryAt(r, offsetof(tSvcListServices, FirstOffset), sizeof(tSvcServiceEntry), n), sizeof(tSvcServiceEntry));
        e.SetU16(offsetof(tSvcServiceEntry, Code), static_cast<uint16_t>(s.code));
        // Name is a fixed byte field: the name is cut to its size and padded with zero bytes, so a
        // name that fills the field has no terminator.
        e.SetBytes(offsetof(tSvcServiceEntry, Name), std::string(s.name.substr(0, sizeof(tSvcServiceEntry::Name))) + std::string(sizeof(tSvcServiceEntry::Name) - std::min<std::size_t>(s.name.size(), sizeof(tSvcServiceEntry::Name)), '\0'));
        e.SetCharArray(offsetof(tSvcServiceEntry, Control), sizeof(tSvcServiceEntry::Control), s.control);
        ++n;
    }
    r.SetI32(offsetof(tSvcListServices, Count), n);
    return "list the services: " + std::to_string(n);
}

std::string TariffService::QueryMaxDuration(Record r) {
    const int32_t objectId = r.I32(offsetof(tSvcHeader, ObjectId));
    // Only the first two parties are read, and their per-minute rates and service prices are
    // summed as one talk. With a count of 0 or less the rate stays 0, which gives 86400 s, or 0
    // once the ticket is overdrawn by its open charges.
    const int32_t count = std::min(r.I32(offsetof(tSvcQueryMaxDuration, Count)), 2);
    Money perMinute = 0;
    Money services = 0;
    std::string numbers;
    for (int32_t i = 0; i < count; ++i) {
        Record e = r.Sub(EntryAt(r, offsetof(tSvcQueryMaxDuration, FirstOffset), sizeof(tSvcPartyEntry), i), sizeof(tSvcPartyEntry));
        std::string number = e.CharArray(offsetof(tSvcPartyEntry, Number), 65);
        std::string list = e.CharArray(offsetof(tSvcPartyEntry, Services), 1025);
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
    // A negative result from an overdrawn ticket is reported as 0.
    int32_t seconds = std::max(0, Allowed(*t, perMinute, services, 0));
    r.SetI32(offsetof(tSvcQueryMaxDuration, Duration), seconds);
    return what + ": " + Seconds(seconds);
}

std::string TariffService::QueryCost(Record r) {
    std::string number = r.CharArray(offsetof(tSvcQueryCost, Number), 65);
    std::string list = r.CharArray(offsetof(tSvcQueryCost, Services), 1025);
    // The record carries the offsets of its duration and cost fields rather than the fields
    // themselves; a negative duration counts as 0.
    const int32_t seconds = std::max(0, r.I32(r.U32(offsetof(tSvcQueryCost, DurationAt))));
    std::string what = "cost of " + Quoted(number) + (list.empty() ? "" : " with " + list) + " for " + Seconds(seconds);
    Rate rate = RateOf(number);
    if (!rate.known) throw ServiceFailure{svc::kNoRate, what};
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    Money c = CostOf(seconds, rate.perMinute, *price);
    r.SetI64(r.U32(offsetof(tSvcQueryCost, CostAt)), c);
    return what + ": " + MoneyText(c);
}

// Prices the service list alone, with no number and no ticket.
std::string TariffService::QueryServiceCost(Record r) {
    std::string list = r.CharArray(offsetof(tSvcQueryServiceCost, Services), 1025);
    std::string what = "cost of the services " + Quoted(list);
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    r.SetI64(offsetof(tSvcQueryServiceCost, Cost), *price);
    return what + ": " + MoneyText(*price);
}

std::string TariffService::CreateCharge(Record r) {
    using namespace create;
    const int32_t objectId = r.I32(offsetof(tSvcHeader, ObjectId));
    Charge c;
    c.objectId = objectId;
    c.party = r.I32(offsetof(tSvcCreateService, PartyMode)) == kPartyA ? 'A' : 'B';
    c.number = r.CharArray(offsetof(tSvcCreateService, Number), 65);
    c.services = r.CharArray(offsetof(tSvcCreateService, Services), 1025);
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
    // Handles are drawn only after every check has passed, so a failed request uses none.
    c.handle = nextCharge_++;
    int32_t allowed = Allowed(*t, c.perMinute, *price, c.handle);
    // The charge is stored as not running; StartCharge or UpdateCharge set it running, and until
    // then TalkLimit ignores it.
    charges_[c.handle] = c;
    r.SetI32(offsetof(tSvcCreateService, Handle), c.handle);
    r.SetI32(offsetof(tSvcCreateService, UpdatePeriod), data_.updatePeriod);
    r.SetI32(offsetof(tSvcCreateService, Value16), 0);
    r.SetI32(offsetof(tSvcCreateService, Value20), 0);
    r.SetI32(offsetof(tSvcCreateService, Allowed), allowed);
    return what + ": charge #" + std::to_string(c.handle) + " on ticket " + std::to_string(c.ticket) + ", " +
           MoneyText(c.perMinute) + " a minute, allowed " + Seconds(allowed);
}

std::string TariffService::StartCharge(Record r) {
    const int32_t handle = r.I32(offsetof(tSvcStartService, Handle));
    std::string what = "start charge #" + std::to_string(handle);
    auto it = charges_.find(handle);
    if (it == charges_.end()) throw ServiceFailure{svc::kUnknownCharge, what};
    Charge& c = it->second;
    // A second start is refused, but UpdateCharge does not check this and marks any open charge as
    // running.
    if (c.running) throw ServiceFailure{svc::kChargeRunning, what};
    std::string list = r.CharArray(offsetof(tSvcStartService, Services), 1025);
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    c.services = list;
    c.running = true;
    // The cost uses the seconds last recorded by UpdateCharge, and this request's service list
    // replaces the one given at creation.
    c.cost = CostOf(c.seconds, c.perMinute, *price);
    int32_t allowed = Allowed(TicketOfCharge(c), c.perMinute, *price, handle);
    r.SetI32(offsetof(tSvcStartService, Value16), 0);
    r.SetI32(offsetof(tSvcStartService, Value20), 0);
    r.SetI32(offsetof(tSvcStartService, Allowed), allowed);
    // A negative NowStamp only marks the transcript line as waiting.
    bool waiting = r.Double(offsetof(tSvcStartService, NowStamp)) < 0;
    return what + (waiting ? " (waiting)" : "") + ": allowed " + Seconds(allowed);
}

std::string TariffService::UpdateCharge(Record r) {
    const int32_t handle = r.I32(offsetof(tSvcUpdateService, Handle));
    // Elapsed is the talk's total so far, not a delta, so the cost is recomputed from it each
    // time. Example: 125 s at 300 a minute with no services makes 3 minutes, 900.
    const int32_t seconds = std::max(0, r.I32(offsetof(tSvcUpdateService, Elapsed)));
    std::string what = "update charge #" + std::to_string(handle) + " at " + Seconds(seconds) +
                       (r.Byte(offsetof(tSvcUpdateService, Waiting)) != 0 ? " (waiting)" : "");
    auto it = charges_.find(handle);
    if (it == charges_.end()) throw ServiceFailure{svc::kUnknownCharge, what};
    Charge& c = it->second;
    std::string list = r.CharArray(offsetof(tSvcUpdateService, Services), 1025);
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    c.running = true;
    c.seconds = seconds;
    c.services = list;
    c.cost = CostOf(seconds, c.perMinute, *price);
    // Allowed leaves out this charge's own cost, so it gives the whole talk time the ticket can
    // pay for, not the time remaining.
    int32_t allowed = Allowed(TicketOfCharge(c), c.perMinute, *price, handle);
    r.SetI32(offsetof(tSvcUpdateService, Value16), 0);
    r.SetI32(offsetof(tSvcUpdateService, Value20), 0);
    r.SetI32(offsetof(tSvcUpdateService, Allowed), allowed);
    r.SetI64(offsetof(tSvcUpdateService, Cost), c.cost);
    r.SetI32(offsetof(tSvcUpdateService, Value64), 0);
    return what + (list.empty() ? "" : " with " + list) + ": " + MoneyText(c.cost) + ", allowed " + Seconds(allowed);
}

std::string TariffService::CloseCharge(Record r) {
    const int32_t handle = r.I32(offsetof(tSvcCloseService, Handle));
    const int32_t seconds = std::max(0, r.I32(offsetof(tSvcCloseService, Elapsed)));
    std::string list = r.CharArray(offsetof(tSvcCloseService, Services), 1025);
    std::string what = "close charge #" + std::to_string(handle) + " at " + Seconds(seconds) +
                       (list.empty() ? "" : " with " + list) + ", code " + std::to_string(r.I32(offsetof(tSvcCloseService, CloseCode)));
    auto it = charges_.find(handle);
    if (it == charges_.end()) throw ServiceFailure{svc::kUnknownCharge, what};
    auto price = PriceOf(list);
    if (!price) throw ServiceFailure{svc::kUnknownService, what};
    // Copied before the erase, since the map entry and any reference to it end with the erase.
    Charge c = it->second;
    charges_.erase(it);
    // The final cost comes from this request's seconds and services, not from the cost last stored
    // on the charge; the balance is reduced with no floor.
    Money total = CostOf(seconds, c.perMinute, *price);
    TicketAccount& t = TicketOfCharge(c);
    Money before = t.data.balance;
    t.data.balance -= total;
    t.hasLast = true;
    t.lastTime = clock_.Now();
    t.lastCost = total;
    // closed_ keeps the handle, object, ticket, party, seconds and cost of each closed charge.
    closed_.push_back({handle, c.objectId, c.ticket, c.party, seconds, total});
    r.SetI64(offsetof(tSvcCloseService, Cost), total);
    r.SetI32(offsetof(tSvcCloseService, Value64), 0);
    return what + ": " + MoneyText(total) + "; ticket " + std::to_string(c.ticket) + " " + MoneyText(before) + " -> " +
           MoneyText(t.data.balance);
}

std::string TariffService::AddCash(Record r) {
    const int32_t objectId = r.I32(offsetof(tSvcHeader, ObjectId));
    const Money amount = r.I64(offsetof(tSvcAddCash, Amount));
    std::string what = "add " + MoneyText(amount) + " to the ticket of " + LinkName(objectId);
    TicketAccount* t = TicketOfLink(objectId);
    if (t == nullptr) throw ServiceFailure{svc::kTicketNotAuthorised, what};
    // The currency must match the ticket's. A negative amount takes money off, but it may not take
    // the balance below zero.
    if (r.I32(offsetof(tSvcAddCash, CurrencyId)) != t->data.currency) throw ServiceFailure{svc::kWrongCurrency, what};
    if (t->data.balance + amount < 0) throw ServiceFailure{svc::kNotEnoughMoney, what};
    Money before = t->data.balance;
    t->data.balance += amount;
    // cash follows the net money handed in or paid out during the run; CloseTicket subtracts the
    // rest it pays out.
    t->cash += amount;
    return what + ": ticket " + std::to_string(t->data.number) + " " + MoneyText(before) + " -> " +
           MoneyText(t->data.balance);
}

std::string TariffService::ListSalePlaces(Record r) {
    // Uses Count the same way as ListServices, capacity in and count out; each name goes through
    // SetCharArray sized to its field.
    const int32_t capacity = r.I32(offsetof(tSvcListSalePlaces, Count));
    int32_t n = 0;
    for (const auto& p : data_.salePlaces) {
        if (n >= capacity) break;
        Record e = r.Sub(EntryAt(r, offsetof(tSvcListSalePlaces, FirstOffset), sizeof(tSvcSalePlace), n), sizeof(tSvcSalePlace));
        e.SetI32(offsetof(tSvcSalePlace, Id), p.id);
        e.SetCharArray(offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name), p.name);
        ++n;
    }
    r.SetI32(offsetof(tSvcListSalePlaces, Count), n);
    return "list the sale places: " + std::to_string(n);
}

// Not one of Serve's operations: it pays out the whole balance and closes the ticket, so Authorize
// then refuses the ticket with kTicketClosed. The date and place appear only in the transcript
// line, and an unknown or already closed ticket changes nothing.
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
