// The plug-in's stand-ins for the host's calls, connections and sessions.
// They keep the host's handle (a call also the last dial address it saw) and
// ask the host for everything else, each question with its default for when
// the host cannot answer.
#pragma once

#include <cstdint>
#include <string>

#include "frame/dial_address.h"
#include "frame/host_requests.h"
#include "frame/internal_class.h"

namespace vx {

class tRMTCall : public tInternalClass {
public:
    using tInternalClass::tInternalClass;

    // End causes after which a dial address is handed over without a channel.
    static constexpr int32_t kEndCauseNone = 0;
    static constexpr int32_t kEndCause11 = 11;
    static constexpr int32_t kEndCause12 = 12;

    int32_t GetCallEndCause() const { return req::GetCallEndCause(HostHandle); }
    uint8_t GetCallState() const { return req::GetCallState(HostHandle); }
    uint8_t GetCallFlag() const { return req::GetCallFlag(HostHandle); }
    char GetCallParty() const { return req::GetCallParty(HostHandle); }
    int32_t GetCallValue0B() const { return req::GetCallValue0B(HostHandle); }
    TDateTime GetCallTime() const { return req::GetCallTime(HostHandle); }
    int32_t GetCallChannel() const { return req::GetCallChannel(HostHandle); }
    std::string GetCallNumber() const { return req::GetCallNumber(HostHandle); }
    int32_t GetCallValue0F() const { return req::GetCallValue0F(HostHandle); }
    int32_t GetCallValue10() const { return req::GetCallValue10(HostHandle); }
    int32_t GetCallValue13() const { return req::GetCallValue13(HostHandle); }
    bool SetCallValue14(int32_t value) const { return req::SetCallValue14(HostHandle, value); }
    bool SetCallValue18(uint8_t value) const { return req::SetCallValue18(HostHandle, value); }
    bool IsIncomingCall() const { return req::IsIncomingCall(HostHandle); }
    bool SetCallValue1C(int32_t value) const { return req::SetCallValue1C(HostHandle, value); }
    bool SetCallDialMode(uint8_t mode) const { return req::SetCallDialMode(HostHandle, mode); }
    bool SendCallRelease() const { return req::SendCallRelease(HostHandle); }
    bool DropCall() const { return req::DropCall(HostHandle); }
    std::string GetCallText22() const { return req::GetCallText22(HostHandle); }
    int32_t GetCallValue23() const { return req::GetCallValue23(HostHandle); }
    std::string GetCallCallerNumber() const { return req::GetCallCallerNumber(HostHandle); }
    bool GetCallConnectionData(req::tCallConnectionData& data) const {
        return req::GetCallConnectionData(HostHandle, data);
    }

    // Asks the host for the call's dial address and keeps it in DialAddress;
    // answers DialAddress, or null when the host has none or cannot answer
    // (DialAddress is then left as it was).
    const tDialAddress* GetCallDialAddress();
    // Hands a dial address to the call (null: tells the host there is none).
    // The entry's channel is set first, in the caller's entry itself: -1 when
    // the call has ended with cause 0, 11 or 12, else the call's channel.
    // The entry is also kept in DialAddress.
    bool SetCallDialAddress(tDialAddress* entry);
    // The call's description up to its first NUL; empty when the host cannot answer.
    std::string GetCallInfo() const { return req::GetCallInfo(HostHandle); }

    // The last dial address read from or sent to the host for this call.
    tDialAddress DialAddress;
};

class tRMTConn : public tInternalClass {
public:
    using tInternalClass::tInternalClass;

    // 1 (req::kConnectionTalkRunning) while the talk runs; -1 when unknown.
    int32_t GetConnectionState() const { return req::GetConnectionState(HostHandle); }
    bool WarnTalkLimit(bool warn) const { return req::WarnTalkLimit(HostHandle, warn); }
    bool ReleaseConnection() const { return req::ReleaseConnection(HostHandle); }
};

class tRMTSession : public tInternalClass {
public:
    using tInternalClass::tInternalClass;
    // Tells the host that the plug-in lets go of the session.
    ~tRMTSession() override;

    // Gives the call to the session; false (nothing sent) for a null call.
    virtual bool HandOverCall(const tRMTCall* call);
    // The session's current call and the call selected by the operator, as
    // registry objects; null when there is none or the host cannot answer.
    tRMTCall* QuerySessionCall() const { return req::QuerySessionCall(HostHandle); }
    tRMTCall* GetSelectedCall() const { return req::GetSelectedCall(HostHandle); }
    // Bracket printing and duplicating; failures do not matter.
    void SessionBegin() const { req::SessionBegin(HostHandle); }
    void SessionEnd() const { req::SessionEnd(HostHandle); }
    bool ReturnToQueue() const { return req::ReturnToQueue(HostHandle); }
    // Attaches the call to the session's blank as party `party` ('A' or 'B');
    // false (nothing sent) for a null call.
    bool AttachCall(const tRMTCall* call, char party) const;
    bool SessionDuplicated() const { return req::SessionDuplicated(HostHandle); }
};

}  // namespace vx
