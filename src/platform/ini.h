// Private settings files (".ini"): [Section] lines and Name=Value lines of
// CP1251 text, read as GetPrivateProfileString reads them.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The value of key in section of the settings file. Section and key names
// compare without regard to letter case and surrounding blanks; the first
// match wins; the value loses its surrounding blanks and one pair of
// matching quotes. A missing file, section or key answers defaultValue.
std::string ReadIniString(std::string_view fileName, std::string_view section,
                          std::string_view key, std::string_view defaultValue = {});

// The same over the file's contents already in memory.
std::string FindIniString(std::string_view contents, std::string_view section,
                          std::string_view key, std::string_view defaultValue = {});

}  // namespace vx
