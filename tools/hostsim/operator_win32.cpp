// Windows: the operator's events as real input messages through the
// thread's message queue.
//
// Every event becomes strokes: a key (its shift keys pressed and released
// around it), a character, a click, a step in the popup menu, time passing.
// A stroke is posted to the window that has the focus then (a click to the
// window under the point), and after it a marker, a private thread message.
// Whatever loop runs — hostsim's own while it plays an event, the dialogs'
// modal loops, the popup menu's loop — retrieves, translates and dispatches
// the input as it would an operator's. Two thread hooks watch: the message
// hook sees every message any loop takes from the queue (the marker, the
// keys whose shift state the thread's key state must show, the characters
// the loop's TranslateMessage made of a key), the window-procedure hook sees
// the dialogs shown and hidden and the popup menu opened. When a loop takes
// the marker and the queue holds nothing more, the stroke has been handled:
// the next stroke goes, or a dialog waits and the host is asked for its
// answer, or hostsim's own loop returns.
//
// What the operator reads (the window written down, where a control is, a
// dialog's result) comes from the plug-in's windows themselves through the
// query message of vexorin/operator_api.h.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "operator.h"
#include "platform/cp1251.h"
#include "plugin_loader.h"
#include "ui/keys.h"
#include "vexorin/operator_api.h"

