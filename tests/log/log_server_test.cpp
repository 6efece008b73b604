// The log server path end to end: the plug-in log loads our LogClient beside
// the host program and its lines arrive at a real rsyslogd.
#include <gtest/gtest.h>

#include "log/log_fixture.h"
#include "log/plugin_log.h"
#include "log/rsyslog_server.h"
#include "log/uni_log.h"
#include "platform/cp1251.h"

namespace vx {
namespace {

class LogServerTest : public test::HostFolderTest {
protected:
    void SetUp() override {
        if (test::FindRsyslogd().empty()) GTEST_SKIP() << "rsyslogd is not installed (Debian package rsyslog)";
        InstallClient();
        ASSERT_NO_FATAL_FAILURE(server.Start());
    }
    test::RsyslogServer server{tmp.path() / "rsyslog"};
};

class LogServerTransportTest : public LogServerTest,
                               public ::testing::WithParamInterface<const char*> {
protected:
    std::string Setting() const {
        return std::string(GetParam()) == "tcp" ? server.TcpSetting() : server.UdpSetting();
    }
};

// Over TCP (RELP) a line the server acknowledged is not written to the
// file; over UDP nothing is acknowledged, so every line is in the file too.
TEST_P(LogServerTransportTest, LinesArriveAtTheServer) {
    const bool acknowledged = std::string(GetParam()) == "tcp";
    SetServer(Setting());
    OpenPluginLog();
    const std::string lines[] = {"first line", std::string("Заказ №5: абонент \"Ёлкин\" ждёт"_cp),
                                 "brackets ] and \\ backslash\nand a second line"};
    for (const auto& line : lines) EXPECT_TRUE(WriteLog(line));

    auto stored = server.WaitForMessages(3);
    ASSERT_EQ(stored.size(), 3u) << server.Diagnostics();
    std::string file;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].input, acknowledged ? "imrelp" : "imudp");
        EXPECT_EQ(stored[i].appName, "Vexorin.dll");
        EXPECT_EQ(stored[i].msgId, "-");
        EXPECT_EQ(stored[i].structuredData, "[vexorin@32473 host=\"Host.exe\"]");
        EXPECT_EQ(stored[i].timestamp.substr(0, 23), "2024-05-03T14:05:09.123");
        file += "14:05:09.123 " + lines[i] + "\r\n";
    }
    EXPECT_EQ(stored[0].text, lines[0]);
    EXPECT_EQ(stored[1].text, Cp1251ToUtf8(lines[1]));
    EXPECT_EQ(stored[2].text, "brackets ] and \\ backslash#012and a second line");  // as rsyslog stores a line end
    if (acknowledged) {
        EXPECT_FALSE(std::filesystem::exists(LogFile()));
    } else {
        EXPECT_EQ(LogText(), file);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, LogServerTransportTest, ::testing::Values("tcp", "udp"));

TEST_F(LogServerTest, SubNamesAndRawLinesReachTheServer) {
    tUniLog log(BuildLogNamePattern(tmp.folder(), "Vexorin.dll"), server.TcpSetting(), "Host.exe",
                "Vexorin.dll");
    EXPECT_TRUE(log.WriteTo("to calls", "Calls"));
    EXPECT_TRUE(log.WriteRawTo("raw to calls", "Calls"));
    EXPECT_TRUE(log.WriteRaw("raw"));

    auto stored = server.WaitForMessages(3);
    ASSERT_EQ(stored.size(), 3u) << server.Diagnostics();
    EXPECT_EQ(stored[0].msgId, "Calls");
    EXPECT_EQ(stored[0].structuredData, "[vexorin@32473 host=\"Host.exe\" sub=\"Calls\"]");
    EXPECT_EQ(stored[0].timestamp.substr(0, 23), "2024-05-03T14:05:09.123");
    EXPECT_EQ(stored[0].text, "to calls");
    EXPECT_EQ(stored[1].msgId, "Calls");
    EXPECT_EQ(stored[1].text, "raw to calls");
    EXPECT_EQ(stored[2].msgId, "-");
    EXPECT_EQ(stored[2].text, "raw");
    // Raw lines carry no time of their own: the server stamps them.
    EXPECT_NE(stored[2].timestamp.substr(0, 10), "2024-05-03");
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "Logs"));
}

TEST_F(LogServerTest, AServerThatGoesAwayLosesNoLineAndIsFoundAgain) {
    SetServer(server.TcpSetting() + "?retry=0");  // a new connection attempt for every line
    OpenPluginLog();
    EXPECT_TRUE(WriteLog("before"));
    ASSERT_EQ(server.WaitForMessages(1).size(), 1u) << server.Diagnostics();

    server.Stop();
    EXPECT_TRUE(WriteLog("while down"));
    EXPECT_EQ(LogText(), "14:05:09.123 while down\r\n");

    ASSERT_NO_FATAL_FAILURE(server.Start(server.port()));
    EXPECT_TRUE(WriteLog("after"));
    auto stored = server.WaitForMessages(2);
    ASSERT_EQ(stored.size(), 2u) << server.Diagnostics();
    EXPECT_EQ(stored[0].text, "before");
    EXPECT_EQ(stored[1].text, "after");
    EXPECT_EQ(LogText(), "14:05:09.123 while down\r\n");
}

}  // namespace
}  // namespace vx
