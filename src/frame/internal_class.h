// Base of every object that stands for something the host knows.
#pragma once

#include "vexorin/plugin_abi.h"

namespace vx {

class tInternalClass {
public:
    explicit tInternalClass(vx_handle_t hostHandle) : HostHandle(hostHandle) {}
    // Takes the object's own entry out of the registry, if it still has one,
    // so an object freed by other means leaves no stale entry.
    virtual ~tInternalClass();
    tInternalClass(const tInternalClass&) = delete;
    tInternalClass& operator=(const tInternalClass&) = delete;

    // The host's handle of the object; every request about it names this.
    vx_handle_t HostHandle;
    // Operations in progress on the object (frame/reentry.h).
    int32_t Busy = 0;
};

}  // namespace vx
