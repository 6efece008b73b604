// Paths, folders and files. Paths are CP1251 text like every other text of
// the plug-in; the operating-system layer converts them at its edge.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The path delimiter of the build target.
#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
#else
inline constexpr char kPathDelim = '/';
#endif

// True for a character that ends a folder part: the target's delimiter, and
// on Windows also '/' and the drive colon.
bool IsPathDelimiter(char c);

// "C:\Host\Host.exe" -> "Host.exe"
std::string ExtractFileName(std::string_view path);
// "C:\Host\Host.exe" -> "C:\Host\" (keeps the delimiter; "" when no folder part)
std::string ExtractFilePath(std::string_view path);
// "C:\Host\Host.exe" -> "C:\Host" (without the delimiter)
std::string ExtractFileDir(std::string_view path);
// Replaces the extension of the file part (from its last '.'), or appends
// ext when the file part has none. ext includes its dot: ".ini".
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// Appends the delimiter unless the path already ends with one; "" stays "".
std::string IncludeTrailingPathDelimiter(std::string_view path);
// Removes one trailing delimiter, if any.
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// Creates the folder and every missing parent. True when the folder exists
// afterwards; false for an empty path or when any part cannot be made.
bool ForceDirectories(std::string_view dir);
bool FileExists(std::string_view path);       // a file, not a folder
bool DirectoryExists(std::string_view path);  // a folder, not a file

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(std::string_view path);

enum class AppendStatus {
    Ok,           // every byte asked for was written and the file closed
    OpenFailed,   // cannot open or create the file for writing
    SeekFailed,   // cannot move to the end of the file
    WriteFailed,  // writing or closing failed, or wrote fewer bytes
};

// Appends one line to a file: opens it (creating it when missing; others may
// read it meanwhile), moves to its end, writes the first min(size, maxBytes)
// bytes of data and closes it again.
AppendStatus AppendToFile(std::string_view path, std::string_view data, std::size_t maxBytes);

}  // namespace vx
