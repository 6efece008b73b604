// A log client without DLL_Finalize. Were the plug-in to use it anyway, it
// would take every line (and the lines would be missing from the file).
#include <cstdint>

#include "vexorin/plugin_abi.h"

extern "C" {

VX_EXPORT std::uint8_t VX_STDCALL DLL_Initialize(const char*, std::int32_t) { return 1; }

VX_EXPORT std::uint8_t VX_STDCALL DLL_MessageToLogServer(double, const char*, const char*,
                                                         const char*, const char*) {
    return 1;
}

}  // extern "C"
