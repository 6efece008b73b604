/*
 * Creates a panel or a label under a parent in one call, setting its bounds, alignment, colour,
 * caption and accelerator target.
 */
#include "windows/form_parts.h"

namespace vx {

ui::tPanel* PlainPanel(ui::tControl* parent, std::string name, ui::tAlign align, int left, int top, int width,
                       int height, ui::tColor color) {
    auto* p = ui::Make<ui::tPanel>(parent, std::move(name));
    // Only the outer bevel is turned off here; callers change others, such as the inner bevel,
    // after it returns.
    p->bevelOuter = ui::tBevel::None;
    p->SetBounds(left, top, width, height);
    p->SetAlign(align);
    p->SetColor(color);
    return p;
}

ui::tLabel* MakeLabel(ui::tControl* parent, std::string name, int left, int top, int width, int height,
                      std::string_view caption, ui::tControl* focus) {
    auto* label = ui::Make<ui::tLabel>(parent, std::move(name));
    label->SetBounds(left, top, width, height);
    label->SetText(caption);
    label->focusControl = focus;
    return label;
}

}  // namespace vx
