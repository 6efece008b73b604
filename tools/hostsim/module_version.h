// The product version a loaded library carries, found from any address
// inside it: on Windows its version resource (ProductVersion), elsewhere its
// ELF note "Vexorin" (resources/version/version_note.cpp). No export of the
// library is involved.
#pragma once

#include <string>

namespace hostsim {

// The version text, or "" when the library carries none.
std::string ModuleVersion(const void* addressInModule);

}  // namespace hostsim
