/*
 * Sends one request through the host callback, tagged with the blank class's kind id (0 without a
 * blank class), inside a host turn held while the callback runs.
 */
#include "frame/host_channel.h"

#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/reentry.h"

namespace vx {

bool SendHostRequest(vx_handle_t handle, int32_t requestCode, void* rec, int32_t* codePtr) {
    // Preset first, so the no-callback return leaves this code.
    SetResultCode(codePtr, VX_CODE_NO_HOST);
    const auto& info = PluginInfo();
    tHostCallback callback = info.HostCallback;
    if (callback == nullptr) return false;
    try {
        int32_t kindId = info.BlankClass != nullptr ? info.BlankClass->GetKindId() : 0;
        // The host may call the plug-in again before it answers.
        const tHostTurn turn;
        return (callback(kindId, handle, requestCode, rec, codePtr) & 0xFF) != 0;
    } catch (...) {
        SetResultCode(codePtr, VX_CODE_ERROR);
        return false;
    }
}

}  // namespace vx
