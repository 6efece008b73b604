#include "frame/directory.h"

#include <vector>

#include "frame/host_requests.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

static_assert(dir::find_destination::kSlots.End() == dir::find_destination::kSize);
static_assert(dir::search_destinations::kSlots.End() == dir::search_destinations::kSize);
static_assert(dir::search_subscribers::kSlots.End() == dir::search_subscribers::kSize);
static_assert(dir::currencies::kSlots.End() == dir::currencies::kSize);
static_assert(dir::input_zones::kSlots.End() == dir::input_zones::kSize);

namespace {

// The names of a destination: split at commas, each trimmed and upper-cased;
// empty names are dropped (a name may hold blanks: "НИЖНИЙ НОВГОРОД").
std::vector<std::string> DestinationNames(std::string_view text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string name = UpperCase(TrimView(text.substr(start, comma - start)));
        if (!name.empty()) names.push_back(std::move(name));
        start = comma + 1;
    }
    return names;
}

// Currencies and input zones: an id and a name per slot.
int32_t LoadIdNames(int32_t operation, uint32_t size, const tTarSlots& slots, uint32_t idOff,
                    uint32_t nameOff, uint32_t nameSize, StringList* list) {
    if (list == nullptr) return tar::kBadRecord;
    list->Clear();
    tTarRequest rec(size);
    RecordView view = rec.View();
    PrepareSlots(view, slots);
    const int32_t result = SendTarRequest(operation, view, LookUpServiceId(0));
    if (result != tar::kOk) return result;
    const int32_t filled = FilledSlots(view, slots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView slot = SlotView(view, slots, i);
        list->Add(UpperCase(TarText(slot, nameOff, nameSize)), slot.I32(idOff));
    }
    return result;
}

}  // namespace

int32_t FindDestination(int32_t baseIndex, std::string_view key, StringList* names,
                        tDestinationInfo& info) {
    using namespace dir::find_destination;
    namespace d = dir::destination;
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetCharArray(kKey, kKeySize, key.substr(0, kKeyMaxLength));
    view.SetI32(kZero, 0);
    view.SetI32(kMode, kByCode);
    PrepareSlots(view, kSlots);
    const int32_t result = SendTarRequest(tar::kOpFindDestinations, view, LookUpServiceId(baseIndex));
    if (result != tar::kOk) return result;
    RecordView slot = SlotView(view, kSlots, 0);
    if (names != nullptr) {
        names->Clear();
        for (const auto& name : DestinationNames(TarText(slot, d::kNames, d::kNamesSize))) names->Add(name);
    }
    info.PhonesVrm = TarText(slot, d::kPhonesVrm, d::kPhonesSize);
    info.PhonesSpr = TarText(slot, d::kPhonesSpr, d::kPhonesSize);
    info.PhonesTeh = TarText(slot, d::kPhonesTeh, d::kPhonesSize);
    info.PhonesNach = TarText(slot, d::kPhonesNach, d::kPhonesSize);
    info.Info = slot.I32(d::kInfo);
    return result;
}

int32_t SearchDestinations(int32_t baseIndex, std::string_view text, StringList* list) {
    using namespace dir::search_destinations;
    namespace d = dir::destination;
    if (list == nullptr) return tar::kBadRecord;
    list->Clear();
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetCharArray(kText, kTextSize, text);
    view.SetI32(kZero, 0);
    view.SetI32(kMode, kByName);
    PrepareSlots(view, kSlots);
    const int32_t result = SendTarRequest(tar::kOpFindDestinations, view, LookUpServiceId(baseIndex));
    if (result != tar::kOk) return result;

    const std::string prefix = req::GetHostSettingText(req::kSettingLongDistancePrefix);
    const bool everyName = text.find(kWildcard) != std::string_view::npos;
    const std::string wanted = UpperCase(text.substr(0, kTextSize - 1));
    const int32_t filled = FilledSlots(view, kSlots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView slot = SlotView(view, kSlots, i);
        std::string code = TarText(slot, d::kCode, d::kCodeSize);
        if (!prefix.empty() && code.starts_with(prefix)) code.erase(0, prefix.size());
        std::vector<std::string> items{code};
        for (auto& name : DestinationNames(TarText(slot, d::kNames, d::kNamesSize))) {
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
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kByName, 1);
    view.SetCharArray(kName, kNameSize, name);
    PrepareSlots(view, kSlots);
    const int32_t result = SendTarRequest(tar::kOpSearchSubscribers, view, LookUpServiceId(baseIndex));
    if (result != tar::kOk) return result;
    const int32_t filled = FilledSlots(view, kSlots);
    for (int32_t i = 0; i < filled; ++i) {
        RecordView slot = SlotView(view, kSlots, i);
        const std::string phone = Trim(TarText(slot, kSlotPhone, kSlotPhoneSize));
        if (phone.empty()) continue;
        std::string address = Trim(TarText(slot, kSlotStreet, kNameSize));
        const std::string house = Trim(TarText(slot, kSlotHouse, kSlotShortSize));
        const std::string flat = Trim(TarText(slot, kSlotFlat, kSlotShortSize));
        if (!address.empty() && !house.empty()) address += " " + house;
        if (!address.empty() && !flat.empty()) address += std::string(" кв. "_cp) + flat;
        list->Add(CommaText({phone, TarText(slot, kSlotName, kNameSize), address}));
    }
    return result;
}

int32_t LoadCurrencies(StringList* list) {
    using namespace dir::currencies;
    return LoadIdNames(tar::kOpListCurrencies, kSize, kSlots, kSlotId, kSlotName, kSlotNameSize, list);
}

int32_t LoadInputZones(StringList* list) {
    using namespace dir::input_zones;
    return LoadIdNames(tar::kOpListInputZones, kSize, kSlots, kSlotId, kSlotName, kSlotNameSize, list);
}

int32_t LookUpText(std::string_view text, int32_t& value, std::string& answer) {
    using namespace dir::look_up_text;
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetCharArray(kText, tar::kNumberSize, text);
    view.SetI32(kZero, 0);
    const int32_t result = SendTarRequest(tar::kOpLookUpText, view, LookUpServiceId(0));
    if (result != tar::kOk) {
        value = -1;
        return result;
    }
    value = view.I32(kValue);
    answer = TarText(view, kAnswer, kAnswerSize);
    return result;
}

int32_t AnalyseNumber(int32_t zone, std::string_view number, std::string& formA, std::string& formB,
                      std::string& formC) {
    using namespace dir::analyse_number;
    formA = number;
    formC = number;
    if (number.empty()) return tar::kBadRecord;
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kZone, zone);
    view.SetI32(kZero, 0);
    view.SetCharArray(kNumber, tar::kNumberSize, number);
    view.SetCharArray(kPrefix, tar::kNumberSize, "");
    view.SetCharArray(kFormC, tar::kNumberSize, "");
    view.SetCharArray(kFormA, tar::kNumberSize, "");
    const int32_t result = SendTarRequest(tar::kOpAnalyseNumber, view, LookUpServiceId(0));
    if (result != tar::kOk) return result;
    const std::string prefix = TarText(view, kPrefix, tar::kNumberSize);
    if (prefix.empty() || !number.starts_with(prefix)) return result;
    const std::string_view rest = number.substr(prefix.size());
    formA = TarText(view, kFormA, tar::kNumberSize) + std::string(rest);
    formB = TarText(view, kFormB, tar::kNumberSize) + std::string(rest);
    formC = TarText(view, kFormC, tar::kNumberSize) + std::string(rest);
    return result;
}

}  // namespace vx
