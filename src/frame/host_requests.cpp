/*
 * Builds each host request record, sends it through SendHostRequest and turns the answer into
 * plug-in values, each request with a fixed default for when the host cannot answer. Helpers in
 * the anonymous namespace serve the shared record forms (ask an int, byte, handle, time or text,
 * tell an int, send bare); requests with their own layouts fill a RecordView over an OutRecord
 * field by field. Handles the host answers are turned into registry objects through the object
 * manager. Text setting requests use pooled records, leased for one request at a time so that
 * nested requests each get their own.
 */
#include "frame/host_requests.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "blank/rmt_blank.h"
#include "frame/host_channel.h"
#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "frame/records.h"

namespace vx::req {

namespace {

// ---------------------------------------------------------------------------
// Every record is one of the public layouts (vexorin/requests.h), made
// zero-filled with its Size set before the fields are put in; the shared
// forms are tReqValue (int-out, byte-out, handle-out, int-in), tReqTime and
// tReqText. The guard after a text area stays zero, so a host that fills the
// area completely still leaves a terminator.
constexpr int32_t kTextCapacity = sizeof(tReqText::Text) - 1;  // 128

// Reads a NUL-terminated text the host wrote at `off` into an area meant for
// at most `capacity` characters: up to the first NUL, never more than
// `capacity` characters, never past the record.
std::string ReadText(const RecordView& view, uint32_t off, uint32_t capacity) {
    // Bytes left from `off` to the record's end, or 0 when `off` is at or past it, so the read
    // below never leaves the record; e.g. Size 140 and off 8 leave 132.
    uint32_t available = view.Size() > off ? view.Size() - off : 0;
    // At most capacity + 1 bytes are read, the area plus the byte behind it, and never more than
    // remain.
    std::string text = view.CharArray(off, std::min(capacity + 1, available));
    // A text with no NUL inside the area could take in the byte behind it; cutting keeps it to the
    // area, e.g. 129 characters become 128.
    if (text.size() > capacity) text.resize(capacity);
    return text;
}

// No record is sent; the callback's answer alone decides the result.
bool SendBare(vx_handle_t handle, int32_t code) { return SendHostRequest(handle, code, nullptr); }

// Empty on failure, so a caller can tell no answer from any value the host gives, -1 and 0
// included.
std::optional<int32_t> AskInt(vx_handle_t handle, int32_t code) {
    OutRecord rec(sizeof(tReqValue));
    if (!SendHostRequest(handle, code, rec.Data())) return std::nullopt;
    return rec.View().I32(offsetof(tReqValue, Value));
}

int32_t AskInt(vx_handle_t handle, int32_t code, int32_t defaultValue) {
    return AskInt(handle, code).value_or(defaultValue);
}

// Only the first byte of the Value field is read; the rest of the record is ignored.
uint8_t AskByte(vx_handle_t handle, int32_t code, uint8_t defaultValue) {
    OutRecord rec(sizeof(tReqValue));
    if (!SendHostRequest(handle, code, rec.Data())) return defaultValue;
    return rec.View().Byte(offsetof(tReqValue, Value));
}

// Null on failure, as the host's null handle means "none".
vx_handle_t AskHandle(vx_handle_t handle, int32_t code) {
    // The handle is read from the same Value field, unsigned, and 0 stands for both failure and
    // none.
    OutRecord rec(sizeof(tReqValue));
    if (!SendHostRequest(handle, code, rec.Data())) return 0;
    return rec.View().U32(offsetof(tReqValue, Value));
}

std::optional<TDateTime> AskTime(vx_handle_t handle, int32_t code) {
    OutRecord rec(sizeof(tReqTime));
    if (!SendHostRequest(handle, code, rec.Data())) return std::nullopt;
    return rec.View().Double(offsetof(tReqTime, Time));
}

// Falls back to Now(), so callers get a time whether the host answers or not.
TDateTime AskTimeOrNow(vx_handle_t handle, int32_t code) {
    if (auto t = AskTime(handle, code)) return *t;
    return Now();
}

// The value goes into the Value field the ask forms read; nothing is read back from the record.
bool TellInt(vx_handle_t handle, int32_t code, int32_t value) {
    OutRecord rec(sizeof(tReqValue));
    rec.View().SetI32(offsetof(tReqValue, Value), value);
    return SendHostRequest(handle, code, rec.Data());
}

std::string AskText(vx_handle_t handle, int32_t code) {
    OutRecord rec(sizeof(tReqText));
    RecordView view = rec.View();
    // The host is told one character less than the area holds, so the area's last byte stays a
    // terminator.
    view.SetI32(offsetof(tReqText, Capacity), kTextCapacity);
    view.SetI32(offsetof(tReqText, Guard), 0);
    // Failure gives an empty string, the same as an empty answer.
    if (!SendHostRequest(handle, code, rec.Data())) return {};
    return ReadText(view, offsetof(tReqText, Text), kTextCapacity);
}

// The registry's objects for handles the host answered. A null handle, or no
// registry, gives null without registering anything.
tRMTCall* CallFor(vx_handle_t handle) {
    tObjectManager* registry = ObjectManager();
    if (handle == 0 || registry == nullptr) return nullptr;
    // dynamic_cast gives null when the registry's object for the handle is of another kind.
    return dynamic_cast<tRMTCall*>(registry->GetCallObject(handle));
}

tRMTConn* ConnectionFor(vx_handle_t handle) {
    tObjectManager* registry = ObjectManager();
    if (handle == 0 || registry == nullptr) return nullptr;
    return dynamic_cast<tRMTConn*>(registry->GetConnectionObject(handle));
}

tRMTSession* SessionFor(vx_handle_t handle) {
    tObjectManager* registry = ObjectManager();
    if (handle == 0 || registry == nullptr) return nullptr;
    return dynamic_cast<tRMTSession*>(registry->GetSessionObject(handle));
}

// ---------------------------------------------------------------------------
// Values the single requests send.

constexpr int32_t kChannelCapacity = sizeof(tReqChannelText::Text) - 1;  // 32768
constexpr int32_t kSettingNumberSize = sizeof(int32_t);
constexpr int32_t kSettingTextCapacity = sizeof(tReqSettingText::Text) - 1;  // 32768
// 8 PrintBlank: the type code 1000 + 100 x kind id.
constexpr int32_t kPrintTypeCodeBase = 1000;
constexpr int32_t kPrintTypeCodePerKind = 100;
// 0x30004 LoadBlank: 2 asked, at most 8192 bytes answered.
constexpr int32_t kLoadRequestValue = 2;
constexpr int32_t kLoadTextCapacity = sizeof(tReqLoadBlank::Text);
constexpr int32_t kNumberACapacity = sizeof(tReqNumberA::Text) - 1;  // 64
constexpr int32_t kServiceIdAnswerSize = 2 * sizeof(int32_t);
// 0x20015: an address is present; 0x20016: none is given.
constexpr uint8_t kDialPresent = 0;
constexpr uint8_t kDialNone = 1;
// 0x20026 GetCallInfo: Size names header and capacity only; the buffer holds
// the text area behind them.
constexpr int32_t kInfoCapacity = sizeof(tReqCallInfo) - offsetof(tReqCallInfo, Text);  // 32769

}  // namespace

// ---------------------------------------------------------------------------
// No object

bool KeyPressed(uint16_t& key, int32_t shiftState) {
    OutRecord rec(sizeof(tReqKeyPressed));
    RecordView view = rec.View();
    // The key is sent and read back: the host may replace it, and `key` changes only when the
    // request succeeds.
    view.SetU16(offsetof(tReqKeyPressed, Key), key);
    view.SetI32(offsetof(tReqKeyPressed, Shift), shiftState);
    if (!SendHostRequest(0, VX_REQ_KEY_PRESSED, rec.Data())) return false;
    key = view.U16(offsetof(tReqKeyPressed, Key));
    // True only when the host set the Handled byte; a successful request alone is not enough.
    return view.Byte(offsetof(tReqKeyPressed, Handled)) != 0;
}

// A host that cannot answer counts as not busy.
bool IsHostBusy() { return AskInt(0, VX_REQ_IS_HOST_BUSY, 0) != 0; }

// A failed or null answer gives null without a registry look-up.
tRMTSession* GetCurrentSession() { return SessionFor(AskHandle(0, VX_REQ_GET_CURRENT_SESSION)); }

std::optional<std::string> GetChannelText(int32_t channel, int32_t kind) {
    OutRecord rec(sizeof(tReqChannelText));
    RecordView view = rec.View();
    view.SetI32(offsetof(tReqChannelText, Channel), channel);
    view.SetI32(offsetof(tReqChannelText, Kind), kind);
    view.SetI32(offsetof(tReqChannelText, Capacity), kChannelCapacity);
    view.SetI32(offsetof(tReqChannelText, Guard), 0);
    // Unlike AskText, failure is an empty optional, so an empty channel text can be told from no
    // answer.
    if (!SendHostRequest(0, VX_REQ_GET_CHANNEL_TEXT, rec.Data())) return std::nullopt;
    return ReadText(view, offsetof(tReqChannelText, Text), kChannelCapacity);
}

int32_t GetHostSetting(int32_t number, int32_t defaultValue) {
    // 21 bytes: on the stack, zero-filled.
    std::array<uint8_t, sizeof(tReqSetting)> rec{};
    // Puts the header in, as OutRecord does for the other records, here on a stack array.
    InitRecord(rec.data(), sizeof(tReqSetting));
    RecordView view(rec.data(), sizeof(tReqSetting));
    view.SetI32(offsetof(tReqSetting, Number), number);
    // Number settings use the same request code as text settings; AnswerSize tells the host to
    // answer with four bytes, the Value read below.
    view.SetI32(offsetof(tReqSetting, AnswerSize), kSettingNumberSize);
    if (!SendHostRequest(0, VX_REQ_GET_HOST_SETTING, rec.data())) return defaultValue;
    // The default is returned only on failure; a successful answer is taken whatever it holds.
    return view.I32(offsetof(tReqSetting, Value));
}

int32_t GetHostSetting(const tIntSetting& setting) {
    return GetHostSetting(setting.Number, setting.Default);
}

namespace {

// The records of text settings are made once and used again: one for each
// request in progress (the host may call the plug-in inside a request, and
// the plug-in ask again). A record is zero-filled when made; after each
// request the text area is cleared as far as the text the host left in it
// reaches (to its first NUL), and the header, the fields the plug-in sends
// and the guard are written again. So the host finds the record as a new
// zero-filled one would be, unless it wrote beyond the end of its text
// before; such bytes are never read past the capacity.
class tSettingTextRecords {
public:
    // Holds one pooled record for the life of a request; its destructor clears the record and
    // gives it back, so no two requests in progress share a record.
    class tLease {
    public:
        // The record is taken in the initializer, so bytes_ is set before the lease can be used.
        explicit tLease(tSettingTextRecords& owner) : owner_(owner), bytes_(owner.Take()) {}
        ~tLease() {
            constexpr std::size_t kArea = kSettingTextCapacity + 1;
            const void* end = std::memchr(bytes_ + offsetof(tReqSettingText, Text), 0, kArea);
            // The length of the host's text, or the whole area when it holds no NUL.
            const std::size_t used = end != nullptr ? static_cast<const uint8_t*>(end) - bytes_ - offsetof(tReqSettingText, Text) : kArea;
            // Header and sent fields before the text are zeroed; the next request writes them
            // again, guard included.
            std::memset(bytes_, 0, offsetof(tReqSettingText, Text));
            // Clears the text and its terminator, never past the area: a 5-character answer clears
            // 6 bytes, a 32768-character one or one with no NUL clears all 32769.
            std::memset(bytes_ + offsetof(tReqSettingText, Text), 0, std::min(used + 1, kArea));
            owner_.Give(bytes_);
        }
        // Copying is ruled out, as two leases would give the same record back twice.
        tLease(const tLease&) = delete;
        tLease& operator=(const tLease&) = delete;
        uint8_t* Data() { return bytes_; }

