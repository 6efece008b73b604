#include "tariff/blank_tar_service.h"

#include "blank/rmt_blank.h"

namespace vx {

tBlankTarService::tBlankTarService(tRMTBlank& blank, int32_t partyMode, int32_t kind,
                                   TDateTime startTime, std::string_view number,
                                   std::string_view callNumber, std::string_view services,
                                   int32_t channel)
    : owner_(&blank) {
    using namespace tar::create_service;
    State = tState::None;
    LastText.clear();
    const TDateTime start = CutToSeconds(startTime);
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kPartyMode, partyMode);
    view.SetI32(kKind, kind);
    view.SetDouble(kStartTime, start);
    view.SetCharArray(kNumber, tar::kNumberSize, number);
    view.SetCharArray(kServices, tar::kServicesSize, services);
    view.SetI32(kChannel, channel);
    view.SetCharArray(kCallNumber, tar::kNumberSize, callNumber);
    ConnValue = {0, 0};
    ConnTime = 0;
    ConnNumber = 0;
    ConnNumber2 = 0;
    if (SendTarRequest(tar::kOpCreateService, rec, blank.GetServiceId()) != tar::kOk) return;
    Blank = &blank;
    ServiceHandle = view.I32(kHandle);
    UpdatePeriod = view.I32(kUpdatePeriod);
    Value16 = view.I32(kValue16);
    Value20 = view.I32(kValue20);
    AllowedDuration = view.I32(kAllowed);
    State = tState::Opened;
    TimeStamp = start;
    LastSuccess = Now();
    Cost = 0;
    Value64 = -1;
    LastElapsed = -1;
}

bool tBlankTarService::Start(int32_t channel, int32_t param, TDateTime startTime,
                             std::string_view number, std::string_view services, bool waiting) {
    using namespace tar::start_service;
    if (State != tState::Opened) return false;
    const TDateTime now = Now();
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kHandle, ServiceHandle);
    view.SetDouble(kNowStamp, waiting ? kWaitingStamp : CutToSeconds(now));
    view.SetI32(kChannel, channel);
    view.SetI32(kZero, 0);
    view.SetDouble(kStartTime, CutToSeconds(startTime));
    view.SetI32(kParam, param);
    view.SetCharArray(kNumber, tar::kNumberSize, number);
    view.SetCharArray(kServices, tar::kServicesSize, services);
    if (SendTarRequest(tar::kOpStartService, rec, Owner().GetServiceId()) != tar::kOk) return false;
    State = tState::Running;
    Value16 = view.I32(kValue16);
    Value20 = view.I32(kValue20);
    AllowedDuration = view.I32(kAllowed);
    LastSuccess = now;
    LastText = services;
    return true;
}

bool tBlankTarService::Update(int32_t elapsed, bool waiting, std::string_view services,
                              int32_t param, bool force) {
    using namespace tar::update_service;
    if (!IsActive()) return false;
    const uint8_t waitingFlag = waiting ? 1 : 0;
    if (!force && !waiting && LastWaiting == waitingFlag && LastElapsed == elapsed &&
        LastText == services && LastParam == param)
        return LastUpdateOk != 0;

    const TDateTime now = Now();
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kHandle, ServiceHandle);
    view.SetI32(kElapsed, elapsed);
    view.SetDouble(kStamp, CutToSeconds(now));
    view.SetByte(kWaiting, waitingFlag);
    view.SetDouble(kPrevStamp, TimeStamp);
    view.SetCharArray(kServices, tar::kServicesSize, services);
    view.SetI32(kParam, param);
    view.SetI32(kZero, 0);
    const bool ok = SendTarRequest(tar::kOpUpdateService, rec, Owner().GetServiceId()) == tar::kOk;

    LastElapsed = elapsed;
    LastWaiting = waitingFlag;
    LastText = services;
    LastParam = param;
    LastUpdateOk = ok ? 1 : 0;
    if (!ok) return false;

    TimeStamp = view.Double(kStamp);
    State = waiting ? tState::Waiting : tState::Running;
    AllowedDuration = view.I32(kAllowed);
    Value16 = view.I32(kValue16);
    Value20 = view.I32(kValue20);
    Cost = view.I64(kCost);
    Value64 = view.I32(kValue64);
    LastSuccess = now;
    return true;
}

bool tBlankTarService::Close(int32_t elapsed, int32_t closeCode, std::string_view services,
                             int32_t param) {
    using namespace tar::close_service;
    const TDateTime now = Now();
    tTarRequest rec(kSize);
    RecordView view = rec.View();
    view.SetI32(kHandle, ServiceHandle);
    view.SetI32(kElapsed, elapsed);
    view.SetDouble(kStamp, elapsed == LastElapsed ? TimeStamp : CutToSeconds(now));
    view.SetI32(kCloseCode, closeCode);
    view.SetI32(kParam, param);
    view.SetCharArray(kServices, tar::kServicesSize, services);
    view.SetI32(kZero, 0);
    view.SetI32(kConnValue, ConnValue[0]);
    view.SetI32(kConnValue + 4, ConnValue[1]);
    view.SetDouble(kConnTime, ConnTime == 0 ? now : ConnTime);
    view.SetI32(kConnNumber, ConnNumber);
    if (SendTarRequest(tar::kOpCloseService, rec, Owner().GetServiceId()) != tar::kOk) return false;
    Cost = view.I64(kCost);
    Value64 = view.I32(kValue64);
    LastSuccess = now;
    LastText = services;
    return true;
}

void tBlankTarService::SetConnectionData(int32_t connNumber, int32_t connNumber2,
                                         std::array<int32_t, 2> connValue, TDateTime connTime) {
    ConnNumber = connNumber;
    ConnNumber2 = connNumber2;
    ConnValue = connValue;
    ConnTime = connTime;
}

void tBlankTarService::SetConnectionData(const req::tCallConnectionData& data) {
    SetConnectionData(data.ConnNumber, data.ConnNumber2, {data.ConnValueLow, data.ConnValueHigh},
                      data.ConnTime);
}

}  // namespace vx
