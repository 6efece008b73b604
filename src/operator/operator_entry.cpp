// The operator's entry point of the Linux build (vexorin/operator_api.h): a
// simulated host plays the operator's keys, clicks and dialog answers into
// the headless widget backend, which delivers them to the window and its
// dialogs through the same dispatcher as real input.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "blank/blank_window.h"
#include "frame/plugin_info.h"
#include "frame/reentry.h"
#include "platform/cp1251.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "vexorin/operator_api.h"
#include "vexorin/plugin_abi.h"
#include "windows/window_text.h"

namespace vx {

namespace {

// The host's callbacks, copied in by SetHost and zeroed when it is given null; the backend hooks
// installed by Hear read them from here.
vx_operator_host g_host{};
// The failure text of this layer; LastError prefers the backend's own error text whenever that one
// is not empty.
std::string g_error;

// Copies at most size-1 bytes and a NUL, and answers the full length (clamped to INT32_MAX), so a
// caller can spot truncation: "abcdefghij" into a size of 4 gives "abc" and answers 10. A null
// buffer or a size of 0 copies nothing but still answers the length.
int32_t CopyOut(const std::string& text, char* buffer, int32_t size) {
    if (buffer != nullptr && size > 0) {
        std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size) - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return int32_t(std::min<std::size_t>(text.size(), INT32_MAX));
}

// The plug-in's window only when it is a tForm and visible; null otherwise, which every entry
// below treats as "not shown".
ui::tForm* ShownWindow() {
    auto* form = dynamic_cast<ui::tForm*>(PluginInfo().Window.get());
    return form != nullptr && form->Visible() ? form : nullptr;
}

// Each hook checks its host callback for null before calling it; without need_input the backend is
// told that no input is wanted.
void Hear(ui::tHeadlessBackend& b) {
    b.onModalOpen = [](ui::tForm& f) {
        if (g_host.dialog_opened) g_host.dialog_opened(g_host.user, DescribeWindow(f).c_str());
    };
    b.onModalClose = [](ui::tForm& f, int result) {
        if (g_host.dialog_closed) g_host.dialog_closed(g_host.user, f.Text().c_str(), result);
    };
    b.onNeedInput = []() { return g_host.need_input != nullptr && g_host.need_input(g_host.user) != 0; };
    b.onClockAdvance = [](int64_t ms) {
        if (g_host.clock_advanced) g_host.clock_advanced(g_host.user, ms);
    };
}

// A null host clears the copied callbacks and unhooks all four backend hooks; otherwise the struct
// is copied, so the caller's struct need not outlive the call.
void SetHost(const vx_operator_host* host) {
    auto& b = ui::tHeadlessBackend::Instance();
    if (host == nullptr) {
        g_host = {};
        b.onModalOpen = nullptr;
        b.onModalClose = nullptr;
        b.onNeedInput = nullptr;
        b.onClockAdvance = nullptr;
        return;
    }
    g_host = *host;
    Hear(b);
}

// Only key names are converted from CP1251 to UTF-8; the other texts pass as given. An unknown
// kind throws, and Play turns that into a failure answer.
ui::tOperatorEvent EventOf(int32_t kind, const std::string& text, int32_t number) {
    using E = ui::tOperatorEvent;
    switch (kind) {
        case VX_OP_KEY: return E::KeyNamed(Cp1251ToUtf8(text));  // key names are read as UTF-8
        case VX_OP_TYPE: return E::Typed(text);
        case VX_OP_CLICK: return E::ClickOn(text);
        case VX_OP_PRESS: return E::PressButton(text);
        case VX_OP_PICK: return E::PickEntry(number);
        case VX_OP_CHECK: return E::CheckEntry(number);
        case VX_OP_MENU: return E::ChooseMenu(text);
        case VX_OP_WAIT: return E::WaitSeconds(number);
        default: throw std::invalid_argument("unknown operator event " + std::to_string(kind));
    }
}

// Keeps the reason for LastError, copies it into the caller's buffer and answers 0, the failure
// value of Play.
int32_t Fail(std::string why, char* error, int32_t size) {
    g_error = std::move(why);
    CopyOut(g_error, error, size);
    return 0;
}

// While a dialog is open, the event is only queued and 1 is answered at once. Otherwise a WAIT is
// refused, the window must be shown, and the old errors are cleared first so that a failure
// reports this play only.
int32_t Play(int32_t kind, const char* text, int32_t number, char* error, int32_t size) {
    try {
        const tPluginCall call;
        auto& b = ui::tHeadlessBackend::Instance();
        ui::tOperatorEvent ev = EventOf(kind, text != nullptr ? text : "", number);
        // Inside a dialog's wait: the dialog's loop plays it.
        if (b.TopModal() != nullptr) {
            b.Queue(std::move(ev));
            return 1;
        }
        if (kind == VX_OP_WAIT) return Fail("no dialog is open", error, size);
        ui::tForm* form = ShownWindow();
        if (form == nullptr) return Fail("the window is not shown", error, size);
        b.ClearError();
        g_error.clear();
        b.Queue(std::move(ev));
        if (b.Play(*form)) return 1;
        return Fail(b.LastError(), error, size);
    } catch (const std::exception& e) {
        return Fail(e.what(), error, size);
    }
}

// The backend's error text when it has one, else this layer's.
int32_t LastError(char* buffer, int32_t size) {
    const std::string& backend = ui::tHeadlessBackend::Instance().LastError();
    return CopyOut(backend.empty() ? g_error : backend, buffer, size);
}

// Without a shown window the fixed text is copied; an exception copies an empty string and answers
// 0.
int32_t Describe(char* buffer, int32_t size) {
    try {
        ui::tForm* form = ShownWindow();
        return CopyOut(form != nullptr ? DescribeWindow(*form) : std::string("the window is not shown\n"), buffer, size);
    } catch (const std::exception&) {
        return CopyOut("", buffer, size);
    }
}

// Handled only by the shown form whose backend handle equals `window`; any other window, or an
// exception, answers 0.
intptr_t WindowMessage(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    try {
        const tPluginCall call;
        ui::tForm* form = ShownWindow();
        if (form == nullptr || ui::Backend().WindowHandle(*form) != window) return 0;
        return form->HandleMessage(message, wparam, lparam) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int32_t ActivateWindow(uint32_t window) {
    try {
        ui::tForm* form = ShownWindow();
        if (form == nullptr || ui::Backend().WindowHandle(*form) != window) return 0;
        form->Activate();
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

// The topmost modal dialog; an empty text when no dialog is open.
int32_t DescribeDialog(char* buffer, int32_t size) {
    try {
        ui::tForm* dialog = ui::tHeadlessBackend::Instance().TopModal();
        return CopyOut(dialog != nullptr ? DescribeWindow(*dialog) : std::string(), buffer, size);
    } catch (const std::exception&) {
        return CopyOut("", buffer, size);
    }
}

// The field order must match vx_operator_api: the version first, then the entries.
const vx_operator_api kApi = {VX_OPERATOR_API_VERSION, &SetHost,        &Play,           &LastError,
                              &Describe,               &WindowMessage, &ActivateWindow, &DescribeDialog};

}  // namespace

}  // namespace vx

// Answers the address of a static table, so the same pointer is valid for as long as the library
// stays loaded.
extern "C" VX_EXPORT const vx_operator_api* VX_OperatorApi(void) { return &vx::kApi; }
