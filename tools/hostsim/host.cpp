/*
 * Answers every request the plug-in makes of its host. HostCallback forwards each call to the Host
 * set by InstallHost, and Answer hands it to Dispatch. Dispatch picks the handler from the request
 * code's upper 16 bits, which name what the handle refers to: nothing, a session, a call, a blank
 * or a connection. The object is found through switch_. Handlers read and write the request record
 * through Record and return a Reply. The Reply gives success, the code and a line for the
 * transcript, and Answer then copies success and code into the record header and *code. Requests
 * to save a blank, attach or release a call, or release a connection only queue Deferred entries
 * in pending_, to be acted on outside the callback. data_ is the copy that tariff_ and directory_
 * are built from.
 */
#include "host.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/cp1251.h"
#include "platform/text_util.h"
#include "service_record.h"

namespace hostsim {

using vx::operator""_cp;

namespace {

// Null until InstallHost is called; HostCallback answers VX_CODE_NO_HOST while it is null.
Host* g_host = nullptr;

// Record forms shared by many requests.
constexpr uint32_t kTextOutMax = sizeof(tReqText::Text) - 1;

// Request-specific offsets.
// The record says 14 bytes, but the plug-in sends it in a larger buffer
// whose bytes from +13 on the capacity at +9 gives.

struct RequestInfo {
    const char* name;
};

// Gives the names used in the transcript. Codes missing from this table are shown as "request"
// followed by their code text.
const std::map<int32_t, RequestInfo>& Catalogue() {
    static const std::map<int32_t, RequestInfo> k = {
        {VX_REQ_KEY_PRESSED, {"KeyPressed"}},
        {VX_REQ_IS_HOST_BUSY, {"IsHostBusy"}},
        {VX_REQ_GET_CURRENT_SESSION, {"GetCurrentSession"}},
        {VX_REQ_GET_CHANNEL_TEXT, {"GetChannelText"}},
        {VX_REQ_GET_HOST_SETTING, {"GetHostSetting"}},
        {VX_REQ_WINDOW_SHOWN, {"WindowShown"}},
        {VX_REQ_WINDOW_HIDDEN, {"WindowHidden"}},
        {VX_REQ_PRINT_BLANK, {"PrintBlank"}},
        {VX_REQ_CLOSE_TICKET, {"CloseTicket"}},
        {VX_REQ_SEND_BLANK_VALUE, {"SendBlankValue"}},
        {VX_REQ_GET_NUMBER_CODE, {"GetNumberCode"}},
        {VX_REQ_RELEASE_SESSION, {"ReleaseSession"}},
        {VX_REQ_QUERY_SESSION_CALL, {"QuerySessionCall"}},
        {VX_REQ_HAND_OVER_CALL, {"HandOverCall"}},
        {VX_REQ_SESSION_BEGIN, {"SessionBegin"}},
        {VX_REQ_SESSION_END, {"SessionEnd"}},
        {VX_REQ_RETURN_TO_QUEUE, {"ReturnToQueue"}},
        {VX_REQ_ATTACH_CALL, {"AttachCall"}},
        {VX_REQ_SESSION_DUPLICATED, {"SessionDuplicated"}},
        {VX_REQ_GET_SELECTED_CALL, {"GetSelectedCall"}},
        {VX_REQ_GET_CALL_END_CAUSE, {"GetCallEndCause"}},
        {VX_REQ_GET_CALL_STATE, {"GetCallState"}},
        {VX_REQ_GET_CALL_FLAG, {"GetCallFlag"}},
        {VX_REQ_GET_CALL_PARTY, {"GetCallParty"}},
        {VX_REQ_GET_CALL_VALUE_0B, {"GetCallValue0B"}},
        {VX_REQ_GET_CALL_TIME, {"GetCallTime"}},
        {VX_REQ_GET_CALL_CHANNEL, {"GetCallChannel"}},
        {VX_REQ_GET_CALL_NUMBER, {"GetCallNumber"}},
        {VX_REQ_GET_CALL_VALUE_0F, {"GetCallValue0F"}},
        {VX_REQ_GET_CALL_VALUE_10, {"GetCallValue10"}},
        {VX_REQ_GET_CALL_VALUE_13, {"GetCallValue13"}},
        {VX_REQ_SET_CALL_VALUE_14, {"SetCallValue14"}},
        {VX_REQ_GET_CALL_DIAL_ADDRESS, {"GetCallDialAddress"}},
        {VX_REQ_SET_CALL_DIAL_ADDRESS, {"SetCallDialAddress"}},
        {VX_REQ_SET_CALL_VALUE_18, {"SetCallValue18"}},
        {VX_REQ_IS_INCOMING_CALL, {"IsIncomingCall"}},
        {VX_REQ_SET_CALL_VALUE_1C, {"SetCallValue1C"}},
        {VX_REQ_SET_CALL_DIAL_MODE, {"SetCallDialMode"}},
        {VX_REQ_SEND_CALL_RELEASE, {"SendCallRelease"}},
        {VX_REQ_DROP_CALL, {"DropCall"}},
        {VX_REQ_GET_CALL_TEXT_22, {"GetCallText22"}},
        {VX_REQ_GET_CALL_VALUE_23, {"GetCallValue23"}},
        {VX_REQ_GET_CALL_CALLER_NUMBER, {"GetCallCallerNumber"}},
        {VX_REQ_GET_CALL_CONNECTION_DATA, {"GetCallConnectionData"}},
        {VX_REQ_GET_CALL_INFO, {"GetCallInfo"}},
        {VX_REQ_QUERY_ORDER_NUMBER, {"QueryOrderNumber"}},
        {VX_REQ_QUERY_CREATION_TIME, {"QueryCreationTime"}},
        {VX_REQ_SAVE_BLANK, {"SaveBlank"}},
        {VX_REQ_LOAD_BLANK, {"LoadBlank"}},
        {VX_REQ_SHOW_MESSAGE, {"ShowMessage"}},
        {VX_REQ_GET_PARTY_CALL, {"GetPartyCall"}},
        {VX_REQ_GET_BLANK_CONNECTION, {"GetBlankConnection"}},
        {VX_REQ_ARCHIVE_BLANK, {"ArchiveBlank"}},
        {VX_REQ_ANNUL_BLANK, {"AnnulBlank"}},
        {VX_REQ_POSTPONE_BLANK, {"PostponeBlank"}},
        {VX_REQ_DUPLICATE_BLANK, {"DuplicateBlank"}},
        {VX_REQ_EXECUTE_BLANK, {"ExecuteBlank"}},
        {VX_REQ_QUERY_SERVICE_ERROR, {"QueryServiceError"}},
        {VX_REQ_QUERY_INPUT_ZONE, {"QueryInputZone"}},
        {VX_REQ_QUERY_NUMBER_A, {"QueryNumberA"}},
        {VX_REQ_QUERY_HOST_TIME, {"QueryHostTime"}},
        {VX_REQ_QUERY_SERVICE_ID, {"QueryServiceId"}},
        {VX_REQ_GET_CONNECTION_STATE, {"GetConnectionState"}},
        {VX_REQ_WARN_TALK_LIMIT, {"WarnTalkLimit"}},
        {VX_REQ_RELEASE_CONNECTION, {"ReleaseConnection"}},
        {VX_REQ_SERVICE_OPERATION, {"ServiceOperation"}},
        {VX_REQ_SERVICE_ERROR_TEXT, {"ServiceErrorText"}},
    };
    return k;
}

// Writes a text-out answer: at most the capacity the record offers.
void TextOut(Record r, const std::string& text) {
    r.Need(sizeof(tReqText));
    // The capacity the plug-in states is capped at kTextOutMax, and SetCharArray is given one byte
    // more. For example, a capacity of 40 hands 41 bytes, and a capacity over the limit hands the
    // whole Text field.
    uint32_t capacity = std::min<uint32_t>(r.U32(offsetof(tReqText, Capacity)), kTextOutMax);
    r.SetCharArray(offsetof(tReqText, Text), capacity + 1, text);
}

std::string PartyText(char party) { return party == 'A' || party == 'B' ? std::string(1, party) : std::string("?"); }

}  // namespace

Host::Host(DataSet data, SimClock& clock, Transcript& transcript)
    : data_(std::move(data)),
      clock_(clock),
      out_(transcript),
      tariff_(data_, clock_),
      directory_(data_),
      nextOrder_(data_.firstOrder),
      nextServiceId_(data_.firstServiceId) {
    // The tariff asks for a blank's name by the object id of its account link. The lambda holds
    // this, so it searches this Host's blanks and answers an empty name when none matches.
    tariff_.nameOfLink = [this](int32_t objectId) {
        HostBlank* b = BlankOfLink(objectId);
        return b != nullptr ? b->name : std::string();
    };
}

HostBlank* Host::BlankOfLink(int32_t objectId) {
    // Matches on serviceLow alone, so the first blank with that id wins.
    for (auto& b : switch_.Blanks())
        if (b.serviceLow == objectId) return &b;
    return nullptr;
}

std::string Host::RequestName(int32_t code) {
    auto it = Catalogue().find(code);
    return it != Catalogue().end() ? it->second.name : "request " + ErrorCodeText(code);
}

// The first parameter, the kind id, is not used. Exceptions of the std::exception family become
// failed replies here. Others reach the catch-all in HostCallback.
bool Host::Answer(int32_t, uint32_t handle, int32_t requestCode, void* rec, int32_t* code) {
    Reply reply;
    try {
        reply = Dispatch(handle, requestCode, rec);
    } catch (const RecordError& e) {
        // A malformed record answers INVALID_PARAMETERS, and any other error answers the general
        // error code.
        reply = {false, VX_CODE_INVALID_PARAMETERS, RequestName(requestCode) + ": " + e.what()};
    } catch (const std::exception& e) {
        reply = {false, VX_CODE_ERROR, RequestName(requestCode) + ": " + e.what()};
    }
    // An empty line keeps routine answers out of the transcript. Tracing still logs every request.
    if (!reply.line.empty()) out_.Line("< " + reply.line);
    if (out_.Tracing()) {
        std::string size = "no record";
        if (rec != nullptr) size = std::to_string(Record::OfRecord(rec).Size()) + " bytes";
        out_.Trace(CodeText(static_cast<uint32_t>(requestCode)) + " " + RequestName(requestCode) + " on " +
                   switch_.NameOf(handle) + ", " + size + ": " + (reply.ok ? "True" : "False") + ", code " +
                   std::to_string(reply.code));
    }
    if (code != nullptr) *code = reply.code;
    if (rec != nullptr) {
        Record r = Record::OfRecord(rec);
        // The header is written only when the record is large enough for it. Records that are
        // smaller still get the code through *code.
        if (r.Size() >= sizeof(tMsgHeader)) {
            r.SetI32(offsetof(tMsgHeader, Code), reply.code);
            r.SetByte(offsetof(tMsgHeader, Success), reply.ok ? 1 : 0);
        }
    }
    return reply.ok;
}

Host::Reply Host::Dispatch(uint32_t handle, int32_t requestCode, void* rec) {
    // Printing a blank and its value are about the blank, although their
    // codes are among the requests about no object.
    const bool aboutBlank = requestCode == VX_REQ_PRINT_BLANK || requestCode == VX_REQ_SEND_BLANK_VALUE;
    // PRINT_BLANK and SEND_BLANK_VALUE are forced into class 3 because they are about a blank.
    // Every other code takes its class from the upper 16 bits: 0x20005, for instance, gives 2, a
    // call.
    const uint32_t cls = aboutBlank ? 3 : static_cast<uint32_t>(requestCode) >> 16;
    // The two service requests are answered without an object, whatever their class.
    if (cls == 0 || requestCode == VX_REQ_SERVICE_OPERATION || requestCode == VX_REQ_SERVICE_ERROR_TEXT)
        return AboutNothing(requestCode, rec);
    auto notFound = [&](const char* what) {
        return Reply{false, VX_CODE_OBJECT_NOT_AVAILABLE,
                     RequestName(requestCode) + ": no " + what + " " + switch_.NameOf(handle)};
    };
    switch (cls) {
        case 1:
            // A handle that names no object of the request's class answers OBJECT_NOT_AVAILABLE,
            // naming the handle in the line.
            if (Session* s = switch_.SessionByHandle(handle)) return AboutSession(*s, requestCode, rec);
            return notFound("session");
        case 2:
            if (Call* c = switch_.CallByHandle(handle)) return AboutCall(*c, requestCode, rec);
            return notFound("call");
        case 3:
            if (HostBlank* b = switch_.BlankByHostHandle(handle)) return AboutBlank(*b, requestCode, rec);
            return notFound("blank");
        case 4:
            if (Connection* c = switch_.ConnectionByHandle(handle)) return AboutConnection(*c, requestCode, rec);
            return notFound("connection");
        default: return {false, VX_CODE_UNKNOWN_FUNCTION, RequestName(requestCode) + ": unknown request"};
    }
}

Host::Reply Host::AboutNothing(int32_t requestCode, void* rec) {
    switch (requestCode) {
        case VX_REQ_KEY_PRESSED: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqKeyPressed));
            // The host never handles a key itself, and the reply writes no transcript line.
            r.SetByte(offsetof(tReqKeyPressed, Handled), 0);
            return {};
        }
        case VX_REQ_IS_HOST_BUSY: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqValue));
            // The answer is always written. The transcript line appears only once busyChosen_ is
            // set.
            r.SetI32(offsetof(tReqValue, Value), busy_ ? 1 : 0);
            // Shown once the scenario chose the answer.
            if (!busyChosen_) return {};
            return {true, 0, std::string("is the host busy: ") + (busy_ ? "yes" : "no")};
        }
        case VX_REQ_GET_CURRENT_SESSION: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqValue));
            Session* s = switch_.Current();
            if (s == nullptr) return {false, VX_CODE_OBJECT_NOT_AVAILABLE, ""};
            r.SetU32(offsetof(tReqValue, Value), s->handle);
            return {};
        }
        case VX_REQ_GET_CHANNEL_TEXT: {
            Record r = Record::OfRecord(rec);
            // Only the fields before Text are required. The text capacity is capped at the bytes
            // the record holds after Text, less one. For a record with 20 bytes after Text and a
            // capacity of 100, 19 + 1 = 20 bytes are handed over. Kind 2 asks for the channel type
            // and kind 3 for its direction, and any other kind answers not available.
            r.Need(offsetof(tReqChannelText, Text));
            const Channel* c = data_.ChannelByNumber(r.I32(offsetof(tReqChannelText, Channel)));
            const int32_t kind = r.I32(offsetof(tReqChannelText, Kind));
            if (c == nullptr || (kind != 2 && kind != 3)) return {false, VX_CODE_OBJECT_NOT_AVAILABLE, ""};
            uint32_t capacity = std::min<uint32_t>(r.U32(offsetof(tReqChannelText, Capacity)), r.Size() - offsetof(tReqChannelText, Text) - 1);
            r.SetCharArray(offsetof(tReqChannelText, Text), capacity + 1, kind == 2 ? c->type : c->direction);
            return {};
        }
        case VX_REQ_GET_HOST_SETTING: return HostSetting(rec);
        case VX_REQ_WINDOW_SHOWN: return {true, 0, "the window is shown"};
        case VX_REQ_WINDOW_HIDDEN: return {true, 0, "the window is hidden"};
        case VX_REQ_CLOSE_TICKET: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqCloseTicket));
            std::string operation = r.CharArray(offsetof(tReqCloseTicket, Operation), sizeof(tReqCloseTicket::Operation));
            // Only the external operation named "CloseTicket" is known. The ticket block lies
            // inside the record at the offset and length the record gives, and Sub rejects a block
            // that falls outside it.
            if (operation != "CloseTicket")
                return {false, VX_CODE_UNKNOWN_FUNCTION, "external operation \"" + operation + "\": unknown"};
            Record block = r.Sub(r.U32(offsetof(tReqCloseTicket, BlockOffset)), r.U32(offsetof(tReqCloseTicket, BlockLength)));
            return {true, 0,
                    tariff_.CloseTicket(block.I32(offsetof(tCloseTicketBlock, Number)), block.Double(offsetof(tCloseTicketBlock, SaleDate)), block.I32(offsetof(tCloseTicketBlock, SalePlaceId)))};
        }
        case VX_REQ_GET_NUMBER_CODE: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqNumberCode));
            // Writes -1 when no destination lists the number.
            r.SetI32(offsetof(tReqNumberCode, Code), directory_.NumberCode(r.CharArray(offsetof(tReqNumberCode, Number), sizeof(tReqNumberCode::Number))));
            return {};
        }
        case VX_REQ_SERVICE_OPERATION: return Service(rec);
        case VX_REQ_SERVICE_ERROR_TEXT: return ServiceErrorText(rec);
        default: return {false, VX_CODE_UNKNOWN_FUNCTION, RequestName(requestCode) + " about no object: unknown"};
    }
}

