// A window for the blank tests: it follows the base window's rules for
// taking and giving back a blank, for the read-only view of a stored blank,
// for the show and hide notices to the host and for its update depth, and
// has no controls, so a blank's own behaviour can be watched alone.
#pragma once

#include <memory>

#include "blank/blank_window.h"

namespace vx {

class TestWindow : public tBlankWindow {
public:
    TestWindow();
    ~TestWindow() override;

    void SetBlank(tRMTBlank* blank) override;
    tRMTBlank* ShownBlank() const override { return blank_; }
    bool FocusField(int32_t) override { return true; }
    void RefreshAll() override {}
    bool CommitFields() override { return true; }
    void UpdateSourceGlyph() override {}
    bool UpdateEnabledState() override { return true; }
    void ShowBlankText(const std::optional<std::string>& text) override;
    void GetScreenOrigin(int32_t& x, int32_t& y) override {
        x = 3;
        y = 3;
    }
    void ShowPayment() override {}
    void DrawPanel(std::string_view text) override { panelText_ = text; }

    void Show() override;
    void Hide() override;
    bool IsVisible() const override { return visible_; }
    uint32_t WindowHandle() const override { return kHandle; }
    int32_t UpdateDepth() const override { return updateDepth_; }

    const std::string& PanelText() const { return panelText_; }

private:
    static constexpr uint32_t kHandle = 0x00010001;
    tRMTBlank* blank_ = nullptr;
    std::unique_ptr<tRMTBlank> viewBlank_;  // the read-only view of stored text
    bool visible_ = false;
    int32_t updateDepth_ = 0;
    std::string panelText_;
};

}  // namespace vx
