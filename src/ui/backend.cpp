/*
 * Default backend hooks: no window handle, a recording image canvas, and the clock's days
 * converted to rounded milliseconds.
 */
#include "ui/backend.h"

#include <cmath>

#include "platform/datetime.h"
#include "ui/image.h"

namespace vx::ui {

uint32_t tBackend::WindowHandle(tForm&) { return 0; }

std::unique_ptr<tImageCanvas> tBackend::MakeImageCanvas(tImage&) { return MakeRecordingImageCanvas(); }

int64_t tBackend::NowMs() const { return int64_t(std::llround(double(vx::Now()) * double(vx::kMSecsPerDay))); }

}  // namespace vx::ui
