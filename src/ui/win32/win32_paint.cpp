// What the Win32 backend paints itself, as the toolkit the forms were drawn
// for paints it: the surfaces of forms, panels (outer bevel, border, inner
// bevel, caption), group boxes (etched frame and caption), pages; the
// controls drawn on them (labels, shapes, images); owner-drawn list entries
// (the model's colours and centring, the check list's check boxes); and the
// tab strip in the model's three colours.
#include "ui/win32/win32_internal.h"

#include <commctrl.h>

#include <algorithm>

namespace vx::ui::win32 {

namespace {

// An off-screen copy of a surface, so that repainting does not flicker.
class tBuffer {
public:
    // The buffer's bitmap is at least 1×1, so an empty rectangle still gets a usable memory DC.
    // Drawing into dc() is measured from r's top-left corner, because the destructor copies from
    // the bitmap's (0,0) to (r.left, r.top). The callers pass client rectangles whose origin is
    // 0,0, so their control coordinates land where they belong.
    tBuffer(HDC target, const RECT& r) : target_(target), r_(r) {
        dc_ = CreateCompatibleDC(target);
        bmp_ = CreateCompatibleBitmap(target, std::max<LONG>(r.right - r.left, 1), std::max<LONG>(r.bottom - r.top, 1));
        old_ = SelectObject(dc_, bmp_);
    }
    // The finished picture reaches the target in one copy when the buffer leaves scope. The bitmap
    // is deselected before it is deleted, since GDI does not delete an object that is still
    // selected into a DC.
    ~tBuffer() {
        BitBlt(target_, r_.left, r_.top, r_.right - r_.left, r_.bottom - r_.top, dc_, 0, 0, SRCCOPY);
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    tBuffer(const tBuffer&) = delete;
    tBuffer& operator=(const tBuffer&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC target_;
    RECT r_;
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
};

// An opaque ExtTextOutW with no text fills `r` in the background colour without creating a brush.
// The DC's background colour is left set to `c`.
void Fill(HDC dc, const RECT& r, COLORREF c) {
    SetBkColor(dc, c);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A one-pixel line is a filled rectangle with exclusive right and bottom edges: Line(dc, 0, 5, 10,
// 6, c) paints row 5, columns 0 to 9.
void Line(HDC dc, int l, int t, int r, int b, COLORREF c) {
    RECT rc{l, t, r, b};
    Fill(dc, rc, c);
}

// One or more 3-D frame lines inside `r` (the top and left edges in `top`,
// the bottom and right ones in `bottom`), `r` shrinking by each.
void Frame3D(HDC dc, RECT& r, COLORREF top, COLORREF bottom, int width) {
    // The bottom and right lines are drawn last, so they own the top-right and bottom-left corner
    // pixels. The loop stops early once `r` is empty. For example, r = {0,0,10,10} with width 2
    // ends as {2,2,8,8}.
    for (int i = 0; i < width && r.right - r.left > 0 && r.bottom - r.top > 0; ++i) {
        Line(dc, r.left, r.top, r.right - 1, r.top + 1, top);
        Line(dc, r.left, r.top, r.left + 1, r.bottom - 1, top);
        Line(dc, r.right - 1, r.top, r.right, r.bottom, bottom);
        Line(dc, r.left, r.bottom - 1, r.right, r.bottom, bottom);
        InflateRect(&r, -1, -1);
    }
}

// System colours are read on every call, so they follow a change of the desktop colours.
COLORREF Highlight() { return GetSysColor(COLOR_BTNHIGHLIGHT); }
COLORREF Shadow() { return GetSysColor(COLOR_BTNSHADOW); }

// Only Lowered puts the shadow on the top and left edges. Any other bevel gets the highlight
// there.
void BevelColors(tBevel bevel, COLORREF& top, COLORREF& bottom) {
    top = bevel == tBevel::Lowered ? Shadow() : Highlight();
    bottom = bevel == tBevel::Lowered ? Highlight() : Shadow();
}

UINT AlignmentFlags(tAlignment a) {
    switch (a) {
        case tAlignment::Left: return DT_LEFT;
        case tAlignment::Right: return DT_RIGHT;
        case tAlignment::Center: return DT_CENTER;
    }
    return DT_LEFT;
}

// Layers go from the outside in: black single border, outer bevel, borderWidth rings in the
// panel's colour, inner bevel, then the fill. Each layer shrinks `r`. For a single border, raised
// outer bevel, borderWidth 2 and lowered inner bevel, the fill starts 1+1+2+1 = 5 pixels in on
// each side.
void PaintPanel(tWin32Backend& b, tPanel& p, HDC dc, RECT r) {
    if (p.singleBorder) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    COLORREF top, bottom;
    if (p.bevelOuter != tBevel::None) {
        BevelColors(p.bevelOuter, top, bottom);
        Frame3D(dc, r, top, bottom, 1);
    }
    Frame3D(dc, r, Ref(p.Color()), Ref(p.Color()), p.borderWidth);
    if (p.bevelInner != tBevel::None) {
        BevelColors(p.bevelInner, top, bottom);
        Frame3D(dc, r, top, bottom, 1);
    }
    Fill(dc, r, Ref(p.Color()));
    // The caption is drawn in what is left inside the frames, as one vertically centred line. The
    // previous font is put back afterwards.
    if (!p.Text().empty()) {
        HGDIOBJ old = SelectObject(dc, b.FontOf(p.Font()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Ref(p.Font().color));
        std::wstring w = WideFor(p.Font(), p.Text());
        DrawTextW(dc, w.c_str(), int(w.size()), &r, DT_SINGLELINE | DT_VCENTER | AlignmentFlags(p.alignment));
        SelectObject(dc, old);
    }
}

// The caption line's height comes from the group box's font, selected before GetTextMetricsW.
void PaintGroupBox(tWin32Backend& b, tGroupBox& g, HDC dc, const RECT& client) {
    Fill(dc, client, Ref(g.Color()));
    HGDIOBJ old = SelectObject(dc, b.FontOf(g.Font()));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int h = int(tm.tmHeight);
    // The etched frame through the middle of the caption line.
    RECT r{client.left + 1, client.top + h / 2, client.right, client.bottom};
    // For the etched look, a highlight frame is drawn first. A shadow frame one pixel up and to
    // the left then covers it, leaving the highlight visible inside it and along its bottom and
    // right.
    FrameRect(dc, &r, b.BrushOf(tColor(Highlight())));
    OffsetRect(&r, -1, -1);
    FrameRect(dc, &r, b.BrushOf(tColor(Shadow())));
    if (!g.Text().empty()) {
        std::wstring w = WideFor(g.Font(), g.Text());
        // The caption starts 8 pixels in with zero width. DT_CALCRECT widens `t` to the text, so
        // the opaque background that follows blanks the frame only behind the caption.
        RECT t{client.left + 8, client.top, client.left + 8, client.top + h};
        DrawTextW(dc, w.c_str(), int(w.size()), &t, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, Ref(g.Color()));
        // A caption of a disabled group box is drawn in the shadow colour.
        SetTextColor(dc, Ref(g.EnabledInTree() ? g.Font().color : Shadow()));
        DrawTextW(dc, w.c_str(), int(w.size()), &t, DT_LEFT | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

void PaintLabel(tWin32Backend& b, tLabel& l, HDC dc) {
    // Label bounds are in the container's client coordinates, which are the buffer's.
    RECT r{l.Left(), l.Top(), l.Left() + l.Width(), l.Top() + l.Height()};
    if (!l.transparent) Fill(dc, r, Ref(l.Color()));
    HGDIOBJ old = SelectObject(dc, b.FontOf(l.Font()));
    SetBkMode(dc, TRANSPARENT);
    // The accelerator's "&" underlines its character (no DT_NOPREFIX).
    UINT fmt = DT_EXPANDTABS | AlignmentFlags(l.alignment) | (l.wordWrap ? DT_WORDBREAK : 0);
    std::wstring w = WideFor(l.Font(), l.Text());
    // The text height is measured with the same format, so word wrapping within the label's width
    // counts. The text block is then centred. For Height 20 and text 16 high, r.top moves down 2
    // and r.bottom becomes r.top + 16; a taller text moves r.top up.
    if (l.centerVertically) {
        RECT calc = r;
        DrawTextW(dc, w.c_str(), int(w.size()), &calc, fmt | DT_CALCRECT);
        int textHeight = calc.bottom - calc.top;
        r.top += (l.Height() - textHeight) / 2;
        r.bottom = r.top + textHeight;
    }
    if (l.EnabledInTree()) {
        SetTextColor(dc, Ref(l.Font().color));
        DrawTextW(dc, w.c_str(), int(w.size()), &r, fmt);
    } else {
        // Disabled: engraved, as the toolkit draws disabled labels.
        OffsetRect(&r, 1, 1);
        // The highlight copy drawn one pixel down and right stays visible under the shadow copy
        // drawn at the label's place.
        SetTextColor(dc, Highlight());
        DrawTextW(dc, w.c_str(), int(w.size()), &r, fmt);
        OffsetRect(&r, -1, -1);
        SetTextColor(dc, Shadow());
        DrawTextW(dc, w.c_str(), int(w.size()), &r, fmt);
    }
    SelectObject(dc, old);
}

void PaintImage(tWin32Backend& b, tImage& im, HDC dc) {
    RECT r{im.Left(), im.Top(), im.Left() + im.Width(), im.Top() + im.Height()};
    // A system icon wins over any picture. It is drawn at 32×32 at the control's top-left,
    // whatever the control's size.
    LPCWSTR id = nullptr;
    switch (im.icon) {
        case tSystemIcon::Warning: id = reinterpret_cast<LPCWSTR>(IDI_EXCLAMATION); break;
        case tSystemIcon::Error: id = reinterpret_cast<LPCWSTR>(IDI_HAND); break;
        case tSystemIcon::Information: id = reinterpret_cast<LPCWSTR>(IDI_ASTERISK); break;
        case tSystemIcon::Question: id = reinterpret_cast<LPCWSTR>(IDI_QUESTION); break;
        case tSystemIcon::None: break;
    }
    if (id) {
        DrawIconEx(dc, r.left, r.top, LoadIconW(nullptr, id), 32, 32, 0, nullptr, DI_NORMAL);
        return;
    }
    // Without an icon, the image's canvas is blitted if the backend has one. Otherwise nothing is
    // drawn.
    if (tGdiImageCanvas* canvas = b.CanvasOf(&im)) canvas->Blit(dc, r, im.stretch);
}

}  // namespace

void tWin32Backend::PaintContainer(tControl& container, HDC target, const RECT& client) {
    // All painting goes into the buffer and reaches `target` when `buffer` is destroyed at the end
    // of this function.
    tBuffer buffer(target, client);
    HDC dc = buffer.dc();
    switch (container.Kind()) {
        case tControlKind::Panel: PaintPanel(*this, static_cast<tPanel&>(container), dc, client); break;
        case tControlKind::GroupBox: PaintGroupBox(*this, static_cast<tGroupBox&>(container), dc, client); break;
        default: Fill(dc, client, Ref(container.Color())); break;
    }
    // The painted controls, later ones over earlier ones.
    for (const auto& up : container.Children()) {
        tControl& c = *up;
        // Windowed children paint their own windows, and hidden ones are skipped. Only shapes,
        // images and labels are drawn here.
        if (c.IsWindowed() || !c.Visible()) continue;
        switch (c.Kind()) {
            case tControlKind::Shape: {
                RECT r{c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
                Fill(dc, r, Ref(c.Color()));
                break;
            }
            case tControlKind::Image: PaintImage(*this, static_cast<tImage&>(c), dc); break;
            case tControlKind::Label: PaintLabel(*this, static_cast<tLabel&>(c), dc); break;
            default: break;
        }
    }
}

void tWin32Backend::PaintListItem(tListBox& l, const DRAWITEMSTRUCT& dis) {
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    int i = int(dis.itemID);
    // An itemID outside the list, such as the one sent for an empty list, gets just the list's
    // colour.
    if (i < 0 || i >= l.Count()) {
        Fill(dc, r, Ref(l.Color()));
        return;
    }
    // Selection comes from the model's ItemIndex, not from the itemState in `dis`.
    bool selected = i == l.ItemIndex();
    bool focused = selected && GetFocus() == dis.hwndItem;
    tListBox::tItemLook look;
    // An OnItemLook handler chooses the colours and centring. Without one, the selected entry
    // takes the system highlight colours.
    if (l.OnItemLook) {
        look = l.OnItemLook(l, i, focused);
    } else {
        look.back = selected ? clHighlight : l.Color();
        look.text = selected ? clHighlightText : l.Font().color;
    }
    if (l.Kind() == tControlKind::CheckListBox) {
        // The check box stands on the list's colour left of the entry.
        constexpr int kBox = 13;
        // The check column is 17 pixels wide (13 for the box plus margins). The box is centred
        // vertically: in a 17-pixel row, top = r.top + 2.
        RECT area{r.left, r.top, r.left + kBox + 4, r.bottom};
        Fill(dc, area, Ref(l.Color()));
        int top = r.top + (r.bottom - r.top - kBox) / 2;
        RECT box{r.left + 2, top, r.left + 2 + kBox, top + kBox};
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (static_cast<tCheckListBox&>(l).Checked(i)) state |= DFCS_CHECKED;
        if (!l.EnabledInTree()) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        r.left = area.right;
    }
    Fill(dc, r, Ref(look.back));
    HGDIOBJ old = SelectObject(dc, FontOf(l.Font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Ref(look.text));
    std::wstring w = WideFor(l.Font(), l.Item(i));
    RECT t = r;
    t.left += 2;
    // DT_NOPREFIX shows "&" in entries literally, unlike labels.
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS | (look.centered ? DT_CENTER : DT_LEFT);
    DrawTextW(dc, w.c_str(), int(w.size()), &t, fmt);
    SelectObject(dc, old);
    // The focus rectangle is drawn only with the default look.
    if (focused && !l.OnItemLook) DrawFocusRect(dc, &r);
}

void tWin32Backend::PaintTabStrip(tTabStrip& strip, HWND h, HDC target) {
    RECT client;
    // Tab positions come from the tab control itself through TCM_GETITEMRECT; only the colours and
    // edges are painted here.
    GetClientRect(h, &client);
    tBuffer buffer(target, client);
    HDC dc = buffer.dc();
    // The strip's background, under the edge of the page above it.
    Fill(dc, client, Ref(strip.backgroundColor));
    COLORREF black = RGB(0, 0, 0);
    Line(dc, client.left, client.top, client.right, client.top + 1, black);
    HGDIOBJ old = SelectObject(dc, FontOf(strip.Font()));
    SetBkMode(dc, TRANSPARENT);
    // Tabs end 3 pixels above the strip's bottom edge.
    int bottom = client.bottom - 3;
    auto paintTab = [&](int i) {
        RECT item{};
        if (!SendMessageW(h, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item))) return;
        bool selected = i == strip.TabIndex();
        // Tabs hang from the page; the selected one is part of it.
        RECT r{item.left, client.top + (selected ? 0 : 1), item.right, bottom + (selected ? 2 : 0)};
        if (selected) InflateRect(&r, 2, 0);
        Fill(dc, r, Ref(selected ? strip.selectedColor : strip.otherColor));
        Line(dc, r.left, r.top, r.left + 1, r.bottom, black);
        Line(dc, r.right - 1, r.top, r.right, r.bottom, black);
        Line(dc, r.left, r.bottom - 1, r.right, r.bottom, black);
        if (selected) {
            Line(dc, r.left + 1, r.top, r.left + 2, r.bottom - 1, Highlight());
            Line(dc, r.right - 2, r.top, r.right - 1, r.bottom - 1, Shadow());
            Line(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, Shadow());
        }
        SetTextColor(dc, Ref(strip.EnabledInTree() ? strip.Font().color : Shadow()));
        std::wstring w = WideFor(strip.Font(), strip.tabs[std::size_t(i)]);
        DrawTextW(dc, w.c_str(), int(w.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    };
    int n = int(strip.tabs.size());
    // Unselected tabs are painted first, so the widened selected tab is painted over its
    // neighbours.
    for (int i = 0; i < n; ++i)
        if (i != strip.TabIndex()) paintTab(i);
    // A TabIndex outside 0..n-1, such as -1, paints no selected tab.
    if (strip.TabIndex() >= 0 && strip.TabIndex() < n) paintTab(strip.TabIndex());
    SelectObject(dc, old);
}

}  // namespace vx::ui::win32
