/*
 * Creates the image control's canvas on first use through the backend. It also supplies the
 * recording canvas, which forwards painting to a tRecordingCanvas and ignores the size and
 * background colour.
 */
#include "ui/image.h"

#include "ui/backend.h"
#include "ui/recording_canvas.h"

namespace vx::ui {

tImage::tImage(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::Image) {}

tImage::~tImage() = default;

tImageCanvas& tImage::Canvas() {
    // Made once; later calls return the same canvas.
    if (!canvas_) canvas_ = Backend().MakeImageCanvas(*this);
    return *canvas_;
}

namespace {

class tRecordingImageCanvas : public tImageCanvas {
public:
    void* DeviceContext() override { return canvas_.Canvas(); }
    // Resizing changes nothing in the recording.
    void SetSize(int, int) override {}
    void Clear(tColor background) override {
        // Clearing drops what was recorded; the colour is not used.
        canvas_.Clear();
        (void)background;
    }
    void PaintText(int x, int y, const tFont& font, std::string_view text) override {
        canvas_.PaintText(x, y, font, text);
    }
    std::string Picture() const override { return canvas_.Picture(); }

private:
    tRecordingCanvas canvas_;
};

}  // namespace

std::unique_ptr<tImageCanvas> MakeRecordingImageCanvas() { return std::make_unique<tRecordingImageCanvas>(); }

}  // namespace vx::ui
