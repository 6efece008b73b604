/*
 * Loads shared libraries with dlopen and tells, without loading, whether a library could be found.
 * A DynamicLibrary holds one handle: Load frees any earlier one first, keeps the loader's message
 * in CP1251, and Symbol looks up names only while a library is loaded. LibraryPresent checks a
 * name containing a slash as a path. Otherwise it tries the folders from LD_LIBRARY_PATH, then the
 * ld.so.conf configuration, then a fixed list, and accepts the first file whose ELF header fits
 * this process. LibraryFileName only appends ".so".
 */
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/dynlib.h"

namespace vx {

bool DynamicLibrary::Load(std::string_view fileName) {
    // Freeing first keeps a reused object from holding two handles, and clearing error_ keeps a
    // successful load from reporting an earlier message.
    Free();
    error_.clear();
    // RTLD_NOW resolves every symbol at load time, so a missing one fails here rather than at a
    // later call; RTLD_LOCAL keeps the library's symbols out of the global scope.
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

namespace {

// A shared object this process could load: an ELF file of its own class
// and machine that is a dynamic object. Only the header is read.
bool IsLoadableObject(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    ElfW(Ehdr) h{};
    const bool read = std::fread(&h, sizeof h, 1, f) == 1;
    std::fclose(f);
    if (!read || h.e_ident[EI_MAG0] != ELFMAG0 || h.e_ident[EI_MAG1] != ELFMAG1 || h.e_ident[EI_MAG2] != ELFMAG2 ||
        h.e_ident[EI_MAG3] != ELFMAG3)
        return false;
    // The class must match the process's pointer size, so a 32-bit object is rejected in a 64-bit
    // process.
    const int ownClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (h.e_ident[EI_CLASS] != ownClass || h.e_type != ET_DYN) return false;
#if defined(__x86_64__)
    return h.e_machine == EM_X86_64;
#elif defined(__i386__)
    return h.e_machine == EM_386;
#elif defined(__aarch64__)
    return h.e_machine == EM_AARCH64;
#else
    // On other architectures the machine field is not checked.
    return true;
#endif
}

void AddFolders(std::vector<std::string>& out, std::string_view list) {
    std::size_t start = 0;
    // The bound uses <= so that the last entry is visited; empty entries are skipped, e.g. "a::b:"
    // yields a and b.
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(":;", start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view folder = list.substr(start, end - start);
        if (!folder.empty()) out.emplace_back(folder);
        start = end + 1;
    }
}

// The folders of the system's configuration (ld.so.conf and the files of
// ld.so.conf.d), which the loader's cache is made from.
void AddConfiguredFolders(std::vector<std::string>& out, const std::string& file, int depth) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        if (line.rfind("include", 0) == 0) {
            // Includes are followed only from the top-level file; an include inside an included
            // file is skipped.
            if (depth > 0) continue;
            std::string pattern = line.substr(7);
            // The min guards an include with nothing after it, where find_first_not_of gives npos
            // and the pattern becomes empty.
            pattern = pattern.substr(std::min(pattern.find_first_not_of(" \t"), pattern.size()));
            // Only the folder part of the pattern is used: every .conf file in that folder is read
            // whatever the pattern's file part says. A pattern with no slash is skipped.
            const std::size_t slash = pattern.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string dir = pattern.substr(0, slash);
            if (DIR* d = ::opendir(dir.c_str())) {
                std::vector<std::string> files;
                while (dirent* e = ::readdir(d)) {
                    std::string n = e->d_name;
                    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".conf") == 0) files.push_back(dir + "/" + n);
                }
                ::closedir(d);
                // Sorting gives the folders a fixed order by file name, independent of readdir's
                // order.
                std::sort(files.begin(), files.end());
                for (const auto& f : files) AddConfiguredFolders(out, f, depth + 1);
            }
            continue;
        }
        // Only absolute folder lines are kept; relative ones are dropped.
        if (line[0] == '/') out.push_back(line);
    }
}

// Where the loader looks for a library named without a folder.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("LD_LIBRARY_PATH")) AddFolders(out, env);
    AddConfiguredFolders(out, "/etc/ld.so.conf", 0);
    for (const char* d : {"/lib", "/usr/lib", "/lib64", "/usr/lib64"}) out.emplace_back(d);
    return out;
}

}  // namespace

bool LibraryPresent(std::string_view fileName) {
    const std::string name = Cp1251ToUtf8(fileName);
    // An empty name, including one that converts to empty, never counts as present.
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return IsLoadableObject(name);
    for (const std::string& folder : SearchFolders())
        if (IsLoadableObject(folder + "/" + name)) return true;
    return false;
}

std::string LibraryFileName(std::string_view baseName) { return std::string(baseName) + ".so"; }

}  // namespace vx
