// The log client's connection on its own: RELP frames, what a server's
// answers (or silence) make of a message, and what a collector that cannot
// be reached costs, counted in connection attempts on a clock of the test's.
#include "collector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "log/rsyslog_server.h"
#include "relp.h"

namespace vx::logclient {
namespace {

constexpr int kTimeoutMs = 200;

TEST(RelpFrames, AreReadWhateverTheyArriveIn) {
    EXPECT_EQ(relp::Frame(7, "syslog", "<14>1 ж"), "7 syslog 8 <14>1 ж\n");  // "ж" is two bytes
    EXPECT_EQ(relp::Frame(3, "close", ""), "3 close 0\n");
    EXPECT_EQ(relp::NextTxnr(relp::kMaxTxnr), 1u);

    struct Case {
        const char* bytes;
        relp::FrameReader::Result result;
        std::uint32_t txnr;
        const char* command;
        const char* data;
    };
    using R = relp::FrameReader::Result;
    const Case cases[] = {
        {"2 rsp 6 200 OK\n", R::Frame, 2, "rsp", "200 OK"},
        {"0 serverclose 0\n", R::Frame, 0, "serverclose", ""},
        {"1 rsp 8 200 OK\nx\n", R::Frame, 1, "rsp", "200 OK\nx"},  // data may hold line ends
        {"2 rsp 6 200 O", R::NeedMore, 0, "", ""},
        {"12", R::NeedMore, 0, "", ""},
        {"2 rsp 6 200 OKX", R::Broken, 0, "", ""},  // no trailer
        {"2 rsp 0 \n", R::Broken, 0, "", ""},
        {"2 rsp 6\n", R::Broken, 0, "", ""},
        {"x rsp 6 200 OK\n", R::Broken, 0, "", ""},
        {"1234567890 rsp 0\n", R::Broken, 0, "", ""},
        {"2 r5p 6 200 OK\n", R::Broken, 0, "", ""},
        {"2 rsp 999999 ", R::Broken, 0, "", ""},  // more than a response may hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Whole, and byte by byte.
        for (bool split : {false, true}) {
            relp::FrameReader reader;
            relp::IncomingFrame frame;
            std::string bytes = c.bytes;
            R result = R::NeedMore;
            if (split) {
                for (char b : bytes) {
                    reader.Append(&b, 1);
                    result = reader.Next(frame);
                    if (result != R::NeedMore) break;
                }
            } else {
                reader.Append(bytes.data(), bytes.size());
                result = reader.Next(frame);
            }
            ASSERT_EQ(result, c.result);
            if (result != R::Frame) continue;
            EXPECT_EQ(frame.txnr, c.txnr);
            EXPECT_EQ(frame.command, c.command);
            EXPECT_EQ(frame.data, c.data);
        }
    }
}

TEST(RelpFrames, ResponseCodesAndOffers) {
    EXPECT_EQ(relp::ResponseCode("200 OK"), 200);
    EXPECT_EQ(relp::ResponseCode("500 unknown command\nx"), 500);
    EXPECT_EQ(relp::ResponseCode("20"), -1);
    EXPECT_EQ(relp::ResponseCode("2000"), -1);
    EXPECT_TRUE(relp::OffersCommand("200 OK\nrelp_version=0\ncommands=syslog", "syslog"));
    EXPECT_TRUE(relp::OffersCommand("200 OK\ncommands=other,syslog\nx=1", "syslog"));
    EXPECT_FALSE(relp::OffersCommand("200 OK\ncommands=syslogx", "syslog"));
    EXPECT_FALSE(relp::OffersCommand("200 OK\nrelp_software=commands=syslog", "syslog"));
}

// A RELP server on a loopback port that answers "open" properly and every
// other command with what the test says (nothing for silence); it counts
// the connections it accepted and the commands it read.
class ScriptedServer {
public:
    using Answer = std::function<std::string(const relp::IncomingFrame& command, int index)>;

    explicit ScriptedServer(Answer answer, bool listen = true) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        ::listen(listener_, 16);
        // Without the thread connections are made by the system and never
        // answered: a collector that does not talk.
        if (listen) thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }

