// The plug-in's window until the real windows exist: it keeps the shown
// blank, visibility and update depth, and answers a handle, so the blank's
// window steps behave as they will with the real window.
#pragma once

#include "blank/blank_window.h"

namespace vx {

class TfmStandInWindow : public tBlankWindow {
public:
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

    void Show() override { visible_ = true; }
    void Hide() override;
    bool IsVisible() const override { return visible_; }
    uint32_t WindowHandle() const override { return kHandle; }
    int32_t UpdateDepth() const override { return updateDepth_; }

    const std::string& PanelText() const { return panelText_; }

private:
    static constexpr uint32_t kHandle = 0x00010001;
    tRMTBlank* blank_ = nullptr;
    bool visible_ = false;
    int32_t updateDepth_ = 0;
    std::string panelText_;
};

}  // namespace vx
