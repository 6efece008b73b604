/*
 * Reads one value from settings text by scanning it line by line. FindIniString does all the
 * parsing over text in memory, and ReadIniString only loads the file's bytes and hands them over.
 * A section header switches whether the Name=Value lines below it are looked at. The first line
 * whose trimmed name matches the key in a matching section gives the answer; otherwise the default
 * is returned.
 */
#include "platform/ini.h"

#include "platform/cp1251.h"
#include "platform/files.h"

namespace vx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

std::string FindIniString(std::string_view contents, std::string_view section,
                          std::string_view key, std::string_view defaultValue) {
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    // A leading UTF-8 byte order mark is dropped so that a first line "[Main]" still starts with
    // '['.
    if (contents.substr(0, kUtf8Bom.size()) == kUtf8Bom) contents.remove_prefix(kUtf8Bom.size());
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    while (!contents.empty()) {
        std::size_t end = contents.find('\n');
        std::string_view line = Trim(contents.substr(0, end));
        // On a last line with no newline, end is npos, so the rest is consumed and the loop ends.
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // A header with no ']' takes the rest of the line as its name, so "[Main" names
            // "Main".
            std::string_view name = line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1);
            // Each header resets inSection, so a key after a later, different section is not
            // found, while a repeated matching section is searched again.
            inSection = SameText(Trim(name), section);
            continue;
        }
        if (!inSection) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (SameText(Trim(line.substr(0, eq)), key))
            return std::string(Unquote(Trim(line.substr(eq + 1))));
    }
    return std::string(defaultValue);
}

std::string ReadIniString(std::string_view fileName, std::string_view section,
                          std::string_view key, std::string_view defaultValue) {
    auto contents = ReadFileBytes(fileName);
    if (!contents) return std::string(defaultValue);
    return FindIniString(*contents, section, key, defaultValue);
}

}  // namespace vx
