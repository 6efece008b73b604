// The account panel's renderer: the htmDraw library beside the plug-in,
// loaded once when the plug-in loads and freed when it unloads. Without it
// the panel shows a fixed error text instead.
#pragma once

#include "vexorin/htmdraw_canvas.h"

namespace vx {

// DrawHTMLEx of the loaded renderer; null when there is none.
vx_DrawHTMLEx PanelRenderer();

// Test seam: another renderer (null: none) for the life of the object.
class ScopedPanelRenderer {
public:
    explicit ScopedPanelRenderer(vx_DrawHTMLEx renderer);
    ~ScopedPanelRenderer();
    ScopedPanelRenderer(const ScopedPanelRenderer&) = delete;
    ScopedPanelRenderer& operator=(const ScopedPanelRenderer&) = delete;

private:
    vx_DrawHTMLEx previous_;
};

}  // namespace vx