Host::Reply Host::HostSetting(void* rec) {
    Record r = Record::OfRecord(rec);
    r.Need(sizeof(tReqSetting));
    const int32_t number = r.I32(offsetof(tReqSetting, Number));
    const uint32_t capacity = r.U32(offsetof(tReqSetting, AnswerSize));
    // The number form names the 4 bytes of its answer; the text form its capacity.
    if (r.Size() == sizeof(tReqSetting) && capacity == 4) {
        auto v = data_.IntSetting(number);
        // A missing setting, and for the number form a text that is not a whole number, both
        // answer PROPERTY_NOT_HANDLED.
        if (!v) return {false, VX_CODE_PROPERTY_NOT_HANDLED, ""};
        r.SetI32(offsetof(tReqSetting, Value), *v);
        return {};
    }
    auto v = data_.TextSetting(number);
    if (!v) return {false, VX_CODE_PROPERTY_NOT_HANDLED, ""};
    // The capacity is capped at the bytes after Value, less one, and one more byte is given, as in
    // the channel text.
    r.SetCharArray(offsetof(tReqSetting, Value), std::min<uint32_t>(capacity, r.Size() - offsetof(tReqSetting, Value) - 1) + 1, *v);
    return {};
}

Host::Reply Host::Service(void* rec) {
    Record r = Record::OfRecord(rec);
    r.Need(offsetof(tReqService, Record));
    const uint32_t length = r.U32(offsetof(tReqService, Length));
    // The inner record is clipped to the bytes actually present: a stated Length of 500 with 300
    // bytes after the header gives a 300-byte inner record.
    Record inner = r.Sub(offsetof(tReqService, Record), std::min<uint32_t>(length, r.Size() - offsetof(tReqService, Record)));
    inner.Need(sizeof(tSvcHeader));
    // The tariff is asked first, and the directory only if the tariff does not know the operation.
    // An operation neither knows is marked failed inside the inner record.
    std::optional<std::string> what = tariff_.Serve(inner);
    if (!what) what = directory_.Serve(inner);
    if (!what) {
        inner.SetI32(offsetof(tSvcHeader, ErrorCode), svc::kUnknownOperation);
        inner.SetI32(offsetof(tSvcHeader, Result), svc::kFailed);
        what = "operation " + std::to_string(inner.I32(offsetof(tSvcHeader, Operation))) + ": unknown";
    }
    if (out_.Tracing())
        out_.Trace("service operation " + std::to_string(inner.I32(offsetof(tSvcHeader, Operation))) + ", inner record of " +
                   std::to_string(inner.Size()) + " bytes, result " + std::to_string(inner.I32(offsetof(tSvcHeader, Result))));
    // The host request itself always succeeds; the outcome is reported only in the inner Result.
    return {true, 0, *what};
}

