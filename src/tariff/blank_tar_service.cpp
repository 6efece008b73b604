/*
 * Each tariff step builds a fixed record, sends it under the owning blank's service id, and on
 * success copies the host's answer from the same record into the public fields. The constructor
 * sends CreateService and, on success, sets State to Opened. Start moves Opened to Running, and
 * Update keeps the charge Running or Waiting. Update remembers its last report, so an identical
 * one is answered from memory. Close sends the final seconds together with the connection data
 * stored beforehand by SetConnectionData.
 */
#include "tariff/blank_tar_service.h"

#include "blank/rmt_blank.h"

namespace vx {

tBlankTarService::tBlankTarService(tRMTBlank& blank, int32_t partyMode, int32_t kind,
                                   TDateTime startTime, std::string_view number,
                                   std::string_view callNumber, std::string_view services,
                                   int32_t channel)
    : owner_(&blank) {
    State = tState::None;
    LastText.clear();
    // The start time is cut to whole seconds once, so the same value is sent and, on success,
    // becomes TimeStamp.
    const TDateTime start = CutToSeconds(startTime);
    tTarRequest rec(sizeof(tSvcCreateService));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcCreateService, PartyMode), partyMode);
    view.SetI32(offsetof(tSvcCreateService, Kind), kind);
    view.SetDouble(offsetof(tSvcCreateService, StartTime), start);
    view.SetCharArray(offsetof(tSvcCreateService, Number), sizeof(tSvcCreateService::Number), number);
    view.SetCharArray(offsetof(tSvcCreateService, Services), sizeof(tSvcCreateService::Services), services);
    view.SetI32(offsetof(tSvcCreateService, Channel), channel);
    view.SetCharArray(offsetof(tSvcCreateService, CallNumber), sizeof(tSvcCreateService::CallNumber), callNumber);
    ConnValue = {0, 0};
    ConnTime = 0;
    ConnNumber = 0;
    ConnNumber2 = 0;
    // On refusal the constructor returns here: Blank stays null, State stays None and the answer
    // fields keep their defaults.
    if (SendTarRequest(tar::kOpCreateService, rec, blank.GetServiceId()) != tar::kOk) return;
    Blank = &blank;
    // The answer is read back from the same record the request was built in, so the handle and the
    // limits come from fields of tSvcCreateService.
    ServiceHandle = view.I32(offsetof(tSvcCreateService, Handle));
    UpdatePeriod = view.I32(offsetof(tSvcCreateService, UpdatePeriod));
    Value16 = view.I32(offsetof(tSvcCreateService, Value16));
    Value20 = view.I32(offsetof(tSvcCreateService, Value20));
    AllowedDuration = view.I32(offsetof(tSvcCreateService, Allowed));
    State = tState::Opened;
    TimeStamp = start;
    LastSuccess = Now();
    Cost = 0;
    // LastElapsed starts at -1, so the first Update differs from the remembered report and is
    // sent, unless it reports -1 seconds.
    Value64 = -1;
    LastElapsed = -1;
}

bool tBlankTarService::Start(int32_t channel, int32_t param, TDateTime startTime,
                             std::string_view number, std::string_view services, bool waiting) {
    using namespace tar::start_service;
    if (State != tState::Opened) return false;
    const TDateTime now = Now();
    tTarRequest rec(sizeof(tSvcStartService));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcStartService, Handle), ServiceHandle);
    // A waiting start sends the marker kWaitingStamp (-1.0) in place of the current time.
    view.SetDouble(offsetof(tSvcStartService, NowStamp), waiting ? kWaitingStamp : CutToSeconds(now));
    view.SetI32(offsetof(tSvcStartService, Channel), channel);
    view.SetI32(offsetof(tSvcStartService, Zero), 0);
    view.SetDouble(offsetof(tSvcStartService, StartTime), CutToSeconds(startTime));
    view.SetI32(offsetof(tSvcStartService, Param), param);
    view.SetCharArray(offsetof(tSvcStartService, Number), sizeof(tSvcStartService::Number), number);
    view.SetCharArray(offsetof(tSvcStartService, Services), sizeof(tSvcStartService::Services), services);
    // On failure nothing changes: State stays Opened, so Start may be tried again.
    if (SendTarRequest(tar::kOpStartService, rec, Owner().GetServiceId()) != tar::kOk) return false;
    State = tState::Running;
    Value16 = view.I32(offsetof(tSvcStartService, Value16));
    Value20 = view.I32(offsetof(tSvcStartService, Value20));
    AllowedDuration = view.I32(offsetof(tSvcStartService, Allowed));
    // LastSuccess is the time taken before the request was sent, not the time the answer arrived.
    LastSuccess = now;
    LastText = services;
    return true;
}

