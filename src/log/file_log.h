// Logs written to files: one line per call, the file opened and closed for
// every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "log/custom_log.h"
#include "platform/datetime.h"
#include "platform/files.h"

namespace vx {

// A line is written as at most this many bytes; a longer one is cut there
// and loses its line end.
inline constexpr std::size_t kMaxLogLineBytes = 8191;

// "HH:NN:SS.ZZZ " + text + CR LF
std::string TimeStampedLine(std::string_view text, TDateTime time);
// text + CR LF
std::string RawLine(std::string_view text);
// The file of a sub-name beside the given file: folder + sub-name + "_" +
// file name. An empty sub-name keeps the file.
std::string SubNameFile(std::string_view fileName, std::string_view subName);

class tFileLog : public tCustomLog {
public:
    explicit tFileLog(std::string fileName = {});

    // A time-stamped line into the log's file.
    bool Write(std::string_view text) override;
    // The file written to.
    virtual std::string GetFileName();
    // A time-stamped line into the file of the sub-name.
    virtual bool WriteTo(std::string_view text, std::string_view subName);
    // A line without time stamp.
    virtual bool WriteRaw(std::string_view text);
    // A line without time stamp into the file of the sub-name.
    virtual bool WriteRawTo(std::string_view text, std::string_view subName);

protected:
    // One line written at `time` (the one clock reading of the line: it
    // names the file and stamps the line). The file is opened, written and
    // closed; when opening fails, MakeFolders may make what was missing and
    // the line is tried once more.
    bool WriteLineAt(TDateTime time, std::string_view text, std::string_view subName, bool stamped);
    // The file a line written at `time` goes to ("" for none), called with
    // the lock held: FileName here.
    virtual const std::string& LineFileName(TDateTime time, const DateTimeParts& at);
    // Called with the lock held when `file` could not be opened: true when
    // folders of it were missing and have been made. A plain file log makes
    // none.
    virtual bool MakeFolders(const std::string& file);

    std::string FileName;
};

// A file log whose file name is a date-time pattern formatted with the
// current time: a new file when the formatted name changes. A name that
// depends on nothing finer than the hour is formatted once per hour. The
// folders are made when a line finds them missing (a folder deleted while
// the log runs is made again).
class tTimeSeparatedFileLog : public tFileLog {
public:
    explicit tTimeSeparatedFileLog(std::string namePattern);

    // Formats the pattern with the current time and creates the file's
    // folders; the name becomes FileName, or "" when the folders cannot be
    // made.
    std::string GetFileName() override;

protected:
    const std::string& LineFileName(TDateTime time, const DateTimeParts& at) override;
    bool MakeFolders(const std::string& file) override;

    std::string NamePattern;

private:
    bool hourly_ = false;      // the name changes only with the date and hour
    bool named_ = false;       // lineName_ holds the name of lineHour_
    DateTimeParts lineHour_;   // date and hour of lineName_
    std::string lineName_;
};

// The date-time pattern of the hourly log file of a plug-in:
//   <host folder>Logs<d>YYYY_MM_DD<d>HH_<plug-in file name>.log
// with every fixed part quoted, d being the path delimiter.
std::string BuildLogNamePattern(std::string_view hostFolder, std::string_view pluginFileName,
                                char delimiter = kPathDelim);

// The text as a quoted literal of a date-time pattern.
std::string QuoteFormatLiteral(std::string_view text);

}  // namespace vx
