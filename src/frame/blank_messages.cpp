// Blank messages: one operation on one registered blank. The table below
// names, for each message, the minimum record size and the handler; a record
// shorter than that leaves the blank untouched.
#include <algorithm>
#include <cstring>
#include <vector>

#include "blank/blank_window.h"
#include "blank/rmt_blank.h"
#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/reentry.h"
#include "frame/route_message.h"
#include "platform/format.h"
#include "platform/cp1251.h"

namespace vx {

namespace {

// One message's context: the blank, the record (null for messages that take
// none) and the code to report.
struct Msg {
    // The blank HandleBlankMessage found in the registry for the message's handle.
    tRMTBlank& blank;
    // Null for messages that take no record; rows with a minimum size have passed the size check
    // before a handler sees it.
    void* rec;
    // The host's result code slot, written through SetResultCode.
    int32_t* code;
    RecordView View() const { return RecordView::OfRecord(rec); }
    // Reads a call handle from the record and looks it up; the result is null when there is no
    // registry or the handle names an object that is not a tRMTCall, and the handlers pass that
    // null on to the blank.
    tRMTCall* Call(uint32_t off) const {
        auto* registry = ObjectManager();
        vx_handle_t h = View().U32(off);
        return registry != nullptr ? dynamic_cast<tRMTCall*>(registry->GetCallObject(h)) : nullptr;
    }
    // One byte of the record is taken as a party letter, with no check against kPartyA or kPartyB.
    char Letter(uint32_t off) const { return static_cast<char>(View().Byte(off)); }
    // Answers a flag as a 32-bit 1 or 0.
    void SetBool(uint32_t off, bool v) const { View().SetI32(off, v ? 1 : 0); }
};

using Handler = bool (*)(const Msg&);

// One row of kTable: the message code, the minimum record size and the handler, which returns the
// message's result and writes its answer into the record.
struct Entry {
    uint32_t code;
    uint32_t minSize;  // the record's size; 0: no record needed
    Handler handle;
};

// 0x30001: save the text into the host's buffer.
bool SaveToBuffer(const Msg& m) {
    RecordView view = m.View();
    // A negative capacity is no room at all: nothing is copied, and the
    // answer still gives the text's length.
    const int32_t capacity = std::max(view.I32(offsetof(tMsgSaveText, Length)), 0);
    // The buffer may only use the bytes the record has.
    if (!view.Contains(offsetof(tMsgSaveText, Text), uint32_t(capacity))) {
        SetResultCode(m.code, VX_CODE_INVALID_PARAMETERS);
        return false;
    }
    // In, the room in the buffer; out, the length the blank reports, written back even when the
    // text did not fit, so the host learns the size it needs.
    int32_t length = capacity;
    int32_t code = 0;
    bool ok = m.blank.SaveToBuffer(reinterpret_cast<char*>(view.Data() + offsetof(tMsgSaveText, Text)), length, code);
    view.SetI32(offsetof(tMsgSaveText, Length), length);
    // The blank's own code becomes the message's result code.
    SetResultCode(m.code, code);
    return ok;
}

// 0x30012: split an address.
bool SplitAddress(const Msg& m) {
    // Each text is bounded by its record field's size less one byte, both when read and when
    // written back; only the first and third parts go back into the record.
    RecordView view = m.View();
    std::string first, second, third;
    m.blank.SplitAddress(view.ShortString(offsetof(tMsgSplitAddress, Text), sizeof(tMsgSplitAddress::Text) - 1), first, second, third);
    view.SetShortString(offsetof(tMsgSplitAddress, Third), sizeof(tMsgSplitAddress::Third) - 1, third);
    view.SetShortString(offsetof(tMsgSplitAddress, First), sizeof(tMsgSplitAddress::First) - 1, first);
    return true;
}

// 0x30018 / 0x30019: history lines of attached and detached calls.
void WriteCallHistory(tRMTBlank& blank, tRMTCall* call, bool attached) {
    if (call == nullptr) return;
    int64_t channel = call->GetCallChannel();
    std::string caller = call->GetCallCallerNumber();
    std::string line;
    if (!attached) {
        line = Format("Отсоединен вызов [Канал=%d,АОН=%s]"_cp, {channel, caller});
    } else if (std::string info = call->GetCallInfo(); !info.empty()) {
        line = Format("Присоединен вызов [Канал=%d,АОН=%s,Инф.=%s]"_cp, {channel, caller, info});
    } else {
        line = Format("Присоединен вызов [Канал=%d,АОН=%s]"_cp, {channel, caller});
    }
    blank.AddHistory(line);
}

// 0x3001F: the dial addresses of a party.
bool GetDialAddresses(const Msg& m) {
    RecordView view = m.View();
    // Count is zeroed first, so an empty image leaves the record saying there are no addresses.
    view.SetI32(offsetof(tMsgDialAddresses, Count), 0);
    auto image = m.blank.GetDialAddresses(m.Letter(offsetof(tMsgDialAddresses, Letter))).GetImage();
    // The image is copied from Count onward, so its leading bytes replace the zeroed count.
    std::memcpy(view.Bytes(offsetof(tMsgDialAddresses, Count), uint32_t(image.size())).data(), image.data(), image.size());
    return true;
}

// 0x3002A / 0x3002B: texts cut to 100 characters.

// 0x30027: talk ended.

// 0x30040: a list of values.
bool SetValueList(const Msg& m) {
    RecordView view = m.View();
    // A negative count, or one whose values would run past the record, is refused before anything
    // is read; the size is worked out in 64 bits, so a count of 1073741824 asks for 4 GiB and
    // fails instead of wrapping to 0.
    int32_t count = view.I32(offsetof(tMsgValueList, Count));
    if (count < 0 || !view.Contains(offsetof(tMsgValueList, Values), uint64_t(count) * 4)) {
        SetResultCode(m.code, VX_CODE_INVALID_PARAMETERS);
        return false;
    }
    std::vector<int32_t> values(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) values[std::size_t(i)] = view.I32(offsetof(tMsgValueList, Values) + 4 * uint32_t(i));
    // Any non-zero Flag byte counts as true.
    m.blank.SetValueList(view.I32(offsetof(tMsgValueList, Value)), values, view.Byte(offsetof(tMsgValueList, Flag)) != 0);
    return true;
}

// 0x30028: show in the window and answer its handle.
bool ShowInWindow(const Msg& m) {
    RecordView view = m.View();
    // The operation's own answer is dropped; the record gets the window's handle afterwards, or 0
    // when the blank has no window.
    m.blank.ShowInWindow(view.I32(offsetof(tMsgValue, Value)));
    tBlankWindow* window = m.blank.Window;
    view.SetU32(offsetof(tMsgValue, Value), window != nullptr ? window->WindowHandle() : 0);
    return true;
}

// 0x30029: give the window back; refused (False, code 1) while it fills itself.
bool ReleaseWindow(const Msg& m) {
    // The check comes before the blank is told, so a refused message leaves the window as it is.
    if (WindowFillingItself()) {
        SetResultCode(m.code, VX_CODE_ERROR);
        return false;
    }
    m.blank.ReleaseWindow();
    return true;
}

// FindEntry searches these rows in order. Rows with minimum size 0 skip the size check and start
// with code OK. The lambdas use the comma operator to run the operation and still answer true; for
// archive, annul and postpone the action runs only when its Can operation agrees, and the outcome
// goes into the record's Value while the message itself answers true.
const Entry kTable[] = {
    {VX_MSG_BLANK_SAVE_TO_BUFFER, sizeof(tMsgSaveText), SaveToBuffer},
    {VX_MSG_BLANK_GET_PROPERTY, 0, [](const Msg& m) { return m.blank.GetProperty(m.rec, m.code); }},
    {VX_MSG_BLANK_SET_PROPERTY, 0, [](const Msg& m) { return m.blank.SetProperty(m.rec, m.code); }},
    {VX_MSG_BLANK_IS_READY, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.IsReady()), true; }},
    {VX_MSG_BLANK_CAN_USE_PARTY, sizeof(tMsgValue),
     [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanUseParty(m.Letter(offsetof(tMsgValue, Value)))), true; }},
    {VX_MSG_BLANK_HAS_CALL, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.HasCall(m.Letter(offsetof(tMsgValue, Value)))), true; }},
    {VX_MSG_BLANK_SPLIT_ADDRESS, sizeof(tMsgSplitAddress), SplitAddress},
    {VX_MSG_BLANK_ACTIVATE_VIEW, 0, [](const Msg& m) { return m.blank.ActivateView(), true; }},
    {VX_MSG_BLANK_UPDATE_VIEW, 0, [](const Msg& m) { return m.blank.UpdateView(), true; }},
    {VX_MSG_BLANK_TICK, 0, [](const Msg& m) { return m.blank.Tick(), true; }},
    {VX_MSG_BLANK_HOST_EVENT, sizeof(tMsgValue), [](const Msg& m) { return m.blank.HostEvent(m.View().I32(offsetof(tMsgValue, Value))), true; }},
    {VX_MSG_BLANK_CALL_ATTACHED, sizeof(tMsgValue),
     [](const Msg& m) {
         // The history line is written before the blank hears of the call.
         tRMTCall* call = m.Call(offsetof(tMsgValue, Value));
         WriteCallHistory(m.blank, call, true);
         m.blank.CallAttached(call);
         return true;
     }},
    {VX_MSG_BLANK_CALL_DETACHED, sizeof(tMsgValue),
     [](const Msg& m) {
         // Same order as for attaching: the history line first, then the blank.
         tRMTCall* call = m.Call(offsetof(tMsgValue, Value));
         WriteCallHistory(m.blank, call, false);
         m.blank.CallDetached(call);
         return true;
     }},
    {VX_MSG_BLANK_CALL_RELEASED, sizeof(tMsgCallReleased),
     [](const Msg& m) { return m.blank.CallReleased(m.Call(offsetof(tMsgValue, Value)), m.View().I32(offsetof(tMsgCallReleased, Cause))), true; }},
    {VX_MSG_BLANK_CALL_DATA_CHANGED, sizeof(tMsgValue), [](const Msg& m) { return m.blank.CallDataChanged(m.Call(offsetof(tMsgValue, Value))), true; }},
    {VX_MSG_BLANK_CALL_STATE_CHANGED, sizeof(tMsgValue),
     [](const Msg& m) { return m.blank.CallStateChanged(m.Call(offsetof(tMsgValue, Value))), true; }},
    {VX_MSG_BLANK_CALL_QUERY, sizeof(tMsgValue), [](const Msg& m) { return m.blank.CallQuery(m.Call(offsetof(tMsgValue, Value))), true; }},
    {VX_MSG_BLANK_CALL_ANSWERED, sizeof(tMsgValue),
     [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CallAnswered(m.Call(offsetof(tMsgValue, Value)))), true; }},
    {VX_MSG_BLANK_GET_DIAL_ADDRESSES, sizeof(tMsgDialAddresses), GetDialAddresses},
    {VX_MSG_BLANK_CONNECTION_QUERY, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.ConnectionQuery()), true; }},
    {VX_MSG_BLANK_TALK_STARTED, 0, [](const Msg& m) { return m.blank.TalkStarted(), true; }},
    {VX_MSG_BLANK_CHECK_TALK_LIMIT, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CheckTalkLimit()), true; }},
    {VX_MSG_BLANK_RESET_TALK, 0, [](const Msg& m) { return m.blank.ResetTalk(), true; }},
    {VX_MSG_BLANK_CAN_START_TALK, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanStartTalk()), true; }},
    {VX_MSG_BLANK_START_TALK, 0, [](const Msg& m) { return m.blank.StartTalk(), true; }},
    {VX_MSG_BLANK_TALK_PROGRESS, sizeof(tMsgValue), [](const Msg& m) { return m.blank.TalkProgress(m.View().Byte(offsetof(tMsgValue, Value))), true; }},
    {VX_MSG_BLANK_TALK_ENDED, sizeof(tMsgTalkEnded),
     [](const Msg& m) { return m.blank.TalkEnded(m.View().I32(offsetof(tMsgTalkEnded, Kind)), m.View().Byte(offsetof(tMsgTalkEnded, Cause))), true; }},
    {VX_MSG_BLANK_SHOW_IN_WINDOW, sizeof(tMsgValue), ShowInWindow},
    {VX_MSG_BLANK_RELEASE_WINDOW, 0, ReleaseWindow},
    {VX_MSG_BLANK_GET_COLUMN_TEXT, sizeof(tMsgColumnText),
     [](const Msg& m) {
         m.View().SetShortString(offsetof(tMsgColumnText, Text), sizeof(tMsgColumnText::Text) - 1, m.blank.GetColumnText(m.View().I32(offsetof(tMsgColumnText, Index))));
         return true;
     }},
    {VX_MSG_BLANK_GET_PARTY_TEXT, sizeof(tMsgPartyText),
     [](const Msg& m) {
         RecordView view = m.View();
         view.SetShortString(offsetof(tMsgPartyText, Text), sizeof(tMsgPartyText::Text) - 1, m.blank.GetPartyText(m.Letter(offsetof(tMsgPartyText, Letter)), view.I32(offsetof(tMsgValue, Value))));
         return true;
     }},
    {VX_MSG_BLANK_TALK_ABORTED, 0, [](const Msg& m) { return m.blank.TalkAborted(), true; }},
    {VX_MSG_BLANK_CALL_NUMBER_CHANGED, sizeof(tMsgValue),
     [](const Msg& m) { return m.blank.CallNumberChanged(m.Call(offsetof(tMsgValue, Value))), true; }},
    {VX_MSG_BLANK_GET_SERVICE_FLAG, sizeof(tMsgValue), [](const Msg& m) { return m.View().SetI32(offsetof(tMsgValue, Value), m.blank.GetServiceFlag()), true; }},
    {VX_MSG_BLANK_CAN_ARCHIVE, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanArchive()), true; }},
    {VX_MSG_BLANK_CAN_ANNUL, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanAnnul()), true; }},
    {VX_MSG_BLANK_CAN_POSTPONE, sizeof(tMsgValue), [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanPostpone()), true; }},
    {VX_MSG_BLANK_ARCHIVE, sizeof(tMsgValue),
     [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanArchive() && m.blank.Archive(false)), true; }},
    {VX_MSG_BLANK_ANNUL, sizeof(tMsgValue),
     [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanAnnul() && m.blank.Annul(false)), true; }},
    {VX_MSG_BLANK_POSTPONE, sizeof(tMsgValue),
     [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.CanPostpone() && m.blank.Postpone()), true; }},
    {VX_MSG_BLANK_SET_VALUE_LIST, sizeof(tMsgValueList), SetValueList},
    {VX_MSG_BLANK_GET_AUX_VALUE, sizeof(tMsgValue), [](const Msg& m) { return m.View().SetI32(offsetof(tMsgValue, Value), m.blank.GetAuxValue()), true; }},
    {VX_MSG_BLANK_ACCEPTS_CALL, sizeof(tMsgValue),
     [](const Msg& m) { return m.SetBool(offsetof(tMsgValue, Value), m.blank.AcceptsCall(m.Call(offsetof(tMsgValue, Value)))), true; }},
};

