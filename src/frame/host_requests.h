// The catalogue of requests the plug-in sends to the host, one typed
// operation each. Every operation builds its record, sends it through
// SendHostRequest and reads the answer only when the host answered True;
// otherwise (host refused, no host, host raised) it answers the documented
// default. None of them raises.
//
// A text the host writes is read up to its first NUL and never beyond the
// capacity the request offered, whatever length or bytes the host answers.
//
// The first argument of an operation about an object is the HostHandle of
// that object. Operations whose answer is a handle give the registry's object
// for it: null for a null handle (nothing is registered then), and null when
// the handle is registered as an object of another kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/dial_address.h"
#include "platform/datetime.h"
#include "vexorin/plugin_abi.h"

namespace vx {

class tRMTBlank;
class tRMTCall;
class tRMTConn;
class tRMTSession;

namespace req {

// ---------------------------------------------------------------------------
// Host settings the plug-in asks for, with the value it assumes when the host
// cannot tell. Every caller names one of these.

struct tIntSetting {
    int32_t Number;
    int32_t Default;
};
struct tTextSetting {
    int32_t Number;
    std::string_view Default;
};

inline constexpr tIntSetting kSettingOperatorId{1, -1};           // the current operator
inline constexpr tIntSetting kSetting3{3, -1};                    // asked by the blank's GetSetting3
inline constexpr tIntSetting kSettingSessionValue{4, 0};          // handed to the account session
inline constexpr tIntSetting kSettingTalkWarningMargin{101, 30};  // seconds before the talk limit
inline constexpr tIntSetting kSettingCallAUnconnected{102, -1};   // call value of party A, no connection
inline constexpr tIntSetting kSettingCallBUnconnected{103, -1};   // call value of party B, no connection
inline constexpr tIntSetting kSettingArchiveOnCallAEnd{104, 0};   // archive when call A ends in a talk
inline constexpr tIntSetting kSettingAddIncomingNumberA{105, 1};  // keep an incoming A number
inline constexpr tIntSetting kSettingDropSlmCallA{108, 0};        // drop rule of party A on "СЛМ"
inline constexpr tIntSetting kSettingDropSlmCallB{109, 0};        // drop rule of party B on "СЛМ"
inline constexpr tTextSetting kSettingLongDistancePrefix{111, "8"};

// ---------------------------------------------------------------------------
// Requests about no object.

// Shift state bits of KeyPressed.
inline constexpr int32_t kShiftKey = 1 << 0;
inline constexpr int32_t kShiftAlt = 1 << 1;
inline constexpr int32_t kShiftCtrl = 1 << 2;
inline constexpr int32_t kShiftLeftButton = 1 << 3;
inline constexpr int32_t kShiftRightButton = 1 << 4;
inline constexpr int32_t kShiftMiddleButton = 1 << 5;
inline constexpr int32_t kShiftDoubleClick = 1 << 6;

// Offers a key the window does not use to the host. The host may replace the
// key code; answers whether the host handled it. On failure the key stays and
// counts as not handled.
bool KeyPressed(uint16_t& key, int32_t shiftState);
// Whether the host is busy (the window then skips its activation work).
bool IsHostBusy();
// The registry's object for the host's current session; null on failure.
tRMTSession* GetCurrentSession();

// Kinds of channel text.
inline constexpr int32_t kChannelLineType = 2;  // "ПА", "МГЛ", "АДАСЭ(д)", "СЛМ" ...
inline constexpr int32_t kChannelDirection = 3;
// A text about a channel; nothing when the request fails.
std::optional<std::string> GetChannelText(int32_t channel, int32_t kind);

int32_t GetHostSetting(int32_t number, int32_t defaultValue);
int32_t GetHostSetting(const tIntSetting& setting);
std::string GetHostSettingText(int32_t number, std::string_view defaultText);
std::string GetHostSettingText(const tTextSetting& setting);

bool WindowShown();
bool WindowHidden();
// The host's check of a number (at most 64 characters are sent); -1 on failure.
int32_t GetNumberCode(std::string_view number);

// ---------------------------------------------------------------------------
// Requests about a blank: `blank` is the blank's HostHandle.

// blankHandle is the blank's own handle as the host knows it from creating it.
bool PrintBlank(vx_handle_t blank, vx_handle_t blankHandle, int32_t kindId);
bool SendBlankValue(vx_handle_t blank, vx_handle_t blankHandle, int32_t value);
int32_t QueryOrderNumber(vx_handle_t blank);      // -1 on failure
TDateTime QueryCreationTime(vx_handle_t blank);   // now on failure
bool SaveBlank(vx_handle_t blank);
std::optional<std::string> LoadBlank(vx_handle_t blank);  // the saved text, at most 8192 bytes

// Longest text ShowMessage sends; a longer one is cut.
inline constexpr std::size_t kShowMessageMaxLength = 256;
bool ShowMessage(vx_handle_t blank, std::string_view text);

inline constexpr char kPartyA = 'A';
inline constexpr char kPartyB = 'B';
// The call attached to the blank as that party; null on failure or none.
tRMTCall* GetPartyCall(vx_handle_t blank, char party);
tRMTConn* GetBlankConnection(vx_handle_t blank);

// Success means the host did it.
bool ArchiveBlank(vx_handle_t blank);
bool AnnulBlank(vx_handle_t blank);
bool PostponeBlank(vx_handle_t blank);
bool ExecuteBlank(vx_handle_t blank);
// The registered blank the host made as the duplicate; null on failure.
tRMTBlank* DuplicateBlank(vx_handle_t blank);

int32_t QueryServiceError(vx_handle_t blank);  // 0 on failure
int32_t QueryInputZone(vx_handle_t blank);     // -1 on failure
std::string QueryNumberA(vx_handle_t blank);   // at most 64 characters; empty on failure
TDateTime QueryHostTime(vx_handle_t blank);    // now on failure

struct tServiceId {
    int32_t Low = -1;
    int32_t High = -1;
    friend bool operator==(const tServiceId&, const tServiceId&) = default;
};
tServiceId QueryServiceId(vx_handle_t blank);  // -1 / -1 on failure

// ---------------------------------------------------------------------------
// Requests about a session: `session` is the session's HostHandle.

bool ReleaseSession(vx_handle_t session);
tRMTCall* QuerySessionCall(vx_handle_t session);  // null on failure
bool HandOverCall(vx_handle_t session, vx_handle_t call);
bool SessionBegin(vx_handle_t session);
bool SessionEnd(vx_handle_t session);
bool ReturnToQueue(vx_handle_t session);
bool AttachCall(vx_handle_t session, vx_handle_t call, char party);
bool SessionDuplicated(vx_handle_t session);
tRMTCall* GetSelectedCall(vx_handle_t session);  // null on failure

// ---------------------------------------------------------------------------
// Requests about a call: `call` is the call's HostHandle.

inline constexpr uint8_t kCallLineDown = 0;
inline constexpr uint8_t kCallLineUp = 2;

int32_t GetCallEndCause(vx_handle_t call);  // 0 (none) on failure
uint8_t GetCallState(vx_handle_t call);     // 0 (down) on failure
uint8_t GetCallFlag(vx_handle_t call);      // 0 on failure
char GetCallParty(vx_handle_t call);        // ' ' on failure: neither party
int32_t GetCallValue0B(vx_handle_t call);   // -1 on failure
TDateTime GetCallTime(vx_handle_t call);    // -1.0 on failure
int32_t GetCallChannel(vx_handle_t call);   // -1 on failure
std::string GetCallNumber(vx_handle_t call);
int32_t GetCallValue0F(vx_handle_t call);   // -1 on failure
int32_t GetCallValue10(vx_handle_t call);   // -1 on failure
int32_t GetCallValue13(vx_handle_t call);   // -1 on failure
bool SetCallValue14(vx_handle_t call, int32_t value);
// The call's dial address; nothing when the request fails or the host has none.
std::optional<tDialAddress> GetCallDialAddress(vx_handle_t call);
// Sends the entry as it is (null: the host is told there is none).
bool SetCallDialAddress(vx_handle_t call, const tDialAddress* entry);
bool SetCallValue18(vx_handle_t call, uint8_t value);
bool IsIncomingCall(vx_handle_t call);      // false on failure
bool SetCallValue1C(vx_handle_t call, int32_t value);
bool SetCallDialMode(vx_handle_t call, uint8_t mode);
bool SendCallRelease(vx_handle_t call);
bool DropCall(vx_handle_t call);
std::string GetCallText22(vx_handle_t call);
int32_t GetCallValue23(vx_handle_t call);   // -1 on failure
std::string GetCallCallerNumber(vx_handle_t call);

// What the tariff service needs to know about a call's connection.
struct tCallConnectionData {
    int32_t ConnNumber2 = 0;
    int32_t ConnNumber = 0;
    int32_t ConnValueLow = 0;
    int32_t ConnValueHigh = 0;
    TDateTime ConnTime = 0.0;
    friend bool operator==(const tCallConnectionData&, const tCallConnectionData&) = default;
};
// Fills `data` (all zeros on failure); answers whether the host answered.
bool GetCallConnectionData(vx_handle_t call, tCallConnectionData& data);
// The call's description, cut at its first NUL; empty on failure.
std::string GetCallInfo(vx_handle_t call);

// ---------------------------------------------------------------------------
// Requests about a connection: `conn` is the connection's HostHandle.

inline constexpr int32_t kConnectionTalkRunning = 1;

int32_t GetConnectionState(vx_handle_t conn);  // -1 on failure
bool WarnTalkLimit(vx_handle_t conn, bool warn);
bool ReleaseConnection(vx_handle_t conn);

}  // namespace req
}  // namespace vx
