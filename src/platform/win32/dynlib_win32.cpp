/*
 * Each DynamicLibrary object holds at most one library handle, because Load frees any library held
 * before loading another. Its symbols are looked up through GetProcAddress. LibraryPresent only
 * maps a file without running its code, to tell whether it can be loaded. The system's error boxes
 * are switched off around each load and then restored.
 */
#include <windows.h>

#include <cstring>

#include "platform/dynlib.h"
#include "platform/win32/wide.h"

namespace vx {

bool DynamicLibrary::Load(std::string_view fileName) {
    Free();
    error_.clear();
    // No "cannot find" message boxes from the system while probing.
    UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = ::LoadLibraryW(win32::Wide(fileName).c_str());
    // The error code is read before SetErrorMode runs, so the restoring call cannot replace the
    // load failure's code that error_ reports.
    DWORD err = ::GetLastError();
    ::SetErrorMode(oldMode);
    handle_ = reinterpret_cast<void*>(h);
    if (!handle_) error_ = "cannot load the library, error " + std::to_string(err);
    return handle_ != nullptr;
}

void DynamicLibrary::Free() {
    if (handle_) ::FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

void* DynamicLibrary::Symbol(std::string_view name) const {
    if (!handle_) return nullptr;
    FARPROC p = ::GetProcAddress(static_cast<HMODULE>(handle_), std::string(name).c_str());
    void* result = nullptr;
    static_assert(sizeof p == sizeof result);
    // memcpy turns the function pointer into a data pointer without a cast between the two pointer
    // kinds. The static_assert stops the build where their sizes differ.
    std::memcpy(&result, &p, sizeof result);
    return result;
}

bool LibraryPresent(std::string_view fileName) {
    if (fileName.empty()) return false;
    // Mapped without resolving its references: no DllMain, no dependencies.
    UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = ::LoadLibraryExW(win32::Wide(fileName).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ::SetErrorMode(oldMode);
    if (h == nullptr) return false;
    ::FreeLibrary(h);
    return true;
}

// For example, "abc" becomes "abc.dll".
std::string LibraryFileName(std::string_view baseName) { return std::string(baseName) + ".dll"; }

}  // namespace vx