// A linear search where the first row with the code wins; null makes HandleBlankMessage answer
// unknown function.
const Entry* FindEntry(uint32_t code) {
    for (const Entry& e : kTable)
        if (e.code == code) return &e;
    return nullptr;
}

// A message for a blank that is in the middle of another operation (the
// host sent it from inside a request of that operation, or while one of the
// plug-in's dialogs was open) must not change what the operation works with
// (its charges, calls, status, history). Reading or storing a value is
// served at once; an event the blank is told of waits until the operation
// ends and then runs in the order it came (the answer, True, needs nothing
// of it); what must answer and would change the blank is refused.
enum class tWhenBusy { Serve, Wait, Refuse };

// Sorts each message by how it treats a busy blank: notifications wait, and questions and actions
// that may change the blank are refused. Everything else is served at once, among them property
// access, saving, window handling, text queries, call queries and the connection query.
tWhenBusy WhenBusy(uint32_t code) {
    switch (code) {
        case VX_MSG_BLANK_ACTIVATE_VIEW:
        case VX_MSG_BLANK_UPDATE_VIEW:
        case VX_MSG_BLANK_TICK:
        case VX_MSG_BLANK_HOST_EVENT:
        case VX_MSG_BLANK_CALL_ATTACHED:
        case VX_MSG_BLANK_CALL_DETACHED:
        case VX_MSG_BLANK_CALL_RELEASED:
        case VX_MSG_BLANK_CALL_DATA_CHANGED:
        case VX_MSG_BLANK_CALL_STATE_CHANGED:
        case VX_MSG_BLANK_TALK_STARTED:
        case VX_MSG_BLANK_RESET_TALK:
        case VX_MSG_BLANK_START_TALK:
        case VX_MSG_BLANK_TALK_PROGRESS:
        case VX_MSG_BLANK_TALK_ENDED:
        case VX_MSG_BLANK_TALK_ABORTED:
        case VX_MSG_BLANK_CALL_NUMBER_CHANGED:
        case VX_MSG_BLANK_SET_VALUE_LIST: return tWhenBusy::Wait;
        case VX_MSG_BLANK_CALL_ANSWERED:
        case VX_MSG_BLANK_CHECK_TALK_LIMIT:
        case VX_MSG_BLANK_CAN_START_TALK:
        case VX_MSG_BLANK_CAN_ARCHIVE:
        case VX_MSG_BLANK_CAN_ANNUL:
        case VX_MSG_BLANK_CAN_POSTPONE:
        case VX_MSG_BLANK_ARCHIVE:
        case VX_MSG_BLANK_ANNUL:
        case VX_MSG_BLANK_POSTPONE: return tWhenBusy::Refuse;
        default: return tWhenBusy::Serve;
    }
}

