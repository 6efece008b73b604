// Who we are: the plug-in library's module file and the host program that
// loaded it. Paths are CP1251 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// Full path of the loaded module that contains the plug-in's code, as the
// system reports it (the library itself, or the program it is linked into).
std::string PluginModulePath();
// Its file name without folders, e.g. "Vexorin.dll".
std::string PluginModuleFileName();

// Full path of the host program's executable file; the log folders and the
// host's settings file are placed beside it.
std::string HostProgramPath();
// The host program's file name without folders, as the process's command
// line names it (the executable's file name when the command line has none).
std::string HostProgramFileName();

// The application's help: the compiled help file beside the host program,
// named as the program is ("Host.exe" -> "Host.chm"), opened at a help
// context (0: its first topic). False when there is no such file, or no
// help viewer (on every system but Windows).
bool ShowApplicationHelp(int32_t context);

// Test seam: while one of these lives, the functions above answer from the
// given path instead of asking the system. An empty path keeps the real one.
class ScopedHostProgramPath {
public:
    explicit ScopedHostProgramPath(std::string path);
    ~ScopedHostProgramPath();
    ScopedHostProgramPath(const ScopedHostProgramPath&) = delete;
    ScopedHostProgramPath& operator=(const ScopedHostProgramPath&) = delete;

private:
    std::string previous_;
};

class ScopedPluginModulePath {
public:
    explicit ScopedPluginModulePath(std::string path);
    ~ScopedPluginModulePath();
    ScopedPluginModulePath(const ScopedPluginModulePath&) = delete;
    ScopedPluginModulePath& operator=(const ScopedPluginModulePath&) = delete;

private:
    std::string previous_;
};

namespace process_detail {
// What the system says, implemented per operating system.
std::string SystemModulePath();
std::string SystemProgramPath();
std::string SystemCommandName();  // the first word of the command line
}  // namespace process_detail

}  // namespace vx
