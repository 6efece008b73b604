// How the windows fit the operator's screen: scaling on screens narrower
// than 1024 pixels and the font adjustment on screens that do not run at 96
// logical pixels per inch.
#pragma once

namespace vx::ui {
class tControl;
class tForm;
}  // namespace vx::ui

namespace vx {

// Scales the form by screen width / 1024 when the screen is narrower than
// 1024 pixels; answers whether it did.
bool ScaleToScreen(ui::tForm& form);

// "MS Sans Serif" fonts become "Arial" when the screen's logical pixels per
// inch (read once per process) differ from 96; with `shrink`, a child's
// replaced font of 10 points or more also loses 2 points, except in edits.
void AdjustFonts(ui::tControl& control, bool shrink);
// The same for a given number of logical pixels per inch.
void AdjustFontsForDpi(ui::tControl& control, bool shrink, int dpi);

}  // namespace vx
