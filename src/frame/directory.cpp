/*
 * Each directory query is one fixed-size tariff request. The caller's input is written into the
 * record, and PrepareSlots readies the answer area that a tTarSlots table describes.
 * SendTarRequest then sends the record to the service that LookUpServiceId picks, and on success
 * FilledSlots and SlotView walk the answered slots. TarText pulls strings from those slots into a
 * StringList or into output arguments. A failing result is returned at once after the send, so
 * only what was written before it has changed: a cleared list, or the defaults of LookUpText and
 * AnalyseNumber.
 */
#include "frame/directory.h"

#include <vector>

#include "frame/host_requests.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

// Each slot table's End() must equal the size of its request record. A layout change in one
// without the other stops the build instead of misreading answers.
static_assert(dir::find_destination::kSlots.End() == sizeof(tSvcFindDestination));
static_assert(dir::search_destinations::kSlots.End() == sizeof(tSvcSearchDestinations));
static_assert(dir::search_subscribers::kSlots.End() == sizeof(tSvcSearchSubscribers));
static_assert(dir::currencies::kSlots.End() == sizeof(tSvcListCurrencies));
static_assert(dir::input_zones::kSlots.End() == sizeof(tSvcListInputZones));

namespace {

// The names of a destination: split at commas, each trimmed and upper-cased;
// empty names are dropped (a name may hold blanks: "НИЖНИЙ НОВГОРОД").
std::vector<std::string> DestinationNames(std::string_view text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The `<=` test also handles the piece after the last comma. "a, ,b," splits into "a", "", "b"
    // and "", and only "A" and "B" are kept. An empty text yields one empty piece and so no names.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string name = UpperCase(TrimView(text.substr(start, comma - start)));
        if (!name.empty()) names.push_back(std::move(name));
        // Past the final piece, start becomes size + 1, which ends the loop.
        start = comma + 1;
    }
    return names;
}

// Currencies and input zones: an id and a name per slot.
int32_t LoadIdNames(int32_t operation, uint32_t size, const tTarSlots& slots, uint32_t idOff,
                    uint32_t nameOff, uint32_t nameSize, StringList* list) {
    // Without a list nothing is sent, and the function answers kBadRecord.
    if (list == nullptr) return tar::kBadRecord;
    list->Clear();
    tTarRequest rec(size);
    RecordView view = rec.View();
    PrepareSlots(view, slots);
    // These lists always ask service 0, while the searches take a caller's baseIndex.
    const int32_t result = SendTarRequest(operation, view, LookUpServiceId(0));
    if (result != tar::kOk) return result;
    const int32_t filled = FilledSlots(view, slots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView slot = SlotView(view, slots, i);
        // The slot's id becomes the line's value, and the upper-cased name its text.
        list->Add(UpperCase(TarText(slot, nameOff, nameSize)), slot.I32(idOff));
    }
    return result;
}

}  // namespace

int32_t FindDestination(int32_t baseIndex, std::string_view key, StringList* names,
                        tDestinationInfo& info) {
    using namespace dir::find_destination;
    tTarRequest rec(sizeof(tSvcFindDestination));
    RecordView view = rec.View();
    // The key is cut to kKeyMaxLength (16) characters before being written into the Key field.
    view.SetCharArray(offsetof(tSvcFindDestination, Key), sizeof(tSvcFindDestination::Key), key.substr(0, kKeyMaxLength));
    view.SetI32(offsetof(tSvcFindDestination, Zero), 0);
    view.SetI32(offsetof(tSvcFindDestination, Mode), kByCode);
    PrepareSlots(view, kSlots);
    const int32_t result = SendTarRequest(tar::kOpFindDestinations, view, LookUpServiceId(baseIndex));
    // On failure, names and info keep their earlier contents, because neither has been touched
    // yet.
    if (result != tar::kOk) return result;
    // This request has a single slot, read with the tSvcDestinationFull layout, not the shorter
    // tSvcDestination of the name search.
    RecordView slot = SlotView(view, kSlots, 0);
    if (names != nullptr) {
        names->Clear();
        for (const auto& name : DestinationNames(TarText(slot, offsetof(tSvcDestinationFull, Names), sizeof(tSvcDestinationFull::Names)))) names->Add(name);
    }
    info.PhonesVrm = TarText(slot, offsetof(tSvcDestinationFull, PhonesVrm), sizeof(tSvcDestinationFull::PhonesVrm));
    info.PhonesSpr = TarText(slot, offsetof(tSvcDestinationFull, PhonesSpr), sizeof(tSvcDestinationFull::PhonesSpr));
    info.PhonesTeh = TarText(slot, offsetof(tSvcDestinationFull, PhonesTeh), sizeof(tSvcDestinationFull::PhonesTeh));
    info.PhonesNach = TarText(slot, offsetof(tSvcDestinationFull, PhonesNach), sizeof(tSvcDestinationFull::PhonesNach));
    info.Info = slot.I32(offsetof(tSvcDestinationFull, Info));
    return result;
}

