/*
 * Entry point for host messages. A non-null record must at least hold the header. The high 16 bits
 * of msgCode then pick the handler, and the handler's code and success flag are written back into
 * the header and through code.
 */
#include "frame/route_message.h"

#include "frame/records.h"

namespace vx {

vx_bool_t VX_STDCALL RouteMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code) {
    int32_t local = VX_CODE_OK;
    if (rec != nullptr && !CheckRecordSize(rec, VX_MSG_HEADER_SIZE, &local)) {
        SetResultCode(code, local);
        return 0;
    }
    bool result = false;
    local = VX_CODE_UNKNOWN_FUNCTION;
    try {
        // For example, 0x50003 shifts to 5 and goes to the window handler. Any class not listed
        // keeps VX_CODE_UNKNOWN_FUNCTION.
        switch (msgCode >> 16) {
            case 0: result = HandleObjectMessage(handle, msgCode, rec, &local); break;
            case 3: result = HandleBlankMessage(handle, msgCode, rec, &local); break;
            case 5: result = HandleWindowMessage(handle, msgCode, rec, &local); break;
            default: break;
        }
        if (rec != nullptr) {
            RecordView view(rec, VX_MSG_HEADER_SIZE);
            view.SetI32(offsetof(tMsgHeader, Code), local);
            view.SetByte(offsetof(tMsgHeader, Success), result ? 1 : 0);
        }
    } catch (...) {
        local = VX_CODE_SYSTEM_ERROR;
        result = false;
    }
    SetResultCode(code, local);
    return result ? 1 : 0;
}

}  // namespace vx
