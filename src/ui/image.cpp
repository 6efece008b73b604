#include "ui/image.h"

namespace vx::ui {

tImage::tImage(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::Image) {}

tImage::~tImage() = default;

}  // namespace vx::ui
