// The Win32 backend: every form is a real window and every windowed control
// a native child window (Unicode classes, W functions; CP1251 is converted
// at this edge only). The model stays the one source of truth: native
// controls never take keyboard input themselves; key and character messages
// are handed to the form's dispatcher, clicks become the model's clicks and
// mouse presses, and the model's changes are mirrored back onto the windows.
// Labels, shapes, images, panels and group boxes are painted by the backend
// as the toolkit the forms were drawn for paints them (win32_paint.cpp).
#include <windowsx.h>
// windows.h first (win32_internal.h)
#include "ui/win32/win32_internal.h"
#include "ui/input_scope.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

#include "platform/cp1251.h"
#include "ui/key_translation.h"

namespace vx::ui {

namespace win32 {

namespace {

constexpr wchar_t kFormClass[] = L"VexorinForm";
constexpr wchar_t kPanelClass[] = L"VexorinPanel";
constexpr wchar_t kControlProp[] = L"VxControl";
constexpr wchar_t kProcProp[] = L"VxProc";
// Posted to a form's window: make the peers still missing and put the
// keyboard focus where the model has it.
constexpr UINT kSyncMessage = WM_APP + 0x3A0;

// The rich-text control, loaded at run time: the newest the system has.
const wchar_t* RichEditClass() {
    static const wchar_t* cls = [] {
        if (LoadLibraryW(L"Msftedit.dll")) return L"RICHEDIT50W";
        if (LoadLibraryW(L"Riched20.dll")) return L"RichEdit20W";
        return L"EDIT";
    }();
    return cls;
}

// The common controls (the tab strip's class), loaded at run time: the
// plug-in imports only the system's core libraries.
void InitCommonControlsOnce() {
    static bool done = [] {
        using tInit = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        if (HMODULE m = LoadLibraryW(L"comctl32.dll"))
            if (auto init = reinterpret_cast<tInit>(
                    reinterpret_cast<void*>(GetProcAddress(m, "InitCommonControlsEx")))) {
                INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
                init(&icc);
            }
        return true;
    }();
    (void)done;
}

void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    InitCommonControlsOnce();
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpfnWndProc = &tWin32Backend::FormProc;
    wc.lpszClassName = kFormClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = &tWin32Backend::PanelProc;
    wc.lpszClassName = kPanelClass;
    RegisterClassW(&wc);
}

DWORD FormStyle(const tForm& f) {
    DWORD clip = WS_CLIPCHILDREN;
    // The system menu carries the close box; a form without border icons
    // has neither.
    DWORD sysMenu = f.borderIcons ? WS_SYSMENU : 0;
    switch (f.borderStyle) {
        case tBorderStyle::None: return clip | WS_POPUP;
        case tBorderStyle::Single: return clip | WS_POPUP | WS_CAPTION | sysMenu | WS_BORDER;
        case tBorderStyle::Dialog: return clip | WS_POPUP | WS_CAPTION | sysMenu | DS_MODALFRAME;
        case tBorderStyle::Sizeable: return clip | WS_POPUP | WS_CAPTION | sysMenu | WS_THICKFRAME;
    }
    return clip | WS_POPUP;
}

DWORD FormExStyle(const tForm& f) { return f.borderStyle == tBorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0; }

bool IsEditKind(tControlKind k) {
    return k == tControlKind::Edit || k == tControlKind::MaskEdit || k == tControlKind::Memo;
}
bool IsListKind(tControlKind k) { return k == tControlKind::ListBox || k == tControlKind::CheckListBox; }

tModifiers KeyState() {
    return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

// Whether `c` still is the control of the window `h` (a handler may have
// destroyed either).
bool StillThere(HWND h, const tControl* c) { return IsWindow(h) && ControlOf(h) == c; }

// Keyboard messages of any of the backend's windows: every key goes to the
// form's dispatcher, none to the native control or the default handling.
bool HandleKeys(tControl& c, HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    tForm* f = c.Form();
    if (!f) return false;
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            tKeyEvent down = TranslateKeyMessage(msg, uint32_t(wp), uint32_t(lp), KeyState());
            // The host's loop translated the key before dispatching it: its
            // characters wait in the queue already. They belong to this key
            // and follow it only when the dispatcher lets the key through.
            // Only the character messages: the range between them holds the
            // system keys, which are keys of their own (Alt, then Down).
            std::vector<tKeyEvent> chars;
            MSG m;
            while (PeekMessageW(&m, h, WM_CHAR, WM_DEADCHAR, PM_REMOVE) ||
                   PeekMessageW(&m, h, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE))
                chars.push_back(TranslateKeyMessage(m.message, uint32_t(m.wParam), uint32_t(m.lParam), KeyState()));
            bool consumed = DeliverKeyPress(*f, down, chars);
            // The history box scrolls with the keys nobody used.
            if (!consumed && down.kind == tKeyEvent::tKind::KeyDown && c.Kind() == tControlKind::RichEdit &&
                StillThere(h, &c)) {
                switch (down.key) {
                    case vk::Up: case vk::Down: case vk::Prior: case vk::Next: case vk::Home: case vk::End:
                        if (auto old = reinterpret_cast<WNDPROC>(GetPropW(h, kProcProp)))
                            CallWindowProcW(old, h, WM_KEYDOWN, wp, lp);
                        break;
                    default: break;
                }
            }
            result = 0;
            return true;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            result = 0;
            return true;
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR:
            // A character whose key down went elsewhere (or none did).
            DeliverChar(*f, TranslateKeyMessage(msg, uint32_t(wp), uint32_t(lp), KeyState()));
            result = 0;
            return true;
        case WM_GETDLGCODE:
            // Tab, Enter, Esc and the arrows are the dispatcher's too.
            result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
            return true;
        default: return false;
    }
}

// The notifications children send their parent, answered for the form.
bool HandleChildNotifications(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    tWin32Backend& b = Win32();
    switch (msg) {
        case WM_COMMAND: {
            tControl* child = ControlOf(reinterpret_cast<HWND>(lp));
            if (child && HIWORD(wp) == BN_CLICKED && !b.mirroring)
                if (tForm* f = child->Form()) f->ClickControl(*child);
            result = 0;
            return true;
        }
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<NMHDR*>(lp);
            // Tabs change through the model only.
            if (nm->code == TCN_SELCHANGING) {
                result = b.mirroring ? FALSE : TRUE;
                return true;
            }
            return false;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            tControl* child = ControlOf(dis->hwndItem);
            if (child && IsListKind(child->Kind()) && dis->CtlType == ODT_LISTBOX) {
                b.PaintListItem(static_cast<tListBox&>(*child), *dis);
                result = TRUE;
                return true;
            }
            return false;
        }
        case WM_MEASUREITEM: {
            // Before the list knows its control: the model's height follows.
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            mis->itemHeight = 16;
            result = TRUE;
            return true;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            tControl* child = ControlOf(reinterpret_cast<HWND>(lp));
            if (!child) return false;
            HDC dc = reinterpret_cast<HDC>(wp);
            // A button's corners show its parent.
            tColor back = msg == WM_CTLCOLORBTN && child->Parent() ? child->Parent()->Color() : child->Color();
            SetTextColor(dc, Ref(child->Font().color));
            SetBkColor(dc, Ref(back));
            result = reinterpret_cast<LRESULT>(b.BrushOf(back));
            return true;
        }
        case WM_CONTEXTMENU: {
            // The form's popup menu, wherever the operator asked for it.
            tControl* c = ControlOf(h);
            tForm* f = c ? c->Form() : nullptr;
            if (f && f->PopupMenu()) {
                POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                if (p.x == -1 && p.y == -1) GetCursorPos(&p);
                f->Popup(*f->PopupMenu(), {int(p.x), int(p.y)});
            }
            result = 0;
            return true;
        }
        default: return false;
    }
}

// The painted control (label, image, shape) of `container` under a point,
// the topmost first.
tControl* PaintedAt(tControl& container, int x, int y) {
    const auto& kids = container.Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        tControl& ch = **it;
        if (!ch.IsWindowed() && ch.Visible() && ch.BoundsRect().Contains({x, y})) return &ch;
    }
    return nullptr;
}

