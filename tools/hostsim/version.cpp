#include "version.h"

#include <cstdio>

#ifndef VX_VERSION
#define VX_VERSION "unknown"
#endif

namespace hostsim {

int PrintVersion(const std::string&) {
    std::printf("hostsim %s\n", VX_VERSION);
    return 0;
}

}  // namespace hostsim
