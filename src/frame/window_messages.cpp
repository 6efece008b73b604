// Window messages: act on the plug-in's single window.
#include "blank/blank_window.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/route_message.h"

namespace vx {

bool HandleWindowMessage(vx_handle_t, uint32_t msgCode, void*, int32_t* code) {
    SetResultCode(code, VX_CODE_UNKNOWN_FUNCTION);
    switch (msgCode) {
        case VX_MSG_WINDOW_HIDE:
            try {
                if (PluginInfo().Window) PluginInfo().Window->Hide();
                SetResultCode(code, VX_CODE_OK);
                return true;
            } catch (...) {
                SetResultCode(code, VX_CODE_WINDOW_HIDE_FAILED);
                return false;
            }
        default: return false;
    }
}

}  // namespace vx
