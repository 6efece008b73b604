#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/process.h"

namespace vx::process_detail {

namespace {

// An object inside this module: dladdr names the file that holds it.
const char kAnchor = 0;

std::string ReadLink(const char* link) {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        ssize_t n = ::readlink(link, buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

std::string SystemModulePath() {
    Dl_info info{};
    if (::dladdr(&kAnchor, &info) && info.dli_fname && *info.dli_fname) {
        std::string path = info.dli_fname;
        // The main program may be reported by the name it was started with.
        if (path.find('/') == std::string::npos) path = ReadLink("/proc/self/exe");
        return Utf8ToCp1251(path);
    }
    return Utf8ToCp1251(ReadLink("/proc/self/exe"));
}

std::string SystemProgramPath() { return Utf8ToCp1251(ReadLink("/proc/self/exe")); }

std::string SystemCommandName() {
    auto cmdline = ReadFileBytes("/proc/self/cmdline");
    if (!cmdline) return {};
    std::string first = cmdline->substr(0, cmdline->find('\0'));
    return Utf8ToCp1251(first);
}

}  // namespace vx::process_detail

namespace vx {

// No help viewer here.
bool ShowApplicationHelp(int32_t) { return false; }

}  // namespace vx