constexpr std::string_view kBusy = "Бланк занят: операция не завершена!"_cp;

// Refused: False, code 1, the reason in the blank's last error.
bool RefuseBusy(const Msg& m) {
    // Overwrites any earlier error text on the blank.
    m.blank.LastError = std::string(kBusy);
    SetResultCode(m.code, VX_CODE_ERROR);
    return false;
}

// Waits with a copy of its record; True, code 0 now.
bool WaitUntilFree(vx_handle_t handle, uint32_t msgCode, const Msg& m) {
    // The replay reads this copy rather than the host's record.
    std::vector<uint8_t> record;
    if (m.rec != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(m.rec);
        // A record of size 0 leaves the copy empty, and the replay passes it on as null.
        record.assign(bytes, bytes + RecordView::OfRecord(m.rec).Size());
    }
    // The replay goes back through HandleBlankMessage by handle, so a blank that is gone by then
    // is not found and nothing runs; a blank still busy makes it wait again, and the replay's own
    // result code is dropped.
    WhenFree(m.blank, [handle, msgCode, record]() mutable {
        int32_t code = 0;
        HandleBlankMessage(handle, msgCode, record.empty() ? nullptr : record.data(), &code);
    });
    // The host is told OK now, before the message has run.
    SetResultCode(m.code, VX_CODE_OK);
    return true;
}

}  // namespace