namespace hostsim {

namespace {

namespace ui = vx::ui;

// How long a dialog's own timer may take to tick after time has passed, and
// how long the windows may take over one stroke before the run gives up.
constexpr DWORD kTimerWaitMs = 2000;
constexpr DWORD kStuckMs = 60000;

// How long a picture waits for the screen to settle, and how often it looks.
constexpr DWORD kSettleMs = 3000;
constexpr DWORD kSettleStepMs = 20;

// A 32-bit top-down picture of a window's size, with a device context to
// draw into it.
class tPicture {
public:
    tPicture(int width, int height) : width_(width), height_(height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;  // rows from the top
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        ReleaseDC(nullptr, screen);
        if (dc_ != nullptr && bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
    }
    ~tPicture() {
        if (old_ != nullptr) SelectObject(dc_, old_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    tPicture(const tPicture&) = delete;
    tPicture& operator=(const tPicture&) = delete;

    bool Ok() const { return old_ != nullptr && bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    const uint8_t* Bits() const { return static_cast<const uint8_t*>(bits_); }
    std::size_t Size() const { return std::size_t(width_) * std::size_t(height_) * 4; }

    bool CopyScreen(const RECT& r) {
        HDC screen = GetDC(nullptr);
        const bool ok = BitBlt(dc_, 0, 0, width_, height_, screen, r.left, r.top, SRCCOPY) != 0;
        ReleaseDC(nullptr, screen);
        return ok;
    }
    // Nothing but black (what a copy of nothing gives).
    bool Blank() const {
        GdiFlush();
        for (std::size_t i = 0; i < Size(); ++i)
            if ((i & 3) != 3 && Bits()[i] != 0) return false;
        return true;
    }
    // Whether both show the same colours.
    bool Same(const tPicture& other) const {
        GdiFlush();
        if (Size() != other.Size()) return false;
        for (std::size_t i = 0; i < Size(); i += 4)
            if (std::memcmp(Bits() + i, other.Bits() + i, 3) != 0) return false;
        return true;
    }
    friend void swap(tPicture& a, tPicture& b) noexcept {
        std::swap(a.width_, b.width_);
        std::swap(a.height_, b.height_);
        std::swap(a.dc_, b.dc_);
        std::swap(a.bitmap_, b.bitmap_);
        std::swap(a.old_, b.old_);
        std::swap(a.bits_, b.bits_);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// The character a key types (Windows-1251; 0 none), as the operator's key
// names mean it: none with Ctrl; Tab, Enter, Esc, Backspace and Space their
// control characters; a key named by a letter or digit that character, in
// upper case with Shift.
char CharOfKey(int key, ui::tShift shift, const std::string& utf8Name) {
    if (shift & ui::ssCtrl) return 0;
    switch (key) {
        case ui::vk::Tab: return '\t';
        case ui::vk::Return: return '\r';
        case ui::vk::Escape: return 27;
        case ui::vk::Back: return 8;
        case ui::vk::Space: return ' ';
        default: break;
    }
    std::size_t plus = utf8Name.rfind('+');
    std::string last = plus == std::string::npos || plus + 1 == utf8Name.size() ? utf8Name : utf8Name.substr(plus + 1);
    std::string cp = vx::Utf8ToCp1251(last);
    if (cp.size() != 1) return 0;
    return (shift & ui::ssShift) ? vx::UpperChar(cp[0]) : vx::LowerChar(cp[0]);
}

WPARAM WideChar(char ch) {
    std::u16string u = vx::Cp1251ToUtf16(std::string(1, ch));
    return u.empty() ? 0 : WPARAM(u[0]);
}

std::string Cp1251(const std::wstring& w) { return vx::Utf16ToCp1251(std::u16string(w.begin(), w.end())); }

// Keys of the extended block: lParam bit 24.
bool IsExtendedKey(int vk) {
    switch (vk) {
        case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
        case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_APPS: case VK_RCONTROL: case VK_RMENU:
            return true;
        default: return false;
    }
}

LPARAM KeyLParam(int vk, bool up, bool alt) {
    auto bits = uint32_t(1) | (uint32_t(MapVirtualKeyW(UINT(vk), MAPVK_VK_TO_VSC) & 0xFF) << 16);
    if (IsExtendedKey(vk)) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (up) bits |= (1u << 30) | (1u << 31);
    return LPARAM(bits);
}

// A query to one of the plug-in's windows (0: not one of its forms).
LRESULT Query(HWND h, WPARAM kind, void* data) {
    static const UINT message = RegisterWindowMessageW(VX_OPERATOR_QUERY_NAME);
    if (h == nullptr || !IsWindow(h)) return 0;
    return SendMessageW(h, message, kind, reinterpret_cast<LPARAM>(data));
}

bool FormState(HWND h, vx_query_form& q) {
    q = {};
    return Query(h, VX_QUERY_FORM, &q) == 1;
}

std::string DescribeForm(HWND h) {
    vx_query_text q{nullptr, 0, 0};
    if (Query(h, VX_QUERY_DESCRIBE, &q) != 1) return {};
    std::vector<char> buffer(std::size_t(q.length) + 1);
    q.buffer = buffer.data();
    q.size = int32_t(buffer.size());
    if (Query(h, VX_QUERY_DESCRIBE, &q) != 1) return {};
    return std::string(buffer.data(), std::min<std::size_t>(std::size_t(q.length), buffer.size() - 1));
}

// One stroke of the operator's hands.
struct Stroke {
    enum class Kind {
        Key,        // `key` with the shift keys of `shift`; `ch` the character it types (0 none)
        Char,       // `ch` typed without a key of its own
        Click,      // the left button at `at` in `window`
        Entry,      // entry `index` of the list `window` clicked (`check`: on its check box)
        MenuChoice, // the item with the caption `text` chosen in the popup menu shown
        Wait,       // `ms` milliseconds pass; the dialog's timer ticks
        HostEvent,  // the host's own event: a message to hostsim's window
        Fail,       // the event cannot be played: `text` says why
    };
    Kind kind = Kind::Key;
    int key = 0;
    ui::tShift shift = 0;
    char ch = 0;
    HWND window = nullptr;
    POINT at{};
    int index = 0;
    bool check = false;
    std::string text;
    int64_t ms = 0;
    int tries = 0;
    std::function<void()> event;
};

class WindowsOperator;
WindowsOperator* g_operator = nullptr;

class WindowsOperator final : public Operator {
public:
    WindowsOperator() {
        g_operator = this;
        marker_ = RegisterWindowMessageW(L"HostsimOperatorMarker");
        DWORD thread = GetCurrentThreadId();
        getHook_ = SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr, thread);
        sentHook_ = SetWindowsHookExW(WH_CALLWNDPROC, &SentMessageHook, nullptr, thread);
        // The clock of the waits below: a thread timer, whose ticks no
        // window sees.
        ticker_ = SetTimer(nullptr, 0, 100, nullptr);
        // hostsim's own window: the host's events while a dialog is open
        // are messages to it, which the dialog's loop dispatches.
        WNDCLASSW wc{};
        wc.lpfnWndProc = &HostWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HostsimHost";
        RegisterClassW(&wc);
        hostWindow_ = CreateWindowExW(0, wc.lpszClassName, L"hostsim", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, nullptr);
    }
    ~WindowsOperator() override {
        if (hostWindow_ != nullptr) DestroyWindow(hostWindow_);
        if (ticker_ != 0) KillTimer(nullptr, ticker_);
        if (sentHook_ != nullptr) UnhookWindowsHookEx(sentHook_);
        if (getHook_ != nullptr) UnhookWindowsHookEx(getHook_);
        g_operator = nullptr;
    }
    WindowsOperator(const WindowsOperator&) = delete;
    WindowsOperator& operator=(const WindowsOperator&) = delete;

    bool Ready() const { return getHook_ != nullptr && sentHook_ != nullptr && hostWindow_ != nullptr; }

    std::string Play(Kind kind, const std::string& text, int32_t number) override {
        // Inside a dialog's wait the strokes answer the dialog once the
        // host's answer returns; a failure then shows in LastError.
        const bool answering = answering_;
        if (!answering) lastError_.clear();
        HWND form = TargetForm();
        if (form == nullptr) return Failed("the window is not shown");
        if (kind == Kind::Wait && TopDialog() == nullptr) return Failed("no dialog is open");
        std::vector<Stroke> strokes;
        std::string error;
        if (kind == Kind::Key) {
            // A key that has no name is refused at once, in a dialog too.
            std::string name = vx::Cp1251ToUtf8(text);
            auto ks = ui::ParseKeyName(name);
            if (!ks) return Failed("unknown key: " + name);
            strokes.push_back(KeyStroke(ks->key, ks->shift, CharOfKey(ks->key, ks->shift, name)));
        } else {
            error = Strokes(kind, text, number, form, strokes);
        }
        if (!error.empty()) {
            if (!answering) return Failed(error);
            Stroke fail;
            fail.kind = Stroke::Kind::Fail;
            fail.text = error;
            strokes.assign(1, fail);
        }
        strokes_.insert(strokes_.end(), strokes.begin(), strokes.end());
        if (answering) return {};
        // hostsim's own loop runs until the strokes are handled.
        done_ = false;
        if (!markerInFlight_) Advance();
        Pump();
        return lastError_;
    }

    std::string LastError() override { return lastError_; }

    std::string DescribeWindow() override {
        HWND main = MainWindow();
        if (main == nullptr) return "the window is not shown\n";
        return DescribeForm(main);
    }

    std::string DescribeDialog() override {
        HWND dialog = TopDialog();
        return dialog != nullptr ? DescribeForm(dialog) : std::string();
    }

    bool Capture(bool dialog, std::vector<uint8_t>& bgrx, int& width, int& height) override {
        HWND h = dialog ? TopDialog() : MainWindow();
        RECT r{};
        if (h == nullptr || !GetWindowRect(h, &r)) return false;
        width = r.right - r.left;
        height = r.bottom - r.top;
        if (width <= 0 || height <= 0) return false;
        tPicture screenCopy(width, height), previous(width, height);
        if (!screenCopy.Ok() || !previous.Ok()) return false;
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        // What the screen shows where the window is, once the screen has
        // settled: under wine a window just shown or painted reaches the X
        // screen only when the thread waits for messages, so the picture is
        // taken after such a wait, once two copies in a row agree (at most
        // kSettleMs; then the last copy).
        bool ok = false;
        for (DWORD waited = 0; waited < kSettleMs; waited += kSettleStepMs) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kSettleStepMs, QS_ALLINPUT);  // takes no message
            ok = screenCopy.CopyScreen(r) && !screenCopy.Blank();
            if (!ok || (waited > 0 && screenCopy.Same(previous))) break;
            swap(screenCopy, previous);
        }
        // Where the screen gives nothing (the window hidden under another),
        // the window draws itself into the picture.
        if (!ok) ok = PrintWindow(h, screenCopy.Dc(), 0) != 0 && !screenCopy.Blank();
        if (!ok) return false;
        bgrx.assign(screenCopy.Bits(), screenCopy.Bits() + screenCopy.Size());
        return true;
    }

    bool SendWindowMessage(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) override {
        // Window handles are 32-bit values, sign-extended.
        HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(window)));
        if (h == nullptr || h != MainWindow()) return false;
        return SendMessageW(h, UINT(message), WPARAM(wparam), LPARAM(lparam)) != 0;
    }

    bool ActivateWindow(uint32_t window) override {
        HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(window)));
        if (h == nullptr || h != MainWindow()) return false;
        // Activated from outside the plug-in's windows (the host's own).
        SendMessageW(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(hostWindow_));
        return true;
    }

