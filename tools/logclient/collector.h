// The connection to the syslog collector: a connected UDP socket, or a TCP
// connection made on demand and made again on the next message after it
// broke. Not thread-safe: the caller serialises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "syslog_format.h"

namespace vx::logclient {

class Collector {
public:
    Collector() = default;
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Starts the socket layer and resolves the address. timeoutMs bounds
    // each wait for the collector (connecting, sending).
    bool Open(const CollectorAddress& address, int timeoutMs);
    void Close();

    // True when the whole message was handed to the collector: a datagram
    // sent, or the framed message written to a connected TCP stream.
    bool Send(std::string_view message);

    // The machine's name, for the HOSTNAME field ("" when unknown).
    static std::string MachineName();

private:
    bool Connect();
    void Disconnect();
    bool PeerClosed() const;
    bool SendAll(std::string_view data);

    Transport transport_ = Transport::Udp;
    int timeoutMs_ = 500;
    unsigned char address_[128] = {};  // sockaddr_storage
    int addressLength_ = 0;
    int family_ = 0;
    std::uintptr_t socket_ = kNoSocket;
    bool started_ = false;

    static constexpr std::uintptr_t kNoSocket = ~std::uintptr_t(0);
};

}  // namespace vx::logclient
