// Directory look-ups through the host's tariff and directory service:
// destinations by code or by name, subscribers by name, the currencies and
// input zones, a look-up by a short text, and the analysis of a dialled
// number. Each is one inner record sent with SendTarRequest; each answers the
// service's result (0 = success) and never raises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tariff/tar_request.h"

namespace vx {

class StringList;

namespace dir {

// Operation 300, one destination by code.
namespace find_destination {
inline constexpr uint32_t kKeyMaxLength = 16;
inline constexpr int32_t kByCode = 0;
inline constexpr tTarSlots kSlots{offsetof(tSvcFindDestination, Count), offsetof(tSvcFindDestination, FirstOffset), offsetof(tSvcFindDestination, Slot), sizeof(tSvcDestinationFull), 1, 1};
}  // namespace find_destination

// Operation 300, destinations by name.
namespace search_destinations {
inline constexpr int32_t kByName = 1;
inline constexpr tTarSlots kSlots{offsetof(tSvcSearchDestinations, Count), offsetof(tSvcSearchDestinations, FirstOffset), offsetof(tSvcSearchDestinations, Slots), sizeof(tSvcDestination), 100, 101};
// A search text holding this lists every name of every result.
inline constexpr char kWildcard = '%';
}  // namespace search_destinations

// Operation 305, subscribers by name. The further criteria between the name
// and the count are sent empty.
namespace search_subscribers {
inline constexpr tTarSlots kSlots{offsetof(tSvcSearchSubscribers, Count), offsetof(tSvcSearchSubscribers, FirstOffset), offsetof(tSvcSearchSubscribers, Slots), sizeof(tSvcSubscriber), 100, 101};
}  // namespace search_subscribers

// Operation 302, the currencies.
namespace currencies {
inline constexpr tTarSlots kSlots{offsetof(tSvcListCurrencies, Count), offsetof(tSvcListCurrencies, FirstOffset), offsetof(tSvcListCurrencies, Slots), sizeof(tSvcCurrency), 100, 101};
}  // namespace currencies

// Operation 304, the input zones.
namespace input_zones {
inline constexpr tTarSlots kSlots{offsetof(tSvcListInputZones, Count), offsetof(tSvcListInputZones, FirstOffset), offsetof(tSvcListInputZones, Slots), sizeof(tSvcInputZone), 100, 101};
}  // namespace input_zones

}  // namespace dir

// What the directory knows of one destination.
struct tDestinationInfo {
    std::string PhonesVrm;   // service phones "ВРМ"
    std::string PhonesSpr;   // "СПР"
    std::string PhonesTeh;   // "ТЕХ"
    std::string PhonesNach;  // "НАЧ"
    int32_t Info = 0;        // destination information value
};

// One destination by code; `key` is the long-distance access prefix followed
// by the code (at most 16 characters are sent). On success `names` (may be
// null) gets the destination's names, upper-cased, and `info` its phones and
// information value; on failure nothing changes.
int32_t FindDestination(int32_t baseIndex, std::string_view key, StringList* names,
                        tDestinationInfo& info);

// Destinations whose names begin with `text` (every name when it holds "%").
// `list` is cleared, then gets one comma text per matching name: the code
// without the long-distance prefix, then the destination's matching names up
// to this one. Answers 1 without a list.
int32_t SearchDestinations(int32_t baseIndex, std::string_view text, StringList* list);

// Subscribers by name. `list` is cleared, then gets the comma text (phone,
// name, address) of every result with a phone number. Answers 1 without a list.
int32_t SearchSubscribers(int32_t baseIndex, std::string_view name, StringList* list);

// `list` is cleared, then gets each upper-cased name with its id as the
// line's value. Answer 1 without a list.
int32_t LoadCurrencies(StringList* list);
int32_t LoadInputZones(StringList* list);

// On success the service's value and text; otherwise value -1 and `answer`
// unchanged.
int32_t LookUpText(std::string_view text, int32_t& value, std::string& answer);

// formA and formC become the number; when the service answers a prefix the
// number begins with, the three forms are the service's forms followed by
// the rest of the number (formB changes only then). An empty number asks
// nothing and answers 1.
int32_t AnalyseNumber(int32_t zone, std::string_view number, std::string& formA, std::string& formB,
                      std::string& formC);

}  // namespace vx