// Mouse messages on a form or container: presses on painted controls.
bool HandleContainerMouse(tControl& c, HWND h, UINT msg, LPARAM lp, LRESULT& result) {
    tWin32Backend& b = Win32();
    tForm* f = c.Form();
    if (!f) return false;
    int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    switch (msg) {
        case WM_LBUTTONDOWN: {
            tControl* hit = PaintedAt(c, x, y);
            if (!hit) return false;
            b.pressed = hit;
            SetCapture(h);
            f->MouseDownControl(*hit, x - hit->Left(), y - hit->Top());
            result = 0;
            return true;
        }
        case WM_LBUTTONUP: {
            tControl* was = b.pressed;
            b.pressed = nullptr;
            if (GetCapture() == h) ReleaseCapture();
            if (was && was->Parent() == &c && PaintedAt(c, x, y) == was) f->ClickControl(*was);
            result = 0;
            return was != nullptr;
        }
        case WM_LBUTTONDBLCLK: {
            tControl* hit = PaintedAt(c, x, y);
            if (!hit) return false;
            f->DblClickControl(*hit);
            result = 0;
            return true;
        }
        default: return false;
    }
}

// Where a press on a list lands in the model's terms: the native list may
// have scrolled (wheel, scroll bar) without the model knowing.
int ModelY(tListBox& l, HWND h, int y) {
    int nativeTop = int(SendMessageW(h, LB_GETTOPINDEX, 0, 0));
    return y + (nativeTop - l.TopIndex()) * std::max(l.itemHeight, 1);
}

}  // namespace

// --- small helpers -----------------------------------------------------------------------

bool IsSymbolFont(const tFont& font) {
    return font.charset == kSymbolCharset || StartsTextWith(font.name, "Wingdings") ||
           SameText(font.name, "Webdings") || SameText(font.name, "Symbol");
}

std::wstring Wide(std::string_view cp) {
    std::u16string u = Cp1251ToUtf16(cp);
    return std::wstring(u.begin(), u.end());
}

std::wstring WideFor(const tFont& font, std::string_view text) {
    if (!IsSymbolFont(font)) return Wide(text);
    std::wstring w;
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        w += b < 0x20 ? wchar_t(b) : wchar_t(0xF000 + b);
    }
    return w;
}

