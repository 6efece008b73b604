// The window as a blank sees it. Blanks talk to the plug-in's window only
// through this interface; the windows implement it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

class tRMTBlank;

class tBlankWindow {
public:
    virtual ~tBlankWindow() = default;

    // Takes the blank to show (null: show none), giving the previous one back.
    virtual void SetBlank(tRMTBlank* blank) = 0;
    virtual tRMTBlank* ShownBlank() const = 0;
    // Focuses the first field to fill for the way the host opened the blank.
    virtual bool FocusField(int32_t mode) = 0;
    // Full refresh from the blank.
    virtual void RefreshAll() = 0;
    // Writes what the operator typed into the blank.
    virtual bool CommitFields() = 0;
    virtual void UpdateSourceGlyph() = 0;
    virtual bool UpdateEnabledState() = 0;
    // Read-only view of a stored blank, or the empty window without text.
    virtual void ShowBlankText(const std::optional<std::string>& text) = 0;
    // Screen position of the window's working area.
    virtual void GetScreenOrigin(int32_t& x, int32_t& y) = 0;
    // Talk, cost and maximal-duration lines of an order.
    virtual void ShowPayment() = 0;
    // Paints the account-information panel text.
    virtual void DrawPanel(std::string_view text) = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    // The native window handle as the host sees it (32 bits), 0 when none.
    virtual uint32_t WindowHandle() const = 0;
    // Depth of programmatic refreshes in progress (never below 0).
    virtual int32_t UpdateDepth() const = 0;
};

}  // namespace vx
