// A library whose start-up code leaves a mark in the environment: the
// window's probe of the closing library must find it without running it.
#include <cstdlib>

namespace {

struct tStartupMark {
    tStartupMark() { ::setenv("VX_STARTUP_MARKER_RAN", "1", 1); }
} mark;

}  // namespace
