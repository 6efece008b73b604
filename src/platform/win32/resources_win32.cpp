#include <windows.h>

#include <string>

#include "platform/resources.h"
#include "platform/win32/wide.h"

namespace vx {

namespace {

// An object inside this module: the system names the module that holds it,
// so the resources are the plug-in library's even when the host program
// carries resources of the same names.
const int kAnchor = 0;

HMODULE ThisModule() {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&kAnchor), &module))
        return nullptr;
    return module;
}

}  // namespace

std::optional<std::string_view> FindPluginResource(std::string_view type, std::string_view name) {
    // "#123" would ask for a numbered resource; ours all have names.
    if (type.empty() || name.empty() || type.front() == '#' || name.front() == '#')
        return std::nullopt;
    HMODULE module = ThisModule();
    if (!module) return std::nullopt;
    // The system compares string names and types after upper-casing them.
    const std::wstring wideType = win32::Wide(type);
    const std::wstring wideName = win32::Wide(name);
    HRSRC found = ::FindResourceW(module, wideName.c_str(), wideType.c_str());
    if (!found) return std::nullopt;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) return std::nullopt;
    const void* data = ::LockResource(loaded);
    if (!data) return std::nullopt;
    return std::string_view(static_cast<const char*>(data), size);
}

}  // namespace vx
