// The connection to the syslog collector.
//
// TCP speaks RELP: a session is opened on demand, each message is one
// "syslog" command, and a message counts as taken only once the collector
// has acknowledged it. Over UDP nothing is ever acknowledged, so a message
// is sent but never counts as taken: the caller keeps its own copy.
//
// A collector that cannot be reached costs at most one connection attempt
// per retry interval, each bounded by the timeout; between attempts Send
// answers false at once. Not thread-safe: the caller serialises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "relp.h"
#include "syslog_format.h"

namespace vx::logclient {

class Collector {
public:
    // Milliseconds of a monotonic clock; the steady clock when empty.
    using Clock = std::function<std::int64_t()>;

    explicit Collector(Clock clock = {});
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Starts the socket layer and resolves the address. timeoutMs bounds
    // each wait for the collector: a connection attempt with its RELP
    // "open", and the acknowledgement of one message.
    bool Open(const CollectorAddress& address, int timeoutMs);
    // Ends the RELP session (a "close" answered within the timeout) and lets
    // the address go.
    void Close();

    // True only when the collector acknowledged the message (TCP). A message
    // whose acknowledgement does not come within the timeout, or is refused,
    // or whose connection breaks, is not taken; the connection is dropped.
    // Over UDP the datagram is sent and the answer is false.
    bool Send(std::string_view message);

    // How many connections were attempted since Open.
    int ConnectAttempts() const { return attempts_; }

    // The machine's name, for the HOSTNAME field ("" when unknown).
    static std::string MachineName();

private:
    std::int64_t Now() const;
    bool Connect(std::int64_t deadline);
    bool OpenSession(std::int64_t deadline);
    void Disconnect();
    bool SendAll(std::string_view data, std::int64_t deadline);
    // Sends the command and waits for the server's response to it.
    bool Command(std::string_view command, std::string_view data, std::int64_t deadline,
                 relp::IncomingFrame& response);
    bool ReadFrame(relp::IncomingFrame& frame, std::int64_t deadline);
    // True when the server has ended the session since the last answer.
    bool SessionEnded();
    bool SendDatagram(std::string_view message);

    Clock clock_;
    Transport transport_ = Transport::Udp;
    int timeoutMs_ = 500;
    std::int64_t retryMs_ = 0;
    unsigned char address_[128] = {};  // sockaddr_storage
    int addressLength_ = 0;
    int family_ = 0;
    std::uintptr_t socket_ = kNoSocket;
    bool started_ = false;
    int attempts_ = 0;
    std::int64_t lastAttempt_ = 0;
    std::uint32_t txnr_ = 0;  // the last transaction number sent in the session
    relp::FrameReader reader_;

    static constexpr std::uintptr_t kNoSocket = ~std::uintptr_t(0);
};

}  // namespace vx::logclient
