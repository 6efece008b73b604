// The plug-in as the host sees it: a library with three exports, loaded by
// name at run time. Nothing of the plug-in's own code is linked in.
#pragma once

#include <string>

#include "platform/dynlib.h"
#include "vexorin/plugin_abi.h"

namespace hostsim {

class PluginLibrary {
public:
    // Loads the library and takes the three exports; throws when it cannot.
    // The library then reads the simulated clock (clock_hook.h).
    explicit PluginLibrary(const std::string& path);

    const std::string& FileName() const { return fileName_; }
    // Another export of the library (null: none).
    void* Symbol(const std::string& name) const { return library_.Symbol(name); }

    PT_Initialize_t Initialize = nullptr;
    PT_ProcessMessage_t ProcessMessage = nullptr;
    PT_Finalize_t Finalize = nullptr;

private:
    vx::DynamicLibrary library_;
    std::string fileName_;
};

// The plug-in file that sits beside the simulator on this target.
std::string DefaultPluginPath();

}  // namespace hostsim