Host::Reply Host::ServiceErrorText(void* rec) {
    Record r = Record::OfRecord(rec);
    r.Need(sizeof(tReqErrorText));
    const int32_t code = r.I32(offsetof(tReqErrorText, ErrorCode));
    std::string text = tariff_.ErrorText(code);
    // The fallback text is a Windows-1251 literal followed by the code, used when the tariff has
    // no text for the code.
    if (text.empty()) text = std::string("Ошибка тарификации "_cp) + ErrorCodeText(code);
    r.SetCharArray(offsetof(tReqErrorText, Text), sizeof(tReqErrorText::Text), text);
    // Asked after every charge the plug-in closes, also when it closed
    // without an error.
    return {true, 0, "error text of " + ErrorCodeText(code) + ": " + text + (code == 0 ? " (no error: asked anyway)" : "")};
}

Host::Reply Host::AboutBlank(HostBlank& b, int32_t requestCode, void* rec) {
    auto intOut = [&](int32_t v) {
        Record r = Record::OfRecord(rec);
        r.Need(sizeof(tReqValue));
        r.SetI32(offsetof(tReqValue, Value), v);
        return Reply{};
    };
    auto timeOut = [&](vx::TDateTime t) {
        Record r = Record::OfRecord(rec);
        r.Need(sizeof(tReqTime));
        r.SetDouble(offsetof(tReqValue, Value), t);
        return Reply{};
    };
    // A closed blank's text is fetched and kept once the plug-in returns.
    auto closeAs = [&](int32_t status, const char* what) {
        b.status = status;
        if (status == 5 || status == 6) {
            b.closedInRun = true;
            pending_.push_back({Deferred::Kind::SaveBlank, b.name, "", ' '});
        }
        return Reply{true, 0, b.name + " " + what};
    };
    switch (requestCode) {
        case VX_REQ_PRINT_BLANK: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqBlankValue));
            return {true, 0, "print " + b.name + ", type " + std::to_string(r.I32(offsetof(tReqBlankValue, Value)))};
        }
        case VX_REQ_SEND_BLANK_VALUE: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqBlankValue));
            return {true, 0, "value " + std::to_string(r.I32(offsetof(tReqBlankValue, Value))) + " from " + b.name};
        }
        case VX_REQ_QUERY_ORDER_NUMBER: return intOut(b.orderNumber);
        case VX_REQ_QUERY_CREATION_TIME: return timeOut(b.creationTime);
        case VX_REQ_SAVE_BLANK:
            // Only queued here; the blank's text is fetched later, once the plug-in has returned.
            pending_.push_back({Deferred::Kind::SaveBlank, b.name, "", ' '});
            return {true, 0, "save " + b.name};
        case VX_REQ_LOAD_BLANK: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqLoadBlank));
            // Fails until a save has stored text for the blank. The text is cut to the size of
            // Text and Length tells how many bytes follow.
            if (!b.hasText) return {false, VX_CODE_OBJECT_NOT_AVAILABLE, "load " + b.name + ": no text kept"};
            std::string text = b.text.substr(0, sizeof(tReqLoadBlank::Text));
            r.SetI32(offsetof(tReqLoadBlank, Length), static_cast<int32_t>(text.size()));
            r.SetBytes(offsetof(tReqLoadBlank, Text), text);
            return {true, 0, "load " + b.name};
        }
        case VX_REQ_SHOW_MESSAGE: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqShowMessage));
            return {true, 0, "message to the operator: \"" + r.CharArray(offsetof(tReqShowMessage, Text), sizeof(tReqShowMessage::Text)) + "\""};
        }
        case VX_REQ_GET_PARTY_CALL: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqPartyCall));
            const char letter = static_cast<char>(r.Byte(offsetof(tReqPartyCall, Letter)));
            // The letter picks the A or B call of the blank. Any other letter, or a call that is
            // missing or released, answers handle 0.
            Call* c = switch_.FindCall(letter == 'A' ? b.callA : letter == 'B' ? b.callB : std::string());
            r.SetU32(offsetof(tReqPartyCall, Call), c != nullptr && !c->released ? c->handle : 0);
            return {};
        }
        case VX_REQ_GET_BLANK_CONNECTION: {
            Connection* c = switch_.FindConnection(b.connection);
            return intOut(c != nullptr && !c->released ? static_cast<int32_t>(c->handle) : 0);
        }
        case VX_REQ_ARCHIVE_BLANK: return closeAs(5, "archived");
        case VX_REQ_ANNUL_BLANK: return closeAs(6, "annulled");
        case VX_REQ_POSTPONE_BLANK: return closeAs(1, "postponed");
        case VX_REQ_DUPLICATE_BLANK: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqValue));
            // Copying is left to the duplicate function set by the Host's owner. If none is set,
            // or it returns null, the request fails. The plug-in receives the copy's plug-in
            // handle.
            HostBlank* copy = duplicate ? duplicate(b) : nullptr;
            if (copy == nullptr) return {false, VX_CODE_ERROR, "duplicate " + b.name + ": no copy"};
            r.SetU32(offsetof(tReqValue, Value), copy->pluginHandle);
            return {true, 0, "duplicate " + b.name + " as " + copy->name};
        }
        case VX_REQ_EXECUTE_BLANK: return {true, 0, "execute " + b.name};
        // The last tariff error of the blank's account link, looked up by serviceLow.
        case VX_REQ_QUERY_SERVICE_ERROR: return intOut(tariff_.LastError(b.serviceLow));
        case VX_REQ_QUERY_INPUT_ZONE: return intOut(data_.zone);
        case VX_REQ_QUERY_NUMBER_A: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqNumberA));
            Call* a = switch_.FindCall(b.callA);
            if (a == nullptr || a->released) return {false, VX_CODE_OBJECT_NOT_AVAILABLE, ""};
            // Party A's number is the caller's number for an incoming call and the dialled number
            // for an outgoing one.
            r.SetCharArray(offsetof(tReqNumberA, Text), sizeof(tReqNumberA::Text), a->incoming ? a->caller : a->number);
            return {};
        }
        case VX_REQ_QUERY_HOST_TIME: return timeOut(clock_.Now());
        case VX_REQ_QUERY_SERVICE_ID: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqServiceId));
            r.SetI32(offsetof(tReqServiceId, Low), b.serviceLow);
            r.SetI32(offsetof(tReqServiceId, High), b.serviceHigh);
            return {};
        }
        default: return {false, VX_CODE_UNKNOWN_FUNCTION, RequestName(requestCode) + " about a blank: unknown"};
    }
}