// Finds the blank, the table row and the record size, then runs the handler with the blank marked
// busy. The result code moves from object not available, to unknown function once the blank is
// found, to the size check's code or OK.
bool HandleBlankMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code) {
    SetResultCode(code, VX_CODE_OBJECT_NOT_AVAILABLE);
    // With no blank handle only release-window does anything: it hides the plug-in's window unless
    // that window is filling itself, and the answer is false either way.
    if (handle == 0) {
        if (msgCode == VX_MSG_BLANK_RELEASE_WINDOW && PluginInfo().Window && !WindowFillingItself())
            PluginInfo().Window->Hide();
        return false;
    }
    tObjectManager* registry = ObjectManager();
    // A handle whose object is not a blank counts as not available.
    auto* blank = registry != nullptr ? dynamic_cast<tRMTBlank*>(registry->FindObject(handle)) : nullptr;
    if (blank == nullptr) return false;
    SetResultCode(code, VX_CODE_UNKNOWN_FUNCTION);
    const Entry* entry = FindEntry(msgCode);
    if (entry == nullptr) return false;
    try {
        // A short record stops here with the code CheckRecordSize leaves, before the blank is
        // touched.
        if (entry->minSize > 0 && !CheckRecordSize(rec, entry->minSize, code)) return false;
        if (entry->minSize == 0) SetResultCode(code, VX_CODE_OK);
        const Msg m{*blank, rec, code};
        // Busy is checked before this call marks the blank, so it only reflects an operation that
        // is already running.
        if (blank->Busy > 0) {
            switch (WhenBusy(msgCode)) {
                case tWhenBusy::Refuse: return RefuseBusy(m);
                case tWhenBusy::Wait: return WaitUntilFree(handle, msgCode, m);
                case tWhenBusy::Serve: break;
            }
        }
        bool result = false;
        {
            // The busy mark covers only the handler.
            const tBusyObject busy(*blank);
            result = entry->handle(m);
        }
        // Runs after the mark is gone, so messages that waited meanwhile are replayed once this
        // operation has ended.
        ServeWaiting(*blank);
        return result;
    } catch (...) {
        // Any exception from the size check or the handler becomes a system error and the answer
        // false.
        SetResultCode(code, VX_CODE_SYSTEM_ERROR);
        return false;
    }
}

}  // namespace vx
