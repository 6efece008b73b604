// What `hostsim --version` prints: hostsim's own version, and the version
// the plug-in library carries.
#pragma once

#include <string>

namespace hostsim {

// Prints the version lines on standard output; `pluginPath` is the library
// --plugin named (empty: the one beside hostsim). Answers the exit code.
int PrintVersion(const std::string& pluginPath);

}  // namespace hostsim
