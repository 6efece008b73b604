/*
 * Finds the product version a loaded library carries from any address inside it, and returns "" on
 * every failure. On Windows the module is found from the address, its path is read into a buffer
 * that grows as needed, its version resource is loaded, and ProductVersion is looked up under the
 * first language and code page the resource lists. Elsewhere dl_iterate_phdr walks the loaded
 * objects: Visit picks the one with a loadable segment holding the address and hands each of its
 * note segments to FindNote, which looks for a note of type kVersionNote owned by kOwner. A Search
 * record carries the address in and the version out between ModuleVersion and the callback.
 */
#include "module_version.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <winver.h>
#else
#include <elf.h>
#include <link.h>
#endif

namespace hostsim {

#ifdef _WIN32

std::string ModuleVersion(const void* addressInModule) {
    HMODULE module = nullptr;
    // FROM_ADDRESS makes the pointer an address inside the module rather than a module name;
    // UNCHANGED_REFCOUNT leaves the module's reference count alone, so nothing has to be freed
    // afterwards.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(addressInModule), &module))
        return {};
    std::vector<wchar_t> path(MAX_PATH);
    // GetModuleFileNameW returns the full buffer size when it truncates, so only n below the size
    // means the whole path fit; the buffer goes 260, 520, ... 33280, and a path still cut at that
    // size gives "".
    for (;;) {
        DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) break;
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.data(), &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(path.data(), 0, size, info.data())) return {};
    // The first language and code page the resource names.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < sizeof(Translation))
        return {};
    Translation t{};
    std::memcpy(&t, value, sizeof t);
    std::wstring key = L"\\StringFileInfo\\";
    // Each WORD becomes four lowercase hex digits, language first: language 0x0409 with code page
    // 0x04b0 gives the key \StringFileInfo\040904b0\ProductVersion.
    for (unsigned word : {unsigned{t.language}, unsigned{t.codePage}})
        for (int shift = 12; shift >= 0; shift -= 4) key += L"0123456789abcdef"[(word >> shift) & 0xF];
    key += L"\\ProductVersion";
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return {};
    const auto* text = static_cast<const wchar_t*>(value);
    std::string version;
    // The length counts characters and may include the terminating NUL, so the loop also stops at
    // the first NUL; any character outside ASCII comes out as '?'.
    for (UINT i = 0; i < length && text[i] != 0; ++i)
        version += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return version;
}

#else

namespace {

// The address looked for, the version found and whether a note was found; Visit fills the last
// two.
struct Search {
    std::uintptr_t address;
    std::string version;
    bool found;
};

constexpr std::uint32_t kVersionNote = 1;
constexpr char kOwner[] = "Vexorin";

// Rounds n up to a multiple of `to`: Align(7, 4) is 8 and Align(8, 4) stays 8.
std::size_t Align(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// The version note in one note segment, read within its bounds.
bool FindNote(const unsigned char* p, std::size_t size, std::size_t alignment, std::string& version) {
    // Each note is a 12-byte header (name size, description size, type), then the name and the
    // description, each padded to the alignment; the loop stops when fewer than 12 bytes remain.
    std::size_t at = 0;
    while (size - at >= 12) {
        std::uint32_t header[3];
        std::memcpy(header, p + at, sizeof header);
        const std::size_t nameSize = header[0], descSize = header[1];
        at += 12;
        if (nameSize > size - at) return false;
        const unsigned char* name = p + at;
        // Each size is checked against what remains before it is used, and padding is clamped to
        // what remains, so `at` never passes `size` and nothing is read outside the segment.
        at += std::min(Align(nameSize, alignment), size - at);
        if (descSize > size - at) return false;
        const unsigned char* desc = p + at;
        at += std::min(Align(descSize, alignment), size - at);
        // nameSize must equal sizeof kOwner, which counts the terminating NUL as an ELF note's
        // name size does; the compare covers that NUL as well.
        if (header[2] == kVersionNote && nameSize == sizeof kOwner && std::memcmp(name, kOwner, sizeof kOwner) == 0) {
            // strnlen keeps the copy within the description even when it holds no NUL.
            version.assign(reinterpret_cast<const char*>(desc), strnlen(reinterpret_cast<const char*>(desc), descSize));
            return true;
        }
    }
    return false;
}

int Visit(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    bool inside = false;
    for (int i = 0; i < info->dlpi_phnum && !inside; ++i) {
        const auto& h = info->dlpi_phdr[i];
        const std::uintptr_t start = info->dlpi_addr + h.p_vaddr;
        // The subtraction runs only after address >= start, so it cannot wrap, and start + p_memsz
        // is never computed.
        inside = h.p_type == PT_LOAD && search->address >= start && search->address - start < h.p_memsz;
    }
    if (!inside) return 0;
    for (int i = 0; i < info->dlpi_phnum && !search->found; ++i) {
        const auto& h = info->dlpi_phdr[i];
        if (h.p_type != PT_NOTE) continue;
        search->found = FindNote(reinterpret_cast<const unsigned char*>(info->dlpi_addr + h.p_vaddr), h.p_memsz,
                                 h.p_align == 8 ? 8 : 4, search->version);
    }
    // A nonzero return ends dl_iterate_phdr at the first object holding the address, whether or
    // not a note was found; without a note the version stays "".
    return 1;  // this is the library; stop here
}

}  // namespace

std::string ModuleVersion(const void* addressInModule) {
    Search search{reinterpret_cast<std::uintptr_t>(addressInModule), {}, false};
    dl_iterate_phdr(&Visit, &search);
    return search.version;
}

#endif

}  // namespace hostsim
