// An image control: a picture painted by the program (the account panel) or
// one of the system's icons (message dialogs).
#pragma once

#include <memory>
#include <string>

#include "ui/control.h"

namespace vx::ui {

class tRecordingCanvas;

enum class tSystemIcon { None, Warning, Error, Information, Question };

class tImage : public tControl {
public:
    tImage(tControl* parent, std::string name);
    ~tImage() override;
    bool IsWindowed() const override { return false; }

    tSystemIcon icon = tSystemIcon::None;
    bool stretch = false;
};

}  // namespace vx::ui
