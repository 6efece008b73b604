/*
 * Asks Windows for the file of the module holding this code, the host program's file and the first
 * word of its command line. It also opens the host's compiled help file through the HTML Help
 * viewer's own library. Module names are read as UTF-16 and returned in CP1251. When the system
 * calls fail, these functions answer an empty string or false.
 */
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/win32/wide.h"

namespace vx::process_detail {

namespace {

// An object inside this module: the system names the module that holds it.
const int kAnchor = 0;

// GetModuleFileNameW returns the full buffer size when it truncates, so only n < size proves that
// the whole name fit. The buffer therefore grows from MAX_PATH (260) to 520, 1040 and so on.
std::string ModuleFileName(HMODULE module) {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
        // Zero means failure, and the answer is then an empty string.
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return win32::Narrow(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

std::string SystemModulePath() {
    HMODULE module = nullptr;
    // FROM_ADDRESS finds the module by an address inside it, and UNCHANGED_REFCOUNT takes no
    // reference, so there is nothing to free afterwards.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&kAnchor), &module))
        return {};
    return ModuleFileName(module);
}

// A null module names the process's executable, which is the host program.
std::string SystemProgramPath() { return ModuleFileName(nullptr); }

// The first word of the command line, unquoted as the C run-time does it.
std::string SystemCommandName() {
    const wchar_t* p = ::GetCommandLineW();
    if (!p) return {};
    std::wstring word;
    bool quoted = false;
    for (; *p; ++p) {
        // Each double quote switches quoting and is itself dropped. For example, "C:\My Dir\a.exe"
        // -x gives C:\My Dir\a.exe.
        if (*p == L'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (*p == L' ' || *p == L'\t')) break;
        word += *p;
    }
    return win32::Narrow(word);
}

}  // namespace vx::process_detail

namespace vx {

bool ShowApplicationHelp(int32_t context) {
    const std::string file = ChangeFileExt(HostProgramPath(), ".chm");
    if (!FileExists(file)) return false;
    // The HTML Help viewer's entry point, from its own library.
    using tHtmlHelp = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    // The viewer is loaded once per process and kept. A failed load is kept as well, so later
    // calls answer false without trying again.
    static HMODULE viewer = ::LoadLibraryW(L"hhctrl.ocx");
    if (viewer == nullptr) return false;
    FARPROC p = ::GetProcAddress(viewer, "HtmlHelpW");
    if (p == nullptr) return false;
    tHtmlHelp htmlHelp = nullptr;
    static_assert(sizeof p == sizeof htmlHelp);
    std::memcpy(&htmlHelp, &p, sizeof p);
    constexpr UINT kDisplayTopic = 0x0000, kHelpContext = 0x000F;
    HWND shown = htmlHelp(::GetActiveWindow(), win32::Wide(file).c_str(),
                          context != 0 ? kHelpContext : kDisplayTopic, DWORD_PTR(context));
    return shown != nullptr;
}

}  // namespace vx
