/*
 * Defines a window without controls that tracks the one blank it shows and its own visibility, and
 * tells the host when it is shown or hidden.
 */
#include "support/test_window.h"

#include "blank/rmt_blank.h"
#include "frame/host_requests.h"
#include "frame/plugin_info.h"

namespace vx {

TestWindow::TestWindow() = default;

TestWindow::~TestWindow() {
    visible_ = false;
    // The blank is unlinked only if it still points at this window.
    if (blank_ != nullptr && blank_->Window == this) blank_->SetWindow(nullptr);
    blank_ = nullptr;
}

void TestWindow::SetBlank(tRMTBlank* blank) {
    if (blank_ != nullptr && blank_->Window == this) {
        // The previous blank's fields are committed before it is unlinked.
        CommitFields();
        blank_->SetWindow(nullptr);
    }
    blank_ = blank;
    if (blank_ == nullptr) {
        Hide();
        return;
    }
    // The depth is raised around linking and refresh, so UpdateDepth is nonzero during them.
    ++updateDepth_;
    blank_->SetWindow(this);
    RefreshAll();
    --updateDepth_;
    ++blank_->ShowCount;
    Show();
}

void TestWindow::ShowBlankText(const std::optional<std::string>& text) {
    if (!text) {
        Show();
        return;
    }
    // The shown blank is replaced by a fresh read-only blank that the window owns. A null text
    // only shows the window.
    SetBlank(nullptr);
    const tBlankClass* kind = PluginInfo().BlankClass;
    if (kind == nullptr) return;
    viewBlank_ = kind->Create(0, 0, -1, -1);
    viewBlank_->LoadFromText(*text);
    viewBlank_->ViewOnly = 1;
    SetBlank(viewBlank_.get());
}

void TestWindow::Show() {
    if (visible_) return;
    visible_ = true;
    req::WindowShown();
}

void TestWindow::Hide() {
    // Hiding is the same as giving the blank back.
    bool wasVisible = visible_;
    visible_ = false;
    // SetBlank(nullptr) calls Hide again, but then blank_ is null and wasVisible is false, so the
    // host hears WindowHidden only once.
    if (blank_ != nullptr) SetBlank(nullptr);
    if (wasVisible) req::WindowHidden();
}

}  // namespace vx
