// RELP, the acknowledged syslog transport over TCP: the frames LogClient
// sends and reads. Pure functions and a byte-stream reader, no sockets.
//
// A frame is  TXNR SP COMMAND SP DATALEN [SP DATA] LF : the transaction
// number (1 to 999999999, counting up from 1 in each session), the command
// (letters), the length of the data in bytes and, when it is not 0, a space
// and the data. The client sends commands ("open", "syslog", "close"); the
// server answers each with "rsp" under the same number, its data a status
// code ("200 OK"), and may announce its end with "serverclose" (number 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::logclient::relp {

inline constexpr std::uint32_t kMaxTxnr = 999999999;
// The longest data the reader accepts in one frame (a server's answers are
// a status line and its offers).
inline constexpr std::size_t kMaxFrameData = 64 * 1024;

std::string Frame(std::uint32_t txnr, std::string_view command, std::string_view data);

// The number after txnr: 1 after kMaxTxnr.
std::uint32_t NextTxnr(std::uint32_t txnr);

// The data of our "open": the protocol version, the software, and the one
// command we use (offers, one a line).
std::string OpenOffers();

// The status code at the start of a response's data ("200 OK" -> 200), or
// -1 when the data does not start with three digits.
int ResponseCode(std::string_view data);

// True when the offers of a response to "open" name the command in their
// "commands=" line.
bool OffersCommand(std::string_view data, std::string_view command);

struct IncomingFrame {
    std::uint32_t txnr = 0;
    std::string command;
    std::string data;
};

// Splits a byte stream into frames as the bytes arrive.
class FrameReader {
public:
    enum class Result { Frame, NeedMore, Broken };

    void Append(const char* bytes, std::size_t count) { buffer_.append(bytes, count); }
    // The next whole frame into `frame`; NeedMore when the bytes so far end
    // inside one; Broken when they cannot be a frame (the stream is unusable
    // from there on).
    Result Next(IncomingFrame& frame);
    void Clear() { buffer_.clear(); }

private:
    std::string buffer_;
};

}  // namespace vx::logclient::relp
