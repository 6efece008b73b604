// Object messages: create, release and describe blanks of the registered kind.
#include <algorithm>
#include <cstring>

#include "blank/rmt_blank.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/reentry.h"
#include "frame/route_message.h"

namespace vx {

namespace {

// Object message 2: create a blank.

// Object message 3: the value of a template field of a blank.

// Object message 4: type codes.

// Object message 5: field help.

// Object message 6: kind order.
bool ReleaseObject(vx_handle_t handle, int32_t* code) {
    // The code is set to OK first and stays OK even when the answer is false, which happens when
    // there is no registry or the handle has no entry.
    SetResultCode(code, VX_CODE_OK);
    tObjectManager* registry = ObjectManager();
    return registry != nullptr && registry->Release(handle);
}

bool CreateBlank(void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgCreateBlank), code)) return false;
    RecordView view = RecordView::OfRecord(rec);
    const char* data = nullptr;
    int32_t length = view.I32(offsetof(tMsgCreateBlank, DataLength));
    int32_t offset = view.I32(offsetof(tMsgCreateBlank, DataOffset));
    // Saved text is read only when both length and offset are positive; otherwise data stays null
    // and length becomes 0. For example, length 10 with offset 0 creates a blank with no saved
    // text, and AfterCreate then gets false.
    if (length > 0 && offset > 0) {
        auto area = view.Area(length, offset);
        // An area that Area cannot give fails the message as invalid parameters instead of
        // creating the blank without its text.
        if (!area) {
            SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
            return false;
        }
        data = reinterpret_cast<const char*>(area->data());
    } else {
        length = 0;
    }
    tRMTBlank* blank = nullptr;
    // Every exception from the registry, the kind's constructor or loading is caught here. This
    // includes the PluginError for no registered kind, and each one ends as BLANK_NOT_CREATED.
    try {
        tObjectManager* registry = ObjectManager();
        if (registry != nullptr)
            blank = registry->CreateBlank(view.U32(offsetof(tMsgCreateBlank, HostHandle)), view.U32(offsetof(tMsgCreateBlank, SessionHandle)),
                                          view.I32(offsetof(tMsgCreateBlank, ServiceIdLow)), view.I32(offsetof(tMsgCreateBlank, ServiceIdHigh)),
                                          data, length);
        // The handle written back is the one the registry issued for the blank, not the HostHandle
        // the record carried.
        if (blank != nullptr) view.SetU32(offsetof(tMsgCreateBlank, BlankHandle), registry->BlankHandle(blank));
    } catch (...) {
        blank = nullptr;
    }
    // Null covers several cases: no registry, a service id of -1/-1, text that does not load, and
    // a blank released while it was being made.
    if (blank == nullptr) {
        SetResultCode(code, VX_CODE_BLANK_NOT_CREATED);
        return false;
    }
    return true;
}

bool GetFieldValue(void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgGetFieldValue), code)) return false;
    RecordView view = RecordView::OfRecord(rec);
    try {
        tObjectManager* registry = ObjectManager();
        vx_handle_t handle = view.U32(offsetof(tMsgGetFieldValue, Blank));
        // A handle registered as a call, connection or session fails the cast and counts as no
        // blank.
        auto* blank = registry != nullptr ? dynamic_cast<tRMTBlank*>(registry->FindObject(handle)) : nullptr;
        if (blank == nullptr) {
            SetResultCode(code, VX_CODE_OBJECT_NOT_AVAILABLE);
            return false;
        }
        int32_t size = view.I32(offsetof(tMsgGetFieldValue, ValueSize));
        int32_t offset = view.I32(offsetof(tMsgGetFieldValue, ValueOffset));
        // The value buffer is required, so a size or offset of 0 is refused.
        auto area = size > 0 && offset > 0 ? view.Area(size, offset) : std::nullopt;
        if (!area) {
            SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
            return false;
        }
        std::string name = view.CharArray(offsetof(tMsgGetFieldValue, FieldName), sizeof(tMsgGetFieldValue::FieldName));
        std::string text;
        // Failures while the blank evaluates report OBJECT_NOT_AVAILABLE. Failures reading the
        // record report FIELD_EVALUATION_FAILED from the outer catch.
        try {
            {
                // The busy mark ends before ServeWaiting, as in tObjectManager::CreateBlank, so
                // events held back during evaluation are served afterwards.
                const tBusyObject busy(*blank);
                blank->GetFieldValue(view.I32(offsetof(tMsgGetFieldValue, Arg)), name, {}, *area, text);
            }
            ServeWaiting(*blank);
        } catch (...) {
            SetResultCode(code, VX_CODE_OBJECT_NOT_AVAILABLE);
            return false;
        }
        return true;
    } catch (...) {
        SetResultCode(code, VX_CODE_FIELD_EVALUATION_FAILED);
        return false;
    }
}

