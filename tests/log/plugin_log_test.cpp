/*
 * Tests the plug-in-wide log that OpenPluginLog sets up and that WriteLog and ClosePluginLog use.
 * The tests cover where its file lands, when WriteLog reports a line as handled, and when the log
 * client library beside the host is loaded. Files sit under the HostFolderTest folder, and
 * IsLoaded asks dlopen whether the client is in the process.
 */
#include "log/plugin_log.h"

#include <gtest/gtest.h>

#include "log/log_fixture.h"
#include "log/rsyslog_server.h"
#include "platform/cp1251.h"

namespace vx {
namespace {

class PluginLogTest : public test::HostFolderTest {};

// WriteLog returns false before the open and after the close; only the line between them reaches
// the file.
TEST_F(PluginLogTest, WritesUnderTheHostFolderBetweenOpenAndClose) {
    EXPECT_FALSE(WriteLog("before"));
    OpenPluginLog();
    EXPECT_TRUE(WriteLog("Талон"_cp));
    ClosePluginLog();
    EXPECT_FALSE(WriteLog("after"));
    EXPECT_EQ(LogText(), "14:05:09.123 " + std::string("Талон"_cp) + "\r\n");
}

// A second OpenPluginLog under another host path keeps the open log, so the line goes to the first
// folder.
TEST_F(PluginLogTest, OpeningAgainKeepsTheLogThatExists) {
    OpenPluginLog();
    test::TempDir elsewhere;
    {
        ScopedHostProgramPath other(elsewhere / "Host.exe");
        OpenPluginLog();
        EXPECT_TRUE(WriteLog("line"));
    }
    EXPECT_EQ(LogText(), "14:05:09.123 line\r\n");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "Logs"));
}

TEST_F(PluginLogTest, NoPluginFileNameNoLog) {
    // The plug-in path is a bare folder with no file name, so no log is made.
    ScopedPluginModulePath nameless(tmp.folder());
    OpenPluginLog();
    EXPECT_FALSE(WriteLog("line"));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "Logs"));
}

TEST_F(PluginLogTest, WithoutADebugValueTheClientIsNeverLoaded) {
    const auto client = InstallClient();
    const int port = test::FreeLoopbackPort();
    // The setting stands under another section and another key only.
    test::WriteAll(tmp.path() / "Host.ini",
                   "[Main]\r\nVexorin.dll=tcp://127.0.0.1:" + std::to_string(port) +
                       "\r\n[Debug]\r\nOther.dll=tcp://127.0.0.1:" + std::to_string(port) + "\r\n");
    OpenPluginLog();
    EXPECT_FALSE(test::IsLoaded(client));
    EXPECT_TRUE(WriteLog("line"));
    EXPECT_EQ(LogText(), "14:05:09.123 line\r\n");
}

TEST_F(PluginLogTest, LinesTheServerDoesNotTakeGoToTheFile) {
    const auto client = InstallClient();
    // Nobody listens on the port, so each line falls back to the file, and closing unloads the
    // client.
    SetServer("tcp://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()));  // nobody listens
    OpenPluginLog();
    EXPECT_TRUE(test::IsLoaded(client));
    for (const char* line : {"one", "two", "three"}) EXPECT_TRUE(WriteLog(line));
    EXPECT_EQ(LogText(), "14:05:09.123 one\r\n14:05:09.123 two\r\n14:05:09.123 three\r\n");
    ClosePluginLog();
    EXPECT_FALSE(test::IsLoaded(client));
}

TEST_F(PluginLogTest, AClientWithoutFinalizeIsUnloadedAtOnceAndNeverUsed) {
    // A client without DLL_Finalize is unloaded right after the open, so lines go to the file.
    const auto client = InstallClient(VX_INCOMPLETE_CLIENT_FILE);
    SetServer("tcp://127.0.0.1:514");
    OpenPluginLog();
    EXPECT_FALSE(test::IsLoaded(client));
    EXPECT_TRUE(WriteLog("line"));  // that client would have taken it
    EXPECT_EQ(LogText(), "14:05:09.123 line\r\n");
}

}  // namespace
}  // namespace vx