Host::Reply Host::AboutSession(Session& s, int32_t requestCode, void* rec) {
    auto handleOut = [&](uint32_t h) {
        Record r = Record::OfRecord(rec);
        r.Need(sizeof(tReqValue));
        r.SetU32(offsetof(tReqValue, Value), h);
        return Reply{};
    };
    switch (requestCode) {
        case VX_REQ_RELEASE_SESSION: return {true, 0, "the plug-in lets go of session " + s.name};
        case VX_REQ_QUERY_SESSION_CALL:
        case VX_REQ_GET_SELECTED_CALL: {
            // Both requests answer the session's selected call, or 0 when it is missing or
            // released.
            Call* c = switch_.FindCall(s.selectedCall);
            return handleOut(c != nullptr && !c->released ? c->handle : 0);
        }
        case VX_REQ_HAND_OVER_CALL: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqValue));
            // Recorded in the transcript only; no call or session is changed.
            return {true, 0, "hand call " + switch_.NameOf(r.U32(offsetof(tReqValue, Value))) + " over to session " + s.name};
        }
        case VX_REQ_SESSION_BEGIN:
        case VX_REQ_SESSION_END: return {};
        case VX_REQ_RETURN_TO_QUEUE: return {true, 0, "put " + s.blank + " back into the queue of " + s.name};
        case VX_REQ_ATTACH_CALL: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqPartyCall));
            const char letter = static_cast<char>(r.Byte(offsetof(tReqPartyCall, Letter)));
            Call* c = switch_.CallByHandle(r.U32(offsetof(tReqPartyCall, Call)));
            // The call is found by the handle the plug-in sends, and the session must have a
            // blank. The attachment itself is queued for later.
            if (c == nullptr || s.blank.empty())
                return {false, VX_CODE_OBJECT_NOT_AVAILABLE, "attach " + switch_.NameOf(r.U32(offsetof(tReqPartyCall, Call))) + ": no call or no blank"};
            pending_.push_back({Deferred::Kind::AttachCall, s.blank, c->name, letter});
            return {true, 0, "attach call " + c->name + " as party " + PartyText(letter) + " to " + s.blank};
        }
        case VX_REQ_SESSION_DUPLICATED: return {true, 0, "session " + s.name + ": the blank was duplicated"};
        default: return {false, VX_CODE_UNKNOWN_FUNCTION, RequestName(requestCode) + " about a session: unknown"};
    }
}

