// The base of every blank (order form) the plug-in keeps for the host.
#pragma once

#include <cstdint>

#include "frame/internal_class.h"

namespace vx {

class tRMTBlank : public tInternalClass {
public:
    tRMTBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
              int32_t serviceIdHigh);

    // Loads the saved text (none for a new blank); false when it cannot.
    virtual bool LoadFromBuffer(const char* data, int32_t length);
    // Called once the blank is registered: loaded from saved data or new.
    virtual void AfterCreate(bool loaded);

    void SetServiceId(int32_t low, int32_t high) {
        ServiceIdLow = low;
        ServiceIdHigh = high;
    }

    vx_handle_t SessionHandle;
    int32_t ServiceIdLow;
    int32_t ServiceIdHigh;
};

}  // namespace vx
