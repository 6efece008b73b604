/*
 * Runs a private rsyslogd child for the tests and reads back what it stores. Start picks a
 * loopback port free for both TCP and UDP and rewrites the deployed collector configuration to
 * listen there and store under the test folder. It then forks and execs rsyslogd with its output
 * in rsyslogd.out, and polls until TCP accepts and UDP is taken. pid_ is -1 whenever no child is
 * tracked, and Stop, Signal and WaitForEnd then return at once, which lets the destructor always
 * call Stop. Messages splits every line stored under the folder's stored/ into tab-separated
 * fields, and WaitForMessages polls it with a bound.
 */
#include "log/rsyslog_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform_os/temp_dir.h"

namespace vx::test {

namespace {

using Clock = std::chrono::steady_clock;
// Bounds for the three polling loops: both listeners up at start, enough messages stored, and the
// child ended with its port refusing; each loop sleeps kPollStep between checks.
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStoreTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollStep = std::chrono::milliseconds(10);

// IPv4 loopback address in network byte order; port 0 lets bind choose an ephemeral port.
sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// True when the port can be bound for the socket type right now.
bool CanBind(int type, int port, int* boundPort = nullptr) {
    int s = ::socket(AF_INET, type, 0);
    if (s < 0) return false;
    sockaddr_in a = Loopback(port);
    bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    // With port 0 the kernel's choice is read back before the socket closes; closing releases the
    // port at once, so it is only free at that moment.
    if (ok && boundPort) {
        socklen_t length = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
        *boundPort = ntohs(a.sin_port);
    }
    ::close(s);
    return ok;
}

// getline drops a trailing empty field, so one is added when the line ends with the separator:
// "a:b:" gives {"a","b",""}, "a::b" gives {"a","","b"}, and an empty line gives no parts.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!line.empty() && line.back() == separator) parts.emplace_back();
    return parts;
}

// Replaces every occurrence; answers how many there were.
int ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    int count = 0;
    // Searching resumes after the inserted text, so a replacement that contains what is not
    // matched again: replacing "a" with "aa" in "aXa" gives "aaXaa" and a count of 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
        ++count;
    }
    return count;
}

}  // namespace

// The two fixed system paths come before every PATH entry, and the first candidate the real user
// may execute wins.
std::string FindRsyslogd() {
    std::vector<std::string> candidates = {"/usr/sbin/rsyslogd", "/sbin/rsyslogd"};
    if (const char* path = std::getenv("PATH"))
        for (const auto& dir : Split(path, ':')) candidates.push_back(dir + "/rsyslogd");
    for (const auto& c : candidates)
        if (!c.empty() && ::access(c.c_str(), X_OK) == 0) return c;
    return {};
}

// Takes a kernel-chosen TCP port and keeps it only if UDP can bind the same number, for up to 50
// tries; 0 means none fitted. Both probe sockets are closed again, so another process may still
// take the port before rsyslogd binds it.
int FreeLoopbackPort() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        int port = 0;
        if (CanBind(SOCK_STREAM, 0, &port) && CanBind(SOCK_DGRAM, port)) return port;
    }
    return 0;
}

// Any failed connect, including when nothing listens, gives false; a successful connection is
// closed at once.
bool LoopbackPortAccepts(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a = Loopback(port);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The work folder is named as rsyslog's workDirectory in Start; create_directories throws if it
// cannot be made.
RsyslogServer::RsyslogServer(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_ / "work");
}

RsyslogServer::~RsyslogServer() { Stop(); }

