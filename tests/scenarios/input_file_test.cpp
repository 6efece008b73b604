// The files the user gives hostsim: read whole when they are UTF-8 text of
// a sensible size; otherwise a message and the exit code README.md gives.
#include "input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform_os/temp_dir.h"

namespace {

using hostsim::InputFileError;

// The error a call throws: its message and exit code ("" and 0 for none).
std::pair<std::string, int> ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const InputFileError& e) {
        return {e.what(), e.ExitCode()};
    }
    return {"", 0};
}

class InputFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = tmp / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    vx::test::TempDir tmp;
};

TEST_F(InputFileTest, ReadsUtf8TextWholeUpToTheLimit) {
    const std::string text = "# Заказ\r\nclock 2024-05-03\n";
    EXPECT_EQ(hostsim::ReadInputFile(Write("a.scn", text)), text);
    const std::string largest(hostsim::kMaxInputFileBytes, 'x');
    EXPECT_EQ(hostsim::ReadInputFile(Write("large.txt", largest)).size(), largest.size());
}

TEST_F(InputFileTest, WhatCannotBeLoadedOrIsNotUtf8IsReportedWithItsExitCode) {
    const std::string missing = tmp / "missing.scn";
    EXPECT_EQ(ErrorOf([&] { hostsim::ReadInputFile(missing); }),
              std::make_pair("cannot read " + missing, hostsim::kExitCannotLoad));
    EXPECT_EQ(ErrorOf([&] { hostsim::ReadInputFile(tmp.folder()); }),
              std::make_pair("cannot read " + tmp.folder(), hostsim::kExitCannotLoad));

    const std::string large = Write("large.txt", std::string(hostsim::kMaxInputFileBytes + 1, 'x'));
    auto [message, code] = ErrorOf([&] { hostsim::ReadInputFile(large); });
    EXPECT_EQ(message.find(large + " is larger than 16 MB"), 0u) << message;
    EXPECT_EQ(code, hostsim::kExitCannotLoad);

    const std::string latin1 = Write("latin1.scn", "clock 2024-05-03\nnote caf\xE9\n");
    EXPECT_EQ(ErrorOf([&] { hostsim::ReadInputFile(latin1); }),
              std::make_pair(latin1 + ":2:9: not UTF-8 text (byte 0xE9)", hostsim::kExitMistake));
}

// Lines end at CR, LF or CR LF, as the parsers count them.
TEST(CheckUtf8, NamesTheLineAndColumnOfTheFirstMalformedSequence) {
    struct Case {
        const char* text;
        const char* message;  // "" when the text is well-formed
    } cases[] = {
        {"one\ntwo\n\xC0\xA0\n", "x:3:1: not UTF-8 text (byte 0xC0)"},
        {"one\r\ntwo\r\nab\xED\xA0\x80\r\n", "x:3:3: not UTF-8 text (byte 0xED)"},
        {"one\rtwo\r\r\xF4\x90\x80\x80", "x:4:1: not UTF-8 text (byte 0xF4)"},
        {"\n\r\n\x80", "x:3:1: not UTF-8 text (byte 0x80)"},
        {"ok \xD0\x81\nstill ok\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto [message, code] = ErrorOf([&] { hostsim::CheckUtf8(c.text, "x"); });
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(code, *c.message ? hostsim::kExitMistake : 0);
    }
}

}  // namespace
