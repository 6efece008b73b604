/*
 * Loads the plug-in library by path and takes its PT_Initialize, PT_ProcessMessage and PT_Finalize
 * exports; construction throws when loading fails or any of the three is missing. It then attempts
 * to hook the library's clock and only warns on stderr when that fails. DefaultPluginPath names
 * the library that sits beside the host program.
 */
#include "plugin_loader.h"

#include <cstdio>
#include <stdexcept>

#include "clock_hook.h"
#include "platform/files.h"
#include "platform/process.h"

namespace hostsim {

PluginLibrary::PluginLibrary(const std::string& path) : fileName_(vx::ExtractFileName(path)) {
    // The error text is the library loader's own message, appended to the path.
    if (!library_.Load(path)) throw std::runtime_error("cannot load " + path + ": " + library_.Error());
    Initialize = library_.Function<PT_Initialize_t>("PT_Initialize");
    ProcessMessage = library_.Function<PT_ProcessMessage_t>("PT_ProcessMessage");
    Finalize = library_.Function<PT_Finalize_t>("PT_Finalize");
    if (!Initialize || !ProcessMessage || !Finalize)
        throw std::runtime_error(path + " lacks one of PT_Initialize, PT_ProcessMessage, PT_Finalize");
    // Without the simulated clock the run still works, but the times the
    // plug-in stamps are the machine's.
    if (!HookLibraryClock(library_.Symbol("PT_Initialize")))
        std::fprintf(stderr, "hostsim: %s does not read the simulated clock\n", fileName_.c_str());
}

// Joins the host program's directory with the platform's file name for a library called Vexorin.
std::string DefaultPluginPath() {
    return vx::ExtractFilePath(vx::HostProgramPath()) + vx::LibraryFileName("Vexorin");
}

}  // namespace hostsim
