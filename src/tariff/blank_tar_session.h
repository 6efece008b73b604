// A blank's link to the account that pays for its calls: it identifies the
// calling party's account, reads the account's state and balance, lists the
// services the account may order, and asks the maximum talk duration and
// the prices of calls and services. Every question is a tariff request
// under the blank's service id. The ticket blank's session derives from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/host_requests.h"
#include "platform/datetime.h"
#include "tariff/tar_request.h"

namespace vx {

class tRMTBlank;
class StringList;

namespace tar {

// ReadAccount (21): the account record.
namespace account {
inline constexpr int32_t kTypeDebit = 0;
inline constexpr int32_t kTypeCredit = 1;
inline constexpr int32_t kTypeUnlimited = 2;
inline constexpr int32_t kLastServiceAutomatic = 11;
inline constexpr int32_t kLastServiceByOrder = 12;
}  // namespace account

// ListServices (70): 100 entries of 76 bytes.
namespace list_services {
inline constexpr tTarSlots kSlots{offsetof(tSvcListServices, Count), offsetof(tSvcListServices, FirstOffset), offsetof(tSvcListServices, Entries), sizeof(tSvcServiceEntry), 100, 100};
// Marks at the start of a control text.
inline constexpr char kPriorityMark = '!';
inline constexpr char kFlagMarks[] = {'@', '^', '~'};  // flags 1, 2, 4
}  // namespace list_services

}  // namespace tar

// The values of an account record.
struct tAccountRecord {
    int64_t Balance = 0;
    int32_t CurrencyId = 0;
    int32_t AccountType = 0;
    bool HasLastService = false;
    int32_t LastServiceType = 0;
    TDateTime LastServiceTime = 0;
    int64_t LastServiceCost = 0;
    int32_t LastServiceCurrency = 0;
};
// Reads the values of a record of at least 109 bytes (throws
// RecordBoundsError for a shorter one).
tAccountRecord DecodeAccountRecord(const RecordView& rec);

// A service the account may order, as ListServices packs it into the value
// of its list line: flags in bits 0-7, priority in bits 8-15, the code in
// bits 16-31.
struct tServiceEntryValue {
    uint8_t Flags = 0;
    uint8_t Priority = 0;
    uint16_t Code = 0;
};
int32_t PackServiceEntry(const tServiceEntryValue& v);
tServiceEntryValue UnpackServiceEntry(int32_t value);
// Flags and priority of a service's control text: "!" and digits give the
// priority (its low 8 bits) and no flags; otherwise leading "@", "^" and "~"
// set flags 1, 2 and 4. The text is trimmed first.
tServiceEntryValue ParseServiceControl(std::string_view control);

class tBlankTarSession {
public:
    explicit tBlankTarSession(tRMTBlank& blank);
    virtual ~tBlankTarSession() = default;
    tBlankTarSession(const tBlankTarSession&) = delete;
    tBlankTarSession& operator=(const tBlankTarSession&) = delete;

    // --- virtual operations -------------------------------------------------
    // Identifies the calling party's account; on success keeps ZoneId and
    // NumberA. A call time that is not positive is sent as now. Empties the
    // cost cache first, whatever the outcome.
    virtual bool OpenSession(int32_t channel, std::string_view callingNumber, TDateTime callTime,
                             std::string_view callText, int32_t callValue, int32_t setting4,
                             int32_t callValue2, int32_t zero);
    // Refreshes AccountData from the host; on success copies it into `rec`
    // when one is given (as much as both Sizes and the span allow).
    virtual bool ReadAccount(std::span<uint8_t> rec);
    // Replaces the lines of `list` with the services the account may order
    // (name, value PackServiceEntry). False without a list or on failure.
    virtual bool ListServices(int32_t kindId, StringList* list);
    // The longest talk the account allows for one or two parties; 0 when
    // nothing was asked (no account, all four texts empty) or the request
    // failed. `errorCode` (may be null) gets the request's error code, 0 when
    // nothing was sent.
    virtual int32_t QueryMaxDuration(int32_t kind, int32_t value1, TDateTime time,
                                     std::string_view number1, std::string_view services1,
                                     int32_t role1, int32_t value2, std::string_view number2,
                                     std::string_view services2, int32_t role2, int32_t* errorCode);
    // The cost of a call: kNoPrice without an account or when the request
    // failed; 0 when there is nothing to price. The last priced question is
    // answered again without a request.
    virtual int64_t QueryCost(int32_t kind, std::string_view services, TDateTime time,
                              std::string_view number, int32_t value, int32_t duration, int32_t mode,
                              int32_t* errorCode);
    // The cost of ordering services without a call; 0 when nothing was asked
    // or the request failed.
    virtual int64_t QueryServiceCost(int32_t kind, std::string_view services, TDateTime time,
                                     std::string_view number, int32_t value2, int32_t value);

    // --- the blank's identity and fall-backs --------------------------------------
    req::tServiceId GetServiceId();
    int32_t GetBaseIndex();
    int32_t GetServiceError();
    // ZoneId when known (0 or more), else the blank's input zone.
    int32_t GetZoneId();
    // NumberA when known, else the blank's number of party A from the host.
    std::string GetCallerNumber();
    // The host's words for the blank's last tariff error.
    std::string GetLastErrorText();
    // The last account record read, while an account is open (AccountState
    // not 0).
    std::optional<tAccountRecord> GetAccountData() const;

    // AccountData zeroed with its Size set, as after creation.
    void ResetAccountData();
    RecordView AccountView() { return {AccountData.data(), sizeof(tSvcAccount)}; }

    tRMTBlank* Blank;
    int32_t ZoneId = -1;
    std::string NumberA;
    uint8_t AccountState = 0;  // 0 none, 1 viewing, 2 active (set by subclasses)
    std::array<uint8_t, sizeof(tSvcAccount)> AccountData{};

protected:
    void ClearCostCache() { costCache_.reset(); }

private:
    struct tCostQuestion {
        int32_t Kind;
        TDateTime Time;
        std::string Services;
        std::string Number;
        int32_t Value;
        int32_t Duration;  // as sent
        int32_t Mode;
        friend bool operator==(const tCostQuestion&, const tCostQuestion&) = default;
    };
    struct tCostAnswer {
        tCostQuestion Question;
        int64_t Cost;
        int32_t ErrorCode;
    };
    std::optional<tCostAnswer> costCache_;
};

}  // namespace vx
