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

// StartService (40).
namespace start_service {
inline constexpr double kWaitingStamp = -1.0;
}  // namespace start_service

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
