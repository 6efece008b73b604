/*
 * Tests the time-separated file log and the line formatting beneath it: how a host folder and a
 * module name become a date-time name pattern, how lines are stamped, ended and cut, and how the
 * log chooses its file from the clock at each write. The HostFolderTest fixture supplies a
 * temporary host folder and a clock standing at kExampleTime. Each FileLogTest builds its log on
 * the pattern for that folder, so LogFile() with its defaults names the file for hour 14 of 3 May
 * 2024. Tests move the clock with clock.Set before a write to cross hour and day borders. A failed
 * write shows in the log's return value, while the plug-in's WriteLog still reports the line as
 * handled.
 */
#include "log/file_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

#include "log/log_fixture.h"
#include "log/plugin_log.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace vx {
namespace {

using test::kExampleTime;

// With or without a trailing separator the folder gives the same file. The last argument sets the
// separator used inside the pattern, and midnight on 31 December gives hour 00 in the folder
// 2024_12_31.
TEST(LogNamePattern, GivesTheHourlyFileOfTheHostFolder) {
    const std::string expected = "C:\\Host\\Logs\\2024_05_03\\14_Vexorin.dll.log";
    EXPECT_EQ(FormatDateTime(BuildLogNamePattern("C:\\Host\\", "Vexorin.dll", '\\'), kExampleTime), expected);
    EXPECT_EQ(FormatDateTime(BuildLogNamePattern("C:\\Host", "Vexorin.dll", '\\'), kExampleTime), expected);
    EXPECT_EQ(FormatDateTime(BuildLogNamePattern("/opt/host/", "Vexorin.so", '/'),
                             EncodeDateTime(2024, 12, 31, 0, 0, 0, 0)),
              "/opt/host/Logs/2024_12_31/00_Vexorin.so.log");
}

TEST(LogNamePattern, CopiesFolderAndFileNamesLiterally) {
    // Names full of date-time letters and both kinds of quote.
    const std::string folder = "/ddd mmm/\"yy\" hh'nn'ss zzz/am/pm c t/";
    const std::string name = "h\"m's.dll";
    EXPECT_EQ(FormatDateTime(BuildLogNamePattern(folder, name, '/'), kExampleTime),
              folder + "Logs/2024_05_03/14_" + name + ".log");
}

// A stamp is hh:nn:ss.zzz followed by a space, and every line ends in CR LF. Empty text still gets
// the stamp and the space, and 7 ms prints as .007.
TEST(LogLine, TimeStampedAndRawLines) {
    EXPECT_EQ(TimeStampedLine("text", kExampleTime), "14:05:09.123 text\r\n");
    EXPECT_EQ(TimeStampedLine("", EncodeDateTime(2024, 5, 3, 0, 0, 0, 7)), "00:00:00.007 \r\n");
    EXPECT_EQ(RawLine("text"), "text\r\n");
}

TEST(LogLine, StampsAsTheDateTimeFormatterWould) {
    // Each stamp is checked against FormatDateTime itself, so the two stay in step at the edges:
    // 23:59:59.999 plus 0.4 ms rounds over the day, and the negative time lies before 1900.
    const TDateTime times[] = {
        kExampleTime,
        EncodeDateTime(2024, 5, 3, 23, 59, 59, 999) + 0.0004 / kSecondsPerDay,  // rounds to the next day
        EncodeDateTime(2024, 5, 3, 0, 0, 0, 0),
        -1.25,  // before 1900: the time of day counts forwards
        0,
    };
    for (TDateTime t : times)
        EXPECT_EQ(TimeStampedLine("x", t), FormatDateTime("hh:nn:ss.zzz ", t) + "x\r\n") << t;
}

class FileLogTest : public test::HostFolderTest {
protected:
    // The log is built on the fixture's temporary folder with the default separator, so LogFile()
    // names the file it writes.
    tTimeSeparatedFileLog log{BuildLogNamePattern(tmp.folder(), "Vexorin.dll")};
};

// Only Write adds a stamp from the fixture clock; WriteRaw does not, and both go to the same
// hourly file. The CP1251 bytes are stored unchanged.
TEST_F(FileLogTest, WritesTimeStampedAndRawLinesToTheHourlyFile) {
    EXPECT_TRUE(log.Write("Заказ принят"_cp));
    EXPECT_TRUE(log.WriteRaw("raw"));
    EXPECT_EQ(log.GetFileName(), LogFile().string());
    EXPECT_EQ(LogText(), "14:05:09.123 " + std::string("Заказ принят"_cp) + "\r\nraw\r\n");
}

// Each write sits one millisecond on either side of a border. 14:59:59.999 still writes to hour
// 14, 15:00:00.000 opens hour 15, and midnight opens the next day's folder.
TEST_F(FileLogTest, StartsANewFileEachHourAndANewFolderEachDay) {
    clock.Set(EncodeDateTime(2024, 5, 3, 14, 59, 59, 999));
    log.Write("a");
    clock.Set(EncodeDateTime(2024, 5, 3, 15, 0, 0, 0));
    log.Write("b");
    clock.Set(EncodeDateTime(2024, 5, 3, 23, 59, 59, 999));
    log.Write("c");
    clock.Set(EncodeDateTime(2024, 5, 4, 0, 0, 0, 0));
    log.Write("d");
    EXPECT_EQ(test::ReadAll(LogFile("2024_05_03", "14")), "14:59:59.999 a\r\n");
    EXPECT_EQ(test::ReadAll(LogFile("2024_05_03", "15")), "15:00:00.000 b\r\n");
    EXPECT_EQ(test::ReadAll(LogFile("2024_05_03", "23")), "23:59:59.999 c\r\n");
    EXPECT_EQ(test::ReadAll(LogFile("2024_05_04", "00")), "00:00:00.000 d\r\n");
}

TEST_F(FileLogTest, AFolderDeletedWhileTheLogRunsIsMadeAgain) {
    EXPECT_TRUE(log.Write("a"));
    // Once Logs is removed, line "a" is gone with it. The next write makes the folder and file
    // again, so the file holds only "b", and the Calls file lands in the same new day folder.
    std::filesystem::remove_all(tmp.path() / "Logs");
    EXPECT_TRUE(log.Write("b"));
    EXPECT_TRUE(log.WriteTo("c", "Calls"));
    EXPECT_EQ(LogText(), "14:05:09.123 b\r\n");
    EXPECT_EQ(test::ReadAll(LogFile().parent_path() / "Calls_14_Vexorin.dll.log"), "14:05:09.123 c\r\n");
}

// A name that shows the minute changes within the hour: no line may go to
// the file of an earlier minute.
TEST_F(FileLogTest, ANameFinerThanTheHourChangesWithTheTime) {
    // QuoteFormatLiteral keeps the folder literal, and the name shows hour and minute. A write at
    // 14:06:00.000 must open 14_06.log even though the hour has not changed.
    tTimeSeparatedFileLog minutes(QuoteFormatLiteral(tmp.folder()) + "hh_nn\".log\"");
    clock.Set(EncodeDateTime(2024, 5, 3, 14, 5, 59, 999));
    EXPECT_TRUE(minutes.Write("a"));
    clock.Set(EncodeDateTime(2024, 5, 3, 14, 6, 0, 0));
    EXPECT_TRUE(minutes.Write("b"));
    EXPECT_EQ(test::ReadAll(tmp.path() / "14_05.log"), "14:05:59.999 a\r\n");
    EXPECT_EQ(test::ReadAll(tmp.path() / "14_06.log"), "14:06:00.000 b\r\n");
}

// A line may hold at most 8191 bytes, stamp and CR LF included. A stamped 10000-byte text keeps
// 8191 - 13 = 8178 x's and no line end. Raw 8190 bytes plus CR LF make 8192, so only the LF is
// lost, while 8189 + 2 = 8191 fits whole.
TEST_F(FileLogTest, CutsLinesAt8191Bytes) {
    struct Case {
        bool stamped;
        std::size_t length;
        std::string expected;
    };
    const std::string stamp = "14:05:09.123 ";
    const Case cases[] = {
        {true, 10000, stamp + std::string(8191 - stamp.size(), 'x')},  // no line end
        {false, 10000, std::string(8191, 'x')},
        {false, 8190, std::string(8190, 'x') + "\r"},  // only the LF is lost
        {false, 8189, std::string(8189, 'x') + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The file is removed before each case so that LogText holds only that case's line.
        std::filesystem::remove(LogFile());
        const std::string text(c.length, 'x');
        EXPECT_TRUE(c.stamped ? log.Write(text) : log.WriteRaw(text));
        EXPECT_EQ(LogText(), c.expected);
    }
}

// A sub-name puts its lines in "<sub>_" plus the hourly name in the same day folder. An empty
// sub-name writes to the main file.
TEST_F(FileLogTest, SubNamesWriteToTheirOwnFilesBesideTheLog) {
    EXPECT_TRUE(log.WriteTo("to calls", "Calls"));
    EXPECT_TRUE(log.WriteRawTo("raw to calls", "Calls"));
    EXPECT_TRUE(log.WriteTo("main", ""));
    EXPECT_TRUE(log.WriteRawTo("main raw", ""));
    EXPECT_EQ(test::ReadAll(LogFile().parent_path() / "Calls_14_Vexorin.dll.log"),
              "14:05:09.123 to calls\r\nraw to calls\r\n");
    EXPECT_EQ(LogText(), "14:05:09.123 main\r\nmain raw\r\n");
}

TEST_F(FileLogTest, DropsLinesWhenTheLogFolderCannotBeMade) {
    // A plain file named Logs keeps the folder from being made. Write then fails and GetFileName
    // is empty, yet WriteLog returns true and the blocking file stays as it was.
    test::WriteAll(tmp.path() / "Logs", "a file where the folder should be");
    EXPECT_FALSE(log.Write("lost"));
    EXPECT_FALSE(log.WriteTo("lost", "Calls"));
    EXPECT_EQ(log.GetFileName(), "");
    // The plug-in's writer still reports the line as handled.
    OpenPluginLog();
    EXPECT_TRUE(WriteLog("lost too"));
    EXPECT_EQ(test::ReadAll(tmp.path() / "Logs"), "a file where the folder should be");
}

TEST_F(FileLogTest, LinesOfConcurrentWritersStayWhole) {
    // Four threads write 250 raw lines each. Every line must come out whole and in its writer's
    // order, 1000 lines in all.
    constexpr int kThreads = 4;
    constexpr int kLines = 250;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i)
                log.WriteRaw("writer " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& w : writers) w.join();

    std::istringstream in(LogText());
    std::vector<int> next(kThreads, 0);
    std::string line;
    int count = 0;
    // getline splits at LF and leaves the CR, so the format and the rebuilt line both end in "\r".
    // Rebuilding the line catches extra characters that sscanf would skip.
    while (std::getline(in, line)) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d\r", &t, &i), 2) << line;
        ASSERT_EQ(line, "writer " + std::to_string(t) + " line " + std::to_string(i) + "\r");
        EXPECT_EQ(i, next[t]++);  // each writer's lines in its own order
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace vx
