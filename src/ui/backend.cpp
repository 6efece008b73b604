#include "ui/backend.h"

#include "ui/image.h"

namespace vx::ui {

uint32_t tBackend::WindowHandle(tForm&) { return 0; }

std::unique_ptr<tImageCanvas> tBackend::MakeImageCanvas(tImage&) { return MakeRecordingImageCanvas(); }

}  // namespace vx::ui
