// The built htmDraw library, loaded and called as the plug-in does.
#include <gtest/gtest.h>

#include "platform/dynlib.h"
#include "ui/recording_canvas.h"
#include "vexorin/htmdraw_canvas.h"

namespace vx {
namespace {

// SetUp loads the library file named by VX_HTMDRAW_FILE and resolves DrawHTMLEx. The ASSERTs end
// the test early if either step fails.
class DrawHtmlExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Load(VX_HTMDRAW_FILE)) << library.Error();
        draw = library.Function<vx_DrawHTMLEx>("DrawHTMLEx");
        ASSERT_NE(draw, nullptr);
    }

    DynamicLibrary library;
    vx_DrawHTMLEx draw = nullptr;
    ui::tRecordingCanvas canvas;
};

// The recording canvas struct goes in the device-context argument. A return of 1 means it was
// painted on.
TEST_F(DrawHtmlExportTest, PaintsOnTheCanvasGivenAsTheDeviceContext) {
    EXPECT_EQ(draw("<body bgcolor=#FFFFC0 style='margin:0'><b>Hi</b></body>", nullptr, canvas.Canvas(), 0, 0, 50, 20), 1);
    EXPECT_EQ(canvas.Picture(),
              "clip 0 0 50 20\n"
              "fill 0 0 50 20 #FFFFC0\n"
              "text 0 0 18x16 \"Times New Roman\" 12pt bold #000000 \"Hi\"\n");
}

TEST_F(DrawHtmlExportTest, TheOptionalCanvasFunctionsMayBeMissing) {
    // The copy keeps the recording callbacks, so drawing through it still lands in canvas.
    vx_htmdraw_canvas plain = *canvas.Canvas();
    plain.set_clip = nullptr;
    plain.has_font = nullptr;
    canvas.SetAvailableFonts({});  // would refuse every font if asked
    // Without has_font the face is used as named, even though the canvas lists no fonts. Without
    // set_clip no clip is recorded.
    EXPECT_EQ(draw("<font face=Verdana>x</font>", nullptr, &plain, 0, 0, 50, 20), 1);
    EXPECT_FALSE(canvas.Clip().has_value());
    ASSERT_EQ(canvas.Texts().size(), 1u);
    EXPECT_EQ(canvas.Texts().front().font.name, "Verdana");
}

TEST_F(DrawHtmlExportTest, UnusableArgumentsPaintNothing) {
    vx_htmdraw_canvas old = *canvas.Canvas();
    old.version = 0;
    vx_htmdraw_canvas noText = *canvas.Canvas();
    noText.draw_text = nullptr;
    // Null HTML, a null canvas, a canvas of version 0 and one lacking draw_text each return 0 and
    // record nothing.
    const struct {
        const char* html;
        void* dc;
    } cases[] = {
        {nullptr, canvas.Canvas()},
        {"x", nullptr},
        {"x", &old},
        {"x", &noText},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(draw(c.html, nullptr, c.dc, 0, 0, 50, 20), 0);
        EXPECT_TRUE(canvas.Empty());
    }
    // A zero-width rectangle still counts as success (1) but paints nothing, not even the
    // background.
    EXPECT_EQ(draw("x", nullptr, canvas.Canvas(), 0, 0, 0, 20), 1);  // an empty rectangle
    EXPECT_TRUE(canvas.Empty());
}

}  // namespace
}  // namespace vx
