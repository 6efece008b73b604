// Blank messages: one operation on one registered blank.
#include "blank/blank_window.h"
#include "blank/rmt_blank.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/route_message.h"

namespace vx {

bool HandleBlankMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code) {
    (void)rec;
    SetResultCode(code, VX_CODE_OBJECT_NOT_AVAILABLE);
    if (handle == 0) {
        if (msgCode == VX_MSG_BLANK_RELEASE_WINDOW && PluginInfo().Window) PluginInfo().Window->Hide();
        return false;
    }
    tObjectManager* registry = ObjectManager();
    auto* blank = registry != nullptr ? dynamic_cast<tRMTBlank*>(registry->FindObject(handle)) : nullptr;
    if (blank == nullptr) return false;
    SetResultCode(code, VX_CODE_UNKNOWN_FUNCTION);
    return false;
}

}  // namespace vx
