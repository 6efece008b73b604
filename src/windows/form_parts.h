// Small makers of the parts the windows' layouts are built from, at design
// pixels as the layout tables give them.
#pragma once

#include <string>
#include <string_view>

#include "ui/control.h"

namespace vx {

// A panel without bevels, aligned as given, in `color`.
ui::tPanel* PlainPanel(ui::tControl* parent, std::string name, ui::tAlign align, int left, int top, int width,
                       int height, ui::tColor color = ui::clBtnFace);

// A label with its caption; `focus` is the control its accelerator focuses.
ui::tLabel* MakeLabel(ui::tControl* parent, std::string name, int left, int top, int width, int height,
                      std::string_view caption, ui::tControl* focus = nullptr);

}  // namespace vx
