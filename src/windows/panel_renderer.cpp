#include "windows/panel_renderer.h"

#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/process.h"

namespace vx {

namespace {

struct tRenderer {
    DynamicLibrary library;
    vx_DrawHTMLEx draw = nullptr;

    tRenderer() {
        // The renderer's file beside the plug-in's own.
        std::string path = ExtractFilePath(PluginModulePath()) + LibraryFileName("htmDraw");
        if (library.Load(path)) draw = library.Function<vx_DrawHTMLEx>("DrawHTMLEx");
    }
};

tRenderer& Renderer() {
    static tRenderer renderer;
    return renderer;
}

// Loaded with the library, not on first use.
const bool kLoaded = (Renderer(), true);

}  // namespace

vx_DrawHTMLEx PanelRenderer() {
    (void)kLoaded;
    return Renderer().draw;
}

ScopedPanelRenderer::ScopedPanelRenderer(vx_DrawHTMLEx renderer) : previous_(Renderer().draw) {
    Renderer().draw = renderer;
}

ScopedPanelRenderer::~ScopedPanelRenderer() { Renderer().draw = previous_; }

}  // namespace vx