    void HostEvent(std::function<void()> event) override {
        Stroke s;
        s.kind = Stroke::Kind::HostEvent;
        s.event = std::move(event);
        strokes_.push_back(std::move(s));
    }

private:
    static LRESULT CALLBACK GetMessageHook(int code, WPARAM removing, LPARAM lp) {
        if (code == HC_ACTION && g_operator != nullptr && lp != 0)
            g_operator->Retrieved(*reinterpret_cast<MSG*>(lp), (removing & PM_REMOVE) != 0);
        return CallNextHookEx(nullptr, code, removing, lp);
    }

    static LRESULT CALLBACK HostWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == kHostEventMessage && g_operator != nullptr && !g_operator->hostEvents_.empty()) {
            std::function<void()> event = std::move(g_operator->hostEvents_.front());
            g_operator->hostEvents_.pop_front();
            event();
            return 0;
        }
        return DefWindowProcW(h, msg, wp, lp);
    }

    static LRESULT CALLBACK SentMessageHook(int code, WPARAM fromOther, LPARAM lp) {
        if (code == HC_ACTION && g_operator != nullptr && lp != 0)
            g_operator->Sent(*reinterpret_cast<CWPSTRUCT*>(lp));
        return CallNextHookEx(nullptr, code, fromOther, lp);
    }

    // The event cannot be played; the answers to a dialog end with it.
    std::string Failed(const std::string& why) {
        lastError_ = why;
        return why;
    }

    // --- the events as strokes ------------------------------------------------------------

    static Stroke KeyStroke(int key, ui::tShift shift, char ch) {
        Stroke s;
        s.kind = Stroke::Kind::Key;
        s.key = key;
        s.shift = shift;
        s.ch = ch;
        return s;
    }

    // The strokes of an event other than a key into `form`; "" or why it
    // cannot be played there.
    std::string Strokes(Kind kind, const std::string& text, int32_t number, HWND form, std::vector<Stroke>& out) {
        switch (kind) {
            case Kind::Type:
                for (char c : text) {
                    if (auto ks = ui::KeyForChar(c)) {
                        out.push_back(KeyStroke(ks->key, ks->shift, c));
                    } else {
                        Stroke s;
                        s.kind = Stroke::Kind::Char;
                        s.ch = c;
                        out.push_back(s);
                    }
                }
                return {};
            case Kind::Click:
            case Kind::Press: {
                vx_query_find q{};
                q.what = kind == Kind::Click ? VX_FIND_CONTROL : VX_FIND_BUTTON;
                q.text = text.c_str();
                if (Query(form, VX_QUERY_FIND, &q) != 1) return "the window is not shown";
                if (q.window == nullptr) return q.error;
                Stroke s;
                s.kind = Stroke::Kind::Click;
                s.window = static_cast<HWND>(q.window);
                s.at = {q.x, q.y};
                out.push_back(s);
                return {};
            }
            case Kind::Pick:
            case Kind::Check: {
                vx_query_find q{};
                q.what = kind == Kind::Check ? VX_FIND_CHECK_LIST : VX_FIND_LIST;
                q.text = "";
                if (Query(form, VX_QUERY_FIND, &q) != 1) return "the window is not shown";
                if (q.window == nullptr) return q.error;
                if (number < 0 || number >= q.count) return "the list has no entry " + std::to_string(number);
                Stroke s;
                s.kind = Stroke::Kind::Entry;
                s.window = static_cast<HWND>(q.window);
                s.index = number;
                s.check = kind == Kind::Check;
                out.push_back(s);
                return {};
            }
            case Kind::Menu: {
                vx_query_find q{};
                q.what = VX_FIND_MENU_ITEM;
                q.text = text.c_str();
                if (Query(form, VX_QUERY_FIND, &q) != 1) return "the window is not shown";
                if (q.window == nullptr) return q.error;
                // The context-menu key opens the window's menu; the item is
                // then chosen with the arrows and Enter.
                out.push_back(KeyStroke(VK_APPS, 0, 0));
                Stroke s;
                s.kind = Stroke::Kind::MenuChoice;
                s.text = q.caption;
                out.push_back(s);
                return {};
            }
            case Kind::Wait: {
                Stroke s;
                s.kind = Stroke::Kind::Wait;
                s.ms = int64_t(number) * 1000;
                out.push_back(s);
                return {};
            }
            case Kind::Key: break;
        }
        return "not an operator's event";
    }

    // --- playing the strokes ----------------------------------------------------------------

    void PostMarker() {
        PostThreadMessageW(GetCurrentThreadId(), marker_, 0, 0);
        markerInFlight_ = true;
        lastProgress_ = GetTickCount();
    }

    // hostsim's own message loop, while an event is played outside dialogs.
    void Pump() {
        ++pumping_;
        lastProgress_ = GetTickCount();
        MSG m;
        while (!done_) {
            BOOL got = GetMessageW(&m, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0) PostQuitMessage(int(m.wParam));
                break;
            }
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        --pumping_;
    }

    // The input before the marker has been handled: the next stroke, or the
    // dialog's answer, or the end.
    void Advance() {
        for (;;) {
            if (!strokes_.empty()) {
                Stroke s = strokes_.front();
                strokes_.pop_front();
                Execute(s);
                return;
            }
            if (menu_ != nullptr) {
                // A menu nobody chooses from is closed again.
                PostKey(FocusTarget(), VK_ESCAPE, 0);
                PostMarker();
                return;
            }
            HWND dialog = TopDialog();
            if (dialog == nullptr) {
                done_ = true;
                return;
            }
            // A dialog waits: the host answers it.
            bool more = false;
            if (lastError_.empty() && onNeedInput) {
                answering_ = true;
                more = onNeedInput();
                answering_ = false;
            }
            if (more && !strokes_.empty()) continue;
            // Left alone, its countdown runs out, else it closes as Cancel.
            vx_query_form f{};
            if (FormState(dialog, f) && f.timers > 0) {
                Stroke s;
                s.kind = Stroke::Kind::Wait;
                s.ms = 1000;
                strokes_.push_back(s);
                continue;
            }
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            PostMarker();
            return;
        }
    }

    void Execute(Stroke& s) {
        switch (s.kind) {
            case Stroke::Kind::Key:
                typing_ = {s.key, s.ch, (s.shift & ui::ssAlt) != 0, false, 0};
                PostKey(FocusTarget(), s.key, s.shift);
                break;
            case Stroke::Kind::Char:
                PostMessageW(FocusTarget(), WM_CHAR, WideChar(s.ch), 1);
                break;
            case Stroke::Kind::Click: PostClick(s.window, s.at); break;
            case Stroke::Kind::Entry: {
                RECT item{}, client{};
                if (!IsWindow(s.window) ||
                    SendMessageW(s.window, LB_GETITEMRECT, WPARAM(s.index), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
                    break;
                GetClientRect(s.window, &client);
                if ((item.top < client.top || item.bottom > client.bottom) && s.tries++ < 1000) {
                    // Out of sight: the wheel brings it into view first.
                    int notch = item.top < client.top ? WHEEL_DELTA : -WHEEL_DELTA;
                    POINT p{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
                    ClientToScreen(s.window, &p);
                    PostMessageW(s.window, WM_MOUSEWHEEL, MAKEWPARAM(0, notch), MAKELPARAM(p.x, p.y));
                    strokes_.push_front(s);
                    break;
                }
                // A check list's entry is checked on its box, at the left.
                LONG x = s.check ? item.left + 7 : (item.left + item.right) / 2;
                PostClick(s.window, {x, (item.top + item.bottom) / 2});
                break;
            }
            case Stroke::Kind::MenuChoice:
                ChooseInMenu(s);
                break;
            case Stroke::Kind::Wait:
                if (onClock) onClock(s.ms);
                // The dialog's own timer tick shows what the time did.
                timerWait_ = TopDialog();
                waitUntil_ = GetTickCount() + kTimerWaitMs;
                if (timerWait_ != nullptr) {
                    lastProgress_ = GetTickCount();
                    return;  // the marker follows the tick
                }
                break;
            case Stroke::Kind::HostEvent:
                // Whatever loop runs dispatches it; the marker follows.
                hostEvents_.push_back(std::move(s.event));
                PostMessageW(hostWindow_, kHostEventMessage, 0, 0);
                break;
            case Stroke::Kind::Fail:
                lastError_ = s.text;
                strokes_.clear();
                if (HWND dialog = TopDialog()) PostMessageW(dialog, WM_CLOSE, 0, 0);
                break;
        }
        PostMarker();
    }

    // One step of choosing `s.text` in the popup menu shown: Down until the
    // item is highlighted, then Enter; a grey or missing item cannot be
    // chosen, and the menu is closed with Esc.
    void ChooseInMenu(Stroke& s) {
        HWND to = FocusTarget();
        if (menu_ == nullptr) {
            if (lastError_.empty()) lastError_ = "the window has no menu";
            strokes_.clear();
            return;
        }
        std::wstring want = [&] {
            std::u16string u = vx::Cp1251ToUtf16(s.text);
            return std::wstring(u.begin(), u.end());
        }();
        int n = GetMenuItemCount(menu_);
        int found = -1;
        for (int i = 0; i < n && found < 0; ++i) {
            wchar_t buffer[512] = {};
            GetMenuStringW(menu_, UINT(i), buffer, 511, MF_BYPOSITION);
            std::wstring caption = buffer;
            caption = caption.substr(0, caption.find(L'\t'));
            if (caption == want) found = i;
        }
        UINT state = found >= 0 ? GetMenuState(menu_, UINT(found), MF_BYPOSITION) : 0;
        if (found < 0 || (state & (MF_GRAYED | MF_DISABLED)) != 0 || s.tries > n + 1) {
            PostKey(to, VK_ESCAPE, 0);
            return;
        }
        if ((state & MF_HILITE) != 0) {
            typing_ = {VK_RETURN, '\r', false, false, 0};
            PostKey(to, VK_RETURN, 0);
            return;
        }
        ++s.tries;
        PostKey(to, VK_DOWN, 0);
        strokes_.push_front(s);
    }

    // A key as the keyboard delivers it: the shift keys down, the key down
    // and up, the shift keys up. With Alt (and without Ctrl) the key is a
    // system key, as F10 is.
    void PostKey(HWND to, int key, ui::tShift shift) {
        const bool ctrl = (shift & ui::ssCtrl) != 0, alt = (shift & ui::ssAlt) != 0, sh = (shift & ui::ssShift) != 0;
        auto post = [&](UINT msg, int vk, bool up, bool context) {
            PostMessageW(to, msg, WPARAM(vk), KeyLParam(vk, up, context));
        };
        if (ctrl) post(WM_KEYDOWN, VK_CONTROL, false, false);
        if (sh) post(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK_SHIFT, false, alt && !ctrl);
        if (alt) post(ctrl ? WM_KEYDOWN : WM_SYSKEYDOWN, VK_MENU, false, true);
        bool sys = (alt && !ctrl) || (key == VK_F10 && !ctrl);
        post(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, key, false, alt);
        post(sys ? WM_SYSKEYUP : WM_KEYUP, key, true, alt);
        if (alt) post(WM_KEYUP, VK_MENU, true, false);
        if (sh) post(WM_KEYUP, VK_SHIFT, true, false);
        if (ctrl) post(WM_KEYUP, VK_CONTROL, true, false);
    }

    // The mouse comes to the point, the left button goes down and up.
    void PostClick(HWND to, POINT at) {
        // A window that is disabled takes no clicks.
        if (!IsWindow(to) || !IsWindowEnabled(to)) return;
        LPARAM where = MAKELPARAM(at.x, at.y);
        PostMessageW(to, WM_MOUSEMOVE, 0, where);
        PostMessageW(to, WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(to, WM_LBUTTONUP, 0, where);
    }

    // --- what the loops retrieve ------------------------------------------------------------

    void Retrieved(MSG& m, bool removing) {
        switch (m.message) {
            case WM_CHAR:
            case WM_SYSCHAR:
            case WM_DEADCHAR:
            case WM_SYSDEADCHAR: RewriteChar(m, removing); return;
            default: break;
        }
        if (!removing) return;
        ReportOpened();
        if (markerAfterInput_ && ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                                  (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST))) {
            // The input the marker waited for goes now; the marker follows it.
            markerAfterInput_ = false;
            PostMarker();
        }
        switch (m.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                SetKey(int(m.wParam & 0xFF), true);
                // The characters the loop now makes of this key are the
                // ones the Russian layout types.
                if (int(m.wParam & 0xFF) == typing_.key) typing_.armed = true;
                return;
            case WM_KEYUP:
            case WM_SYSKEYUP: SetKey(int(m.wParam & 0xFF), false); return;
            case WM_LBUTTONDOWN: SetKey(VK_LBUTTON, true); return;
            case WM_LBUTTONUP: SetKey(VK_LBUTTON, false); return;
            case WM_TIMER:
                if (timerWait_ != nullptr && m.hwnd == timerWait_) {
                    // The dialog's tick is dispatched before the marker.
                    timerWait_ = nullptr;
                    PostMarker();
                } else if (m.hwnd == nullptr && m.wParam == ticker_) {
                    Tick();
                }
                return;
            default: break;
        }
        if (m.message == marker_ && m.hwnd == nullptr) {
            m.message = WM_NULL;
            markerInFlight_ = false;
            typing_.armed = false;
            typing_.key = 0;
            if (QueueBusy()) return;
            lastProgress_ = GetTickCount();
            Advance();
        }
    }

    // The translation of a key follows the Russian layout: the first
    // character made of it becomes the one the key types, any other none.
    void RewriteChar(MSG& m, bool removing) {
        if (!typing_.armed) return;
        if (typing_.seen == 0 && typing_.ch != 0) {
            m.message = typing_.sys ? WM_SYSCHAR : WM_CHAR;
            m.wParam = WideChar(typing_.ch);
        } else {
            m.message = WM_NULL;
            m.wParam = 0;
        }
        if (removing) ++typing_.seen;
    }

    // The thread's key state as the keyboard would leave it.
    static void SetKey(int vk, bool down) {
        BYTE state[256];
        if (!GetKeyboardState(state)) return;
        auto set = [&](int k) {
            state[k] = BYTE(down ? (state[k] | 0x80) : (state[k] & 0x7F));
        };
        set(vk);
        if (vk == VK_SHIFT) set(VK_LSHIFT);
        if (vk == VK_CONTROL) set(VK_LCONTROL);
        if (vk == VK_MENU) set(VK_LMENU);
        SetKeyboardState(state);
    }

    // More posted messages or input wait behind the marker (a timer that is
    // due does not count: it comes after them).
    // More posted messages or input wait behind the marker (a timer that is
    // due does not count: it comes after them). Posted messages come before
    // input: behind input the marker waits until a loop has taken it.
    bool QueueBusy() {
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE) && m.message != WM_TIMER) {
            PostMarker();
            return true;
        }
        if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT) != 0) {
            markerAfterInput_ = true;
            markerInFlight_ = true;
            lastProgress_ = GetTickCount();
            return true;
        }
        return false;
    }

    void Tick() {
        DWORD now = GetTickCount();
        if (markerAfterInput_) {
            // The timer's turn comes after input: none is left to take.
            markerAfterInput_ = false;
            PostMarker();
            return;
        }
        if (timerWait_ != nullptr && int32_t(now - waitUntil_) >= 0) {
            // The dialog has no timer that ticks: the time has passed anyway.
            timerWait_ = nullptr;
            PostMarker();
            return;
        }
        if (!markerInFlight_ && timerWait_ == nullptr) return;
        if (now - lastProgress_ > kStuckMs) {
            // The windows stopped taking input: the event fails, the dialogs close.
            std::fprintf(stderr, "hostsim: the plug-in's windows took no input for %lu s\n",
                         static_cast<unsigned long>(kStuckMs / 1000));
            lastError_ = "the window took no input";
            strokes_.clear();
            timerWait_ = nullptr;
            for (HWND d : dialogs_) PostMessageW(d, WM_CLOSE, 0, 0);
            PostMarker();
        }
    }

    // --- dialogs and the menu ----------------------------------------------------------------

    void Sent(const CWPSTRUCT& cw) {
        switch (cw.message) {
            case WM_SHOWWINDOW:
                if (cw.lParam != 0) return;  // an owner hid or showed it, not the plug-in
                if (cw.wParam != 0)
                    Shown(cw.hwnd);
                else
                    Hidden(cw.hwnd);
                return;
            case WM_INITMENUPOPUP: menu_ = reinterpret_cast<HMENU>(cw.wParam); return;
            case WM_UNINITMENUPOPUP:
            case WM_EXITMENULOOP: menu_ = nullptr; return;
            default: return;
        }
    }

    void Shown(HWND h) {
        if ((GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) != 0) return;
        vx_query_form f{};
        if (!FormState(h, f) || f.modal == 0) return;
        dialogs_.push_back(h);
        // Told when its loop first takes a message: it is ready then.
        opened_.push_back(h);
        if (!markerInFlight_ && timerWait_ == nullptr) PostMarker();
    }

    void Hidden(HWND h) {
        auto it = std::find(dialogs_.begin(), dialogs_.end(), h);
        if (it == dialogs_.end()) return;
        ReportOpened();
        dialogs_.erase(std::find(dialogs_.begin(), dialogs_.end(), h));
        vx_query_form f{};
        FormState(h, f);
        wchar_t caption[256] = {};
        GetWindowTextW(h, caption, 255);
        if (onDialogClosed) onDialogClosed(Cp1251(caption), f.modal_result);
        if (timerWait_ == h) timerWait_ = nullptr;
        if (!markerInFlight_ && timerWait_ == nullptr && (pumping_ > 0 || TopDialog() != nullptr)) PostMarker();
    }

    void ReportOpened() {
        while (!opened_.empty()) {
            HWND h = opened_.front();
            opened_.pop_front();
            if (IsWindow(h) && onDialogOpened) onDialogOpened(DescribeForm(h));
        }
    }

    // --- the windows ------------------------------------------------------------------------

    HWND TopDialog() const {
        for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
            if (IsWindow(*it) && IsWindowVisible(*it)) return *it;
        return nullptr;
    }

    // The plug-in's window: its shown form that is no dialog.
    static BOOL CALLBACK IsMainWindow(HWND h, LPARAM lp) {
        vx_query_form f{};
        if (!IsWindowVisible(h) || !FormState(h, f) || f.modal != 0) return TRUE;
        *reinterpret_cast<HWND*>(lp) = h;
        return FALSE;
    }
    static HWND MainWindow() {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &IsMainWindow, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    HWND TargetForm() const {
        HWND d = TopDialog();
        return d != nullptr ? d : MainWindow();
    }

    // Where the keyboard's input goes: the focused window, else the active one.
    HWND FocusTarget() const {
        if (HWND f = GetFocus()) return f;
        if (HWND a = GetActiveWindow()) return a;
        return TargetForm();
    }

    static constexpr UINT kHostEventMessage = WM_APP + 1;

    HHOOK getHook_ = nullptr;
    HHOOK sentHook_ = nullptr;
    HWND hostWindow_ = nullptr;
    std::deque<std::function<void()>> hostEvents_;
    UINT marker_ = 0;
    UINT_PTR ticker_ = 0;

    std::deque<Stroke> strokes_;
    bool markerInFlight_ = false;
    bool markerAfterInput_ = false;  // the marker is posted once the input queued before it is taken
    bool done_ = false;
    bool answering_ = false;
    int pumping_ = 0;
    std::string lastError_;

    std::vector<HWND> dialogs_;
    std::deque<HWND> opened_;
    HMENU menu_ = nullptr;
    HWND timerWait_ = nullptr;
    DWORD waitUntil_ = 0;
    DWORD lastProgress_ = 0;

    // The key being typed and what its translation becomes.
    struct Typing {
        int key = 0;
        char ch = 0;
        bool sys = false;
        bool armed = false;
        int seen = 0;
    } typing_;
};

}  // namespace

std::unique_ptr<Operator> MakeOperator(PluginLibrary&) {
    auto op = std::make_unique<WindowsOperator>();
    if (!op->Ready()) return nullptr;
    return op;
}

}  // namespace hostsim
