/*
 * Checks FindIniString on text held in memory and ReadIniString on a file. The test text is
 * written in UTF-8 and converted to CP1251 before the search, so the Cyrillic key is matched in
 * the plug-in's own encoding. The cases cover blanks, letter case, quotes, repeated keys and lines
 * without '='.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "platform_os/temp_dir.h"

namespace vx {
namespace {

// The text mixes CRLF and LF line ends, blanks around brackets and names, and the same key three
// times in different case.
const std::string kIni = std::string(
    "; the host's settings\r\n"
    "[Main]\r\n"
    "Vexorin.dll=not this one\r\n"
    "  [ debug ]  \r\n"
    "  VEXORIN.DLL  =  tcp://127.0.0.1:5514  \r\n"
    "vexorin.dll=second value is never seen\r\n"
    "Quoted=\"  kept blanks \"\r\n"
    "Single='x'\r\n"
    "Half=\"x\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Сервер=Журнал\n"  // LF only; Cyrillic key and value
    "[Other]\n"
    "Key=other\n");

struct IniCase {
    const char* section;
    std::string key;
    std::string expected;
};

TEST(IniFile, FindsValuesAsThePrivateProfileReaderDoes) {
    const std::string ini = Utf8ToCp1251(kIni);
    // A pair of matching quotes is removed while the blanks inside are kept; an unmatched quote
    // stays in the value. A line with no '=' never matches, and Cyrillic keys also match
    // regardless of case.
    const IniCase cases[] = {
        {"Debug", "Vexorin.dll", "tcp://127.0.0.1:5514"},  // blanks around names and value
        {"DEBUG", "vexorin.DLL", "tcp://127.0.0.1:5514"},  // case, first match wins
        {"Main", "Vexorin.dll", "not this one"},
        {"Debug", "Quoted", "  kept blanks "},
        {"Debug", "Single", "x"},
        {"Debug", "Half", "\"x"},
        {"Debug", "Empty", ""},
        {"Debug", std::string("СЕРВЕР"_cp), std::string("Журнал"_cp)},
        {"Other", "Key", "other"},
        {"Debug", "Key", "<default>"},  // a key of another section
        {"Debug", "NoEquals", "<default>"},
        {"Missing", "Key", "<default>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(FindIniString(ini, c.section, c.key, "<default>"), c.expected);
    }
}

TEST(IniFile, ReadsTheFileOrAnswersTheDefault) {
    test::TempDir tmp;
    test::WriteAll(tmp.path() / "Host.ini", "[Debug]\r\nVexorin.dll=udp://host\r\n");
    EXPECT_EQ(ReadIniString(tmp / "Host.ini", "Debug", "Vexorin.dll"), "udp://host");
    EXPECT_EQ(ReadIniString(tmp / "Missing.ini", "Debug", "Vexorin.dll", "none"), "none");
    // With no default given, a missing file answers the empty string.
    EXPECT_EQ(ReadIniString(tmp / "Missing.ini", "Debug", "Vexorin.dll"), "");
}

}  // namespace
}  // namespace vx
