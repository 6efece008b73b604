// The simulator's log watcher: whole lines written after an hour is marked,
// each reported once, from every file marked so far.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "log_watch.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform_os/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

class LogWatchTest : public ::testing::Test {
protected:
    std::string File(const std::string& hour) const {
        return (tmp.path() / "Logs" / "2024_05_03" / (hour + "_P.dll.log")).string();
    }
    void Append(const std::string& hour, const std::string& text) const {
        ASSERT_TRUE(vx::ForceDirectories(vx::ExtractFilePath(File(hour))));
        ASSERT_EQ(vx::AppendToFile(File(hour), text, text.size()), vx::AppendStatus::Ok);
    }

    vx::test::TempDir tmp;
    vx::ScopedHostProgramPath host{tmp / "Host.exe"};
    hostsim::LogWatch watch{"P.dll"};
    const vx::TDateTime at14 = vx::EncodeDateTime(2024, 5, 3, 14, 5, 0);
};

TEST_F(LogWatchTest, ReportsWholeLinesWrittenAfterTheMarkOnce) {
    Append("14", "before the run\r\n");
    watch.Mark(at14);
    EXPECT_EQ(watch.NewLines(), Lines{});
    Append("14", "one\r\ntw");
    EXPECT_EQ(watch.NewLines(), Lines{"one"});  // the second line is still being written
    Append("14", "o\r\n");
    watch.Mark(at14 + 1.0 / 1440);  // the same hour: nothing new to note
    EXPECT_EQ(watch.NewLines(), Lines{"two"});
    EXPECT_EQ(watch.NewLines(), Lines{});
}

TEST_F(LogWatchTest, AFileMarkedBeforeItExistsIsReadFromItsStart) {
    watch.Mark(at14);
    EXPECT_EQ(watch.NewLines(), Lines{});
    Append("14", "first\r\n");
    EXPECT_EQ(watch.NewLines(), Lines{"first"});
    // The next hour: its file too, and the earlier one still, in the order marked.
    watch.Mark(at14 + 1.0 / 24);
    Append("15", "next hour\r\n");
    Append("14", "late\r\n");
    EXPECT_EQ(watch.NewLines(), (Lines{"late", "next hour"}));
}

}  // namespace