    CollectorAddress Address(int retrySeconds) const {
        return {Transport::Tcp, "127.0.0.1", std::to_string(port_), retrySeconds};
    }
    int connections() const { return connections_; }
    int commands() const { return commands_; }

private:
    bool Readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 10) > 0;
    }
    void Run() {
        while (!stop_) {
            if (!Readable(listener_)) continue;
            int s = ::accept(listener_, nullptr, nullptr);
            if (s < 0) continue;
            ++connections_;
            Serve(s);
            ::close(s);
        }
    }
    // Serves one connection until the client or the script ends it.
    void Serve(int s) {
        relp::FrameReader reader;
        while (!stop_) {
            relp::IncomingFrame f;
            auto result = reader.Next(f);
            if (result == relp::FrameReader::Result::Broken) return;
            if (result == relp::FrameReader::Result::NeedMore) {
                if (!Readable(s)) continue;
                char buffer[4096];
                auto n = ::recv(s, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                reader.Append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            std::string reply;
            if (f.command == "open") {
                reply = relp::Frame(f.txnr, "rsp", "200 OK\nrelp_version=0\ncommands=syslog");
            } else if (f.command == "close") {
                reply = relp::Frame(f.txnr, "rsp", "");
            } else {
                reply = answer_(f, commands_++);
                if (reply == "hang up") return;
            }
            if (!reply.empty()) ::send(s, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> commands_{0};
    std::thread thread_;
};

std::string Ok(const relp::IncomingFrame& f) { return relp::Frame(f.txnr, "rsp", "200 OK"); }

// The first message gets the case's answer, the second "200 OK": only an
// acknowledged message is taken, and the session survives only answers
// that leave it in order.
TEST(CollectorRelp, OnlyAnAcknowledgedMessageIsTaken) {
    struct Case {
        const char* name;
        std::function<std::string(const relp::IncomingFrame&)> first;
        bool taken;
        int connections;  // after the second message
    };
    const Case cases[] = {
        {"acknowledged", Ok, true, 1},
        {"refused", [](const auto& f) { return relp::Frame(f.txnr, "rsp", "500 no"); }, false, 1},
        {"answer to another", [](const auto& f) { return relp::Frame(f.txnr + 1, "rsp", "200 OK"); }, false, 2},
        {"silence", [](const auto&) { return std::string(); }, false, 2},
        {"server closes", [](const auto&) { return relp::Frame(0, "serverclose", ""); }, false, 2},
        {"hang up", [](const auto&) { return std::string("hang up"); }, false, 2},
        {"garbage", [](const auto&) { return std::string("200 OK\n"); }, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server([&](const relp::IncomingFrame& f, int index) {
            EXPECT_EQ(f.command, "syslog");
            return index == 0 ? c.first(f) : Ok(f);
        });
        Collector collector;
        ASSERT_TRUE(collector.Open(server.Address(0), kTimeoutMs));
        EXPECT_EQ(collector.Send("<14>1 first"), c.taken);
        EXPECT_TRUE(collector.Send("<14>1 second"));
        EXPECT_EQ(server.connections(), c.connections);
        EXPECT_EQ(server.commands(), 2);
    }
}

TEST(CollectorRelp, ASessionTheServerEndedIsMadeAnewForTheNextMessage) {
    ScriptedServer server([](const relp::IncomingFrame& f, int index) {
        // After the first acknowledgement the server announces its end.
        return index == 0 ? Ok(f) + relp::Frame(0, "serverclose", "") : Ok(f);
    });
    Collector collector;
    ASSERT_TRUE(collector.Open(server.Address(0), kTimeoutMs));
    EXPECT_TRUE(collector.Send("<14>1 first"));
    EXPECT_TRUE(collector.Send("<14>1 second"));
    EXPECT_EQ(server.connections(), 2);
}

TEST(CollectorUdp, ADatagramIsSentButNeverTaken) {
    int port = test::FreeLoopbackPort();
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    Collector collector;
    ASSERT_TRUE(collector.Open({Transport::Udp, "127.0.0.1", std::to_string(port)}, kTimeoutMs));
    EXPECT_FALSE(collector.Send("<14>1 datagram"));
    char buffer[64] = {};
    pollfd p{s, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(::recv(s, buffer, sizeof buffer, 0))), "<14>1 datagram");
    ::close(s);
}

// 100 lines while the test's clock runs 250 ms a line: 25 seconds, so at
// most 3 attempts with the default 10 seconds between them; 1 while the
// clock stands.
TEST(CollectorRetry, AnUnreachableCollectorCostsOneAttemptPerInterval) {
    struct Case {
        const char* name;
        bool listening;  // false: nothing there, the connection is refused
        int stepMs;
        int attempts;
    };
    const Case cases[] = {
        {"refused, clock running", false, 250, 3},
        {"refused, clock standing", false, 0, 1},
        {"silent, clock running", true, 250, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A silent collector: the system accepts the connection, nobody answers.
        ScriptedServer silent(nullptr, false);
        CollectorAddress address = silent.Address(kDefaultRetrySeconds);
        if (!c.listening) address.port = std::to_string(test::FreeLoopbackPort());
        std::int64_t now = 1000000;
        Collector collector([&] { return now; });
        ASSERT_TRUE(collector.Open(address, kTimeoutMs));
        for (int line = 0; line < 100; ++line) {
            EXPECT_FALSE(collector.Send("<14>1 line"));
            now += c.stepMs;
        }
        EXPECT_EQ(collector.ConnectAttempts(), c.attempts);
    }
}

}  // namespace
}  // namespace vx::logclient
