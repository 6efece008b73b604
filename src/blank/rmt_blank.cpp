#include "blank/rmt_blank.h"

namespace vx {

tRMTBlank::tRMTBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
                     int32_t serviceIdHigh)
    : tInternalClass(hostHandle),
      SessionHandle(sessionHandle),
      ServiceIdLow(serviceIdLow),
      ServiceIdHigh(serviceIdHigh) {}

bool tRMTBlank::LoadFromBuffer(const char*, int32_t) { return true; }

void tRMTBlank::AfterCreate(bool) {}

}  // namespace vx
