// The Win32 backend: every form is a real window and every windowed control
// a native child window, made when the form first shows. The model stays the
// one source of truth: native controls never take input themselves; key and
// character messages are handed to the form's dispatcher and the model's
// changes are mirrored back onto the windows. Labels, shapes and images are
// painted by their parent, as the toolkit the forms were drawn for does.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/cp1251.h"
#include "ui/backend.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/lists.h"
#include "ui/win32/key_translation.h"

namespace vx::ui {

namespace {

constexpr wchar_t kFormClass[] = L"VexorinForm";
constexpr wchar_t kPanelClass[] = L"VexorinPanel";

std::wstring Wide(std::string_view cp) {
    std::u16string u = Cp1251ToUtf16(cp);
    return std::wstring(u.begin(), u.end());
}

char Narrow(wchar_t c) {
    std::u16string u(1, char16_t(c));
    std::string s = Utf16ToCp1251(u);
    return s.empty() ? '?' : s[0];
}

COLORREF Ref(tColor c) { return COLORREF(c); }

class tWin32Metrics : public tTextMetrics {
public:
    tTextSize Measure(const tFont& font, std::string_view text) const override;
    tTextSize MeasureWrapped(const tFont& font, std::string_view text, int maxWidth) const override;
};

class tWin32Backend : public tBackend {
public:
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

    HFONT FontOf(const tFont& f);
    HBRUSH BrushOf(tColor c);
    void CreatePeers(tControl& parent, HWND parentWnd);
    void Mirror(tControl& c);
    void Paint(tControl& container, HDC dc);

    static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ChildProc(HWND, UINT, WPARAM, LPARAM);

    // Set while a key down was consumed before its control: the character
    // the host's loop already made of it is dropped.
    bool dropNextChar = false;
    bool keyConsumed = false;
    int mirroring = 0;

private:
    tWin32Metrics metrics_;
    std::map<tFont, HFONT, bool (*)(const tFont&, const tFont&)> fonts_{[](const tFont& a, const tFont& b) {
        return std::tie(a.name, a.size, a.bold, a.italic, a.underline, a.charset) <
               std::tie(b.name, b.size, b.bold, b.italic, b.underline, b.charset);
    }};
    std::map<tColor, HBRUSH> brushes_;
    std::map<tTimer*, UINT_PTR> timers_;
    UINT_PTR nextTimerId_ = 1;
};

tWin32Backend& Win32() {
    static tWin32Backend backend;
    return backend;
}

HINSTANCE ModuleInstance() {
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Win32), &m);
    return m;
}

void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSW wc{};
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpfnWndProc = &tWin32Backend::FormProc;
    wc.lpszClassName = kFormClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = &tWin32Backend::PanelProc;
    wc.lpszClassName = kPanelClass;
    RegisterClassW(&wc);
}

tControl* ControlOf(HWND h) { return reinterpret_cast<tControl*>(GetPropW(h, L"VxControl")); }
HWND WndOf(const tControl& c) { return static_cast<HWND>(c.Peer()); }

DWORD FormStyle(const tForm& f) {
    switch (f.borderStyle) {
        case tBorderStyle::None: return WS_POPUP;
        case tBorderStyle::Single: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER;
        case tBorderStyle::Dialog: return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        case tBorderStyle::Sizeable: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    }
    return WS_POPUP;
}

DWORD FormExStyle(const tForm& f) { return f.borderStyle == tBorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0; }

// --- metrics ------------------------------------------------------------------------------

tTextSize tWin32Metrics::Measure(const tFont& font, std::string_view text) const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Win32().FontOf(font));
    std::wstring w = Wide(text);
    SIZE s{};
    GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &s);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {int(s.cx), int(tm.tmHeight)};
}

