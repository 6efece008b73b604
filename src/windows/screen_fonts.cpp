/*
 * Fits forms to the screen. One function scales a form down by screen width over 1024. The other
 * walks a control tree and replaces "MS Sans Serif" fonts whenever the logical DPI is not 96.
 */
#include "windows/screen_fonts.h"

#include "platform/cp1251.h"
#include "platform/screen.h"
#include "ui/form.h"

namespace vx {

bool ScaleToScreen(ui::tForm& form) {
    int w = Screen().Width();
    if (w >= 1024) return false;
    form.ScaleBy(w, 1024);
    return true;
}

namespace {

bool IsEdit(const ui::tControl& c) {
    return c.Kind() == ui::tControlKind::Edit || c.Kind() == ui::tControlKind::MaskEdit;
}

// Replaces the control's own "MS Sans Serif"; a font inherited from the
// parent follows the parent's replacement instead.
void Replace(ui::tControl& c, bool shrinkIt) {
    if (!SameText(c.Font().name, "MS Sans Serif")) return;
    ui::tFont f = c.Font();
    f.name = "Arial";
    // With shrinkIt a 12-point font becomes 10, while a 9-point one stays 9.
    if (shrinkIt && f.size >= 10) f.size -= 2;
    c.SetFont(f);
}

void Adjust(ui::tControl& control, bool shrink) {
    Replace(control, false);
    for (const auto& child : control.Children()) {
        // Edits keep their size. Containers are walked recursively, and the root itself is never
        // shrunk; a container's second Replace finds "Arial" and does nothing.
        Replace(*child, shrink && !IsEdit(*child));
        if (child->IsContainer()) Adjust(*child, shrink);
    }
}

}  // namespace

void AdjustFontsForDpi(ui::tControl& control, bool shrink, int dpi) {
    if (dpi == 96) return;
    Adjust(control, shrink);
}

void AdjustFonts(ui::tControl& control, bool shrink) {
    static const int dpi = Screen().LogicalDpi();
    AdjustFontsForDpi(control, shrink, dpi);
}

}  // namespace vx
