// The workstation's data: what its tariff and directory service knows and
// the settings it answers. Read from a text file the user can edit (UTF-8,
// see README.md); the built-in default is tools/hostsim/default_data.txt.
// Texts are kept in Windows-1251, as the plug-in exchanges them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "money.h"
#include "platform/datetime.h"

namespace hostsim {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NamedId {
    int32_t id = 0;
    std::string name;
};

struct Destination {
    std::string code;                // without the long-distance prefix
    std::vector<std::string> names;  // the first is the main name
    std::string phonesVrm, phonesSpr, phonesTeh, phonesNach;  // comma lists
    int32_t info = 0;
    Money rate = 0;  // per started minute of talk
};

struct Subscriber {
    std::string name, phone, street, house, flat;
};

struct TicketRecord {
    int32_t number = 0;
    vx::TDateTime saleDate = 0;
    int32_t salePlace = 0;
    Money balance = 0;
    int32_t currency = 0;
    std::string destination;  // a code (maybe with the prefix) or a place name
    std::string callerName;
    std::string services;  // comma list
};

struct ServiceRecord {
    int32_t code = 0;
    std::string name;
    std::string control;  // control text: "!5" priority, "@", "^", "~" flags
    Money price = 0;      // charged once when the service is ordered
};

struct Channel {
    int32_t number = 0;
    std::string type;       // "МГЛ", "ПА" ...
    std::string direction;  // "исход", "вход"
};

struct DataSet {
    // [host]
    int32_t zone = 1;            // the workstation's input zone
    int32_t baseIndex = 0;       // tariff base of the blanks' service ids
    int32_t updatePeriod = 10;   // seconds between a charge's progress reports
    int32_t firstOrder = 1;      // order number of the first new blank
    int32_t firstServiceId = 1;  // object id of the first blank's account link

    std::map<int32_t, std::string> settings;  // host settings by number
    std::vector<NamedId> currencies, zones, salePlaces;
    std::vector<Destination> destinations;
    std::vector<Subscriber> subscribers;
    std::vector<TicketRecord> tickets;
    std::vector<ServiceRecord> services;
    std::vector<Channel> channels;

    // The long-distance prefix: setting 111, "8" without it.
    std::string Prefix() const;
    std::optional<int32_t> IntSetting(int32_t number) const;
    std::optional<std::string> TextSetting(int32_t number) const;

    const Destination* DestinationByCode(std::string_view code) const;
    const ServiceRecord* ServiceByName(std::string_view name) const;  // ignoring case
    const TicketRecord* Ticket(int32_t number) const;
    const Channel* ChannelByNumber(int32_t number) const;
    std::string CurrencyName(int32_t id) const;
    std::string SalePlaceName(int32_t id) const;
};

// Parses the UTF-8 text of a data file; `source` names it in error messages
// ("data.txt:12: ..."). Throws DataError, also for a line that is not
// UTF-8 and for an amount outside 0 to kMaxDataAmount.
DataSet ParseDataSet(std::string_view utf8, std::string_view source);

}  // namespace hostsim
