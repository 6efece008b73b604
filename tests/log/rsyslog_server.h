// A private rsyslogd for the log server tests: its own configuration, work
// folder, pid file and output file in a folder of the test, listening for
// RELP (imrelp, over TCP) and UDP on one loopback port, storing only what
// arrives there, each message before it is acknowledged.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vx::test {

// rsyslogd's path, or "" when it is not installed (the tests that need it
// are skipped then).
std::string FindRsyslogd();

// A loopback port free for both TCP and UDP right now.
int FreeLoopbackPort();

// True when a TCP connection to the loopback port is accepted.
bool LoopbackPortAccepts(int port);

// One stored message, as the output template writes it.
struct StoredMessage {
    std::string input;  // imrelp or imudp
    std::string appName;
    std::string msgId;
    std::string procId;
    std::string timestamp;  // RFC 3339
    std::string structuredData;
    std::string text;  // the message, UTF-8, without the byte order mark
};

class RsyslogServer {
public:
    explicit RsyslogServer(std::filesystem::path folder);
    ~RsyslogServer();
    RsyslogServer(const RsyslogServer&) = delete;
    RsyslogServer& operator=(const RsyslogServer&) = delete;

    // Starts rsyslogd on the port (a free one when 0) and waits, bounded,
    // until it listens. Reports a fatal test failure when it cannot (also
    // without its RELP input, Debian package rsyslog-relp).
    void Start(int port = 0);
    // Stops it (SIGTERM, then SIGKILL when it lingers) and waits for its end.
    void Stop();
    // Sends rsyslogd the signal and returns at once, as a fault would strike
    // it in the middle of a run; WaitForEnd then waits, bounded, until it has
    // ended (SIGKILL when it lingers) and its port refuses connections.
    void Signal(int signal);
    void WaitForEnd();

    int port() const { return port_; }
    std::string TcpSetting() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
    std::string UdpSetting() const { return "udp://127.0.0.1:" + std::to_string(port_); }

    std::vector<StoredMessage> Messages() const;
    // Waits, bounded, until at least count messages are stored; answers
    // what is stored then.
    std::vector<StoredMessage> WaitForMessages(std::size_t count) const;
    // rsyslogd's own output, for failure messages.
    std::string Diagnostics() const;

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace vx::test
