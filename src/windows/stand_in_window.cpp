#include "windows/stand_in_window.h"

namespace vx {

void TfmStandInWindow::SetBlank(tRMTBlank* blank) {
    blank_ = blank;
    if (blank_ != nullptr) visible_ = true;
}

void TfmStandInWindow::ShowBlankText(const std::optional<std::string>&) {
    blank_ = nullptr;
    visible_ = true;
}

void TfmStandInWindow::Hide() {
    // Hiding the window gives the blank back.
    blank_ = nullptr;
    visible_ = false;
}

}  // namespace vx
