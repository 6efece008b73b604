/*
 * Delivers log messages to one collector address, either as UDP datagrams or as syslog commands in
 * a relp session over TCP. Open only resolves the address and starts the socket library. Send
 * makes the connection and the session's "open" exchange lazily, drops a session the server has
 * ended, and spaces out reconnection attempts by retryMs_ on the injectable clock. Each exchange
 * goes through Command, which frames a request with the next transaction number, sends it with
 * SendAll and reads frames through reader_ until the matching "rsp". Waits are bounded by
 * steady-clock deadlines derived from timeoutMs_.
 */
#include "collector.h"

#include <chrono>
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
bool Interrupted() { return false; }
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
bool Interrupted() { return errno == EINTR; }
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

// Milliseconds of the steady clock: what the waits are measured with.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int Remaining(std::int64_t deadline) {
    const std::int64_t left = deadline - SteadyMs();
    // Clamps the wait to 0..0x7FFFFFFF, so a deadline already passed polls once without waiting
    // and a far one still fits in an int.
    return left <= 0 ? 0 : left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

// Waits until the socket can be read (or written); 1 ready, 0 time out,
// -1 error.
int WaitReady(Socket s, bool write, int timeoutMs) {
#ifdef _WIN32
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval t{};
    t.tv_sec = timeoutMs / 1000;
    t.tv_usec = (timeoutMs % 1000) * 1000;
    int n = write ? ::select(0, nullptr, &ready, &failed, &t) : ::select(0, &ready, nullptr, &failed, &t);
    if (n < 0) return -1;
    if (n == 0) return 0;
    // select reports a failed connect in the exception set, so failed and not ready counts as an
    // error.
    return FD_ISSET(s, &failed) && !FD_ISSET(s, &ready) ? -1 : 1;
#else
    pollfd p{};
    p.fd = s;
    p.events = write ? POLLOUT : POLLIN;
    const std::int64_t deadline = SteadyMs() + timeoutMs;
    for (;;) {
        // An interrupted poll is retried with the time that is left, not the full timeout.
        int n = ::poll(&p, 1, Remaining(deadline));
        if (n >= 0) return n > 0 ? 1 : 0;
        if (errno != EINTR) return -1;
    }
#endif
}

// Waits until a non-blocking connect ends; true when it connected.
bool WaitConnected(Socket s, int timeoutMs) {
    if (WaitReady(s, true, timeoutMs) <= 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    // Writable only means the connect finished; SO_ERROR tells whether it succeeded.
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) return false;
    return error == 0;
}

}  // namespace

Collector::Collector(Clock clock) : clock_(std::move(clock)) {}

Collector::~Collector() { Close(); }

std::int64_t Collector::Now() const { return clock_ ? clock_() : SteadyMs(); }

bool Collector::Open(const CollectorAddress& address, int timeoutMs) {
    Close();
#ifdef _WIN32
    WSADATA data;
    // Each Open starts the socket library once, and started_ lets Close pair it with exactly one
    // WSACleanup.
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
#endif
    started_ = true;
    transport_ = address.transport;
    // A zero or negative timeout falls back to 500 ms.
    timeoutMs_ = timeoutMs > 0 ? timeoutMs : 500;
    retryMs_ = static_cast<std::int64_t>(address.retrySeconds) * 1000;
    attempts_ = 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = transport_ == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM;
    // The port must be numeric; no service name is looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0 || !found) {
        Close();
        return false;
    }
    // Only the first resolved address is used, and one larger than address_ makes Open fail.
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
    if (socket_ != kNoSocket && transport_ == Transport::Tcp) {
        relp::IncomingFrame response;
        // A TCP session is ended with "close"; the answer is not checked, and Disconnect follows
        // either way.
        Command("close", {}, SteadyMs() + timeoutMs_, response);
    }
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
    reader_.Clear();
}

