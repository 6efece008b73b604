// Dynamic libraries loaded by name at run time, and their entry points.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace vx {

// One loaded library; frees it when destroyed. Names are CP1251 text.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    explicit DynamicLibrary(std::string_view fileName) { Load(fileName); }
    ~DynamicLibrary() { Free(); }

    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Frees what is loaded, then loads the file as the system finds it.
    // False (and Error() says why) when it cannot be loaded.
    bool Load(std::string_view fileName);
    void Free();
    bool Loaded() const { return handle_ != nullptr; }
    explicit operator bool() const { return Loaded(); }
    const std::string& Error() const { return error_; }

    // The address of an exported symbol, nullptr when there is none.
    void* Symbol(std::string_view name) const;

    // An exported function as a pointer of type Fn, nullptr when absent.
    template <typename Fn>
    Fn Function(std::string_view name) const {
        static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>);
        static_assert(sizeof(Fn) == sizeof(void*));
        void* p = Symbol(name);
        Fn fn = nullptr;
        if (p) std::memcpy(&fn, &p, sizeof fn);
        return fn;
    }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// The file name of a library on this target: "LogClient" -> "LogClient.dll"
// on Windows, "LogClient.so" elsewhere (no "lib" prefix).
std::string LibraryFileName(std::string_view baseName);

// Whether a library of this name could be loaded as the system finds it,
// found without running any of its code: its start-up code does not run and
// its own dependencies are not loaded (a library whose dependencies are
// missing still counts as present).
bool LibraryPresent(std::string_view fileName);

// Loads a library by the given name; when that fails and the name has no
// folder part, tries again with the folder of the host program in front.
DynamicLibrary LoadLibraryNear(std::string_view fileName);

}  // namespace vx