COLORREF Ref(tColor c) { return COLORREF(c & 0x00FFFFFF); }
HWND WndOf(const tControl& c) { return static_cast<HWND>(c.Peer()); }
tControl* ControlOf(HWND h) { return h ? static_cast<tControl*>(GetPropW(h, kControlProp)) : nullptr; }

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

// --- metrics ------------------------------------------------------------------------------

tTextSize tWin32Metrics::Measure(const tFont& font, std::string_view text) const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Win32().FontOf(font));
    std::wstring w = WideFor(font, text);
    SIZE s{};
    if (w.find(L'\t') != std::wstring::npos) {
        // Tabs advance to the next multiple of 8 average characters, as the
        // lists with tab stops show them.
        DWORD e = GetTabbedTextExtentW(dc, w.c_str(), int(w.size()), 0, nullptr);
        s.cx = LOWORD(e);
    } else {
        GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &s);
    }
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {int(s.cx), int(tm.tmHeight)};
}

tTextSize tWin32Metrics::MeasureWrapped(const tFont& font, std::string_view text, int maxWidth) const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Win32().FontOf(font));
    std::wstring w = WideFor(font, text);
    RECT r{0, 0, maxWidth, 0};
    DrawTextW(dc, w.c_str(), int(w.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {int(r.right - r.left), int(r.bottom - r.top)};
}

// --- resources ----------------------------------------------------------------------------

tWin32Backend::~tWin32Backend() {
    for (const auto& [font, h] : fonts_) DeleteObject(h);
    for (const auto& [color, b] : brushes_) DeleteObject(b);
}

HFONT tWin32Backend::FontOf(const tFont& f) {
    auto it = fonts_.find(f);
    if (it != fonts_.end()) return it->second;
    HDC dc = GetDC(nullptr);
    // Sizes are points: the pixel height follows the screen's logical pixels per inch.
    int height = -::MulDiv(f.size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    std::wstring name = Wide(f.name);
    // Every text of the plug-in is CP1251: "the default set" means the
    // Russian one, whatever the system's code page.
    int charset = f.charset == kDefaultCharset ? kRussianCharset : f.charset;
    HFONT h = CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, 0,
                          DWORD(charset & 0xFF), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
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

void tWin32Backend::RegisterCanvas(const tImage* image, tGdiImageCanvas* canvas) { canvases_[image] = canvas; }
void tWin32Backend::ForgetCanvas(const tImage* image) { canvases_.erase(image); }
tGdiImageCanvas* tWin32Backend::CanvasOf(const tImage* image) const {
    auto it = canvases_.find(image);
    return it == canvases_.end() ? nullptr : it->second;
}

std::unique_ptr<tImageCanvas> tWin32Backend::MakeImageCanvas(tImage& image) {
    return std::make_unique<tGdiImageCanvas>(image);
}

// --- peers ---------------------------------------------------------------------------------

HWND tWin32Backend::EnsureFormWindow(tForm& form) {
    if (HWND h = WndOf(form)) return h;
    RegisterClasses();
    HWND owner = form.owner ? WndOf(*form.owner) : nullptr;
    HWND h = CreateWindowExW(FormExStyle(form), kFormClass, Wide(form.Text()).c_str(), FormStyle(form), form.Left(),
                             form.Top(), form.Width(), form.Height(), owner, nullptr, ModuleInstance(), nullptr);
    if (!h) return nullptr;
    SetPropW(h, kControlProp, &form);
    form.SetPeer(h);
    peers[&form];
    CreatePeers(form);
    ControlChanged(form);  // caption, place, region
    for (const auto& t : form.Timers()) TimerChanged(*t);
    return h;
}

uint32_t tWin32Backend::WindowHandle(tForm& form) {
    HWND h = EnsureFormWindow(form);
    return uint32_t(reinterpret_cast<uintptr_t>(h));
}

void tWin32Backend::CreatePeers(tControl& parent) {
    for (const auto& up : parent.Children()) {
        tControl& c = *up;
        if (!c.IsWindowed()) continue;
        if (!c.Peer()) CreatePeer(c);
        if (c.Peer()) CreatePeers(c);
    }
}

void tWin32Backend::CreatePeer(tControl& c) {
    HWND parentWnd = c.Parent() ? WndOf(*c.Parent()) : nullptr;
    if (!parentWnd) return;
    const wchar_t* cls = kPanelClass;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    switch (c.Kind()) {
        case tControlKind::Edit:
        case tControlKind::MaskEdit: {
            auto& e = static_cast<tEdit&>(c);
            cls = L"EDIT";
            style |= ES_AUTOHSCROLL;
            if (e.upperCase) style |= ES_UPPERCASE;
            if (!e.borderless) ex |= WS_EX_CLIENTEDGE;
            break;
        }
        case tControlKind::Memo: {
            auto& e = static_cast<tEdit&>(c);
            cls = L"EDIT";
            style |= ES_MULTILINE | ES_AUTOVSCROLL;
            if (!e.borderless) ex |= WS_EX_CLIENTEDGE;
            break;
        }
        case tControlKind::RichEdit:
            cls = RichEditClass();
            style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                     ES_SAVESEL | ES_DISABLENOSCROLL;
            ex |= WS_EX_CLIENTEDGE;
            break;
        case tControlKind::Button:
            cls = L"BUTTON";
            style |= static_cast<tButton&>(c).isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            break;
        case tControlKind::ListBox:
        case tControlKind::CheckListBox: {
            auto& l = static_cast<tListBox&>(c);
            cls = L"LISTBOX";
            style |= LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
            // Owner-drawn where the model paints its entries, and the check
            // list always (its check boxes).
            if (l.ownerDraw || c.Kind() == tControlKind::CheckListBox) style |= LBS_OWNERDRAWFIXED;
            if (l.tabStops) style |= LBS_USETABSTOPS;
            if (!l.borderless) ex |= WS_EX_CLIENTEDGE;
            break;
        }
        case tControlKind::TabStrip:
            cls = WC_TABCONTROLW;
            style |= TCS_BOTTOM | TCS_OWNERDRAWFIXED | TCS_FOCUSNEVER;
            break;
        default: style |= WS_CLIPCHILDREN; break;
    }
    HWND h = CreateWindowExW(ex, cls, L"", style, c.Left(), c.Top(), c.Width(), c.Height(), parentWnd, nullptr,
                             ModuleInstance(), nullptr);
    if (!h) return;
    SetPropW(h, kControlProp, &c);
    if (cls != kPanelClass) {
        auto old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&tWin32Backend::ChildProc)));
        SetPropW(h, kProcProp, reinterpret_cast<HANDLE>(old));
    }
    c.SetPeer(h);
    tPeerState& p = peers[&c];
    p = tPeerState{};
    if (IsEditKind(c.Kind())) p.borderless = static_cast<tEdit&>(c).borderless ? 1 : 0;
    if (c.Kind() == tControlKind::Button) p.isDefault = static_cast<tButton&>(c).isDefault ? 1 : 0;
    Mirror(c);
}

