// Inside the Win32 backend: the backend object, the state each native peer
// was last given (so that mirroring a change touches only what changed), and
// the painting of what the toolkit draws itself (panels, labels, group
// boxes, shapes, images, owner-drawn list entries and tabs).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/backend.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/lists.h"

namespace vx::ui::win32 {

// Texts for the W functions: CP1251 becomes UTF-16, except in symbol fonts
// (Wingdings), whose glyphs are addressed by their byte in the private range
// U+F000..U+F0FF.
bool IsSymbolFont(const tFont& font);
std::wstring Wide(std::string_view cp1251);
std::wstring WideFor(const tFont& font, std::string_view text);

COLORREF Ref(tColor c);
HWND WndOf(const tControl& c);
tControl* ControlOf(HWND h);

// What a peer was last told; -2 and empty values mean "not yet".
struct tPeerState {
    tRect bounds{-1, -1, -1, -1};
    int visible = -1;
    int enabled = -1;
    HFONT font = nullptr;
    tColor color = 0xFFFFFFFF;
    tColor fontColor = 0xFFFFFFFF;
    std::wstring text;
    bool textSet = false;
    // edits
    int readOnly = -1;
    int maxLength = -1;
    int selStart = -2, selEnd = -2;
    int borderless = -1;
    // lists
    std::vector<std::string> items;
    bool itemsSet = false;
    int itemIndex = -2;
    int topIndex = -2;
    int itemHeight = -1;
    // tabs
    std::vector<std::string> tabs;
    bool tabsSet = false;
    int tabIndex = -2;
    // rich text
    std::vector<tStyledLine> lines;
    bool linesSet = false;
    // buttons
    int isDefault = -1;
    // forms
    std::vector<tRect> region;
    bool regionSet = false;
};

class tGdiImageCanvas;

class tWin32Metrics : public tTextMetrics {
public:
    tTextSize Measure(const tFont& font, std::string_view text) const override;
    tTextSize MeasureWrapped(const tFont& font, std::string_view text, int maxWidth) const override;
};

class tWin32Backend : public tBackend {
public:
    tWin32Backend() = default;
    // The fonts and brushes go with the library.
    ~tWin32Backend() override;
    tWin32Backend(const tWin32Backend&) = delete;
    tWin32Backend& operator=(const tWin32Backend&) = delete;

    const tTextMetrics& Metrics() const override { return metrics_; }
    tRect FrameInsets(const tForm& form) const override;
    int RunModal(tForm& form) override;
    void FormShown(tForm& form) override;
    void FormHidden(tForm& form) override;
    bool IsForeground(const tForm& form) const override;
    void ControlChanged(tControl& control) override;
    void ControlDestroyed(tControl& control) override;
    void FocusChanged(tForm& form, tControl* focused) override;
    void TimerChanged(tTimer& timer) override;
    void TimerDestroyed(tTimer& timer) override;
    void PopupMenu(tForm& form, tPopupMenu& menu, tPoint screen) override;
    void BeginDragWindow(tForm& form) override;
    uint32_t WindowHandle(tForm& form) override;
    std::unique_ptr<tImageCanvas> MakeImageCanvas(tImage& image) override;

    HFONT FontOf(const tFont& f);
    HBRUSH BrushOf(tColor c);

    // The form's window, made (hidden) with its controls' peers when missing.
    HWND EnsureFormWindow(tForm& form);
    // Peers of the windowed controls under `parent` that have none yet.
    void CreatePeers(tControl& parent);
    void CreatePeer(tControl& c);
    void Mirror(tControl& c);
    // Puts the keyboard focus where the model has it (when the form is active).
    void SyncFocus(tForm& form);
    // The native selection of an edit, reported to the model.
    void SelectionToModel(tEdit& edit);

    // Painting (win32_paint.cpp).
    void PaintContainer(tControl& container, HDC dc, const RECT& client);
    void PaintListItem(tListBox& list, const DRAWITEMSTRUCT& dis);
    void PaintTabStrip(tTabStrip& strip, HWND h, HDC dc);

    // Pictures of images, while they exist.
    void RegisterCanvas(const tImage* image, tGdiImageCanvas* canvas);
    void ForgetCanvas(const tImage* image);
    tGdiImageCanvas* CanvasOf(const tImage* image) const;

    // Set while the backend itself changes native windows: their
    // notifications are not the operator's input.
    int mirroring = 0;
    std::unordered_map<const tControl*, tPeerState> peers;
    std::map<tTimer*, UINT_PTR> timers;
    // A painted control the left button went down on, for the click on release.
    tControl* pressed = nullptr;

    static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ChildProc(HWND, UINT, WPARAM, LPARAM);

private:
    tWin32Metrics metrics_;
    std::map<tFont, HFONT, bool (*)(const tFont&, const tFont&)> fonts_{[](const tFont& a, const tFont& b) {
        return std::tie(a.name, a.size, a.bold, a.italic, a.underline, a.charset) <
               std::tie(b.name, b.size, b.bold, b.italic, b.underline, b.charset);
    }};
    std::map<tColor, HBRUSH> brushes_;
    std::unordered_map<const tImage*, tGdiImageCanvas*> canvases_;
    UINT_PTR nextTimerId_ = 1;
};

tWin32Backend& Win32();
HINSTANCE ModuleInstance();

// The host's query message (vexorin/operator_api.h) and a form's answer
// (win32_operator.cpp).
UINT OperatorQueryMessage();
LRESULT AnswerOperatorQuery(tForm& form, WPARAM kind, LPARAM lp);

// The picture of an image: a bitmap in a memory device context that
// renderers paint on (DrawHTMLEx takes the HDC) and the parent's WM_PAINT
// copies to the screen.
class tGdiImageCanvas : public tImageCanvas {
public:
    explicit tGdiImageCanvas(tImage& image);
    ~tGdiImageCanvas() override;
    void* DeviceContext() override;
    void SetSize(int width, int height) override;
    void Clear(tColor background) override;
    void PaintText(int x, int y, const tFont& font, std::string_view text) override;

    // Copies the picture into `dc` at the image's place.
    void Blit(HDC dc, const RECT& where, bool stretch);

private:
    void Ensure();
    tImage& image_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace vx::ui::win32
