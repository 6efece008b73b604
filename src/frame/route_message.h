// The default message handler: checks the record header, routes by message
// class (0 object, 3 blank, 5 window) and writes the outcome into the record.
#pragma once

#include <cstdint>

#include "vexorin/plugin_abi.h"

namespace vx {

vx_bool_t VX_STDCALL RouteMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code);

// The handlers of the three classes; each sets the code and answers the result.
bool HandleObjectMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code);
bool HandleBlankMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code);
bool HandleWindowMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code);

}  // namespace vx
