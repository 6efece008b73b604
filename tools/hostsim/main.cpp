// hostsim: a simulated workstation host. It loads the plug-in library,
// initialises it with its callback, drives it through its exports and prints
// a transcript in UTF-8.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "platform/cp1251.h"
#include "plugin_loader.h"

namespace {

// Until the simulated switch and services exist the host refuses every
// request, as a host without those services would.
vx_bool_t VX_STDCALL HostCallback(int32_t, vx_handle_t, int32_t, void*, int32_t* code) {
    if (code != nullptr) *code = VX_CODE_UNKNOWN_FUNCTION;
    return 0;
}

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

const char* YesNo(vx_bool_t b) { return (b & 0xFF) != 0 ? "True" : "False"; }

int Usage() {
    Print("usage: hostsim [--plugin FILE]");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pluginPath;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--plugin" && i + 1 < argc)
            pluginPath = argv[++i];
        else
            return Usage();
    }
    try {
        if (pluginPath.empty()) pluginPath = hostsim::DefaultPluginPath();
        hostsim::PluginLibrary plugin(pluginPath);

        int32_t kindId = 0;
        const char* kindName = nullptr;
        int32_t code = -1;
        vx_bool_t ok = plugin.Initialize(nullptr, &kindId, &kindName, &HostCallback, &code);
        Print(std::string("PT_Initialize -> ") + YesNo(ok) + ", code " + std::to_string(code));
        if ((ok & 0xFF) != 0) {
            Print("Kind id: " + std::to_string(kindId));
            Print("Kind name: " + vx::Cp1251ToUtf8(kindName != nullptr ? kindName : ""));
        }
        code = -1;
        ok = plugin.Finalize(&code);
        Print(std::string("PT_Finalize -> ") + YesNo(ok) + ", code " + std::to_string(code));
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostsim: %s\n", e.what());
        return 1;
    }
}
