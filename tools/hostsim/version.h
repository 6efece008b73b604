// What `hostsim --version` prints: hostsim's own version, and the plug-in's
// once the product carries one.
#pragma once

#include <string>

namespace hostsim {

// Prints the version lines on standard output; `pluginPath` is the library
// --plugin named (empty: the one beside hostsim). Answers the exit code.
int PrintVersion(const std::string& pluginPath);

}  // namespace hostsim
