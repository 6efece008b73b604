#include <dlfcn.h>

#include "platform/cp1251.h"
#include "platform/dynlib.h"

namespace vx {

bool DynamicLibrary::Load(std::string_view fileName) {
    Free();
    error_.clear();
    handle_ = ::dlopen(Cp1251ToUtf8(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = Utf8ToCp1251(why ? why : "cannot load the library");
    }
    return handle_ != nullptr;
}

void DynamicLibrary::Free() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

void* DynamicLibrary::Symbol(std::string_view name) const {
    if (!handle_) return nullptr;
    return ::dlsym(handle_, std::string(name).c_str());
}

std::string LibraryFileName(std::string_view baseName) { return std::string(baseName) + ".so"; }

}  // namespace vx