namespace {

void MirrorEdit(tEdit& e, HWND h, tPeerState& p) {
    std::wstring w = WideFor(e.Font(), e.Text());
    bool textChanged = !p.textSet || w != p.text;
    if (textChanged) {
        SetWindowTextW(h, w.c_str());
        p.text = w;
        p.textSet = true;
    }
    if (p.readOnly != int(e.readOnly)) {
        SendMessageW(h, EM_SETREADONLY, e.readOnly, 0);
        p.readOnly = e.readOnly;
    }
    if (p.maxLength != e.maxLength) {
        SendMessageW(h, EM_SETLIMITTEXT, WPARAM(std::max(e.maxLength, 0)), 0);
        p.maxLength = e.maxLength;
    }
    if (p.borderless != int(e.borderless)) {
        LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
        ex = e.borderless ? (ex & ~LONG_PTR(WS_EX_CLIENTEDGE)) : (ex | WS_EX_CLIENTEDGE);
        SetWindowLongPtrW(h, GWL_EXSTYLE, ex);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        p.borderless = e.borderless;
    }
    int s = e.SelStart(), end = e.SelStart() + e.SelLength();
    if (textChanged || p.selStart != s || p.selEnd != end) {
        SendMessageW(h, EM_SETSEL, WPARAM(s), LPARAM(end));
        SendMessageW(h, EM_SCROLLCARET, 0, 0);
        p.selStart = s;
        p.selEnd = end;
    }
}

// The native list takes the model's entries: what both hold at the start and
// at the end stays, the entries between are deleted and inserted in place
// when that takes fewer messages than filling the list again; otherwise the
// list is emptied once and filled, its storage reserved first. It does not
// redraw meanwhile. Answers whether the entries changed.
bool MirrorListItems(tListBox& l, HWND h, tPeerState& p) {
    const std::vector<std::string>& now = l.Items();
    const std::vector<std::string>& was = p.items;
    if (p.itemsSet && was == now) return false;
    std::size_t head = 0, tail = 0;
    if (p.itemsSet) {
        while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
        while (tail < was.size() - head && tail < now.size() - head &&
               was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
    }
    const std::size_t removed = p.itemsSet ? was.size() - head - tail : 0;
    const std::size_t added = now.size() - head - tail;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    if (!p.itemsSet || removed + added > now.size()) {
        SendMessageW(h, LB_RESETCONTENT, 0, 0);
        if (!now.empty()) {
            std::vector<std::wstring> texts;
            texts.reserve(now.size());
            std::size_t chars = 0;
            for (const auto& item : now) {
                texts.push_back(WideFor(l.Font(), item));
                chars += texts.back().size() + 1;
            }
            SendMessageW(h, LB_INITSTORAGE, WPARAM(now.size()), LPARAM(chars * sizeof(wchar_t)));
            for (const auto& text : texts) SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    } else {
        for (std::size_t i = 0; i < removed; ++i) SendMessageW(h, LB_DELETESTRING, WPARAM(head), 0);
        for (std::size_t i = head; i < head + added; ++i)
            SendMessageW(h, LB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(WideFor(l.Font(), now[i]).c_str()));
    }
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    p.items = now;
    p.itemsSet = true;
    return true;
}

void MirrorList(tListBox& l, HWND h, tPeerState& p) {
    if (MirrorListItems(l, h, p)) {
        p.itemIndex = -2;
        p.topIndex = -2;
    }
    if (p.itemHeight != l.itemHeight) {
        SendMessageW(h, LB_SETITEMHEIGHT, 0, LPARAM(std::clamp(l.itemHeight, 1, 255)));
        p.itemHeight = l.itemHeight;
    }
    if (p.itemIndex != l.ItemIndex()) {
        SendMessageW(h, LB_SETCURSEL, WPARAM(l.ItemIndex()), 0);
        p.itemIndex = l.ItemIndex();
    }
    if (p.topIndex != l.TopIndex()) {
        SendMessageW(h, LB_SETTOPINDEX, WPARAM(l.TopIndex()), 0);
        p.topIndex = l.TopIndex();
    }
    // Owner-drawn entries show the model's checks and looks.
    InvalidateRect(h, nullptr, FALSE);
}

void MirrorTabs(tTabStrip& t, HWND h, tPeerState& p) {
    if (!p.tabsSet || p.tabs != t.tabs) {
        SendMessageW(h, TCM_DELETEALLITEMS, 0, 0);
        for (std::size_t i = 0; i < t.tabs.size(); ++i) {
            std::wstring w = WideFor(t.Font(), t.tabs[i]);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = w.data();
            SendMessageW(h, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        }
        p.tabs = t.tabs;
        p.tabsSet = true;
        p.tabIndex = -2;
    }
    if (p.tabIndex != t.TabIndex()) {
        SendMessageW(h, TCM_SETCURSEL, WPARAM(t.TabIndex()), 0);
        p.tabIndex = t.TabIndex();
    }
    InvalidateRect(h, nullptr, TRUE);
}

void MirrorRichText(tRichEdit& r, HWND h, tPeerState& p, bool fontChanged) {
    if (p.color != r.Color()) SendMessageW(h, EM_SETBKGNDCOLOR, 0, LPARAM(Ref(r.Color())));
    const auto& lines = r.Lines();
    bool appendOnly = p.linesSet && !fontChanged && p.lines.size() <= lines.size() &&
                      std::equal(p.lines.begin(), p.lines.end(), lines.begin());
    if (p.linesSet && appendOnly && p.lines.size() == lines.size()) return;
    std::size_t from = appendOnly ? p.lines.size() : 0;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    if (!appendOnly) SetWindowTextW(h, L"");
    for (std::size_t i = from; i < lines.size(); ++i) {
        const tStyledLine& line = lines[i];
        std::wstring w = (i > 0 ? L"\r" : L"") + WideFor(r.Font(), line.text);
        SendMessageW(h, EM_SETSEL, WPARAM(-1), LPARAM(-1));
        CHARFORMAT2W cf{};
        cf.cbSize = sizeof(cf);
        cf.dwMask = CFM_BOLD | CFM_COLOR;
        cf.dwEffects = line.bold ? CFE_BOLD : 0;
        cf.crTextColor = Ref(line.color);
        SendMessageW(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(w.c_str()));
    }
    // The caret at the end, scrolled into view: the last entry shows.
    SendMessageW(h, EM_SETSEL, WPARAM(-1), LPARAM(-1));
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    SendMessageW(h, EM_SCROLLCARET, 0, 0);
    InvalidateRect(h, nullptr, TRUE);
    p.lines = lines;
    p.linesSet = true;
}

}  // namespace

void tWin32Backend::Mirror(tControl& c) {
    HWND h = WndOf(c);
    if (!h) {
        // Painted controls live on their parent's surface.
        if (c.Parent())
            if (HWND ph = WndOf(*c.Parent())) InvalidateRect(ph, nullptr, FALSE);
        return;
    }
    ++mirroring;
    tPeerState& p = peers[&c];
    if (c.Kind() == tControlKind::Form) {
        auto& f = static_cast<tForm&>(c);
        std::wstring title = Wide(f.Text());
        if (!p.textSet || title != p.text) {
            SetWindowTextW(h, title.c_str());
            p.text = title;
            p.textSet = true;
        }
        if (p.bounds != f.BoundsRect()) {
            SetWindowPos(h, nullptr, f.Left(), f.Top(), f.Width(), f.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            p.bounds = f.BoundsRect();
        }
        // The window's shape; the window owns the region handed to it.
        if (!p.regionSet || p.region != f.Region()) {
            HRGN rgn = nullptr;
            if (!f.Region().empty()) {
                rgn = CreateRectRgn(0, 0, 0, 0);
                for (const auto& r : f.Region()) {
                    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
                    CombineRgn(rgn, rgn, part, RGN_OR);
                    DeleteObject(part);
                }
            }
            SetWindowRgn(h, rgn, TRUE);
            p.region = f.Region();
            p.regionSet = true;
        }
        p.color = f.Color();
        InvalidateRect(h, nullptr, FALSE);
        --mirroring;
        return;
    }

    if (p.bounds != c.BoundsRect()) {
        SetWindowPos(h, nullptr, c.Left(), c.Top(), c.Width(), c.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        p.bounds = c.BoundsRect();
    }
    HFONT font = FontOf(c.Font());
    bool fontChanged = p.font != font;
    if (fontChanged) {
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        p.font = font;
        // An edit shows its text again in the new font.
        p.textSet = false;
    }
    switch (c.Kind()) {
        case tControlKind::Edit:
        case tControlKind::MaskEdit:
        case tControlKind::Memo: MirrorEdit(static_cast<tEdit&>(c), h, p); break;
        case tControlKind::RichEdit: MirrorRichText(static_cast<tRichEdit&>(c), h, p, fontChanged); break;
        case tControlKind::ListBox:
        case tControlKind::CheckListBox: MirrorList(static_cast<tListBox&>(c), h, p); break;
        case tControlKind::TabStrip: MirrorTabs(static_cast<tTabStrip&>(c), h, p); break;
        case tControlKind::Button: {
            auto& b = static_cast<tButton&>(c);
            std::wstring w = WideFor(c.Font(), c.Text());
            if (!p.textSet || w != p.text) {
                SetWindowTextW(h, w.c_str());
                p.text = w;
                p.textSet = true;
            }
            if (p.isDefault != int(b.isDefault)) {
                SendMessageW(h, BM_SETSTYLE, b.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
                p.isDefault = b.isDefault;
            }
            break;
        }
        default:
            // Panels, group boxes, pages: painted by the backend.
            InvalidateRect(h, nullptr, FALSE);
            break;
    }
    if (p.color != c.Color() || p.fontColor != c.Font().color) {
        p.color = c.Color();
        p.fontColor = c.Font().color;
        InvalidateRect(h, nullptr, TRUE);
    }
    if (p.enabled != int(c.Enabled())) {
        HWND focus = GetFocus();
        bool heldFocus = !c.Enabled() && focus && (focus == h || IsChild(h, focus));
        EnableWindow(h, c.Enabled());
        p.enabled = c.Enabled();
        // A disabled window gives the focus to nobody, and keys would then
        // reach the form as system keys (accelerators): the form keeps it,
        // and its dispatcher passes over the disabled control.
        if (heldFocus && GetFocus() != focus)
            if (tForm* f = c.Form())
                if (HWND fh = WndOf(*f)) SetFocus(fh);
    }
    if (p.visible != int(c.Visible())) {
        ShowWindow(h, c.Visible() ? SW_SHOWNA : SW_HIDE);
        p.visible = c.Visible();
    }
    --mirroring;
}

void tWin32Backend::ControlChanged(tControl& control) {
    if (control.Peer()) {
        Mirror(control);
        return;
    }
    // Peers exist only once the form has a window; a control added later
    // gets one when its form next syncs (it may still be under construction
    // now).
    tControl* parent = control.Parent();
    if (!parent || !parent->Peer()) return;
    if (!control.IsWindowed()) {
        InvalidateRect(WndOf(*parent), nullptr, FALSE);
        return;
    }
    if (tForm* f = control.Form(); f && f->Peer()) PostMessageW(WndOf(*f), kSyncMessage, 0, 0);
}

void tWin32Backend::ControlDestroyed(tControl& control) {
    if (pressed == &control) pressed = nullptr;
    peers.erase(&control);
    HWND h = WndOf(control);
    if (!h) {
        if (control.Parent())
            if (HWND ph = WndOf(*control.Parent())) InvalidateRect(ph, nullptr, FALSE);
        return;
    }
    RemovePropW(h, kControlProp);
    control.SetPeer(nullptr);
    DestroyWindow(h);
}

void tWin32Backend::SelectionToModel(tEdit& edit) {
    HWND h = WndOf(edit);
    if (!h || mirroring) return;
    DWORD s = 0, e = 0;
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    if (int(s) == edit.SelStart() && int(e) == edit.SelStart() + edit.SelLength()) return;
    tPeerState& p = peers[&edit];
    // The native control shows this already.
    p.selStart = int(s);
    p.selEnd = int(e);
    edit.SetSel(int(s), int(e) - int(s));
}

// --- window procedures ------------------------------------------------------------------------

// WM_PAINT of a form or panel window: the container and what it paints.
static LRESULT PaintWindow(tControl& container, HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    Win32().PaintContainer(container, dc, client);
    EndPaint(h, &ps);
    return 0;
}

LRESULT CALLBACK tWin32Backend::FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    tControl* c = ControlOf(h);
    if (!c) return DefWindowProcW(h, msg, wp, lp);
    // Every message a form's window takes is a piece of input (ui/input_scope.h).
    const tInputScope input;
    auto& f = static_cast<tForm&>(*c);
    tWin32Backend& b = Win32();
    LRESULT r = 0;
    if (HandleKeys(f, h, msg, wp, lp, r)) return r;
    if (HandleChildNotifications(h, msg, wp, lp, r)) return r;
    if (HandleContainerMouse(f, h, msg, lp, r)) return r;
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return PaintWindow(f, h);
        case WM_TIMER:
            for (const auto& t : f.Timers()) {
                auto it = b.timers.find(t.get());
                if (it != b.timers.end() && it->second == wp) {
                    t->Fire();
                    break;
                }
            }
            return 0;
        case WM_CLOSE: f.Close(); return 0;
        case WM_SETFOCUS:
            // The window got the focus: it goes on to the model's control.
            if (tControl* a = f.ActiveControl())
                if (HWND ah = WndOf(*a); ah && IsWindowVisible(ah) && IsWindowEnabled(ah)) {
                    ++b.mirroring;
                    SetFocus(ah);
                    --b.mirroring;
                }
            return 0;
        case WM_ACTIVATE: {
            // Activation by the operator from outside the plug-in's own
            // windows; a dialog of ours closing gives the activation back
            // without a new activation, and a form shown activates itself.
            tControl* other = ControlOf(reinterpret_cast<HWND>(lp));
            bool fromOurs = other && other->Kind() == tControlKind::Form;
            if (LOWORD(wp) == WA_INACTIVE) {
                if (fromOurs && other != &f && !b.mirroring) f.Deactivate();
            } else if (!fromOurs && !b.mirroring && !HIWORD(wp)) {
                f.Activate();
            }
            DefWindowProcW(h, msg, wp, lp);
            if (LOWORD(wp) != WA_INACTIVE) b.SyncFocus(f);
            return 0;
        }
        case kSyncMessage:
            b.CreatePeers(f);
            b.SyncFocus(f);
            return 0;
        default:
            // The windows' private messages (the page-turning message ...)
            // answer 1 when the window took them.
            if (msg >= WM_USER && msg < WM_APP && f.HandleMessage(uint32_t(msg), uintptr_t(wp), intptr_t(lp)))
                return 1;
            if (msg == OperatorQueryMessage()) return AnswerOperatorQuery(f, wp, lp);
            break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK tWin32Backend::PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    tControl* c = ControlOf(h);
    if (!c) return DefWindowProcW(h, msg, wp, lp);
    const tInputScope input;
    LRESULT r = 0;
    if (HandleKeys(*c, h, msg, wp, lp, r)) return r;
    if (HandleChildNotifications(h, msg, wp, lp, r)) return r;
    if (HandleContainerMouse(*c, h, msg, lp, r)) return r;
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return PaintWindow(*c, h);
        default: break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK tWin32Backend::ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto old = reinterpret_cast<WNDPROC>(GetPropW(h, kProcProp));
    auto native = [&](UINT m, WPARAM w, LPARAM l) {
        return old ? CallWindowProcW(old, h, m, w, l) : DefWindowProcW(h, m, w, l);
    };
    tControl* c = ControlOf(h);
    if (!c) return native(msg, wp, lp);
    const tInputScope input;
    tWin32Backend& b = Win32();
    LRESULT r = 0;
    if (HandleKeys(*c, h, msg, wp, lp, r)) return r;
    tForm* f = c->Form();
    if (!f) return native(msg, wp, lp);
    tControlKind kind = c->Kind();
    int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    switch (msg) {
        case WM_SETFOCUS: {
            // The operator put the focus here (a click): the model decides.
            if (!b.mirroring && f->ActiveControl() != c) {
                f->FocusControl(c);
                if (StillThere(h, c) && f->ActiveControl() != c) {
                    PostMessageW(WndOf(*f), kSyncMessage, 0, 0);
                    return 0;
                }
            }
            break;
        }
        case WM_CONTEXTMENU:
            // No native context menu (it would edit behind the model's back).
            if (HandleChildNotifications(h, msg, wp, lp, r)) return r;
            return 0;
        case WM_CUT:
        case WM_PASTE:
        case WM_CLEAR:
        case WM_UNDO:
            if (!b.mirroring) return 0;
            break;
        case WM_LBUTTONDOWN:
            if (IsListKind(kind)) {
                auto& l = static_cast<tListBox&>(*c);
                f->MouseDownControl(l, x, ModelY(l, h, y));
                if (StillThere(h, c) && kind == tControlKind::ListBox) f->ClickControl(*c);
                return 0;
            }
            if (kind == tControlKind::TabStrip) {
                // The tabs fill the strip's height as painted: a press
                // selects by the tab's horizontal extent.
                int i = -1;
                int n = int(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0));
                for (int k = 0; k < n && i < 0; ++k) {
                    RECT item{};
                    if (SendMessageW(h, TCM_GETITEMRECT, WPARAM(k), reinterpret_cast<LPARAM>(&item)) &&
                        x >= item.left && x < item.right)
                        i = k;
                }
                f->MouseDownControl(*c, x, y);
                if (i >= 0 && StillThere(h, c)) static_cast<tTabStrip&>(*c).SelectTab(i);
                return 0;
            }
            if (IsEditKind(kind)) {
                f->MouseDownControl(*c, x, y);
                if (!StillThere(h, c) || f->ActiveControl() != c) return 0;
                r = native(msg, wp, lp);
                b.SelectionToModel(static_cast<tEdit&>(*c));
                return r;
            }
            break;
        case WM_LBUTTONDBLCLK:
            if (IsListKind(kind)) {
                // The second press of a double click is a press too.
                auto& l = static_cast<tListBox&>(*c);
                f->MouseDownControl(l, x, ModelY(l, h, y));
                if (StillThere(h, c)) f->DblClickControl(*c);
                return 0;
            }
            if (kind == tControlKind::TabStrip) return 0;
            if (IsEditKind(kind)) {
                r = native(msg, wp, lp);
                b.SelectionToModel(static_cast<tEdit&>(*c));
                if (StillThere(h, c)) f->DblClickControl(*c);
                return r;
            }
            r = native(msg, wp, lp);
            if (StillThere(h, c)) f->DblClickControl(*c);
            return r;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (IsEditKind(kind)) {
                r = native(msg, wp, lp);
                if (StillThere(h, c) && (msg == WM_LBUTTONUP || (wp & MK_LBUTTON)))
                    b.SelectionToModel(static_cast<tEdit&>(*c));
                return r;
            }
            break;
        case WM_ERASEBKGND:
            if (kind == tControlKind::TabStrip) return 1;
            break;
        case WM_PAINT:
            if (kind == tControlKind::TabStrip) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                b.PaintTabStrip(static_cast<tTabStrip&>(*c), h, dc);
                EndPaint(h, &ps);
                return 0;
            }
            break;
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (HandleChildNotifications(h, msg, wp, lp, r)) return r;
            break;
        default: break;
    }
    return native(msg, wp, lp);
}

// --- showing, focus, modal loops, timers ----------------------------------------------------------

void tWin32Backend::FormShown(tForm& form) {
    HWND h = EnsureFormWindow(form);
    if (!h) return;
    CreatePeers(form);
    Mirror(form);
    ++mirroring;
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
    --mirroring;
    // A shown form is the active one, as the operator sees it.
    form.Activate();
    SyncFocus(form);
}

void tWin32Backend::FormHidden(tForm& form) {
    HWND h = WndOf(form);
    if (!h) return;
    HWND owner = GetWindow(h, GW_OWNER);
    bool wasActive = GetActiveWindow() == h;
    ++mirroring;
    ShowWindow(h, SW_HIDE);
    if (wasActive && owner && IsWindowVisible(owner)) SetActiveWindow(owner);
    --mirroring;
}

bool tWin32Backend::IsForeground(const tForm& form) const {
    return form.Peer() && GetForegroundWindow() == WndOf(form);
}

void tWin32Backend::SyncFocus(tForm& form) {
    HWND fh = WndOf(form);
    if (!fh || !IsWindowVisible(fh) || GetActiveWindow() != fh) return;
    HWND want = fh;
    if (tControl* a = form.ActiveControl())
        if (HWND ah = WndOf(*a); ah && IsWindowVisible(ah) && IsWindowEnabled(ah)) want = ah;
    if (GetFocus() == want) return;
    ++mirroring;
    SetFocus(want);
    --mirroring;
}

void tWin32Backend::FocusChanged(tForm& form, tControl*) { SyncFocus(form); }

namespace {

struct tDisabled {
    HWND except;
    std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND h, LPARAM lp) {
    auto* d = reinterpret_cast<tDisabled*>(lp);
    if (h != d->except && IsWindowVisible(h) && IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        d->windows.push_back(h);
    }
    return TRUE;
}

}  // namespace

int tWin32Backend::RunModal(tForm& form) {
    HWND h = WndOf(form);
    if (!h) return mr::Cancel;
    // The owner and the thread's other windows wait while the dialog runs,
    // as under a modal window of the toolkit.
    tDisabled disabled{h, {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&disabled));
    MSG msg;
    while (form.ModalResult() == mr::None) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(int(msg.wParam));  // the host's loop ends after us
            form.SetModalResult(mr::Cancel);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (!IsWindow(h)) {
            form.SetModalResult(mr::Cancel);
            break;
        }
    }
    // Enabled again before the dialog hides, so that the owner gets the activation.
    for (auto it = disabled.windows.rbegin(); it != disabled.windows.rend(); ++it)
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
    return form.ModalResult();
}

void tWin32Backend::TimerChanged(tTimer& timer) {
    HWND h = WndOf(timer.Owner());
    if (!h) return;  // started when the form gets its window
    auto it = timers.find(&timer);
    if (timer.Enabled() && timer.Interval() > 0) {
        UINT_PTR id = it != timers.end() ? it->second : nextTimerId_++;
        timers[&timer] = id;
        SetTimer(h, id, UINT(timer.Interval()), nullptr);
    } else if (it != timers.end()) {
        KillTimer(h, it->second);
        timers.erase(it);
    }
}

void tWin32Backend::TimerDestroyed(tTimer& timer) {
    auto it = timers.find(&timer);
    if (it == timers.end()) return;
    if (HWND h = WndOf(timer.Owner())) KillTimer(h, it->second);
    timers.erase(it);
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
                // The short-cut's text right-aligned after a tab, as menus show it.
                std::string text = item->caption;
                if (item->shortCut) text += "\t" + ShortCutText(item->shortCut);
                AppendMenuW(m, MF_STRING | (item->enabled ? 0 : MF_GRAYED), id, Wide(text).c_str());
            }
        }
        ++id;
    }
    UINT chosen = UINT(TrackPopupMenu(m, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, h,
                                      nullptr));
    DestroyMenu(m);
    if (chosen >= 1 && chosen <= menu.Items().size()) menu.Items()[chosen - 1]->Click();
}

void tWin32Backend::BeginDragWindow(tForm& form) {
    if (HWND h = WndOf(form)) {
        pressed = nullptr;
        ReleaseCapture();
        SendMessageW(h, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
}

}  // namespace win32

tBackend& Backend() { return win32::Win32(); }

}  // namespace vx::ui
