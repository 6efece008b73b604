// No line is lost when the collector dies in the middle of a run or is not
// there at all: every line the plug-in writes ends up at the collector or in
// its own log file (or in both).
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>

#include "log/log_fixture.h"
#include "log/plugin_log.h"
#include "log/rsyslog_server.h"

namespace vx {
namespace {

constexpr int kLines = 10000;
constexpr int kKillAt = 2500;  // the line before which the collector is struck

struct LossCase {
    const char* name;
    const char* transport;  // "tcp" or "udp"
    int signal;             // 0: the collector is down from the start
};

std::string LineText(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "line %05d", n);
    return buf;
}

// The line numbers found in texts like "line 01234" (after a time stamp).
void CollectNumbers(const std::string& text, std::set<int>& numbers) {
    std::size_t at = 0;
    while ((at = text.find("line ", at)) != std::string::npos) {
        at += 5;
        if (text.size() - at < 5) break;
        numbers.insert(std::stoi(text.substr(at, 5)));
    }
}

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class LogLossTest : public test::HostFolderTest, public ::testing::WithParamInterface<LossCase> {
protected:
    void SetUp() override {
        if (test::FindRsyslogd().empty()) GTEST_SKIP() << "rsyslogd is not installed (Debian package rsyslog)";
    }
    test::RsyslogServer server{tmp.path() / "rsyslog"};
};

TEST_P(LogLossTest, EveryLineIsAtTheCollectorOrInTheFile) {
    const LossCase& c = GetParam();
    InstallClient();
    int port = test::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    if (c.signal != 0) {
        ASSERT_NO_FATAL_FAILURE(server.Start(port));
    }
    SetServer(std::string(c.transport) + "://127.0.0.1:" + std::to_string(port));
    OpenPluginLog();

    for (int n = 0; n < kLines; ++n) {
        if (n == kKillAt) server.Signal(c.signal);
        ASSERT_TRUE(WriteLog(LineText(n)));
    }
    ClosePluginLog();
    server.WaitForEnd();

    std::set<int> atCollector, inFile;
    for (const auto& m : server.Messages()) CollectNumbers(m.text, atCollector);
    CollectNumbers(LogText(), inFile);
    int lost = 0;
    for (int n = 0; n < kLines; ++n)
        if (!atCollector.count(n) && !inFile.count(n)) ++lost;
    EXPECT_EQ(lost, 0) << atCollector.size() << " lines at the collector, " << inFile.size()
                       << " in the file\n" << server.Diagnostics();
    if (c.signal != 0) {
        // Struck in the middle: lines before it arrived, lines after did not.
        EXPECT_GT(atCollector.size(), 0u) << server.Diagnostics();
        EXPECT_LT(atCollector.size(), std::size_t(kLines));
    }
    if (std::string(c.transport) == "tcp") {
        // Every line before the blow was acknowledged, so none is in the file.
        if (c.signal != 0) {
            EXPECT_EQ(inFile.count(kKillAt - 1), 0u);
        }
    } else {
        // Over UDP nothing is acknowledged: every line is in the file.
        EXPECT_EQ(inFile.size(), std::size_t(kLines));
    }
}

INSTANTIATE_TEST_SUITE_P(Collectors, LogLossTest,
                         ::testing::Values(LossCase{"TcpTerminated", "tcp", SIGTERM},
                                           LossCase{"TcpKilled", "tcp", SIGKILL},
                                           LossCase{"TcpDownFromTheStart", "tcp", 0},
                                           LossCase{"UdpTerminated", "udp", SIGTERM},
                                           LossCase{"UdpKilled", "udp", SIGKILL},
                                           LossCase{"UdpDownFromTheStart", "udp", 0}),
                         [](const ::testing::TestParamInfo<LossCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vx
