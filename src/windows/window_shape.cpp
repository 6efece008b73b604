/*
 * Sets the form's region to two rectangles, one offset by the shadow widths, computed from the
 * frame insets with the caption height taken as top inset minus bottom inset.
 */
#include "windows/window_shape.h"

#include "ui/form.h"

namespace vx {

void SetShadowRegion(ui::tForm& form, int rw, int bh) {
    ui::tRect f = form.FrameInsets();
    int fx = f.left;      // frame width
    int fy = f.bottom;    // frame height
    int c = f.top - fy;   // caption height
    int w = form.Width();
    int h = form.Height();
    form.SetRegion({
        {fx + rw, c + fy + bh, w - fx, h - fy},
        {fx, c + fy, w - rw - fx + 1, h - bh - fy + 1},
    });
}

}  // namespace vx