Host::Reply Host::AboutCall(Call& c, int32_t requestCode, void* rec) {
    auto intOut = [&](int32_t v) {
        Record r = Record::OfRecord(rec);
        r.Need(sizeof(tReqValue));
        r.SetI32(offsetof(tReqValue, Value), v);
        return Reply{};
    };
    // Writes a single byte into Value, although the whole tReqValue must fit in the record.
    auto byteOut = [&](uint8_t v) {
        Record r = Record::OfRecord(rec);
        r.Need(sizeof(tReqValue));
        r.SetByte(offsetof(tReqValue, Value), v);
        return Reply{};
    };
    auto intIn = [&]() {
        Record r = Record::OfRecord(rec);
        r.Need(sizeof(tReqValue));
        return r.I32(offsetof(tReqValue, Value));
    };
    auto textOut = [&](const std::string& text) {
        TextOut(Record::OfRecord(rec), text);
        return Reply{};
    };
    switch (requestCode) {
        case VX_REQ_GET_CALL_END_CAUSE: return intOut(c.endCause);
        case VX_REQ_GET_CALL_STATE: return byteOut(c.state);
        case VX_REQ_GET_CALL_FLAG: return byteOut(c.flag);
        case VX_REQ_GET_CALL_PARTY: return byteOut(static_cast<uint8_t>(c.party));
        case VX_REQ_GET_CALL_VALUE_0B: return intOut(c.value0B);
        case VX_REQ_GET_CALL_TIME: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqTime));
            r.SetDouble(offsetof(tReqValue, Value), c.time);
            return {};
        }
        case VX_REQ_GET_CALL_CHANNEL: return intOut(c.channel);
        case VX_REQ_GET_CALL_NUMBER: return textOut(c.number);
        case VX_REQ_GET_CALL_VALUE_0F: return intOut(c.value0F);
        case VX_REQ_GET_CALL_VALUE_10: return intOut(c.value10);
        case VX_REQ_GET_CALL_VALUE_13: return intOut(c.value13);
        case VX_REQ_SET_CALL_VALUE_14: c.value14 = intIn(); return {};
        case VX_REQ_GET_CALL_DIAL_ADDRESS: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqDialAddress));
            // A flag of 1 tells the plug-in that no dial address is set. Otherwise the raw entry
            // bytes last stored are handed back unchanged.
            r.SetByte(offsetof(tReqDialAddress, Flag), c.dialAddress.empty() ? 1 : 0);
            if (!c.dialAddress.empty()) r.SetBytes(offsetof(tReqDialAddress, Entry), c.dialAddress);
            return {};
        }
        case VX_REQ_SET_CALL_DIAL_ADDRESS: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqDialAddress));
            // A nonzero flag clears the address. Otherwise the entry's raw bytes are kept for the
            // GET request, and the number read from the entry becomes the call's number. The name
            // appears only in the transcript.
            if (r.Byte(offsetof(tReqDialAddress, Flag)) != 0) {
                c.dialAddress.clear();
                return {true, 0, "call " + c.name + ": no dial address"};
            }
            c.dialAddress = r.CopyBytes(offsetof(tReqDialAddress, Entry), sizeof(tDialAddressEntry));
            Record entry = r.Sub(offsetof(tReqDialAddress, Entry), sizeof(tDialAddressEntry));
            c.number = entry.ShortString(offsetof(tDialAddressEntry, Number), sizeof(tDialAddressEntry::Number) - 1);
            std::string name = entry.ShortString(offsetof(tDialAddressEntry, Name), sizeof(tDialAddressEntry::Name) - 1);
            return {true, 0, "call " + c.name + " dials " + c.number + (name.empty() ? "" : " (" + name + ")")};
        }
        case VX_REQ_SET_CALL_VALUE_18: c.value18 = static_cast<uint8_t>(intIn()); return {};
        case VX_REQ_IS_INCOMING_CALL: return intOut(c.incoming ? 1 : 0);
        case VX_REQ_SET_CALL_VALUE_1C:
            c.value1C = intIn();
            return {true, 0, "call " + c.name + ": after-talk value " + std::to_string(c.value1C)};
        case VX_REQ_SET_CALL_DIAL_MODE:
            c.dialMode = intIn();
            return {true, 0, "call " + c.name + ": dial mode " + std::to_string(c.dialMode)};
        case VX_REQ_SEND_CALL_RELEASE:
            // Queues the release with the call's blank, name and party, for handling after the
            // callback.
            pending_.push_back({Deferred::Kind::CallReleased, c.blank, c.name, c.party});
            return {true, 0, "release call " + c.name};
        case VX_REQ_DROP_CALL: return {true, 0, "drop the dialling of call " + c.name};
        case VX_REQ_GET_CALL_TEXT_22: return textOut(c.text22);
        case VX_REQ_GET_CALL_VALUE_23: return intOut(c.value23);
        case VX_REQ_GET_CALL_CALLER_NUMBER: return textOut(c.caller);
        case VX_REQ_GET_CALL_CONNECTION_DATA: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqConnectionData));
            // Both number fields answer the call's channel.
            r.SetI32(offsetof(tReqConnectionData, Number2), c.channel);
            r.SetI32(offsetof(tReqConnectionData, Number), c.channel);
            r.SetDouble(offsetof(tReqConnectionData, Time), c.answerTime);
            return {};
        }
        case VX_REQ_GET_CALL_INFO: {
            Record r = Record::OfRecord(rec);
            r.Need(offsetof(tReqCallInfo, Text));
            // The capacity is the smaller of the Length the plug-in sends and the size of Text.
            // The record view is narrowed to end there, so nothing is written past it. For
            // example, Length 10 with a 25-character info writes 10 bytes and answers Length 10.
            uint32_t capacity = std::min<uint32_t>(r.U32(offsetof(tReqCallInfo, Length)), sizeof(tReqCallInfo::Text));
            r = Record(r.Data(), offsetof(tReqCallInfo, Text) + capacity);
            std::string text = c.info.substr(0, capacity);
            r.SetI32(offsetof(tReqCallInfo, Length), static_cast<int32_t>(text.size()));
            r.SetBytes(offsetof(tReqCallInfo, Text), text);
            return {};
        }
        default: return {false, VX_CODE_UNKNOWN_FUNCTION, RequestName(requestCode) + " about a call: unknown"};
    }
}

