#include "log_watch.h"

#include "platform/files.h"
#include "platform/format.h"
#include "platform/process.h"
#include "platform/string_list.h"

namespace hostsim {

std::string LogWatch::PathAt(vx::TDateTime t) const {
    const std::string delim(1, vx::kPathDelim);
    return vx::ExtractFilePath(vx::HostProgramPath()) + "Logs" + delim + vx::FormatDateTime("yyyy\"_\"mm\"_\"dd", t) +
           delim + vx::FormatDateTime("hh", t) + "_" + plugin_ + ".log";
}

void LogWatch::Mark(vx::TDateTime now) {
    std::string path = PathAt(now);
    if (position_.count(path)) return;
    auto bytes = vx::ReadFileBytes(path);
    position_[path] = bytes ? bytes->size() : 0;
    order_.push_back(path);
}

std::vector<std::string> LogWatch::NewLines() {
    std::vector<std::string> lines;
    for (const auto& path : order_) {
        auto bytes = vx::ReadFileBytes(path);
        std::size_t& at = position_[path];
        if (!bytes || bytes->size() <= at) continue;
        // Only whole lines; a line still being written waits.
        std::size_t end = bytes->rfind('\n');
        if (end == std::string::npos || end < at) continue;
        vx::StringList list;
        list.SetText(std::string_view(*bytes).substr(at, end + 1 - at));
        for (const auto& l : list.Strings()) lines.push_back(l);
        at = end + 1;
    }
    return lines;
}

}  // namespace hostsim
