/*
 * Builds log lines and appends them to files, for a fixed-name tFileLog and for
 * tTimeSeparatedFileLog, whose file name is a date-time pattern formatted for each line. Every
 * write ends in WriteLineAt. It decodes the time once, takes the lock, asks the virtual
 * LineFileName for the target, optionally redirects to a sub-name file, and appends the line. If
 * the virtual MakeFolders creates missing folders, it tries once more. Time stamps are written
 * digit by digit, falling back to FormatDateTime when a part does not fit its width.
 */
#include "log/file_log.h"

#include <mutex>

#include "platform/format.h"

namespace vx {

namespace {

constexpr std::string_view kStampFormat = "hh:nn:ss.zzz ";
// The length of a stamp, used for reserving: two digits each for hour, minute and second, three
// for milliseconds, three separators and a trailing space, so 2+1+2+1+2+1+3+1 = 13.
constexpr std::size_t kStampLength = 13;

// Appends `v` in exactly `digits` decimal digits; false when it has more.
bool AppendDigits(std::string& out, int v, int digits) {
    if (v < 0) return false;
    char buf[3];
    for (int i = digits - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    // Leftover digits mean the value is wider than the field. For example, 1234 with 3 digits
    // leaves 1, so nothing is appended.
    if (v != 0) return false;
    out.append(buf, static_cast<std::size_t>(digits));
    return true;
}

// kStampFormat written straight from the parts; false for parts it would
// not write in two (three) digits.
bool AppendStamp(std::string& out, const DateTimeParts& at) {
    if (!AppendDigits(out, at.hour, 2)) return false;
    out += ':';
    if (!AppendDigits(out, at.minute, 2)) return false;
    out += ':';
    if (!AppendDigits(out, at.second, 2)) return false;
    out += '.';
    if (!AppendDigits(out, at.millisecond, 3)) return false;
    out += ' ';
    return true;
}

std::string StampedLine(std::string_view text, TDateTime time, const DateTimeParts& at) {
    std::string line;
    line.reserve(kStampLength + text.size() + 2);
    // On failure the partly built stamp is thrown away, because the assignment replaces the whole
    // line with the formatted stamp.
    if (!AppendStamp(line, at)) line = FormatDateTime(kStampFormat, time);
    line += text;
    line += "\r\n";
    return line;
}

bool SameHour(const DateTimeParts& a, const DateTimeParts& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour;
}

}  // namespace

std::string TimeStampedLine(std::string_view text, TDateTime time) {
    return StampedLine(text, time, DecodeDateTime(time));
}

std::string RawLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return line;
}

std::string SubNameFile(std::string_view fileName, std::string_view subName) {
    // An empty name is returned as is even when a sub-name is given, so a log without a file stays
    // without one.
    if (subName.empty() || fileName.empty()) return std::string(fileName);
    return ExtractFilePath(fileName) + std::string(subName) + "_" + ExtractFileName(fileName);
}

tFileLog::tFileLog(std::string fileName) : FileName(std::move(fileName)) {}

bool tFileLog::Write(std::string_view text) { return WriteLineAt(Now(), text, {}, true); }

std::string tFileLog::GetFileName() {
    std::lock_guard<CriticalSection> guard(Lock);
    return FileName;
}

bool tFileLog::WriteTo(std::string_view text, std::string_view subName) {
    return WriteLineAt(Now(), text, subName, true);
}

bool tFileLog::WriteRaw(std::string_view text) { return WriteLineAt(Now(), text, {}, false); }

bool tFileLog::WriteRawTo(std::string_view text, std::string_view subName) {
    return WriteLineAt(Now(), text, subName, false);
}

// The lock is held from taking the file name to closing the file, so lines
// of different threads never mix.
bool tFileLog::WriteLineAt(TDateTime time, std::string_view text, std::string_view subName, bool stamped) {
    const DateTimeParts at = DecodeDateTime(time);
    std::lock_guard<CriticalSection> guard(Lock);
    // A reference, which stays valid under the lock because LineFileName returns a member.
    const std::string& file = LineFileName(time, at);
    if (file.empty()) return false;
    const std::string sub = subName.empty() ? std::string() : SubNameFile(file, subName);
    const std::string& name = subName.empty() ? file : sub;
    const std::string line = stamped ? StampedLine(text, time, at) : RawLine(text);
    AppendStatus status = AppendToFile(name, line, kMaxLogLineBytes);
    // Only a failure to open earns the retry, and only when MakeFolders reports that it created
    // something. Any other status fails at once.
    if (status == AppendStatus::OpenFailed && MakeFolders(name)) status = AppendToFile(name, line, kMaxLogLineBytes);
    return status == AppendStatus::Ok;
}

const std::string& tFileLog::LineFileName(TDateTime, const DateTimeParts&) { return FileName; }

bool tFileLog::MakeFolders(const std::string&) { return false; }

namespace {

// Whether the pattern gives one name for the first and the last millisecond
// of an hour: then nothing finer than the hour shows in it.
bool NamesOnlyTheHour(std::string_view pattern) {
    // For example, a pattern of yyyy_mm_dd hh formats both moments alike and so counts as hourly.
    // Adding nn makes them differ (00 versus 59).
    return FormatDateTime(pattern, EncodeDateTime(2001, 2, 3, 13, 0, 0, 0)) ==
           FormatDateTime(pattern, EncodeDateTime(2001, 2, 3, 13, 59, 59, 999));
}

}  // namespace

tTimeSeparatedFileLog::tTimeSeparatedFileLog(std::string namePattern)
    : NamePattern(std::move(namePattern)), hourly_(NamesOnlyTheHour(NamePattern)) {}

const std::string& tTimeSeparatedFileLog::LineFileName(TDateTime time, const DateTimeParts& at) {
    // The name is formatted again unless the pattern is hourly, a name is already cached, and the
    // line falls in the cached date and hour.
    if (!hourly_ || !named_ || !SameHour(at, lineHour_)) {
        lineName_ = FormatDateTime(NamePattern, time);
        lineHour_ = at;
        named_ = true;
    }
    return lineName_;
}

bool tTimeSeparatedFileLog::MakeFolders(const std::string& file) {
    const std::string folder = ExtractFilePath(file);
    if (folder.empty() || DirectoryExists(folder)) return false;  // not what kept the file shut
    return ForceDirectories(folder);
}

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
    // The delimiter is added only when the folder does not already end in it or in another path
    // delimiter. An empty folder stays empty, so the pattern then starts at Logs.
    if (!folder.empty() && folder.back() != delimiter && !IsPathDelimiter(folder.back()))
        folder += delimiter;
    const std::string d(1, delimiter);
    return QuoteFormatLiteral(folder + "Logs" + d) + "yyyy" + QuoteFormatLiteral("_") + "mm" +
           QuoteFormatLiteral("_") + "dd" + QuoteFormatLiteral(d) + "hh" +
           QuoteFormatLiteral("_" + std::string(pluginFileName) + ".log");
}

}  // namespace vx