tTextSize tWin32Metrics::MeasureWrapped(const tFont& font, std::string_view text, int maxWidth) const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Win32().FontOf(font));
    std::wstring w = Wide(text);
    RECT r{0, 0, maxWidth, 0};
    DrawTextW(dc, w.c_str(), int(w.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {int(r.right - r.left), int(r.bottom - r.top)};
}

// --- resources ----------------------------------------------------------------------------

HFONT tWin32Backend::FontOf(const tFont& f) {
    auto it = fonts_.find(f);
    if (it != fonts_.end()) return it->second;
    HDC dc = GetDC(nullptr);
    int height = -MulDiv(f.size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    std::wstring name = Wide(f.name);
    HFONT h = CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, 0,
                          DWORD(f.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, name.c_str());
    fonts_[f] = h;
    return h;
}

HBRUSH tWin32Backend::BrushOf(tColor c) {
    auto it = brushes_.find(c);
    if (it != brushes_.end()) return it->second;
    HBRUSH b = CreateSolidBrush(Ref(c));
    brushes_[c] = b;
    return b;
}

tRect tWin32Backend::FrameInsets(const tForm& form) const {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, FormStyle(form), FALSE, FormExStyle(form));
    return {int(-r.left), int(-r.top), int(r.right), int(r.bottom)};
}

// --- peers ---------------------------------------------------------------------------------

void tWin32Backend::CreatePeers(tControl& parent, HWND parentWnd) {
    for (const auto& up : parent.Children()) {
        tControl& c = *up;
        if (!c.IsWindowed()) continue;
        if (!c.Peer()) {
            const wchar_t* cls = kPanelClass;
            DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
            DWORD ex = 0;
            switch (c.Kind()) {
                case tControlKind::Edit:
                case tControlKind::MaskEdit: {
                    auto& e = static_cast<tEdit&>(c);
                    cls = L"EDIT";
                    style |= ES_AUTOHSCROLL;
                    if (!e.borderless) ex |= WS_EX_CLIENTEDGE;
                    break;
                }
                case tControlKind::Memo:
                    cls = L"EDIT";
                    style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
                    ex |= WS_EX_CLIENTEDGE;
                    break;
                case tControlKind::RichEdit:
                    cls = L"EDIT";
                    style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL;
                    break;
                case tControlKind::Button:
                    cls = L"BUTTON";
                    style |= static_cast<tButton&>(c).isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
                    break;
                case tControlKind::ListBox:
                case tControlKind::CheckListBox: {
                    auto& l = static_cast<tListBox&>(c);
                    cls = L"LISTBOX";
                    style |= LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
                    if (l.tabStops) style |= LBS_USETABSTOPS;
                    if (!l.borderless) ex |= WS_EX_CLIENTEDGE;
                    break;
                }
                default: break;
            }
            HWND h = CreateWindowExW(ex, cls, L"", style, c.Left(), c.Top(), c.Width(), c.Height(), parentWnd,
                                     nullptr, ModuleInstance(), nullptr);
            if (!h) continue;
            SetPropW(h, L"VxControl", &c);
            if (cls != kPanelClass) {
                auto old = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&tWin32Backend::ChildProc)));
                SetPropW(h, L"VxProc", reinterpret_cast<HANDLE>(old));
            }
            c.SetPeer(h);
        }
        Mirror(c);
        CreatePeers(c, WndOf(c));
    }
}

void tWin32Backend::Mirror(tControl& c) {
    HWND h = WndOf(c);
    if (!h) {
        // Painted controls live on their parent's surface.
        if (c.Parent() && WndOf(*c.Parent())) InvalidateRect(WndOf(*c.Parent()), nullptr, TRUE);
        return;
    }
    ++mirroring;
    if (c.Kind() == tControlKind::Form) {
        auto& f = static_cast<tForm&>(c);
        SetWindowTextW(h, Wide(f.Text()).c_str());
        SetWindowPos(h, nullptr, f.Left(), f.Top(), f.Width(), f.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(h, nullptr, c.Left(), c.Top(), c.Width(), c.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(c.Font())), FALSE);
        switch (c.Kind()) {
            case tControlKind::Edit:
            case tControlKind::MaskEdit:
            case tControlKind::Memo: {
                auto& e = static_cast<tEdit&>(c);
                std::wstring w = Wide(e.Text());
                int len = GetWindowTextLengthW(h);
                std::wstring cur(std::size_t(len) + 1, L'\0');
                GetWindowTextW(h, cur.data(), len + 1);
                cur.resize(std::size_t(len));
                if (cur != w) SetWindowTextW(h, w.c_str());
                SendMessageW(h, EM_SETREADONLY, e.readOnly, 0);
                SendMessageW(h, EM_SETSEL, WPARAM(e.SelStart()), LPARAM(e.SelStart() + e.SelLength()));
                break;
            }
            case tControlKind::RichEdit: {
                std::string all;
                for (const auto& l : static_cast<tRichEdit&>(c).Lines()) all += l.text + "\r\n";
                SetWindowTextW(h, Wide(all).c_str());
                break;
            }
            case tControlKind::ListBox:
            case tControlKind::CheckListBox: {
                auto& l = static_cast<tListBox&>(c);
                SendMessageW(h, WM_SETREDRAW, FALSE, 0);
                SendMessageW(h, LB_RESETCONTENT, 0, 0);
                for (int i = 0; i < l.Count(); ++i) {
                    std::string text = l.Item(i);
                    if (c.Kind() == tControlKind::CheckListBox)
                        text = std::string(static_cast<tCheckListBox&>(l).Checked(i) ? "[x] " : "[ ] ") + text;
                    SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
                }
                SendMessageW(h, LB_SETITEMHEIGHT, 0, LPARAM(std::max(l.itemHeight, 1)));
                SendMessageW(h, LB_SETCURSEL, WPARAM(l.ItemIndex()), 0);
                SendMessageW(h, WM_SETREDRAW, TRUE, 0);
                break;
            }
            default: SetWindowTextW(h, Wide(StripAccelerator(c.Text()).empty() ? "" : c.Text()).c_str()); break;
        }
        ShowWindow(h, c.Visible() ? SW_SHOWNA : SW_HIDE);
        EnableWindow(h, c.Enabled());
        InvalidateRect(h, nullptr, TRUE);
    }
    --mirroring;
}

