#include "directory.h"

#include <algorithm>

#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "service_record.h"
#include "transcript.h"

namespace hostsim {

namespace {

namespace destinations {
constexpr uint32_t kSize = sizeof(tSvcFindDestination), kKey = offsetof(tSvcFindDestination, Key), kByName = offsetof(tSvcFindDestination, Mode), kCount = offsetof(tSvcFindDestination, Count), kOffset = offsetof(tSvcFindDestination, FirstOffset);
// Inside a slot; the long fields only in slots of kFullSlot bytes.
constexpr uint32_t kSlotMin = sizeof(tSvcDestination), kFullSlot = sizeof(tSvcDestinationFull), kCode = offsetof(tSvcDestinationFull, Code), kNames = offsetof(tSvcDestinationFull, Names), kVrm = offsetof(tSvcDestinationFull, PhonesVrm), kSpr = offsetof(tSvcDestinationFull, PhonesSpr), kTeh = offsetof(tSvcDestinationFull, PhonesTeh), kNach = offsetof(tSvcDestinationFull, PhonesNach), kInfo = offsetof(tSvcDestinationFull, Info);
}  // namespace destinations
namespace subscribers {
constexpr uint32_t kSize = sizeof(tSvcSearchSubscribers), kName = offsetof(tSvcSearchSubscribers, Name), kCount = offsetof(tSvcSearchSubscribers, Count), kOffset = offsetof(tSvcSearchSubscribers, FirstOffset), kSlot = sizeof(tSvcSubscriber), kSlotName = offsetof(tSvcSubscriber, Name), kPhone = offsetof(tSvcSubscriber, Phone), kStreet = offsetof(tSvcSubscriber, Street), kHouse = offsetof(tSvcSubscriber, House), kFlat = offsetof(tSvcSubscriber, Flat);
}
namespace named_list {
constexpr uint32_t kCount = offsetof(tSvcListCurrencies, Count), kOffset = offsetof(tSvcListCurrencies, FirstOffset), kId = offsetof(tSvcCurrency, Id), kName = offsetof(tSvcCurrency, Name);
constexpr uint32_t kCurrencySize = sizeof(tSvcListCurrencies), kCurrencySlot = sizeof(tSvcCurrency), kCurrencyName = sizeof(tSvcCurrency::Name);
constexpr uint32_t kZoneSize = sizeof(tSvcListInputZones), kZoneSlot = sizeof(tSvcInputZone), kZoneName = sizeof(tSvcInputZone::Name);
}  // namespace named_list
namespace look_up {
constexpr uint32_t kSize = sizeof(tSvcLookUpText), kText = offsetof(tSvcLookUpText, Text), kValue = offsetof(tSvcLookUpText, Value), kAnswer = offsetof(tSvcLookUpText, Answer);
}
namespace analyse {
constexpr uint32_t kSize = sizeof(tSvcAnalyseNumber), kNumber = offsetof(tSvcAnalyseNumber, Number), kPrefix = offsetof(tSvcAnalyseNumber, Prefix), kFormC = offsetof(tSvcAnalyseNumber, FormC), kFormA = offsetof(tSvcAnalyseNumber, FormA), kFormB = offsetof(tSvcAnalyseNumber, FormB);
}

constexpr int32_t kFindDestination = 300, kAnalyse = 25, kCurrencies = 302, kLookUp = 303, kZones = 304,
                  kSubscribers = 305;

struct Failure {
    int32_t code;
    std::string what;
};

bool BeginsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::optional<std::string> Directory::Serve(Record r) {
    const int32_t operation = r.I32(svc::kOperation);
    static const std::map<int32_t, uint32_t> kSizes = {
        {kFindDestination, destinations::kSize}, {kSubscribers, subscribers::kSize},
        {kCurrencies, named_list::kCurrencySize}, {kZones, named_list::kZoneSize},
        {kLookUp, look_up::kSize},                {kAnalyse, analyse::kSize}};
    auto size = kSizes.find(operation);
    if (size == kSizes.end()) return std::nullopt;
    auto fail = [&](int32_t code, const std::string& what) {
        r.SetI32(svc::kErrorCode, code);
        r.SetI32(svc::kResult, svc::kFailed);
        return what + ": error " + ErrorCodeText(code);
    };
    try {
        if (r.Size() < size->second)
            return fail(svc::kBadRecord, "directory operation " + std::to_string(operation) + " in " +
                                             std::to_string(r.Size()) + " bytes");
        std::string what;
        switch (operation) {
            case kFindDestination: what = FindDestinations(r); break;
            case kSubscribers: what = SearchSubscribers(r); break;
            case kCurrencies:
                what = ListNamed(r, data_.currencies, named_list::kCurrencySlot, named_list::kCurrencyName, "currencies");
                break;
            case kZones: what = ListNamed(r, data_.zones, named_list::kZoneSlot, named_list::kZoneName, "input zones"); break;
            case kLookUp: what = LookUpText(r); break;
            default: what = AnalyseNumber(r); break;
        }
        r.SetI32(svc::kErrorCode, 0);
        r.SetI32(svc::kResult, svc::kOk);
        return what;
    } catch (const Failure& f) {
        return fail(f.code, f.what);
    } catch (const RecordError& e) {
        return fail(svc::kBadRecord, "directory operation " + std::to_string(operation) + ": " + e.what());
    }
}

std::string Directory::FindDestinations(Record r) {
    using namespace destinations;
    const std::string key = r.CharArray(kKey, sizeof(tSvcFindDestination::Key));
    const bool byName = r.I32(kByName) != 0;
    const std::string prefix = data_.Prefix();
    std::vector<const Destination*> found;
    for (const auto& d : data_.destinations) {
        bool match = false;
        if (!byName) {
            match = key == prefix + d.code || key == d.code;
        } else {
            for (const auto& name : d.names)
                match = match || key.find('%') != std::string::npos || BeginsWith(vx::UpperCase(name), key);
        }
        if (match) found.push_back(&d);
    }
    std::string what = byName ? "search destinations \"" + key + "\"" : "find destination " + key;
    if (!byName && found.empty()) throw Failure{svc::kNotFound, what + ": not found"};
    const int32_t capacity = r.I32(kCount);
    uint32_t at = r.U32(kOffset);
    int32_t n = 0;
    for (const Destination* d : found) {
        if (n >= capacity) break;
        const uint32_t slot = r.U32(at);
        if (slot < kSlotMin) throw RecordError("destination slot of " + std::to_string(slot) + " bytes");
        Record s = r.Sub(at, slot);
        s.SetCharArray(kCode, sizeof(tSvcDestination::Code), prefix + d->code);
        s.SetCharArray(kNames, sizeof(tSvcDestination::Names), vx::CommaText(d->names));
        if (slot >= kFullSlot) {
            s.SetCharArray(kVrm, sizeof(tSvcDestinationFull::PhonesVrm), d->phonesVrm);
            s.SetCharArray(kSpr, sizeof(tSvcDestinationFull::PhonesSpr), d->phonesSpr);
            s.SetCharArray(kTeh, sizeof(tSvcDestinationFull::PhonesTeh), d->phonesTeh);
            s.SetCharArray(kNach, sizeof(tSvcDestinationFull::PhonesNach), d->phonesNach);
            s.SetI32(kInfo, d->info);
        }
        at += slot;
        ++n;
    }
    r.SetI32(kCount, n);
    if (!byName) return what + ": " + vx::CommaText(found.front()->names);
    return what + ": " + std::to_string(n);
}

std::string Directory::SearchSubscribers(Record r) {
    using namespace subscribers;
    const std::string name = vx::UpperCase(r.CharArray(kName, sizeof(tSvcSearchSubscribers::Name)));
    const int32_t capacity = r.I32(kCount);
    int32_t n = 0;
    for (const auto& s : data_.subscribers) {
        if (n >= capacity) break;
        if (name.find('%') == std::string::npos && !BeginsWith(vx::UpperCase(s.name), name)) continue;
        Record slot = r.Sub(r.U32(kOffset) + static_cast<uint32_t>(n) * kSlot, kSlot);
        slot.SetCharArray(kSlotName, sizeof(tSvcSubscriber::Name), s.name);
        slot.SetCharArray(kPhone, sizeof(tSvcSubscriber::Phone), s.phone);
        slot.SetCharArray(kStreet, sizeof(tSvcSubscriber::Street), s.street);
        slot.SetCharArray(kHouse, sizeof(tSvcSubscriber::House), s.house);
        slot.SetCharArray(kFlat, sizeof(tSvcSubscriber::Flat), s.flat);
        ++n;
    }
    r.SetI32(kCount, n);
    return "search subscribers \"" + name + "\": " + std::to_string(n);
}

std::string Directory::ListNamed(Record r, const std::vector<NamedId>& list, uint32_t slot, uint32_t nameLen,
                                 const char* what) {
    using namespace named_list;
    const int32_t capacity = r.I32(kCount);
    int32_t n = 0;
    for (const auto& item : list) {
        if (n >= capacity) break;
        Record s = r.Sub(r.U32(kOffset) + static_cast<uint32_t>(n) * slot, slot);
        s.SetI32(kId, item.id);
        s.SetCharArray(kName, nameLen, item.name);
        ++n;
    }
    r.SetI32(kCount, n);
    return std::string("list the ") + what + ": " + std::to_string(n);
}

std::string Directory::LookUpText(Record r) {
    using namespace look_up;
    const std::string text = vx::Trim(r.CharArray(kText, sizeof(tSvcLookUpText::Text)));
    std::string what = "look up \"" + text + "\"";
    for (std::size_t i = 0; i < data_.subscribers.size(); ++i)
        if (!text.empty() && data_.subscribers[i].phone == text) {
            r.SetI32(kValue, static_cast<int32_t>(i + 1));
            r.SetCharArray(kAnswer, sizeof(tSvcLookUpText::Answer), data_.subscribers[i].name);
            return what + ": " + data_.subscribers[i].name;
        }
    for (const auto& d : data_.destinations)
        if (!text.empty() && (text == d.code || text == data_.Prefix() + d.code)) {
            r.SetI32(kValue, d.info);
            r.SetCharArray(kAnswer, sizeof(tSvcLookUpText::Answer), d.names.empty() ? std::string() : d.names.front());
            return what + ": " + (d.names.empty() ? std::string() : d.names.front());
        }
    throw Failure{svc::kNotFound, what + ": not found"};
}

std::string Directory::AnalyseNumber(Record r) {
    using namespace analyse;
    const std::string number = vx::Trim(r.CharArray(kNumber, sizeof(tSvcAnalyseNumber::Number)));
    const std::string prefix = data_.Prefix();
    std::string what = "analyse number " + number;
    if (prefix.empty() || !BeginsWith(number, prefix)) {
        r.SetCharArray(kPrefix, sizeof(tSvcAnalyseNumber::Prefix), "");
        return what + ": local";
    }
    // The forms: for pricing the number as it is, the international form,
    // and the form shown in lists.
    r.SetCharArray(kPrefix, sizeof(tSvcAnalyseNumber::Prefix), prefix);
    r.SetCharArray(kFormA, sizeof(tSvcAnalyseNumber::FormA), prefix);
    r.SetCharArray(kFormB, sizeof(tSvcAnalyseNumber::FormB), "+7");
    r.SetCharArray(kFormC, sizeof(tSvcAnalyseNumber::FormC), prefix + "-");
    return what + ": long-distance";
}

int32_t Directory::NumberCode(const std::string& text) const {
    const std::string t = vx::Trim(text);
    for (std::size_t i = 0; i < data_.destinations.size(); ++i) {
        const Destination& d = data_.destinations[i];
        for (const std::string* list : {&d.phonesVrm, &d.phonesSpr, &d.phonesTeh, &d.phonesNach})
            for (const auto& phone : vx::SplitCommaText(*list))
                if (!t.empty() && phone == t) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace hostsim
