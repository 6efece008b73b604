#include "collector.h"

#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vx::logclient {

namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kInvalid = INVALID_SOCKET;
void CloseSocket(Socket s) { ::closesocket(s); }
bool WouldBlock() {
    int e = ::WSAGetLastError();
    return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS;
}
bool SetBlocking(Socket s, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    return ::ioctlsocket(s, static_cast<long>(FIONBIO), &nonBlocking) == 0;
}
void SetSendTimeout(Socket s, int ms) {
    DWORD t = static_cast<DWORD>(ms);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
}
constexpr int kSendFlags = 0;
#else
using Socket = int;
constexpr Socket kInvalid = -1;
void CloseSocket(Socket s) { ::close(s); }
bool WouldBlock() { return errno == EINPROGRESS || errno == EWOULDBLOCK || errno == EAGAIN; }
bool SetBlocking(Socket s, bool blocking) {
    int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(s, F_SETFL, flags) == 0;
}
void SetSendTimeout(Socket s, int ms) {
    timeval t{};
    t.tv_sec = ms / 1000;
    t.tv_usec = (ms % 1000) * 1000;
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}
#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;  // a closed peer is an error, not a signal
#else
constexpr int kSendFlags = 0;
#endif
#endif

Socket AsSocket(std::uintptr_t s) { return static_cast<Socket>(s); }

// Waits until a non-blocking connect ends; true when it connected.
bool WaitConnected(Socket s, int timeoutMs) {
#ifdef _WIN32
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval t{};
    t.tv_sec = timeoutMs / 1000;
    t.tv_usec = (timeoutMs % 1000) * 1000;
    if (::select(0, nullptr, &writable, &failed, &t) <= 0) return false;
    if (FD_ISSET(s, &failed)) return false;
#else
    pollfd p{};
    p.fd = s;
    p.events = POLLOUT;
    int n;
    do {
        n = ::poll(&p, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
#endif
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) return false;
    return error == 0;
}

}  // namespace

Collector::~Collector() { Close(); }

bool Collector::Open(const CollectorAddress& address, int timeoutMs) {
    Close();
#ifdef _WIN32
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
#endif
    started_ = true;
    transport_ = address.transport;
    timeoutMs_ = timeoutMs > 0 ? timeoutMs : 500;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = transport_ == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0 || !found) {
        Close();
        return false;
    }
    bool ok = found->ai_addrlen <= sizeof address_;
    if (ok) {
        std::memcpy(address_, found->ai_addr, found->ai_addrlen);
        addressLength_ = static_cast<int>(found->ai_addrlen);
        family_ = found->ai_family;
    }
    ::freeaddrinfo(found);
    if (!ok) Close();
    return ok;
}

void Collector::Close() {
    Disconnect();
    addressLength_ = 0;
    if (started_) {
#ifdef _WIN32
        ::WSACleanup();
#endif
        started_ = false;
    }
}

void Collector::Disconnect() {
    if (socket_ != kNoSocket) CloseSocket(AsSocket(socket_));
    socket_ = kNoSocket;
}

bool Collector::Connect() {
    Socket s = ::socket(family_, transport_ == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (s == kInvalid) return false;
#if !defined(_WIN32) && defined(FD_CLOEXEC)
    ::fcntl(s, F_SETFD, FD_CLOEXEC);
#endif
    const auto* target = reinterpret_cast<const sockaddr*>(address_);
    bool connected;
    if (transport_ == Transport::Udp) {
        connected = ::connect(s, target, static_cast<socklen_t>(addressLength_)) == 0;
    } else {
        connected = SetBlocking(s, false);
        if (connected && ::connect(s, target, static_cast<socklen_t>(addressLength_)) != 0)
            connected = WouldBlock() && WaitConnected(s, timeoutMs_);
        connected = connected && SetBlocking(s, true);
        if (connected) {
            int one = 1;
            ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
        }
    }
    if (!connected) {
        CloseSocket(s);
        return false;
    }
    SetSendTimeout(s, timeoutMs_);
    socket_ = static_cast<std::uintptr_t>(s);
    return true;
}

// A TCP collector never talks back: anything readable on the stream is
// its end (or an error), so the connection is gone.
bool Collector::PeerClosed() const {
    Socket s = AsSocket(socket_);
#ifdef _WIN32
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval t{};
    if (::select(0, &readable, nullptr, nullptr, &t) <= 0) return false;
#else
    pollfd p{};
    p.fd = s;
    p.events = POLLIN;
    if (::poll(&p, 1, 0) <= 0) return false;
#endif
    char byte;
    int n = static_cast<int>(::recv(s, &byte, 1, MSG_PEEK));
    return n <= 0;
}

bool Collector::SendAll(std::string_view data) {
    Socket s = AsSocket(socket_);
    while (!data.empty()) {
        int chunk = data.size() > 0x10000 ? 0x10000 : static_cast<int>(data.size());
        auto n = ::send(s, data.data(), static_cast<std::size_t>(chunk), kSendFlags);
#ifndef _WIN32
        if (n < 0 && errno == EINTR) continue;
#endif
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Collector::Send(std::string_view message) {
    if (addressLength_ == 0) return false;
    if (socket_ != kNoSocket && transport_ == Transport::Tcp && PeerClosed()) Disconnect();
    if (socket_ == kNoSocket && !Connect()) return false;
    bool sent;
    if (transport_ == Transport::Tcp) {
        sent = SendAll(FrameOctetCounted(message));
    } else {
        auto n = ::send(AsSocket(socket_), message.data(), message.size(), kSendFlags);
        sent = n >= 0 && static_cast<std::size_t>(n) == message.size();
    }
    // A broken stream is made anew on the next message.
    if (!sent && transport_ == Transport::Tcp) Disconnect();
    return sent;
}

std::string Collector::MachineName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace vx::logclient