bool Collector::Connect(std::int64_t deadline) {
    Socket s = ::socket(family_, transport_ == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (s == kInvalid) return false;
#if !defined(_WIN32) && defined(FD_CLOEXEC)
    ::fcntl(s, F_SETFD, FD_CLOEXEC);
#endif
    const auto* target = reinterpret_cast<const sockaddr*>(address_);
    bool connected;
    if (transport_ == Transport::Udp) {
        // For UDP, connect only fixes the peer, so it needs no wait.
        connected = ::connect(s, target, static_cast<socklen_t>(addressLength_)) == 0;
    } else {
        // The TCP connect runs non-blocking so the deadline can bound it, then the socket returns
        // to blocking mode for send and recv.
        connected = SetBlocking(s, false);
        if (connected && ::connect(s, target, static_cast<socklen_t>(addressLength_)) != 0)
            connected = WouldBlock() && WaitConnected(s, Remaining(deadline));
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
    // Blocking sends are bounded by this timeout, because SendAll checks its deadline only between
    // sends.
    SetSendTimeout(s, timeoutMs_);
    socket_ = static_cast<std::uintptr_t>(s);
    return true;
}

// The session starts with "open": our offers, answered by 200 and offers
// that include the syslog command.
bool Collector::OpenSession(std::int64_t deadline) {
    // Transaction numbers restart with each session, and leftover bytes from an earlier connection
    // must not be taken as its answers.
    txnr_ = 0;
    reader_.Clear();
    relp::IncomingFrame response;
    return Command("open", relp::OpenOffers(), deadline, response) &&
           relp::ResponseCode(response.data) == 200 && relp::OffersCommand(response.data, "syslog");
}

bool Collector::SendAll(std::string_view data, std::int64_t deadline) {
    Socket s = AsSocket(socket_);
    while (!data.empty()) {
        // The data goes out in pieces of at most 0x10000 bytes, so each length fits the int chunk.
        int chunk = data.size() > 0x10000 ? 0x10000 : static_cast<int>(data.size());
        auto n = ::send(s, data.data(), static_cast<std::size_t>(chunk), kSendFlags);
        if (n < 0 && Interrupted()) continue;
        // A send of zero bytes, an error, or passing the deadline fails the whole message.
        if (n <= 0 || SteadyMs() > deadline) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Collector::ReadFrame(relp::IncomingFrame& frame, std::int64_t deadline) {
    Socket s = AsSocket(socket_);
    for (;;) {
        // Frames already buffered are returned before the socket is waited on.
        switch (reader_.Next(frame)) {
            case relp::FrameReader::Result::Frame: return true;
            case relp::FrameReader::Result::Broken: return false;
            case relp::FrameReader::Result::NeedMore: break;
        }
        if (WaitReady(s, false, Remaining(deadline)) <= 0) return false;
        char buffer[4096];
        auto n = ::recv(s, buffer, sizeof buffer, 0);
        if (n < 0 && Interrupted()) continue;
        if (n <= 0) return false;  // the stream ended or failed
        reader_.Append(buffer, static_cast<std::size_t>(n));
    }
}

// Between two commands the server says nothing, unless it ends the session
// ("serverclose", or the end of the stream), maybe right behind its last
// answer.
bool Collector::SessionEnded() {
    // A zero timeout only peeks: when data or an error is reported it is read at once, and a recv
    // of zero or less means the stream ended.
    if (WaitReady(AsSocket(socket_), false, 0) != 0) {
        char buffer[4096];
        auto n = ::recv(AsSocket(socket_), buffer, sizeof buffer, 0);
        if (n <= 0) return true;
        reader_.Append(buffer, static_cast<std::size_t>(n));
    }
    relp::IncomingFrame frame;
    for (;;) {
        switch (reader_.Next(frame)) {
            case relp::FrameReader::Result::Frame:
                if (frame.command == "serverclose") return true;
                break;  // a late answer to nothing outstanding
            case relp::FrameReader::Result::Broken: return true;
            case relp::FrameReader::Result::NeedMore: return false;
        }
    }
}

bool Collector::Command(std::string_view command, std::string_view data, std::int64_t deadline,
                        relp::IncomingFrame& response) {
    txnr_ = relp::NextTxnr(txnr_);
    if (!SendAll(relp::Frame(txnr_, command, data), deadline)) return false;
    for (;;) {
        if (!ReadFrame(response, deadline)) return false;
        if (response.command == "serverclose") return false;
        // Only the answer with the transaction number just sent counts; with txnr_ at 5, a stray
        // "rsp" numbered 4 is skipped.
        if (response.command == "rsp" && response.txnr == txnr_) return true;
        // Nothing else is outstanding: anything other is skipped.
    }
}

bool Collector::SendDatagram(std::string_view message) {
    // The UDP socket is created on first use, with one timeoutMs_ as its deadline.
    if (socket_ == kNoSocket && !Connect(SteadyMs() + timeoutMs_)) return false;
    // A refusal of an earlier datagram is reported on this send, which then
    // did not go out: once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto n = ::send(AsSocket(socket_), message.data(), message.size(), kSendFlags);
        if (n >= 0 && static_cast<std::size_t>(n) == message.size()) return true;
    }
    return false;
}

bool Collector::Send(std::string_view message) {
    if (addressLength_ == 0) return false;
    if (transport_ == Transport::Udp) {
        SendDatagram(message);
        return false;
    }
    if (socket_ != kNoSocket && SessionEnded()) Disconnect();
    if (socket_ == kNoSocket) {
        const std::int64_t now = Now();
        // Example: retrySeconds 5, last attempt at 10000 ms and Now() at 12000 gives 2000 < 5000,
        // so no attempt is made. Only Open resets attempts_, so the first connection is tried at
        // once and each later one waits retryMs_ after the previous attempt.
        if (attempts_ > 0 && now - lastAttempt_ < retryMs_) return false;
        ++attempts_;
        lastAttempt_ = now;
        // Connect and OpenSession share one deadline, so the whole setup is bounded by about
        // timeoutMs_.
        const std::int64_t deadline = SteadyMs() + timeoutMs_;
        if (!Connect(deadline) || !OpenSession(deadline)) {
            Disconnect();
            return false;
        }
    }
    relp::IncomingFrame response;
    if (!Command("syslog", message, SteadyMs() + timeoutMs_, response)) {
        // Not acknowledged: the message may or may not have arrived; the
        // caller keeps it, and the session is given up.
        Disconnect();
        return false;
    }
    // A non-200 answer fails this message but keeps the session.
    return relp::ResponseCode(response.data) == 200;
}

std::string Collector::MachineName() {
    char name[256] = {};
    // The buffer is zeroed and its last byte held back, so the name stays terminated even when it
    // is cut.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace vx::logclient
