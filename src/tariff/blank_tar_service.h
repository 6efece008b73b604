// The running charge of one party (A or B) of an order blank: opened when the
// party's call is attached, started when the talk starts, updated while it
// runs and closed at its end. Each step is one tariff request under the
// blank's service id; the host answers the handle of the charge, how long
// the account lets the talk last and what it has cost so far.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/host_requests.h"
#include "platform/datetime.h"
#include "tariff/tar_request.h"

namespace vx {

class tRMTBlank;

namespace tar {

// CreateService (30).
namespace create_service {
inline constexpr uint32_t kSize = sizeof(tSvcCreateService);
inline constexpr uint32_t kPartyMode = offsetof(tSvcCreateService, PartyMode);       // int32 in
inline constexpr uint32_t kKind = offsetof(tSvcCreateService, Kind);            // int32 in
inline constexpr uint32_t kStartTime = offsetof(tSvcCreateService, StartTime);       // date-time in, whole seconds
inline constexpr uint32_t kNumber = offsetof(tSvcCreateService, Number);          // char[65] in
inline constexpr uint32_t kServices = offsetof(tSvcCreateService, Services);       // char[1025] in
inline constexpr uint32_t kChannel = offsetof(tSvcCreateService, Channel);       // int32 in
inline constexpr uint32_t kHandle = offsetof(tSvcCreateService, Handle);        // int32 out
inline constexpr uint32_t kUpdatePeriod = offsetof(tSvcCreateService, UpdatePeriod);  // int32 out
inline constexpr uint32_t kValue16 = offsetof(tSvcCreateService, Value16);       // int32 out
inline constexpr uint32_t kValue20 = offsetof(tSvcCreateService, Value20);       // int32 out
inline constexpr uint32_t kAllowed = offsetof(tSvcCreateService, Allowed);       // int32 out
inline constexpr uint32_t kCallNumber = offsetof(tSvcCreateService, CallNumber);    // char[65] in
}  // namespace create_service

// StartService (40).
namespace start_service {
inline constexpr uint32_t kSize = sizeof(tSvcStartService);
inline constexpr uint32_t kHandle = offsetof(tSvcStartService, Handle);      // int32 in
inline constexpr uint32_t kNowStamp = offsetof(tSvcStartService, NowStamp);    // date-time in: -1.0 when waiting
inline constexpr uint32_t kChannel = offsetof(tSvcStartService, Channel);     // int32 in
inline constexpr uint32_t kZero = offsetof(tSvcStartService, Zero);        // int32 in, 0
inline constexpr uint32_t kStartTime = offsetof(tSvcStartService, StartTime);   // date-time in, whole seconds
inline constexpr uint32_t kParam = offsetof(tSvcStartService, Param);       // int32 in
inline constexpr uint32_t kNumber = offsetof(tSvcStartService, Number);      // char[65] in
inline constexpr uint32_t kServices = offsetof(tSvcStartService, Services);   // char[1025] in
inline constexpr uint32_t kValue16 = offsetof(tSvcStartService, Value16);   // int32 out
inline constexpr uint32_t kValue20 = offsetof(tSvcStartService, Value20);   // int32 out
inline constexpr uint32_t kAllowed = offsetof(tSvcStartService, Allowed);   // int32 out
inline constexpr double kWaitingStamp = -1.0;
}  // namespace start_service

// UpdateService (50).
namespace update_service {
inline constexpr uint32_t kSize = sizeof(tSvcUpdateService);
inline constexpr uint32_t kHandle = offsetof(tSvcUpdateService, Handle);      // int32 in
inline constexpr uint32_t kElapsed = offsetof(tSvcUpdateService, Elapsed);     // int32 in
inline constexpr uint32_t kStamp = offsetof(tSvcUpdateService, Stamp);       // date-time in (new stamp) / out
inline constexpr uint32_t kWaiting = offsetof(tSvcUpdateService, Waiting);     // byte in
inline constexpr uint32_t kPrevStamp = offsetof(tSvcUpdateService, PrevStamp);   // date-time in
inline constexpr uint32_t kServices = offsetof(tSvcUpdateService, Services);    // char[1025] in
inline constexpr uint32_t kParam = offsetof(tSvcUpdateService, Param);     // int32 in
inline constexpr uint32_t kValue16 = offsetof(tSvcUpdateService, Value16);   // int32 out
inline constexpr uint32_t kValue20 = offsetof(tSvcUpdateService, Value20);   // int32 out
inline constexpr uint32_t kAllowed = offsetof(tSvcUpdateService, Allowed);   // int32 out
inline constexpr uint32_t kCost = offsetof(tSvcUpdateService, Cost);      // money out
inline constexpr uint32_t kValue64 = offsetof(tSvcUpdateService, Value64);   // int32 out
inline constexpr uint32_t kZero = offsetof(tSvcUpdateService, Zero);      // int32 in, 0
}  // namespace update_service

// CloseService (60).
namespace close_service {
inline constexpr uint32_t kSize = sizeof(tSvcCloseService);
inline constexpr uint32_t kHandle = offsetof(tSvcCloseService, Handle);       // int32 in
inline constexpr uint32_t kElapsed = offsetof(tSvcCloseService, Elapsed);      // int32 in
inline constexpr uint32_t kStamp = offsetof(tSvcCloseService, Stamp);        // date-time in
inline constexpr uint32_t kCloseCode = offsetof(tSvcCloseService, CloseCode);    // int32 in
inline constexpr uint32_t kParam = offsetof(tSvcCloseService, Param);        // int32 in
inline constexpr uint32_t kServices = offsetof(tSvcCloseService, Services);     // char[1025] in
inline constexpr uint32_t kCost = offsetof(tSvcCloseService, Cost);       // money out
inline constexpr uint32_t kValue64 = offsetof(tSvcCloseService, Value64);    // int32 out
inline constexpr uint32_t kZero = offsetof(tSvcCloseService, Zero);       // int32 in, 0
inline constexpr uint32_t kConnValue = offsetof(tSvcCloseService, ConnValueLow);  // two int32 in
inline constexpr uint32_t kConnTime = offsetof(tSvcCloseService, ConnTime);   // date-time in
inline constexpr uint32_t kConnNumber = offsetof(tSvcCloseService, ConnNumber); // int32 in
inline constexpr uint32_t kTail = offsetof(tSvcCloseService, Tail);       // 16 bytes in, 0
}  // namespace close_service

// Party modes of CreateService.
inline constexpr int32_t kPartyModeA = 2;
inline constexpr int32_t kPartyModeB = 0;

}  // namespace tar

class tBlankTarService {
public:
    enum class tState : uint8_t { None = 0, Opened = 1, Running = 2, Waiting = 3 };