bool tBlankTarService::Update(int32_t elapsed, bool waiting, std::string_view services,
                              int32_t param, bool force) {
    if (!IsActive()) return false;
    const uint8_t waitingFlag = waiting ? 1 : 0;
    // Every remembered field must match, and LastWaiting must be 0. For example, after Update(30,
    // false, "x", 1, false) has been sent, the same call answers its outcome again without a
    // request, while elapsed 31, waiting true or force true sends a new one.
    if (!force && !waiting && LastWaiting == waitingFlag && LastElapsed == elapsed &&
        LastText == services && LastParam == param)
        return LastUpdateOk != 0;

    const TDateTime now = Now();
    tTarRequest rec(sizeof(tSvcUpdateService));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcUpdateService, Handle), ServiceHandle);
    view.SetI32(offsetof(tSvcUpdateService, Elapsed), elapsed);
    view.SetDouble(offsetof(tSvcUpdateService, Stamp), CutToSeconds(now));
    view.SetByte(offsetof(tSvcUpdateService, Waiting), waitingFlag);
    view.SetDouble(offsetof(tSvcUpdateService, PrevStamp), TimeStamp);
    view.SetCharArray(offsetof(tSvcUpdateService, Services), sizeof(tSvcUpdateService::Services), services);
    view.SetI32(offsetof(tSvcUpdateService, Param), param);
    view.SetI32(offsetof(tSvcUpdateService, Zero), 0);
    const bool ok = SendTarRequest(tar::kOpUpdateService, rec, Owner().GetServiceId()) == tar::kOk;

    // The report is remembered before its outcome is checked, so a failed report repeated
    // unchanged answers false again without being resent.
    LastElapsed = elapsed;
    LastWaiting = waitingFlag;
    LastText = services;
    LastParam = param;
    LastUpdateOk = ok ? 1 : 0;
    if (!ok) return false;

    // TimeStamp takes the Stamp field as the answer left it. Close sends that stamp again when its
    // elapsed seconds equal this report's.
    TimeStamp = view.Double(offsetof(tSvcUpdateService, Stamp));
    State = waiting ? tState::Waiting : tState::Running;
    AllowedDuration = view.I32(offsetof(tSvcUpdateService, Allowed));
    Value16 = view.I32(offsetof(tSvcUpdateService, Value16));
    Value20 = view.I32(offsetof(tSvcUpdateService, Value20));
    Cost = view.I64(offsetof(tSvcUpdateService, Cost));
    Value64 = view.I32(offsetof(tSvcUpdateService, Value64));
    LastSuccess = now;
    return true;
}

bool tBlankTarService::Close(int32_t elapsed, int32_t closeCode, std::string_view services,
                             int32_t param) {
    const TDateTime now = Now();
    tTarRequest rec(sizeof(tSvcCloseService));
    RecordView view = rec.View();
    view.SetI32(offsetof(tSvcCloseService, Handle), ServiceHandle);
    view.SetI32(offsetof(tSvcCloseService, Elapsed), elapsed);
    // For example, after an accepted report at 30 seconds, Close(30, ...) sends that report's
    // stamp. Close(31, ...) sends the current time cut to seconds.
    view.SetDouble(offsetof(tSvcCloseService, Stamp), elapsed == LastElapsed ? TimeStamp : CutToSeconds(now));
    view.SetI32(offsetof(tSvcCloseService, CloseCode), closeCode);
    view.SetI32(offsetof(tSvcCloseService, Param), param);
    view.SetCharArray(offsetof(tSvcCloseService, Services), sizeof(tSvcCloseService::Services), services);
    view.SetI32(offsetof(tSvcCloseService, Zero), 0);
    view.SetI32(offsetof(tSvcCloseService, ConnValueLow), ConnValue[0]);
    // The two halves of ConnValue go into consecutive 4-byte fields starting at ConnValueLow,
    // index 0 first.
    view.SetI32(offsetof(tSvcCloseService, ConnValueLow) + 4, ConnValue[1]);
    // A ConnTime of 0 means unknown, and the close time is sent in its place.
    view.SetDouble(offsetof(tSvcCloseService, ConnTime), ConnTime == 0 ? now : ConnTime);
    view.SetI32(offsetof(tSvcCloseService, ConnNumber), ConnNumber);
    // A refused close leaves Cost, Value64, LastSuccess and LastText as they were.
    if (SendTarRequest(tar::kOpCloseService, rec, Owner().GetServiceId()) != tar::kOk) return false;
    Cost = view.I64(offsetof(tSvcCloseService, Cost));
    Value64 = view.I32(offsetof(tSvcCloseService, Value64));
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
    // The low and high halves from the call's data become ConnValue[0] and ConnValue[1], which is
    // the order Close writes them in.
    SetConnectionData(data.ConnNumber, data.ConnNumber2, {data.ConnValueLow, data.ConnValueHigh},
                      data.ConnTime);
}

}  // namespace vx
