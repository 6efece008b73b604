#include "version.h"

#include <cstdio>
#include <exception>

#include "module_version.h"
#include "plugin_loader.h"
#include "vx_version.h"

namespace hostsim {

// hostsim's own version and the one the plug-in library carries (its
// version resource on Windows, its version note elsewhere): the library is
// loaded to read it, and nothing of it is called.
int PrintVersion(const std::string& pluginPath) {
    try {
        PluginLibrary plugin(pluginPath.empty() ? DefaultPluginPath() : pluginPath);
        const std::string version = ModuleVersion(plugin.Symbol("PT_Initialize"));
        std::printf("hostsim %s\n", VX_VERSION_TEXT);
        std::printf("plug-in %s %s\n", plugin.FileName().c_str(), version.empty() ? "(no version)" : version.c_str());
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostsim: %s\n", e.what());
        return 1;
    }
}

}  // namespace hostsim
