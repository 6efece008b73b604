// An image control: a picture painted by the program (the account panel) or
// one of the system's icons (message dialogs).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/control.h"

namespace vx::ui {

enum class tSystemIcon { None, Warning, Error, Information, Question };

// The picture of an image, made by the backend: on Windows a bitmap with a
// device context, elsewhere a canvas that records what is painted.
class tImageCanvas {
public:
    virtual ~tImageCanvas() = default;
    // What a renderer paints through: the HDC on Windows, the
    // vx_htmdraw_canvas (vexorin/htmdraw_canvas.h) elsewhere.
    virtual void* DeviceContext() = 0;
    virtual void SetSize(int width, int height) = 0;
    virtual void Clear(tColor background) = 0;
    virtual void PaintText(int x, int y, const tFont& font, std::string_view text) = 0;
    // The picture as text, one line per painted item, where the canvas
    // records what it gets (empty otherwise).
    virtual std::string Picture() const { return {}; }
};

class tImage : public tControl {
public:
    tImage(tControl* parent, std::string name);
    ~tImage() override;
    bool IsWindowed() const override { return false; }

    // The picture, made on first use.
    tImageCanvas& Canvas();
    // Shows what was painted on the picture.
    void Repaint() { Changed(); }

    tSystemIcon icon = tSystemIcon::None;
    bool stretch = false;

private:
    std::unique_ptr<tImageCanvas> canvas_;
};

// A picture that records what is painted on it (the headless backend's).
std::unique_ptr<tImageCanvas> MakeRecordingImageCanvas();

}  // namespace vx::ui