Host::Reply Host::AboutConnection(Connection& c, int32_t requestCode, void* rec) {
    switch (requestCode) {
        case VX_REQ_GET_CONNECTION_STATE: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqValue));
            r.SetI32(offsetof(tReqValue, Value), c.state);
            return {};
        }
        case VX_REQ_WARN_TALK_LIMIT: {
            Record r = Record::OfRecord(rec);
            r.Need(sizeof(tReqValue));
            const int32_t warn = r.I32(offsetof(tReqValue, Value));
            // Only a change of the warning value produces a transcript line; repeats are silent.
            if (warn == c.warning) return {};
            c.warning = warn;
            return {true, 0, warn != 0 ? "the talk on " + c.name + " is near its limit" : "no talk-limit warning on " + c.name};
        }
        case VX_REQ_RELEASE_CONNECTION:
            // The release is queued under the connection's blank.
            pending_.push_back({Deferred::Kind::ConnectionReleased, c.blank, "", ' '});
            return {true, 0, "release connection " + c.name};
        default: return {false, VX_CODE_UNKNOWN_FUNCTION, RequestName(requestCode) + " about a connection: unknown"};
    }
}

// Passing null uninstalls the host, after which every request answers VX_CODE_NO_HOST.
void InstallHost(Host* host) { g_host = host; }

// The entry the plug-in calls. The catch-all keeps any exception from crossing back into the
// plug-in: it answers 0 with VX_CODE_ERROR instead.
vx_bool_t VX_STDCALL HostCallback(int32_t kindId, vx_handle_t handle, int32_t requestCode, void* rec, int32_t* code) {
    try {
        if (g_host == nullptr) {
            if (code != nullptr) *code = VX_CODE_NO_HOST;
            return 0;
        }
        return g_host->Answer(kindId, handle, requestCode, rec, code) ? 1 : 0;
    } catch (...) {
        if (code != nullptr) *code = VX_CODE_ERROR;
        return 0;
    }
}

}  // namespace hostsim