bool GetTypeCodes(const tBlankClass& kind, void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgGetTypeCodes), code)) return false;
    RecordView view = RecordView::OfRecord(rec);
    // Capacity counts bytes of the Codes array.
    uint32_t capacity = view.U32(offsetof(tMsgGetTypeCodes, Capacity));
    // The array may only use the bytes the record has.
    if (!view.Contains(offsetof(tMsgGetTypeCodes, Codes), capacity / 4 * 4)) {
        SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
        return false;
    }
    // Capacity is cut down to whole 4-byte codes, so 10 bytes give count 2.
    int32_t count = static_cast<int32_t>(capacity / 4);
    std::vector<int32_t> codes(static_cast<std::size_t>(count));
    bool ok = kind.GetTypeCodes(codes.data(), count);
    for (int32_t i = 0; ok && i < count; ++i) view.SetI32(offsetof(tMsgGetTypeCodes, Codes) + 4 * uint32_t(i), codes[std::size_t(i)]);
    // The byte count written back uses count after GetTypeCodes set it to the kind's number of
    // codes, so 3 codes give 12. It is written even when the kind fails.
    view.SetI32(offsetof(tMsgGetTypeCodes, Capacity), count * 4);
    if (!ok) SetResultCode(code, VX_CODE_SYSTEM_ERROR);
    return ok;
}

bool GetFieldHelp(const tBlankClass& kind, void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgGetFieldHelp), code)) return false;
    RecordView view = RecordView::OfRecord(rec);
    int32_t capacity = view.I32(offsetof(tMsgGetFieldHelp, Capacity));
    // The buffer holds capacity characters and a NUL, inside the record
    // (counted in 64 bits: the largest capacity must not wrap).
    auto buffer = capacity >= 0 ? view.Area(int64_t(capacity) + 1, view.I32(offsetof(tMsgGetFieldHelp, TextOffset))) : std::nullopt;
    if (!buffer) {
        SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
        return false;
    }
    try {
        std::string text = kind.GetFieldHelp(view.I32(offsetof(tMsgGetFieldHelp, Arg)));
        // A longer help text is cut to capacity characters, and the NUL goes at index n inside the
        // capacity+1 area. For example, capacity 5 and text "abcdefg" write "abcde" and a NUL.
        std::size_t n = std::min<std::size_t>(text.size(), std::size_t(capacity));
        std::memcpy(buffer->data(), text.data(), n);
        (*buffer)[n] = 0;
        // Capacity is lowered only for a shorter text, so capacity 10 with a 4-character text
        // becomes 4. A cut or exactly fitting text leaves it as sent.
        if (text.size() < std::size_t(capacity)) view.SetI32(offsetof(tMsgGetFieldHelp, Capacity), static_cast<int32_t>(text.size()));
        return true;
    } catch (...) {
        SetResultCode(code, VX_CODE_SYSTEM_ERROR);
        return false;
    }
}

bool GetKindOrder(const tBlankClass& kind, void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgValue), code)) return false;
    RecordView view = RecordView::OfRecord(rec);
    try {
        view.SetI32(offsetof(tMsgValue, Value), kind.GetKindOrder());
        return true;
    } catch (...) {
        SetResultCode(code, VX_CODE_SYSTEM_ERROR);
        return false;
    }
}

}  // namespace

bool HandleObjectMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code) {
    // A message outside the switch answers false with UNKNOWN_FUNCTION.
    SetResultCode(code, VX_CODE_UNKNOWN_FUNCTION);
    const tBlankClass* kind = PluginInfo().BlankClass;
    switch (msgCode) {
        // Only the release message uses `handle`; the others find their object through the record.
        case VX_MSG_RELEASE_OBJECT: return ReleaseObject(handle, code);
        case VX_MSG_CREATE_BLANK: return CreateBlank(rec, code);
        case VX_MSG_GET_FIELD_VALUE: return GetFieldValue(rec, code);
        case VX_MSG_GET_TYPE_CODES:
        case VX_MSG_GET_FIELD_HELP:
        case VX_MSG_GET_KIND_ORDER:
            // These three messages need the registered kind itself. Blank creation without a kind
            // fails inside CreateBlank through the PluginError instead.
            if (kind == nullptr) {
                SetResultCode(code, VX_CODE_OBJECT_NOT_AVAILABLE);
                return false;
            }
            if (msgCode == VX_MSG_GET_TYPE_CODES) return GetTypeCodes(*kind, rec, code);
            if (msgCode == VX_MSG_GET_FIELD_HELP) return GetFieldHelp(*kind, rec, code);
            return GetKindOrder(*kind, rec, code);
        default: return false;
    }
}

}  // namespace vx