void RsyslogServer::Start(int port) {
    const std::string rsyslogd = FindRsyslogd();
    // An ASSERT in a void function returns from Start at once, so on any failed check pid_ keeps
    // its value and no child is left running.
    ASSERT_FALSE(rsyslogd.empty())
        << "rsyslogd is not installed: the log server tests need the Debian package rsyslog";
    ASSERT_LT(pid_, 0) << "already running";
    // Port 0 means pick a free one; an explicit port is used as given.
    port_ = port ? port : FreeLoopbackPort();
    ASSERT_NE(port_, 0) << "no free loopback port";

    // The collector's configuration as deployed (deploy/collector), on a
    // loopback port of the test's own and storing into the test's folder.
    std::string collector = ReadAll(VX_COLLECTOR_CONF);
    ASSERT_FALSE(collector.empty()) << "cannot read " << VX_COLLECTOR_CONF;
    const int ports = ReplaceAll(collector, "port=\"2514\"",
                                 "address=\"127.0.0.1\" port=\"" + std::to_string(port_) + "\"");
    // Storage is redirected to folder/stored, the folder that Messages reads.
    const int folders = ReplaceAll(collector, "/var/log/vexorin/", (folder_ / "stored").string() + "/");
    ASSERT_EQ(ports, 2) << "the collector configuration no longer has its two inputs on port 2514";
    ASSERT_GE(folders, 1) << "the collector configuration no longer stores into /var/log/vexorin/";
    // The global line sets the work folder and turns DNS lookups off, and the rewritten collector
    // text follows it.
    WriteAll(folder_ / "rsyslog.conf",
             "global(workDirectory=\"" + (folder_ / "work").string() + "\" net.enableDNS=\"off\")\n" + collector);

    const std::string conf = (folder_ / "rsyslog.conf").string();
    const std::string pidFile = (folder_ / "rsyslogd.pid").string();
    const std::string log = (folder_ / "rsyslogd.out").string();
    // -n keeps rsyslogd in the foreground, so the forked pid is the daemon itself and waitpid sees
    // it end.
    std::vector<std::string> args = {rsyslogd, "-n", "-f", conf, "-i", pidFile};
    std::vector<char*> argv;
    // argv points into the strings of args, which stay alive until execv in the child.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The server ends with the test program, however that ends.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "cannot start " << rsyslogd;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        // stdin comes from /dev/null, and stdout and stderr are appended to rsyslogd.out, which
        // Diagnostics reads; the child exits with 127 when this setup or execv fails.
        int in = ::open("/dev/null", O_RDONLY);
        int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || output < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::execv(rsyslogd.c_str(), argv.data());
        ::_exit(127);
    }
    // Only the parent reaches this line.
    pid_ = pid;

    // Bounded wait until both inputs listen: TCP accepts, UDP is taken.
    const auto deadline = Clock::now() + kStartTimeout;
    // Each round first reaps a child that has already exited, then treats a TCP connect together
    // with a failed UDP bind as both inputs being up.
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // pid_ is cleared before FAIL, so the destructor's Stop does not signal a pid already
            // reaped.
            pid_ = -1;
            FAIL() << "rsyslogd ended at start:\n" << Diagnostics();
        }
        if (LoopbackPortAccepts(port_) && !CanBind(SOCK_DGRAM, port_)) return;
        if (Clock::now() > deadline) {
            // On timeout the child is stopped first, so the failed start leaves no process behind.
            Stop();
            FAIL() << "rsyslogd does not listen on port " << port_ << ":\n" << Diagnostics();
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

// When no child is tracked, both steps return at once.
void RsyslogServer::Stop() {
    Signal(SIGTERM);
    WaitForEnd();
}

void RsyslogServer::Signal(int signal) {
    if (pid_ >= 0) ::kill(pid_, signal);
}

void RsyslogServer::WaitForEnd() {
    // Polls waitpid without blocking, and after kStopTimeout sends SIGKILL and blocks until the
    // child is reaped. pid_ is reset either way, and then a second bounded wait lasts until the
    // TCP port refuses, so a later Start on that port does not meet the old listener.
    if (pid_ < 0) return;
    const auto deadline = Clock::now() + kStopTimeout;
    int status = 0;
    // Any return but 0 ends the loop: the child's pid once reaped, or -1 on error.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    pid_ = -1;
    // Its listener is gone once a connection is refused.
    const auto refusedBy = Clock::now() + kStopTimeout;
    while (LoopbackPortAccepts(port_) && Clock::now() < refusedBy) std::this_thread::sleep_for(kPollStep);
}

// A missing stored folder yields no messages, because the error is ignored. The first six fields
// fill input through structuredData, and any further fields are joined back with tabs into text,
// so tabs inside a message survive. Lines with fewer than seven fields are skipped.
std::vector<StoredMessage> RsyslogServer::Messages() const {
    // The collector keeps a file per sending machine; the tests send from one.
    std::string stored;
    std::error_code ignored;
    for (const auto& file : std::filesystem::directory_iterator(folder_ / "stored", ignored))
        stored += ReadAll(file.path());
    std::vector<StoredMessage> messages;
    std::istringstream in(stored);
    std::string line;
    while (std::getline(in, line)) {
        auto f = Split(line, '\t');
        if (f.size() < 7) continue;
        StoredMessage m{f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
        for (std::size_t i = 7; i < f.size(); ++i) m.text += "\t" + f[i];
        // Only a byte order mark at the very start of the text is removed.
        if (m.text.rfind("\xEF\xBB\xBF", 0) == 0) m.text.erase(0, 3);
        messages.push_back(std::move(m));
    }
    return messages;
}

// Reads once before waiting, so a count already reached returns without sleeping; after
// kStoreTimeout it returns what is there, which may be fewer than count.
std::vector<StoredMessage> RsyslogServer::WaitForMessages(std::size_t count) const {
    const auto deadline = Clock::now() + kStoreTimeout;
    auto messages = Messages();
    while (messages.size() < count && Clock::now() < deadline) {
        std::this_thread::sleep_for(kPollStep);
        messages = Messages();
    }
    return messages;
}

std::string RsyslogServer::Diagnostics() const { return ReadAll(folder_ / "rsyslogd.out"); }

}  // namespace vx::test
