/*
 * Checks the path helpers, ForceDirectories, AppendToFile and ReadFileBytes against real folders
 * in a fresh temporary directory. Paths in the tables are written with '/', and P turns them into
 * the target's delimiter, so one table serves every platform. The Cyrillic test gives CP1251 names
 * and looks for the same names through the system's own encoding.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/cp1251.h"
#include "platform_os/temp_dir.h"

namespace vx {
namespace {

// Writes paths with '/' and turns them into the target's delimiter.
std::string P(std::string path) {
    // On a target whose delimiter is '/', the path comes back unchanged.
    for (char& c : path)
        if (c == '/') c = kPathDelim;
    return path;
}

// folder keeps the trailing delimiter and dir drops it, except at the root, where both are "/".
struct PathCase {
    const char* path;
    const char* name;
    const char* folder;  // ExtractFilePath
    const char* dir;     // ExtractFileDir
    const char* ini;     // ChangeFileExt(path, ".ini")
};

TEST(PathHelpers, SplitAndChangeExtension) {
    // Only the last extension is replaced ("arch.tar.gz" gives "arch.tar.ini"). A dot inside a
    // folder name is not an extension, so "Host" gains ".ini". A path ending in a delimiter has an
    // empty name, and ".ini" is appended to it.
    const PathCase cases[] = {
        {"/host/Host.exe", "Host.exe", "/host/", "/host", "/host/Host.ini"},
        {"/host/arch.tar.gz", "arch.tar.gz", "/host/", "/host", "/host/arch.tar.ini"},
        {"/host.d/Host", "Host", "/host.d/", "/host.d", "/host.d/Host.ini"},  // dot in a folder only
        {"/Host.exe", "Host.exe", "/", "/", "/Host.ini"},                      // root stays a root
        {"Host.exe", "Host.exe", "", "", "Host.ini"},
        {"/host/", "", "/host/", "/host", "/host/.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileName(P(c.path)), P(c.name));
        EXPECT_EQ(ExtractFilePath(P(c.path)), P(c.folder));
        EXPECT_EQ(ExtractFileDir(P(c.path)), P(c.dir));
        EXPECT_EQ(ChangeFileExt(P(c.path), ".ini"), P(c.ini));
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter(P("/host")), P("/host/"));
    EXPECT_EQ(IncludeTrailingPathDelimiter(P("/host/")), P("/host/"));
    // An empty path stays empty rather than becoming a bare delimiter.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(P("/host/")), P("/host"));
}

TEST(Folders, ForceDirectoriesMakesEveryMissingParent) {
    test::TempDir tmp;
    const std::string deep = tmp / P("a/b/c");
    EXPECT_FALSE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    // A folder that is already there, even written with a trailing delimiter, counts as success.
    EXPECT_TRUE(ForceDirectories(deep + kPathDelim));  // already there, trailing delimiter
    // FileExists is false for a folder.
    EXPECT_FALSE(FileExists(deep));
    EXPECT_FALSE(ForceDirectories(""));
}

TEST(Folders, ForceDirectoriesFailsWhereAFileStandsInTheWay) {
    test::TempDir tmp;
    test::WriteAll(tmp.path() / "Logs", "not a folder");
    // Logs is a plain file, so the folder under it cannot be made, and the file must be left as it
    // was.
    EXPECT_FALSE(ForceDirectories(tmp / P("Logs/2024_05_03")));
    EXPECT_TRUE(FileExists(tmp / "Logs"));
    EXPECT_FALSE(DirectoryExists(tmp / "Logs"));
}

TEST(Folders, CyrillicNamesReachTheFileSystem) {
    test::TempDir tmp;
    // folder() already ends in a delimiter, so the CP1251 name is appended directly.
    const std::string dir = tmp.folder() + std::string("Журнал"_cp);
    ASSERT_TRUE(ForceDirectories(dir));
    ASSERT_EQ(AppendToFile(dir + kPathDelim + std::string("день.log"_cp), "x", 10), AppendStatus::Ok);
    // The system's own name of the file is the same text in its encoding.
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / std::filesystem::u8path("Журнал") /
                                        std::filesystem::u8path("день.log")));
}

TEST(AppendToFile, CreatesThenAppendsAndCutsAtTheLimit) {
    test::TempDir tmp;
    const std::string file = tmp / "a.log";
    EXPECT_EQ(AppendToFile(file, "one\r\n", 100), AppendStatus::Ok);
    EXPECT_EQ(AppendToFile(file, "two\r\n", 100), AppendStatus::Ok);
    // The limit caps the bytes taken from this call's text, not the file's size: the file already
    // holds 10 bytes, and "thr" is still written.
    EXPECT_EQ(AppendToFile(file, "three\r\n", 3), AppendStatus::Ok);
    // The bytes are written as they are, NUL and 0xFF included.
    EXPECT_EQ(AppendToFile(file, std::string("\0\xFF", 2), 2), AppendStatus::Ok);
    // 5 + 5 + 3 + 2 = 15 bytes in all.
    EXPECT_EQ(test::ReadAll(file), std::string("one\r\ntwo\r\nthr\0\xFF", 15));
    EXPECT_EQ(ReadFileBytes(file), test::ReadAll(file));
}

TEST(AppendToFile, ReportsAFileThatCannotBeOpened) {
    test::TempDir tmp;
    // AppendToFile does not create a missing parent folder.
    EXPECT_EQ(AppendToFile(tmp / P("missing/a.log"), "x", 10), AppendStatus::OpenFailed);
    EXPECT_EQ(AppendToFile(tmp.path().string(), "x", 10), AppendStatus::OpenFailed);  // a folder
    EXPECT_EQ(AppendToFile("", "x", 10), AppendStatus::OpenFailed);
    // A missing file gives no value, which differs from an empty one.
    EXPECT_FALSE(ReadFileBytes(tmp / "missing.txt").has_value());
}

}  // namespace
}  // namespace vx
