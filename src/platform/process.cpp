/*
 * Answers the plug-in module path and the host program path and file name from an override when
 * one is set, and otherwise from the per-system functions in process_detail. The two override
 * strings share one mutex. Each scoped object swaps its path in when constructed and swaps the old
 * value back when destroyed, so nested scopes restore in reverse order of creation.
 */
#include "platform/process.h"

#include <mutex>
#include <utility>

#include "platform/files.h"

namespace vx {

namespace {

std::mutex gOverrideLock;
std::string gHostOverride;
std::string gPluginOverride;

// Returns a copy taken under the lock, so callers never hold a reference into a string that a
// scope may change at the same time.
std::string Read(const std::string& value) {
    std::lock_guard<std::mutex> guard(gOverrideLock);
    return value;
}

std::string Swap(std::string& slot, std::string value) {
    std::lock_guard<std::mutex> guard(gOverrideLock);
    return std::exchange(slot, std::move(value));
}

}  // namespace

std::string PluginModulePath() {
    std::string path = Read(gPluginOverride);
    return path.empty() ? process_detail::SystemModulePath() : path;
}

std::string PluginModuleFileName() { return ExtractFileName(PluginModulePath()); }

std::string HostProgramPath() {
    std::string path = Read(gHostOverride);
    return path.empty() ? process_detail::SystemProgramPath() : path;
}

// Tries three sources in turn: the override, then the command line's first word, then the
// executable path when the file name so far comes out empty.
std::string HostProgramFileName() {
    std::string path = Read(gHostOverride);
    if (path.empty()) path = process_detail::SystemCommandName();
    if (ExtractFileName(path).empty()) path = process_detail::SystemProgramPath();
    return ExtractFileName(path);
}

ScopedHostProgramPath::ScopedHostProgramPath(std::string path)
    : previous_(Swap(gHostOverride, std::move(path))) {}

ScopedHostProgramPath::~ScopedHostProgramPath() { Swap(gHostOverride, std::move(previous_)); }

ScopedPluginModulePath::ScopedPluginModulePath(std::string path)
    : previous_(Swap(gPluginOverride, std::move(path))) {}

ScopedPluginModulePath::~ScopedPluginModulePath() { Swap(gPluginOverride, std::move(previous_)); }

}  // namespace vx