int32_t SearchDestinations(int32_t baseIndex, std::string_view text, StringList* list) {
    using namespace dir::search_destinations;
    // Same guard as LoadIdNames; the list is cleared before sending, so a failed search leaves it
    // empty.
    if (list == nullptr) return tar::kBadRecord;
    list->Clear();
    tTarRequest rec(sizeof(tSvcSearchDestinations));
    RecordView view = rec.View();
    view.SetCharArray(offsetof(tSvcSearchDestinations, Text), sizeof(tSvcSearchDestinations::Text), text);
    view.SetI32(offsetof(tSvcSearchDestinations, Zero), 0);
    view.SetI32(offsetof(tSvcSearchDestinations, Mode), kByName);
    PrepareSlots(view, kSlots);
    const int32_t result = SendTarRequest(tar::kOpFindDestinations, view, LookUpServiceId(baseIndex));
    if (result != tar::kOk) return result;

    // The prefix is removed from a code only when the setting is non-empty and the code begins
    // with it.
    const std::string prefix = req::GetHostSettingText(req::kSettingLongDistancePrefix);
    // The wildcard may appear anywhere in the text, not only at its end, to turn off name
    // filtering.
    const bool everyName = text.find(kWildcard) != std::string_view::npos;
    // Compares against at most the Text field less one byte, the most the request carries.
    const std::string wanted = UpperCase(text.substr(0, sizeof(tSvcSearchDestinations::Text) - 1));
    const int32_t filled = FilledSlots(view, kSlots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView slot = SlotView(view, kSlots, i);
        std::string code = TarText(slot, offsetof(tSvcDestinationFull, Code), sizeof(tSvcDestinationFull::Code));
        if (!prefix.empty() && code.starts_with(prefix)) code.erase(0, prefix.size());
        // Items grow per destination. For code "812" with matching names A and B, this adds two
        // lines: 812 with A, then 812 with A and B. A destination with no matching name adds no
        // line.
        std::vector<std::string> items{code};
        for (auto& name : DestinationNames(TarText(slot, offsetof(tSvcDestinationFull, Names), sizeof(tSvcDestinationFull::Names)))) {
            if (!everyName && !name.starts_with(wanted)) continue;
            items.push_back(std::move(name));
            list->Add(CommaText(items));
        }
    }
    return result;
}

int32_t SearchSubscribers(int32_t baseIndex, std::string_view name, StringList* list) {
    using namespace dir::search_subscribers;
    if (list == nullptr) return tar::kBadRecord;
    list->Clear();
    tTarRequest rec(sizeof(tSvcSearchSubscribers));
    RecordView view = rec.View();
    // ByName = 1 selects the search by name; the other criteria stay as the zeroed record left
    // them.
    view.SetI32(offsetof(tSvcSearchSubscribers, ByName), 1);
    view.SetCharArray(offsetof(tSvcSearchSubscribers, Name), sizeof(tSvcSearchSubscribers::Name), name);
    PrepareSlots(view, kSlots);
    const int32_t result = SendTarRequest(tar::kOpSearchSubscribers, view, LookUpServiceId(baseIndex));
    if (result != tar::kOk) return result;
    const int32_t filled = FilledSlots(view, kSlots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView slot = SlotView(view, kSlots, i);
        const std::string phone = Trim(TarText(slot, offsetof(tSvcSubscriber, Phone), sizeof(tSvcSubscriber::Phone)));
        // Results without a phone number are skipped entirely.
        if (phone.empty()) continue;
        std::string address = Trim(TarText(slot, offsetof(tSvcSubscriber, Street), sizeof(tSvcSubscriber::Street)));
        const std::string house = Trim(TarText(slot, offsetof(tSvcSubscriber, House), sizeof(tSvcSubscriber::House)));
        const std::string flat = Trim(TarText(slot, offsetof(tSvcSubscriber, Flat), sizeof(tSvcSubscriber::Flat)));
        // The house is added only after a street. The flat needs only a non-empty address, so
        // street "X", no house and flat "5" give "X кв. 5".
        if (!address.empty() && !house.empty()) address += " " + house;
        if (!address.empty() && !flat.empty()) address += std::string(" кв. "_cp) + flat;
        // Phone and address are trimmed, but the name is passed as TarText returns it.
        list->Add(CommaText({phone, TarText(slot, offsetof(tSvcSubscriber, Name), sizeof(tSvcSubscriber::Name)), address}));
    }
    return result;
}

