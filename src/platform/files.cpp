/*
 * Splits and adjusts path text by finding where the file-name part starts, just after the last
 * delimiter; every extracting function shares FileNameStart. On Windows a drive colon also counts
 * as a delimiter, so "C:x" splits into "C:" and "x".
 */
#include "platform/files.h"

namespace vx {

bool IsPathDelimiter(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

namespace {

// Index just past the last delimiter of the path, 0 when there is none.
std::size_t FileNameStart(std::string_view path) {
    // Scans from the end: for "a/b/c.txt" it returns 4, so the file part is "c.txt".
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathDelimiter(path[i - 1])) return i;
    return 0;
}

}  // namespace

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string ExtractFileDir(std::string_view path) {
    // For "/a/b" n is 3 and the slash before "b" is dropped, giving "/a"; for "/a" n is 1 and the
    // root "/" is kept.
    std::size_t n = FileNameStart(path);
    // Drop the delimiter after a folder name, but keep a root ("/", "C:\\").
    if (n > 1 && path[n - 1] != ':' && !IsPathDelimiter(path[n - 2])) --n;
    return std::string(path.substr(0, n));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    std::size_t start = FileNameStart(path);
    std::size_t dot = path.rfind('.');
    std::string result(path);
    // The dot must lie inside the file part, so "a.b/c" with ".ini" gives "a.b/c.ini" and the
    // folder name is not cut.
    if (dot != std::string_view::npos && dot >= start)
        result.resize(dot);
    result.append(ext);
    return result;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string result(path);
    if (!result.empty() && !IsPathDelimiter(result.back())) result += kPathDelim;
    return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string result(path);
    // A trailing drive colon is not removed, so "C:" stays "C:".
    if (!result.empty() && IsPathDelimiter(result.back()) && result.back() != ':')
        result.pop_back();
    return result;
}

}  // namespace vx
