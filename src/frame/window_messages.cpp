// Window messages: act on the plug-in's single window.
#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "blank/blank_window.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/reentry.h"
#include "frame/route_message.h"

namespace vx {

namespace {

// 0x50001: show a stored blank read-only.

// 0x50003: the window's screen origin.

// 0x50004: describe a stored blank for the journal.

// The data area a window message names: used when the length is above 0 and
// the offset is not 0. nullopt when it is not given; an area outside the
// record is an error the caller reports.
struct AreaRef {
    bool given = false;
    std::optional<std::span<uint8_t>> bytes;
};

AreaRef TextArea(const RecordView& view, uint32_t lengthAt, uint32_t offsetAt) {
    int32_t length = view.I32(lengthAt);
    int32_t offset = view.I32(offsetAt);
    if (length <= 0 || offset == 0) return {};
    return {true, view.Area(length, offset)};
}

std::string UpToNul(std::span<const uint8_t> bytes) {
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(end - bytes.begin())};
}

bool ShowText(tBlankWindow* window, void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgShowText), code)) return false;
    RecordView view = RecordView::OfRecord(rec);
    AreaRef area = TextArea(view, offsetof(tMsgShowText, DataLength), offsetof(tMsgShowText, DataOffset));
    if (area.given && !area.bytes) {
        SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
        return false;
    }
    try {
        std::optional<std::string> text;
        if (area.given) text = UpToNul(*area.bytes);
        if (window == nullptr) throw std::runtime_error("no window");
        // Not under one of the plug-in's dialogs, nor while the window fills itself.
        if (!WindowMayTakeBlank()) throw std::runtime_error("window busy");
        window->ShowBlankText(text);
        view.SetU32(offsetof(tMsgShowText, Window), window->WindowHandle());
        return true;
    } catch (...) {
        SetResultCode(code, VX_CODE_WINDOW_SHOW_FAILED);
        return false;
    }
}

bool GetOrigin(tBlankWindow* window, void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgOrigin), code)) return false;
    try {
        if (window == nullptr) throw std::runtime_error("no window");
        int32_t x = 0, y = 0;
        window->GetScreenOrigin(x, y);
        RecordView view = RecordView::OfRecord(rec);
        view.SetI32(offsetof(tMsgOrigin, X), x);
        view.SetI32(offsetof(tMsgOrigin, Y), y);
        return true;
    } catch (...) {
        SetResultCode(code, VX_CODE_ERROR);
        return false;
    }
}

bool Describe(void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgDescribe), code)) return false;
    RecordView view = RecordView::OfRecord(rec);
    AreaRef area = TextArea(view, offsetof(tMsgDescribe, DataLength), offsetof(tMsgDescribe, DataOffset));
    if (area.given && !area.bytes) {
        SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
        return false;
    }
    try {
        const tBlankClass* kind = PluginInfo().BlankClass;
        if (kind == nullptr) throw std::runtime_error("no blank kind registered");
        std::string_view data;
        if (area.given) data = {reinterpret_cast<const char*>(area.bytes->data()), area.bytes->size()};
        view.SetCharArray(offsetof(tMsgDescribe, Text), sizeof(tMsgDescribe::Text), kind->DescribeData(data));
        return true;
    } catch (...) {
        SetResultCode(code, VX_CODE_ERROR);
        return false;
    }
}

}  // namespace

bool HandleWindowMessage(vx_handle_t, uint32_t msgCode, void* rec, int32_t* code) {
    SetResultCode(code, VX_CODE_UNKNOWN_FUNCTION);
    tBlankWindow* window = PluginInfo().Window.get();
    switch (msgCode) {
        case VX_MSG_WINDOW_SHOW_TEXT: return ShowText(window, rec, code);
        case VX_MSG_WINDOW_HIDE:
            try {
                // Not while the window fills itself from a blank (frame/reentry.h).
                if (WindowFillingItself()) throw std::runtime_error("window busy");
                if (window != nullptr) window->Hide();
                SetResultCode(code, VX_CODE_OK);
                return true;
            } catch (...) {
                SetResultCode(code, VX_CODE_WINDOW_HIDE_FAILED);
                return false;
            }
        case VX_MSG_WINDOW_GET_ORIGIN: return GetOrigin(window, rec, code);
        case VX_MSG_WINDOW_DESCRIBE_DATA: return Describe(rec, code);
        default: return false;
    }
}

}  // namespace vx