int32_t LoadCurrencies(StringList* list) {
    using namespace dir::currencies;
    return LoadIdNames(tar::kOpListCurrencies, sizeof(tSvcListCurrencies), kSlots, offsetof(tSvcCurrency, Id), offsetof(tSvcCurrency, Name), sizeof(tSvcCurrency::Name), list);
}

int32_t LoadInputZones(StringList* list) {
    using namespace dir::input_zones;
    return LoadIdNames(tar::kOpListInputZones, sizeof(tSvcListInputZones), kSlots, offsetof(tSvcInputZone, Id), offsetof(tSvcInputZone, Name), sizeof(tSvcInputZone::Name), list);
}

int32_t LookUpText(std::string_view text, int32_t& value, std::string& answer) {
    tTarRequest rec(sizeof(tSvcLookUpText));
    RecordView view = rec.View();
    view.SetCharArray(offsetof(tSvcLookUpText, Text), sizeof(tSvcLookUpText::Text), text);
    view.SetI32(offsetof(tSvcLookUpText, Zero), 0);
    const int32_t result = SendTarRequest(tar::kOpLookUpText, view, LookUpServiceId(0));
    if (result != tar::kOk) {
        // On failure only value is set, to -1; answer keeps whatever the caller had.
        value = -1;
        return result;
    }
    value = view.I32(offsetof(tSvcLookUpText, Value));
    answer = TarText(view, offsetof(tSvcLookUpText, Answer), sizeof(tSvcLookUpText::Answer));
    return result;
}

int32_t AnalyseNumber(int32_t zone, std::string_view number, std::string& formA, std::string& formB,
                      std::string& formC) {
    // Set before any check, so even the empty-number return leaves formA and formC equal to the
    // number (empty), while formB is left alone.
    formA = number;
    formC = number;
    if (number.empty()) return tar::kBadRecord;
    tTarRequest rec(sizeof(tSvcAnalyseNumber));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcAnalyseNumber, Zone), zone);
    view.SetI32(offsetof(tSvcAnalyseNumber, Zero), 0);
    view.SetCharArray(offsetof(tSvcAnalyseNumber, Number), sizeof(tSvcAnalyseNumber::Number), number);
    view.SetCharArray(offsetof(tSvcAnalyseNumber, Prefix), sizeof(tSvcAnalyseNumber::Prefix), "");
    view.SetCharArray(offsetof(tSvcAnalyseNumber, FormC), sizeof(tSvcAnalyseNumber::FormC), "");
    view.SetCharArray(offsetof(tSvcAnalyseNumber, FormA), sizeof(tSvcAnalyseNumber::FormA), "");
    const int32_t result = SendTarRequest(tar::kOpAnalyseNumber, view, LookUpServiceId(0));
    if (result != tar::kOk) return result;
    const std::string prefix = TarText(view, offsetof(tSvcAnalyseNumber, Prefix), sizeof(tSvcAnalyseNumber::Prefix));
    // Without a usable prefix, the forms stay the plain number.
    if (prefix.empty() || !number.starts_with(prefix)) return result;
    // With number "88121234567" and prefix "8812", rest is "1234567", and each form becomes the
    // service's form followed by "1234567".
    const std::string_view rest = number.substr(prefix.size());
    formA = TarText(view, offsetof(tSvcAnalyseNumber, FormA), sizeof(tSvcAnalyseNumber::FormA)) + std::string(rest);
    formB = TarText(view, offsetof(tSvcAnalyseNumber, FormB), sizeof(tSvcAnalyseNumber::FormB)) + std::string(rest);
    formC = TarText(view, offsetof(tSvcAnalyseNumber, FormC), sizeof(tSvcAnalyseNumber::FormC)) + std::string(rest);
    return result;
}

}  // namespace vx