    // Opens the charge (CreateService). The object always comes back; when the
    // host refused, State stays None and the caller discards the object.
    tBlankTarService(tRMTBlank& blank, int32_t partyMode, int32_t kind, TDateTime startTime,
                     std::string_view number, std::string_view callNumber, std::string_view services,
                     int32_t channel);
    virtual ~tBlankTarService() = default;
    tBlankTarService(const tBlankTarService&) = delete;
    tBlankTarService& operator=(const tBlankTarService&) = delete;

    // StartService; only from Opened (otherwise false, nothing sent). Success
    // makes the charge Running, whatever the waiting flag.
    virtual bool Start(int32_t channel, int32_t param, TDateTime startTime, std::string_view number,
                       std::string_view services, bool waiting);
    // UpdateService; only while active. A report equal to the previous one
    // (same elapsed seconds, services text and parameter, not waiting, not
    // forced) is not sent again: it answers the previous outcome.
    virtual bool Update(int32_t elapsed, bool waiting, std::string_view services, int32_t param,
                        bool force);
    // CloseService, in any state; the state stays (the owner frees the object).
    virtual bool Close(int32_t elapsed, int32_t closeCode, std::string_view services, int32_t param);

    // The call's connection data, sent with Close; nothing is sent here.
    void SetConnectionData(int32_t connNumber, int32_t connNumber2, std::array<int32_t, 2> connValue,
                           TDateTime connTime);
    void SetConnectionData(const req::tCallConnectionData& data);

    // Running or Waiting.
    bool IsActive() const { return State == tState::Running || State == tState::Waiting; }

    tRMTBlank* Blank = nullptr;  // set when the charge opened
    int32_t ServiceHandle = 0;
    int32_t UpdatePeriod = 0;
    int32_t Value16 = 0;
    int32_t Value20 = 0;
    int32_t AllowedDuration = 0;  // negative: the account cannot pay
    TDateTime TimeStamp = 0;
    TDateTime LastSuccess = 0;
    tState State = tState::None;
    int64_t Cost = 0;
    int32_t Value64 = 0;
    std::array<int32_t, 2> ConnValue{};
    TDateTime ConnTime = 0;  // 0: unknown
    int32_t ConnNumber = 0;
    int32_t ConnNumber2 = 0;  // kept, never sent
    int32_t LastElapsed = 0;
    uint8_t LastWaiting = 0;
    std::string LastText;
    int32_t LastParam = 0;
    uint8_t LastUpdateOk = 0;

protected:
    // The blank every request names (also before the charge opened).
    tRMTBlank& Owner() const { return *owner_; }

private:
    tRMTBlank* owner_;
};

}  // namespace vx
