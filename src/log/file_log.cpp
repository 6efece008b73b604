#include "log/file_log.h"

#include <mutex>

#include "platform/format.h"

namespace vx {

std::string TimeStampedLine(std::string_view text, TDateTime time) {
    std::string line = FormatDateTime("hh:nn:ss.zzz ", time);
    line += text;
    line += "\r\n";
    return line;
}

std::string RawLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return line;
}

std::string SubNameFile(std::string_view fileName, std::string_view subName) {
    if (subName.empty() || fileName.empty()) return std::string(fileName);
    return ExtractFilePath(fileName) + std::string(subName) + "_" + ExtractFileName(fileName);
}

tFileLog::tFileLog(std::string fileName) : FileName(std::move(fileName)) {}

bool tFileLog::Write(std::string_view text) { return WriteLine(text, {}, true); }

std::string tFileLog::GetFileName() {
    std::lock_guard<CriticalSection> guard(Lock);
    return FileName;
}

bool tFileLog::WriteTo(std::string_view text, std::string_view subName) {
    return WriteLine(text, subName, true);
}

bool tFileLog::WriteRaw(std::string_view text) { return WriteLine(text, {}, false); }

bool tFileLog::WriteRawTo(std::string_view text, std::string_view subName) {
    return WriteLine(text, subName, false);
}

// The lock is held from taking the file name to closing the file, so lines
// of different threads never mix.
bool tFileLog::WriteLine(std::string_view text, std::string_view subName, bool stamped) {
    std::lock_guard<CriticalSection> guard(Lock);
    std::string name = SubNameFile(GetFileName(), subName);
    if (name.empty()) return false;
    std::string line = stamped ? TimeStampedLine(text, Now()) : RawLine(text);
    return AppendToFile(name, line, kMaxLogLineBytes) == AppendStatus::Ok;
}

tTimeSeparatedFileLog::tTimeSeparatedFileLog(std::string namePattern)
    : NamePattern(std::move(namePattern)) {}

std::string tTimeSeparatedFileLog::GetFileName() {
    std::lock_guard<CriticalSection> guard(Lock);
    std::string name = FormatDateTime(NamePattern, Now());
    if (!name.empty() && ForceDirectories(ExtractFilePath(name)))
        FileName = std::move(name);
    else
        FileName.clear();
    return FileName;
}

std::string QuoteFormatLiteral(std::string_view text) {
    // A double quote cannot stand inside "...": it goes out as '"'.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += "\"'\"'\"";
        else
            quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string BuildLogNamePattern(std::string_view hostFolder, std::string_view pluginFileName,
                                char delimiter) {
    std::string folder(hostFolder);
    if (!folder.empty() && folder.back() != delimiter && !IsPathDelimiter(folder.back()))
        folder += delimiter;
    const std::string d(1, delimiter);
    return QuoteFormatLiteral(folder + "Logs" + d) + "yyyy" + QuoteFormatLiteral("_") + "mm" +
           QuoteFormatLiteral("_") + "dd" + QuoteFormatLiteral(d) + "hh" +
           QuoteFormatLiteral("_" + std::string(pluginFileName) + ".log");
}

}  // namespace vx
