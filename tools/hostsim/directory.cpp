/*
 * Answers the directory operations carried in a service record's inner record, and the number
 * check used by request 12. Serve identifies the operation, checks that the record holds that
 * operation's layout and runs one handler. The handler reads the request fields, writes its
 * answers back into the same record and returns a line for the transcript. Serve then sets
 * ErrorCode and Result. Handlers end an operation early by throwing Failure, or RecordError from
 * the record accessors, and Serve turns either one into a failed Result. The list answers are
 * written into slots the caller placed in the record, no more than the number the caller put in
 * Count, and Count is then overwritten with the number actually written.
 */
#include "directory.h"

#include <algorithm>

#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "service_record.h"
#include "transcript.h"

namespace hostsim {

namespace {


// The operation codes Serve recognises. The size table in Serve pairs each with the layout its
// record must hold.
constexpr int32_t kFindDestination = 300, kAnalyse = 25, kCurrencies = 302, kLookUp = 303, kZones = 304,
                  kSubscribers = 305;

// Thrown by a handler to end the operation with a service error code and a description; Serve
// catches it.
struct Failure {
    int32_t code;
    std::string what;
};

// An empty prefix matches any text.
bool BeginsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Other operations return nothing and leave the record untouched, so the caller can try other
// services or report the operation as unknown.
std::optional<std::string> Directory::Serve(Record r) {
    const int32_t operation = r.I32(offsetof(tSvcHeader, Operation));
    static const std::map<int32_t, uint32_t> kSizes = {
        {kFindDestination, sizeof(tSvcFindDestination)}, {kSubscribers, sizeof(tSvcSearchSubscribers)},
        {kCurrencies, sizeof(tSvcListCurrencies)}, {kZones, sizeof(tSvcListInputZones)},
        {kLookUp, sizeof(tSvcLookUpText)},                {kAnalyse, sizeof(tSvcAnalyseNumber)}};
    auto size = kSizes.find(operation);
    if (size == kSizes.end()) return std::nullopt;
    auto fail = [&](int32_t code, const std::string& what) {
        r.SetI32(offsetof(tSvcHeader, ErrorCode), code);
        r.SetI32(offsetof(tSvcHeader, Result), svc::kFailed);
        return what + ": error " + ErrorCodeText(code);
    };
    try {
        // The size is checked before any handler reads a field, so a short record fails as
        // kBadRecord.
        if (r.Size() < size->second)
            return fail(svc::kBadRecord, "directory operation " + std::to_string(operation) + " in " +
                                             std::to_string(r.Size()) + " bytes");
        std::string what;
        switch (operation) {
            case kFindDestination: what = FindDestinations(r); break;
            case kSubscribers: what = SearchSubscribers(r); break;
            case kCurrencies:
                what = ListNamed(r, data_.currencies, sizeof(tSvcCurrency), sizeof(tSvcCurrency::Name), "currencies");
                break;
            case kZones: what = ListNamed(r, data_.zones, sizeof(tSvcInputZone), sizeof(tSvcInputZone::Name), "input zones"); break;
            case kLookUp: what = LookUpText(r); break;
            // Only kAnalyse can reach this branch, because unknown codes were already filtered out
            // by kSizes.
            default: what = AnalyseNumber(r); break;
        }
        r.SetI32(offsetof(tSvcHeader, ErrorCode), 0);
        r.SetI32(offsetof(tSvcHeader, Result), svc::kOk);
        return what;
    } catch (const Failure& f) {
        return fail(f.code, f.what);
    } catch (const RecordError& e) {
        return fail(svc::kBadRecord, "directory operation " + std::to_string(operation) + ": " + e.what());
    }
}

std::string Directory::FindDestinations(Record r) {
    // By code, the key matches a destination's code either bare or with the prefix: with prefix
    // "8", code "495" matches "495" and "8495". By name, the key is compared as sent with the
    // upper-case form of each name. A % anywhere in the key matches every destination, and an
    // empty key matches too.
    const std::string key = r.CharArray(offsetof(tSvcFindDestination, Key), sizeof(tSvcFindDestination::Key));
    const bool byName = r.I32(offsetof(tSvcFindDestination, Mode)) != 0;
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
    // Only a search by code fails when nothing matches. A search by name answers a count of 0.
    if (!byName && found.empty()) throw Failure{svc::kNotFound, what + ": not found"};
    const int32_t capacity = r.I32(offsetof(tSvcFindDestination, Count));
    // Slots vary in size, and each one starts with its own byte size. The next slot follows at at
    // + slot. A slot the size of tSvcDestination gets the code and names, and one of
    // tSvcDestinationFull size or more also gets the phones and info.
    uint32_t at = r.U32(offsetof(tSvcFindDestination, FirstOffset));
    int32_t n = 0;
    for (const Destination* d : found) {
        if (n >= capacity) break;
        const uint32_t slot = r.U32(at);
        // Also stops a zero size, which would otherwise leave at where it is and rewrite the same
        // slot.
        if (slot < sizeof(tSvcDestination)) throw RecordError("destination slot of " + std::to_string(slot) + " bytes");
        Record s = r.Sub(at, slot);
        // The code always goes out with the prefix, whichever form matched.
        s.SetCharArray(offsetof(tSvcDestinationFull, Code), sizeof(tSvcDestinationFull::Code), prefix + d->code);
        s.SetCharArray(offsetof(tSvcDestinationFull, Names), sizeof(tSvcDestinationFull::Names), vx::CommaText(d->names));
        if (slot >= sizeof(tSvcDestinationFull)) {
            s.SetCharArray(offsetof(tSvcDestinationFull, PhonesVrm), sizeof(tSvcDestinationFull::PhonesVrm), d->phonesVrm);
            s.SetCharArray(offsetof(tSvcDestinationFull, PhonesSpr), sizeof(tSvcDestinationFull::PhonesSpr), d->phonesSpr);
            s.SetCharArray(offsetof(tSvcDestinationFull, PhonesTeh), sizeof(tSvcDestinationFull::PhonesTeh), d->phonesTeh);
            s.SetCharArray(offsetof(tSvcDestinationFull, PhonesNach), sizeof(tSvcDestinationFull::PhonesNach), d->phonesNach);
            s.SetI32(offsetof(tSvcDestinationFull, Info), d->info);
        }
        at += slot;
        ++n;
    }
    r.SetI32(offsetof(tSvcFindDestination, Count), n);
    // found cannot be empty here, because an empty search by code threw above.
    if (!byName) return what + ": " + vx::CommaText(found.front()->names);
    return what + ": " + std::to_string(n);
}

std::string Directory::SearchSubscribers(Record r) {
    // The name is upper-cased and compared as a prefix of each upper-cased subscriber name, and a
    // % anywhere in it matches everyone. Slots have a fixed size: for example, the third match
    // goes at FirstOffset + 2 * sizeof(tSvcSubscriber).
    const std::string name = vx::UpperCase(r.CharArray(offsetof(tSvcSearchSubscribers, Name), sizeof(tSvcSearchSubscribers::Name)));
    const int32_t capacity = r.I32(offsetof(tSvcSearchSubscribers, Count));
    int32_t n = 0;
    for (const auto& s : data_.subscribers) {
        if (n >= capacity) break;
        if (name.find('%') == std::string::npos && !BeginsWith(vx::UpperCase(s.name), name)) continue;
        Record slot = r.Sub(r.U32(offsetof(tSvcSearchSubscribers, FirstOffset)) + static_cast<uint32_t>(n) * sizeof(tSvcSubscriber), sizeof(tSvcSubscriber));
        slot.SetCharArray(offsetof(tSvcSubscriber, Name), sizeof(tSvcSubscriber::Name), s.name);
        slot.SetCharArray(offsetof(tSvcSubscriber, Phone), sizeof(tSvcSubscriber::Phone), s.phone);
        slot.SetCharArray(offsetof(tSvcSubscriber, Street), sizeof(tSvcSubscriber::Street), s.street);
        slot.SetCharArray(offsetof(tSvcSubscriber, House), sizeof(tSvcSubscriber::House), s.house);
        slot.SetCharArray(offsetof(tSvcSubscriber, Flat), sizeof(tSvcSubscriber::Flat), s.flat);
        ++n;
    }
    r.SetI32(offsetof(tSvcSearchSubscribers, Count), n);
    return "search subscribers \"" + name + "\": " + std::to_string(n);
}

// Serves both currencies and input zones through the tSvcListCurrencies and tSvcCurrency offsets.
// Only the slot size and name length come from the caller, so the zone layouts are read through
// the currency positions.
std::string Directory::ListNamed(Record r, const std::vector<NamedId>& list, uint32_t slot, uint32_t nameLen,
                                 const char* what) {
    const int32_t capacity = r.I32(offsetof(tSvcListCurrencies, Count));
    int32_t n = 0;
    for (const auto& item : list) {
        if (n >= capacity) break;
        Record s = r.Sub(r.U32(offsetof(tSvcListCurrencies, FirstOffset)) + static_cast<uint32_t>(n) * slot, slot);
        s.SetI32(offsetof(tSvcCurrency, Id), item.id);
        s.SetCharArray(offsetof(tSvcCurrency, Name), nameLen, item.name);
        ++n;
    }
    r.SetI32(offsetof(tSvcListCurrencies, Count), n);
    return std::string("list the ") + what + ": " + std::to_string(n);
}

// Looks among subscribers by exact phone first, answering the subscriber's 1-based position in the
// file as Value. It then looks among destinations by code, bare or with the prefix, answering the
// destination's info and main name. Empty text never matches and ends as not found.
std::string Directory::LookUpText(Record r) {
    const std::string text = vx::Trim(r.CharArray(offsetof(tSvcLookUpText, Text), sizeof(tSvcLookUpText::Text)));
    std::string what = "look up \"" + text + "\"";
    for (std::size_t i = 0; i < data_.subscribers.size(); ++i)
        if (!text.empty() && data_.subscribers[i].phone == text) {
            r.SetI32(offsetof(tSvcLookUpText, Value), static_cast<int32_t>(i + 1));
            r.SetCharArray(offsetof(tSvcLookUpText, Answer), sizeof(tSvcLookUpText::Answer), data_.subscribers[i].name);
            return what + ": " + data_.subscribers[i].name;
        }
    for (const auto& d : data_.destinations)
        if (!text.empty() && (text == d.code || text == data_.Prefix() + d.code)) {
            r.SetI32(offsetof(tSvcLookUpText, Value), d.info);
            r.SetCharArray(offsetof(tSvcLookUpText, Answer), sizeof(tSvcLookUpText::Answer), d.names.empty() ? std::string() : d.names.front());
            return what + ": " + (d.names.empty() ? std::string() : d.names.front());
        }
    throw Failure{svc::kNotFound, what + ": not found"};
}

std::string Directory::AnalyseNumber(Record r) {
    const std::string number = vx::Trim(r.CharArray(offsetof(tSvcAnalyseNumber, Number), sizeof(tSvcAnalyseNumber::Number)));
    const std::string prefix = data_.Prefix();
    std::string what = "analyse number " + number;
    // An empty prefix makes every number local. A local answer clears only the Prefix field and
    // leaves the form fields as they were.
    if (prefix.empty() || !BeginsWith(number, prefix)) {
        r.SetCharArray(offsetof(tSvcAnalyseNumber, Prefix), sizeof(tSvcAnalyseNumber::Prefix), "");
        return what + ": local";
    }
    // The forms: for pricing the number as it is, the international form,
    // and the form shown in lists.
    r.SetCharArray(offsetof(tSvcAnalyseNumber, Prefix), sizeof(tSvcAnalyseNumber::Prefix), prefix);
    // The forms are fixed texts built from the prefix, not from the number. With prefix "8" they
    // are "8", "+7" and "8-".
    r.SetCharArray(offsetof(tSvcAnalyseNumber, FormA), sizeof(tSvcAnalyseNumber::FormA), prefix);
    r.SetCharArray(offsetof(tSvcAnalyseNumber, FormB), sizeof(tSvcAnalyseNumber::FormB), "+7");
    r.SetCharArray(offsetof(tSvcAnalyseNumber, FormC), sizeof(tSvcAnalyseNumber::FormC), prefix + "-");
    return what + ": long-distance";
}

// Returns the 0-based position of the first destination, in file order, whose VRM, SPR, TEH or
// NACH phone list holds the trimmed text exactly. An empty text gives -1.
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