    private:
        tSettingTextRecords& owner_;
        uint8_t* bytes_;
    };

private:
    // The last record given back is reused first; a new one is made only when every record is
    // leased, so the pool grows to the deepest nesting of requests and never shrinks.
    uint8_t* Take() {
        if (free_.empty()) {
            all_.push_back(std::make_unique<uint8_t[]>(sizeof(tReqSettingText)));  // zero-filled
            return all_.back().get();
        }
        uint8_t* bytes = free_.back();
        free_.pop_back();
        return bytes;
    }
    void Give(uint8_t* bytes) { free_.push_back(bytes); }

    // Owns every record; free_ and the leases hold raw pointers into it.
    std::vector<std::unique_ptr<uint8_t[]>> all_;
    std::vector<uint8_t*> free_;
};

// A function-local static, made on first use and kept until the program ends.
tSettingTextRecords& SettingTextRecords() {
    static tSettingTextRecords records;
    return records;
}

}  // namespace

std::string GetHostSettingText(int32_t number, std::string_view defaultText) {
    // Declared first, so the record is cleared and given back only after ReadText has copied the
    // answer into the returned string.
    tSettingTextRecords::tLease rec(SettingTextRecords());
    // The header is written again, as the last lease's destructor zeroed it.
    InitRecord(rec.Data(), sizeof(tReqSettingText));
    RecordView view(rec.Data(), sizeof(tReqSettingText));
    view.SetI32(offsetof(tReqSettingText, Number), number);
    view.SetI32(offsetof(tReqSettingText, Capacity), kSettingTextCapacity);
    view.SetI32(offsetof(tReqSettingText, Guard), 0);
    // On failure the default is returned; the lease still clears whatever the host may have
    // written.
    if (!SendHostRequest(0, VX_REQ_GET_HOST_SETTING, rec.Data())) return std::string(defaultText);
    return ReadText(view, offsetof(tReqSettingText, Text), kSettingTextCapacity);
}

std::string GetHostSettingText(const tTextSetting& setting) {
    return GetHostSettingText(setting.Number, setting.Default);
}

bool WindowShown() { return SendBare(0, VX_REQ_WINDOW_SHOWN); }
bool WindowHidden() { return SendBare(0, VX_REQ_WINDOW_HIDDEN); }

int32_t GetNumberCode(std::string_view number) {
    OutRecord rec(sizeof(tReqNumberCode));
    RecordView view = rec.View();
    view.SetCharArray(offsetof(tReqNumberCode, Number), sizeof(tReqNumberCode::Number), number);
    // -1 on failure, the same value a host may itself answer.
    if (!SendHostRequest(0, VX_REQ_GET_NUMBER_CODE, rec.Data())) return -1;
    return view.I32(offsetof(tReqNumberCode, Code));
}

// ---------------------------------------------------------------------------
// Blank
namespace {
// Shared by PrintBlank and SendBlankValue: the request goes to `blank`, with a second blank handle
// and a value in the record.
bool SendBlankPair(vx_handle_t blank, int32_t code, vx_handle_t blankHandle, int32_t value) {
    OutRecord rec(sizeof(tReqBlankValue));
    RecordView view = rec.View();
    view.SetU32(offsetof(tReqBlankValue, BlankHandle), blankHandle);
    view.SetI32(offsetof(tReqBlankValue, Value), value);
    return SendHostRequest(blank, code, rec.Data());
}
}  // namespace

// The value is a type code built from the kind id: kind 3 gives 1000 + 100 × 3 = 1300.
bool PrintBlank(vx_handle_t blank, vx_handle_t blankHandle, int32_t kindId) {
    return SendBlankPair(blank, VX_REQ_PRINT_BLANK, blankHandle,
                         kPrintTypeCodeBase + kPrintTypeCodePerKind * kindId);
}

bool SendBlankValue(vx_handle_t blank, vx_handle_t blankHandle, int32_t value) {
    return SendBlankPair(blank, VX_REQ_SEND_BLANK_VALUE, blankHandle, value);
}

// -1 when the host cannot answer.
int32_t QueryOrderNumber(vx_handle_t blank) { return AskInt(blank, VX_REQ_QUERY_ORDER_NUMBER, -1); }

TDateTime QueryCreationTime(vx_handle_t blank) {
    return AskTimeOrNow(blank, VX_REQ_QUERY_CREATION_TIME);
}

bool SaveBlank(vx_handle_t blank) { return SendBare(blank, VX_REQ_SAVE_BLANK); }

// Length carries the request value out and the answer's length back.
std::optional<std::string> LoadBlank(vx_handle_t blank) {
    OutRecord rec(sizeof(tReqLoadBlank));
    RecordView view = rec.View();
    view.SetI32(offsetof(tReqLoadBlank, Length), kLoadRequestValue);
    if (!SendHostRequest(blank, VX_REQ_LOAD_BLANK, rec.Data())) return std::nullopt;
    // Clamped to the area, so a length from the host never reads past it: 9000 reads 8192 bytes,
    // -5 reads none.
    int32_t length = std::clamp(view.I32(offsetof(tReqLoadBlank, Length)), 0, kLoadTextCapacity);
    auto bytes = view.Bytes(offsetof(tReqLoadBlank, Text), static_cast<uint32_t>(length));
    // Built from bytes, not up to a NUL, so NULs inside the answer are kept.
    return std::string(bytes.begin(), bytes.end());
}

bool ShowMessage(vx_handle_t blank, std::string_view text) {
    // A longer text is cut; the length field then counts what was sent.
    std::string_view sent = text.substr(0, kShowMessageMaxLength);
    OutRecord rec(sizeof(tReqShowMessage));
    RecordView view = rec.View();
    // The length counts the terminator: "Hello" is sent with 6.
    view.SetI32(offsetof(tReqShowMessage, Length), static_cast<int32_t>(sent.size() + 1));
    view.SetCharArray(offsetof(tReqShowMessage, Text), sizeof(tReqShowMessage::Text), sent);
    view.SetI32(offsetof(tReqShowMessage, Zero), 0);
    return SendHostRequest(blank, VX_REQ_SHOW_MESSAGE, rec.Data());
}

tRMTCall* GetPartyCall(vx_handle_t blank, char party) {
    OutRecord rec(sizeof(tReqPartyCall));
    RecordView view = rec.View();
    view.SetByte(offsetof(tReqPartyCall, Letter), static_cast<uint8_t>(party));
    view.SetU32(offsetof(tReqPartyCall, Call), 0);
    if (!SendHostRequest(blank, VX_REQ_GET_PARTY_CALL, rec.Data())) return nullptr;
    // The host's handle is read back from Call, preset to 0 above; 0 gives null.
    return CallFor(view.U32(offsetof(tReqPartyCall, Call)));
}

tRMTConn* GetBlankConnection(vx_handle_t blank) {
    return ConnectionFor(AskHandle(blank, VX_REQ_GET_BLANK_CONNECTION));
}

bool ArchiveBlank(vx_handle_t blank) { return SendBare(blank, VX_REQ_ARCHIVE_BLANK); }
bool AnnulBlank(vx_handle_t blank) { return SendBare(blank, VX_REQ_ANNUL_BLANK); }
bool PostponeBlank(vx_handle_t blank) { return SendBare(blank, VX_REQ_POSTPONE_BLANK); }
bool ExecuteBlank(vx_handle_t blank) { return SendBare(blank, VX_REQ_EXECUTE_BLANK); }

tRMTBlank* DuplicateBlank(vx_handle_t blank) {
    vx_handle_t duplicate = AskHandle(blank, VX_REQ_DUPLICATE_BLANK);
    tObjectManager* registry = ObjectManager();
    if (duplicate == 0 || registry == nullptr) return nullptr;
    // The duplicate is looked up with FindObject rather than a kind-specific getter; dynamic_cast
    // gives null when the object there is not a blank.
    return dynamic_cast<tRMTBlank*>(registry->FindObject(duplicate));
}

// The service error defaults to 0, the input zone to -1.
int32_t QueryServiceError(vx_handle_t blank) { return AskInt(blank, VX_REQ_QUERY_SERVICE_ERROR, 0); }
int32_t QueryInputZone(vx_handle_t blank) { return AskInt(blank, VX_REQ_QUERY_INPUT_ZONE, -1); }

std::string QueryNumberA(vx_handle_t blank) {
    OutRecord rec(sizeof(tReqNumberA));
    RecordView view = rec.View();
    view.SetI32(offsetof(tReqNumberA, Capacity), kNumberACapacity);
    // The area, guard byte included, is written empty; Capacity tells the host it may write 64
    // characters.
    view.SetCharArray(offsetof(tReqNumberA, Text), kNumberACapacity + 1, "");
    view.SetI32(offsetof(tReqNumberA, Guard), 0);
    if (!SendHostRequest(blank, VX_REQ_QUERY_NUMBER_A, rec.Data())) return {};
    return ReadText(view, offsetof(tReqNumberA, Text), kNumberACapacity);
}

TDateTime QueryHostTime(vx_handle_t blank) { return AskTimeOrNow(blank, VX_REQ_QUERY_HOST_TIME); }

tServiceId QueryServiceId(vx_handle_t blank) {
    OutRecord rec(sizeof(tReqServiceId));
    RecordView view = rec.View();
    view.SetI32(offsetof(tReqServiceId, AnswerSize), kServiceIdAnswerSize);
    // Low and High are preset to -1, so fields the host leaves alone read back as -1.
    view.SetI32(offsetof(tReqServiceId, Low), -1);
    view.SetI32(offsetof(tReqServiceId, High), -1);
    // On failure a default tServiceId is returned, not the -1 pair.
    if (!SendHostRequest(blank, VX_REQ_QUERY_SERVICE_ID, rec.Data())) return {};
    return {view.I32(offsetof(tReqServiceId, Low)), view.I32(offsetof(tReqServiceId, High))};
}

// ---------------------------------------------------------------------------
// Session
bool ReleaseSession(vx_handle_t session) { return SendBare(session, VX_REQ_RELEASE_SESSION); }

tRMTCall* QuerySessionCall(vx_handle_t session) {
    return CallFor(AskHandle(session, VX_REQ_QUERY_SESSION_CALL));
}

bool HandOverCall(vx_handle_t session, vx_handle_t call) {
    // The call handle travels in the int-in form; a handle above INT32_MAX goes as a negative int
    // with the same bits.
    return TellInt(session, VX_REQ_HAND_OVER_CALL, static_cast<int32_t>(call));
}

bool SessionBegin(vx_handle_t session) { return SendBare(session, VX_REQ_SESSION_BEGIN); }
bool SessionEnd(vx_handle_t session) { return SendBare(session, VX_REQ_SESSION_END); }
bool ReturnToQueue(vx_handle_t session) { return SendBare(session, VX_REQ_RETURN_TO_QUEUE); }

// The same record as GetPartyCall, here with the call filled in and nothing read back.
bool AttachCall(vx_handle_t session, vx_handle_t call, char party) {
    OutRecord rec(sizeof(tReqPartyCall));
    RecordView view = rec.View();
    view.SetByte(offsetof(tReqPartyCall, Letter), static_cast<uint8_t>(party));
    view.SetU32(offsetof(tReqPartyCall, Call), call);
    return SendHostRequest(session, VX_REQ_ATTACH_CALL, rec.Data());
}

bool SessionDuplicated(vx_handle_t session) { return SendBare(session, VX_REQ_SESSION_DUPLICATED); }

tRMTCall* GetSelectedCall(vx_handle_t session) {
    return CallFor(AskHandle(session, VX_REQ_GET_SELECTED_CALL));
}

// ---------------------------------------------------------------------------
// Call
int32_t GetCallEndCause(vx_handle_t call) { return AskInt(call, VX_REQ_GET_CALL_END_CAUSE, 0); }
// A host that cannot answer reports kCallLineDown.
uint8_t GetCallState(vx_handle_t call) { return AskByte(call, VX_REQ_GET_CALL_STATE, kCallLineDown); }
uint8_t GetCallFlag(vx_handle_t call) { return AskByte(call, VX_REQ_GET_CALL_FLAG, 0); }

char GetCallParty(vx_handle_t call) {
    // A space stands for the party when the host cannot answer.
    return static_cast<char>(AskByte(call, VX_REQ_GET_CALL_PARTY, static_cast<uint8_t>(' ')));
}

int32_t GetCallValue0B(vx_handle_t call) { return AskInt(call, VX_REQ_GET_CALL_VALUE_0B, -1); }

TDateTime GetCallTime(vx_handle_t call) {
    // -1.0 when unanswered, not Now() as for blank times.
    return AskTime(call, VX_REQ_GET_CALL_TIME).value_or(-1.0);
}

int32_t GetCallChannel(vx_handle_t call) { return AskInt(call, VX_REQ_GET_CALL_CHANNEL, -1); }
std::string GetCallNumber(vx_handle_t call) { return AskText(call, VX_REQ_GET_CALL_NUMBER); }
int32_t GetCallValue0F(vx_handle_t call) { return AskInt(call, VX_REQ_GET_CALL_VALUE_0F, -1); }
int32_t GetCallValue10(vx_handle_t call) { return AskInt(call, VX_REQ_GET_CALL_VALUE_10, -1); }
int32_t GetCallValue13(vx_handle_t call) { return AskInt(call, VX_REQ_GET_CALL_VALUE_13, -1); }

bool SetCallValue14(vx_handle_t call, int32_t value) {
    return TellInt(call, VX_REQ_SET_CALL_VALUE_14, value);
}

std::optional<tDialAddress> GetCallDialAddress(vx_handle_t call) {
    OutRecord rec(sizeof(tReqDialAddress));
    RecordView view = rec.View();
    if (!SendHostRequest(call, VX_REQ_GET_CALL_DIAL_ADDRESS, rec.Data())) return std::nullopt;
    // A Flag other than kDialPresent means the host has no address; the entry bytes are then not
    // read.
    if (view.Byte(offsetof(tReqDialAddress, Flag)) != kDialPresent) return std::nullopt;
    return tDialAddress::FromBytes(view.Bytes(offsetof(tReqDialAddress, Entry), sizeof(::tDialAddressEntry)));
}

bool SetCallDialAddress(vx_handle_t call, const tDialAddress* entry) {
    OutRecord rec(sizeof(tReqDialAddress));
    RecordView view = rec.View();
    // With a null entry only the flag kDialNone is sent and the entry area stays zero-filled.
    view.SetByte(offsetof(tReqDialAddress, Flag), entry == nullptr ? kDialNone : kDialPresent);
    if (entry != nullptr) {
        auto dest = view.Bytes(offsetof(tReqDialAddress, Entry), sizeof(::tDialAddressEntry));
        // entry->Bytes() must be no longer than the entry area, as the copy does not bound it.
        std::copy(entry->Bytes().begin(), entry->Bytes().end(), dest.begin());
    }
    return SendHostRequest(call, VX_REQ_SET_CALL_DIAL_ADDRESS, rec.Data());
}

bool SetCallValue18(vx_handle_t call, uint8_t value) {
    // The byte is widened to an int in the Value field; 200 goes as 200.
    return TellInt(call, VX_REQ_SET_CALL_VALUE_18, value);
}

bool IsIncomingCall(vx_handle_t call) { return AskInt(call, VX_REQ_IS_INCOMING_CALL, 0) != 0; }

bool SetCallValue1C(vx_handle_t call, int32_t value) {
    return TellInt(call, VX_REQ_SET_CALL_VALUE_1C, value);
}

bool SetCallDialMode(vx_handle_t call, uint8_t mode) {
    return TellInt(call, VX_REQ_SET_CALL_DIAL_MODE, mode);
}

bool SendCallRelease(vx_handle_t call) { return SendBare(call, VX_REQ_SEND_CALL_RELEASE); }
bool DropCall(vx_handle_t call) { return SendBare(call, VX_REQ_DROP_CALL); }
std::string GetCallText22(vx_handle_t call) { return AskText(call, VX_REQ_GET_CALL_TEXT_22); }
int32_t GetCallValue23(vx_handle_t call) { return AskInt(call, VX_REQ_GET_CALL_VALUE_23, -1); }

std::string GetCallCallerNumber(vx_handle_t call) {
    return AskText(call, VX_REQ_GET_CALL_CALLER_NUMBER);
}

bool GetCallConnectionData(vx_handle_t call, tCallConnectionData& data) {
    // Reset first, so a failure leaves data all-default rather than half filled.
    data = {};
    OutRecord rec(sizeof(tReqConnectionData));
    RecordView view = rec.View();
    if (!SendHostRequest(call, VX_REQ_GET_CALL_CONNECTION_DATA, rec.Data())) return false;
    data.ConnNumber2 = view.I32(offsetof(tReqConnectionData, Number2));
    data.ConnNumber = view.I32(offsetof(tReqConnectionData, Number));
    data.ConnValueLow = view.I32(offsetof(tReqConnectionData, ValueLow));
    data.ConnValueHigh = view.I32(offsetof(tReqConnectionData, ValueHigh));
    data.ConnTime = view.Double(offsetof(tReqConnectionData, Time));
    return true;
}

std::string GetCallInfo(vx_handle_t call) {
    std::vector<uint8_t> buffer(sizeof(tReqCallInfo), 0);
    RecordView view(buffer.data(), sizeof(tReqCallInfo));
    // The buffer holds the whole record with its text area, but the header's Size is
    // VX_CALL_INFO_RECORD_SIZE.
    InitRecord(buffer.data(), VX_CALL_INFO_RECORD_SIZE);
    // Length goes out as the area's capacity and comes back as the text's length.
    view.SetI32(offsetof(tReqCallInfo, Length), kInfoCapacity);
    if (!SendHostRequest(call, VX_REQ_GET_CALL_INFO, buffer.data())) return {};
    // A host length of 40000 reads 32769 bytes; a negative one reads nothing.
    int32_t length = std::clamp(view.I32(offsetof(tReqCallInfo, Length)), 0, kInfoCapacity);
    return view.CharArray(offsetof(tReqCallInfo, Text), static_cast<uint32_t>(length));
}

// ---------------------------------------------------------------------------
// Connection
int32_t GetConnectionState(vx_handle_t conn) {
    // -1 when the host cannot answer.
    return AskInt(conn, VX_REQ_GET_CONNECTION_STATE, -1);
}

bool WarnTalkLimit(vx_handle_t conn, bool warn) {
    // The flag goes as 1 or 0 in the int-in form.
    return TellInt(conn, VX_REQ_WARN_TALK_LIMIT, warn ? 1 : 0);
}

bool ReleaseConnection(vx_handle_t conn) { return SendBare(conn, VX_REQ_RELEASE_CONNECTION); }

}  // namespace vx::req
