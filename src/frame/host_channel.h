// The one channel through which the plug-in asks the host anything.
#pragma once

#include <cstdint>

#include "vexorin/plugin_abi.h"

namespace vx {

// Presets code 10; without a host callback answers false at once. A callback
// that raises counts as a failure with code 1. The answer is the low byte of
// the callback's result.
bool SendHostRequest(vx_handle_t handle, int32_t requestCode, void* rec, int32_t* codePtr = nullptr);

}  // namespace vx
