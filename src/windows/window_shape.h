// The caption-less shape of the plug-in's windows: the window region keeps
// the client area and a black shadow (the two shadow panels at the right and
// bottom edges) shown offset to the right and bottom.
#pragma once

namespace vx::ui {
class tForm;
}

namespace vx {

// `shadowRight` and `shadowBottom`: widths of the right and bottom shadow panels.
void SetShadowRegion(ui::tForm& form, int shadowRight, int shadowBottom);

}  // namespace vx
