// A small loadable library for the dynamic-library tests: one answer, and
// the module path as the platform layer sees it from inside a library.
#include <string>

#include "platform/process.h"
#include "vexorin/plugin_abi.h"

extern "C" VX_EXPORT int VxProbeAnswer() { return 42; }

extern "C" VX_EXPORT const char* VxProbeModulePath() {
    static std::string path;
    path = vx::PluginModulePath();
    return path.c_str();
}