void tWin32Backend::ControlChanged(tControl& control) {
    // Peers exist only after the form first showed: by then every control
    // is fully made.
    if (!control.Peer() && !(control.Parent() && control.Parent()->Peer())) return;
    if (control.Kind() == tControlKind::Form) {
        auto& f = static_cast<tForm&>(control);
        if (HWND h = WndOf(f)) {
            ++mirroring;
            SetWindowTextW(h, Wide(f.Text()).c_str());
            SetWindowPos(h, nullptr, f.Left(), f.Top(), f.Width(), f.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            if (!f.Region().empty()) {
                HRGN rgn = CreateRectRgn(0, 0, 0, 0);
                for (const auto& r : f.Region()) {
                    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
                    CombineRgn(rgn, rgn, part, RGN_OR);
                    DeleteObject(part);
                }
                SetWindowRgn(h, rgn, TRUE);  // the window owns the region now
            }
            InvalidateRect(h, nullptr, TRUE);
            --mirroring;
        }
        return;
    }
    Mirror(control);
}

void tWin32Backend::ControlDestroyed(tControl& control) {
    HWND h = WndOf(control);
    if (!h) return;
    RemovePropW(h, L"VxControl");
    control.SetPeer(nullptr);
    DestroyWindow(h);
}

// --- painting ------------------------------------------------------------------------------

void tWin32Backend::Paint(tControl& container, HDC dc) {
    RECT all;
    GetClientRect(WndOf(container), &all);
    FillRect(dc, &all, BrushOf(container.Color()));
    if (container.Kind() == tControlKind::Panel) {
        auto& p = static_cast<tPanel&>(container);
        RECT r = all;
        if (p.bevelOuter != tBevel::None) {
            DrawEdge(dc, &r, p.bevelOuter == tBevel::Raised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
            InflateRect(&r, -p.borderWidth, -p.borderWidth);
        }
        if (p.bevelInner != tBevel::None)
            DrawEdge(dc, &r, p.bevelInner == tBevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENINNER, BF_RECT);
    }
    SetBkMode(dc, TRANSPARENT);
    for (const auto& up : container.Children()) {
        tControl& c = *up;
        if (c.IsWindowed() || !c.Visible()) continue;
        RECT r{c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
        switch (c.Kind()) {
            case tControlKind::Shape: FillRect(dc, &r, BrushOf(c.Color())); break;
            case tControlKind::Image: {
                auto& im = static_cast<tImage&>(c);
                LPCWSTR id = nullptr;
                switch (im.icon) {
                    case tSystemIcon::Warning: id = reinterpret_cast<LPCWSTR>(IDI_EXCLAMATION); break;
                    case tSystemIcon::Error: id = reinterpret_cast<LPCWSTR>(IDI_HAND); break;
                    case tSystemIcon::Information: id = reinterpret_cast<LPCWSTR>(IDI_ASTERISK); break;
                    case tSystemIcon::Question: id = reinterpret_cast<LPCWSTR>(IDI_QUESTION); break;
                    case tSystemIcon::None: break;
                }
                if (id) DrawIconEx(dc, r.left, r.top, LoadIconW(nullptr, id), 32, 32, 0, nullptr, DI_NORMAL);
                break;
            }
            case tControlKind::Label: {
                auto& l = static_cast<tLabel&>(c);
                if (!l.transparent) FillRect(dc, &r, BrushOf(l.ParentColor() ? container.Color() : l.Color()));
                HGDIOBJ old = SelectObject(dc, FontOf(l.Font()));
                SetTextColor(dc, Ref(l.Font().color));
                UINT fmt = l.wordWrap ? DT_WORDBREAK : DT_SINGLELINE;
                if (l.alignment == tAlignment::Right) fmt |= DT_RIGHT;
                if (l.alignment == tAlignment::Center) fmt |= DT_CENTER;
                if (l.centerVertically && !l.wordWrap) fmt |= DT_VCENTER;
                std::wstring w = Wide(l.Text());
                DrawTextW(dc, w.c_str(), int(w.size()), &r, fmt | DT_EXPANDTABS);
                SelectObject(dc, old);
                break;
            }
            default: break;
        }
    }
}

// --- window procedures ------------------------------------------------------------------------

LRESULT HandleKeys(tControl* c, HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    handled = false;
    tForm* f = c ? c->Form() : nullptr;
    if (!f) return 0;
    tWin32Backend& b = Win32();
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            handled = true;
            int key = ModelKey(uint32_t(wp));
            if (!key) return 0;
            tShift s = ShiftState(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, uint32_t(lp));
            b.keyConsumed = f->KeyDown(key, s);
            b.dropNextChar = b.keyConsumed;
            return 0;
        }
        case WM_CHAR: {
            handled = true;
            if (b.dropNextChar) {
                b.dropNextChar = false;
                return 0;
            }
            f->KeyChar(Narrow(wchar_t(wp)));
            return 0;
        }
        case WM_SYSCHAR:
            handled = true;
            if (b.dropNextChar) {
                b.dropNextChar = false;
                return 0;
            }
            f->SysChar(Narrow(wchar_t(wp)));
            return 0;
        case WM_GETDLGCODE: handled = true; return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
        default: return 0;
    }
    (void)h;
}

LRESULT CALLBACK tWin32Backend::FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    tControl* c = ControlOf(h);
    if (!c) return DefWindowProcW(h, msg, wp, lp);
    auto& f = static_cast<tForm&>(*c);
    bool handled = false;
    LRESULT r = HandleKeys(c, h, msg, wp, lp, handled);
    if (handled) return r;
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            Win32().Paint(f, dc);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED)
                if (tControl* btn = ControlOf(reinterpret_cast<HWND>(lp))) f.ClickControl(*btn);
            return 0;
        case WM_TIMER:
            for (const auto& t : f.Timers())
                if (Win32().timers_.count(t.get()) && Win32().timers_[t.get()] == wp) t->Fire();
            return 0;
        case WM_CLOSE: f.Close(); return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE)
                f.Deactivate();
            else
                f.Activate();
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (tControl* ch = ControlOf(reinterpret_cast<HWND>(lp))) {
                HDC dc = reinterpret_cast<HDC>(wp);
                SetTextColor(dc, Ref(ch->Font().color));
                SetBkColor(dc, Ref(ch->Color()));
                return reinterpret_cast<LRESULT>(Win32().BrushOf(ch->Color()));
            }
            break;
        default: break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK tWin32Backend::PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    tControl* c = ControlOf(h);
    if (!c) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            Win32().Paint(*c, dc);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Controls report to their parent; the form decides for all.
            if (tForm* f = c->Form(); f && f->Peer()) return FormProc(WndOf(*f), msg, wp, lp);
            break;
        case WM_LBUTTONDOWN:
            // A press on a painted control (a label) of this panel.
            for (const auto& ch : c->Children())
                if (!ch->IsWindowed() && ch->Visible() &&
                    ch->BoundsRect().Contains({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) {
                    if (tForm* f = c->Form()) {
                        f->MouseDownControl(*ch, GET_X_LPARAM(lp) - ch->Left(), GET_Y_LPARAM(lp) - ch->Top());
                        f->ClickControl(*ch);
                    }
                    return 0;
                }
            break;
        default: break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK tWin32Backend::ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto old = reinterpret_cast<WNDPROC>(GetPropW(h, L"VxProc"));
    tControl* c = ControlOf(h);
    if (c) {
        bool handled = false;
        LRESULT r = HandleKeys(c, h, msg, wp, lp, handled);
        if (handled) return r;
        tForm* f = c->Form();
        switch (msg) {
            case WM_SETFOCUS:
                if (f && f->ActiveControl() != c && !Win32().mirroring) f->FocusControl(c);
                break;
            case WM_LBUTTONDOWN:
                if (f && (c->Kind() == tControlKind::ListBox || c->Kind() == tControlKind::CheckListBox)) {
                    f->MouseDownControl(*c, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
                    return 0;
                }
                break;
            case WM_LBUTTONDBLCLK:
                if (f) f->DblClickControl(*c);
                break;
            default: break;
        }
    }
    return old ? CallWindowProcW(old, h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

// --- showing, modal loops, timers ----------------------------------------------------------------

void tWin32Backend::FormShown(tForm& form) {
    RegisterClasses();
    HWND h = WndOf(form);
    if (!h) {
        HWND owner = form.owner ? WndOf(*form.owner) : nullptr;
        h = CreateWindowExW(FormExStyle(form), kFormClass, Wide(form.Text()).c_str(), FormStyle(form), form.Left(),
                            form.Top(), form.Width(), form.Height(), owner, nullptr, ModuleInstance(), nullptr);
        if (!h) return;
        SetPropW(h, L"VxControl", &form);
        form.SetPeer(h);
        CreatePeers(form, h);
        ControlChanged(form);  // caption, place, region
        for (const auto& t : form.Timers()) TimerChanged(*t);
    } else {
        for (const auto& c : form.Children()) Mirror(*c);
    }
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
    if (tControl* a = form.ActiveControl())
        if (HWND ah = WndOf(*a)) SetFocus(ah);
}

void tWin32Backend::FormHidden(tForm& form) {
    if (HWND h = WndOf(form)) ShowWindow(h, SW_HIDE);
}

bool tWin32Backend::IsForeground(const tForm& form) const {
    return form.Peer() && GetForegroundWindow() == WndOf(form);
}

int tWin32Backend::RunModal(tForm& form) {
    HWND h = WndOf(form);
    HWND owner = h ? GetWindow(h, GW_OWNER) : nullptr;
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    MSG msg;
    while (form.ModalResult() == mr::None) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(int(msg.wParam));  // the host's loop ends after us
            form.SetModalResult(mr::Cancel);
            break;
        }
        keyConsumed = false;
        bool isKey = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        DispatchMessageW(&msg);
        // A key the dispatcher consumed makes no character.
        if (isKey && !keyConsumed) TranslateMessage(&msg);
        dropNextChar = false;
    }
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (owner) SetActiveWindow(owner);
    return form.ModalResult();
}

void tWin32Backend::FocusChanged(tForm& form, tControl* focused) {
    if (!form.Peer() || !focused) return;
    if (HWND h = WndOf(*focused); h && GetFocus() != h) {
        ++mirroring;
        SetFocus(h);
        --mirroring;
    }
}

void tWin32Backend::TimerChanged(tTimer& timer) {
    HWND h = WndOf(timer.Owner());
    if (!h) return;  // started when the form shows
    auto it = timers_.find(&timer);
    if (timer.Enabled() && timer.Interval() > 0) {
        UINT_PTR id = it != timers_.end() ? it->second : nextTimerId_++;
        timers_[&timer] = id;
        SetTimer(h, id, UINT(timer.Interval()), nullptr);
    } else if (it != timers_.end()) {
        KillTimer(h, it->second);
        timers_.erase(it);
    }
}

void tWin32Backend::TimerDestroyed(tTimer& timer) {
    auto it = timers_.find(&timer);
    if (it == timers_.end()) return;
    if (HWND h = WndOf(timer.Owner())) KillTimer(h, it->second);
    timers_.erase(it);
}

void tWin32Backend::PopupMenu(tForm& form, tPopupMenu& menu, tPoint screen) {
    HWND h = WndOf(form);
    if (!h) return;
    HMENU m = CreatePopupMenu();
    UINT id = 1;
    for (const auto& item : menu.Items()) {
        if (item->visible) {
            if (item->IsSeparator()) {
                AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
            } else {
                std::string text = item->caption;
                if (item->shortCut) text += "\t" + ShortCutText(item->shortCut);
                AppendMenuW(m, MF_STRING | (item->enabled ? 0 : MF_GRAYED), id, Wide(text).c_str());
            }
        }
        ++id;
    }
    UINT chosen = UINT(TrackPopupMenu(m, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, h, nullptr));
    DestroyMenu(m);
    if (chosen >= 1 && chosen <= menu.Items().size()) menu.Items()[chosen - 1]->Click();
}

void tWin32Backend::BeginDragWindow(tForm& form) {
    if (HWND h = WndOf(form)) {
        ReleaseCapture();
        SendMessageW(h, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
}

}  // namespace

tBackend& Backend() { return Win32(); }

}  // namespace vx::ui
