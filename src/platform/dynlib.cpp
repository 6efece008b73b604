/*
 * Moves ownership of a loaded library handle between objects, and loads a library by name with one
 * retry from the host program's folder.
 */
#include "platform/dynlib.h"

#include "platform/files.h"
#include "platform/process.h"

namespace vx {

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(other.handle_), error_(std::move(other.error_)) {
    // Cleared so the moved-from object's destructor does not free the library that this object now
    // owns.
    other.handle_ = nullptr;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        Free();
        handle_ = other.handle_;
        error_ = std::move(other.error_);
        other.handle_ = nullptr;
    }
    return *this;
}

DynamicLibrary LoadLibraryNear(std::string_view fileName) {
    DynamicLibrary lib(fileName);
    // A name with a folder part is returned loaded or failed, with no second try.
    if (lib.Loaded() || fileName.empty() || ExtractFileName(fileName) != fileName) return lib;
    std::string folder = ExtractFilePath(HostProgramPath());
    if (!folder.empty()) lib.Load(folder + std::string(fileName));
    return lib;
}

}  // namespace vx
