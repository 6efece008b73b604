#include "log_watch.h"

#include <filesystem>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/process.h"
#include "platform/string_list.h"

namespace hostsim {

std::string LogWatch::PathAt(vx::TDateTime t) {
    const std::string delim(1, vx::kPathDelim);
    if (folder_.empty()) folder_ = vx::ExtractFilePath(vx::HostProgramPath()) + "Logs" + delim;
    return folder_ + vx::FormatDateTime("yyyy\"_\"mm\"_\"dd", t) + delim + vx::FormatDateTime("hh", t) + "_" +
           plugin_ + ".log";
}

bool LogWatch::Open(File& file) {
    // Paths are CP1251 inside; the stream takes them as the system spells them.
    file.in.open(std::filesystem::path(vx::Cp1251ToUtf16(file.path)), std::ios::binary);
    return file.in.is_open();
}

void LogWatch::Mark(vx::TDateTime now) {
    const vx::DateTimeParts hour = vx::DecodeDateTime(now);
    if (marked_ && hour.year == markedHour_.year && hour.month == markedHour_.month &&
        hour.day == markedHour_.day && hour.hour == markedHour_.hour)
        return;
    marked_ = true;
    markedHour_ = hour;
    std::string path = PathAt(now);
    for (const auto& f : files_)
        if (f->path == path) return;
    auto file = std::make_unique<File>();
    file->path = std::move(path);
    // A file that is there already: what it holds now is not reported.
    if (Open(*file)) file->in.seekg(0, std::ios::end);
    files_.push_back(std::move(file));
}

std::vector<std::string> LogWatch::NewLines() {
    std::vector<std::string> lines;
    for (const auto& f : files_) {
        File& file = *f;
        if (!file.in.is_open() && !Open(file)) continue;  // not written yet
        // Whatever was appended since the last read; the end of the file is
        // looked for afresh every time (a seek makes every run-time library
        // look again; some keep the end they saw before).
        file.in.clear();
        file.in.seekg(0, std::ios::cur);
        char buf[4096];
        do {
            file.in.read(buf, sizeof buf);
            file.pending.append(buf, static_cast<std::size_t>(file.in.gcount()));
        } while (file.in);
        // Only whole lines; a line still being written waits.
        const std::size_t end = file.pending.rfind('\n');
        if (end == std::string::npos) continue;
        vx::StringList list;
        list.SetText(std::string_view(file.pending).substr(0, end + 1));
        for (const auto& l : list.Strings()) lines.push_back(l);
        file.pending.erase(0, end + 1);
    }
    return lines;
}

}  // namespace hostsim
