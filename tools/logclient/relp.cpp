/*
 * Builds the RELP frames the client sends and splits the server's byte stream back into frames.
 * FrameReader gathers bytes through Append. Next parses only from the front of its buffer and
 * removes a frame's bytes only once the whole frame is there, so a partial frame is simply parsed
 * again on the next call. ReadToken and Number are the shared header scanners.
 */
#include "relp.h"

namespace vx::logclient::relp {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads a token of at most maxLength characters that pass `accept`, ended
// by one of the two terminators, from text[at]. On success `at` is the
// terminator's position.
enum class Token { Done, NeedMore, Broken };
// An empty token or a rejected character is Broken, and running out of text first is NeedMore.
// With maxLength 9, "123456789 " is Done but "1234567890 " is Broken at the tenth digit.
template <typename Accept>
Token ReadToken(std::string_view text, std::size_t& at, std::size_t maxLength, Accept accept,
                char end1, char end2) {
    const std::size_t start = at;
    for (;; ++at) {
        if (at == text.size()) return at - start > maxLength ? Token::Broken : Token::NeedMore;
        const char c = text[at];
        if (c == end1 || c == end2) return at > start ? Token::Done : Token::Broken;
        if (!accept(c) || at - start == maxLength) return Token::Broken;
    }
}

// There is no overflow check: callers pass at most nine checked digits, and 999999999 fits in 32
// bits.
std::uint32_t Number(std::string_view digits) {
    std::uint32_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::uint32_t>(c - '0');
    return n;
}

}  // namespace

// Frame(1, "open", "abc") gives "1 open 3 abc\n"; with empty data the space goes too, as in "2
// close 0\n".
std::string Frame(std::uint32_t txnr, std::string_view command, std::string_view data) {
    std::string frame = std::to_string(txnr);
    frame += ' ';
    frame += command;
    frame += ' ';
    frame += std::to_string(data.size());
    if (!data.empty()) {
        frame += ' ';
        frame += data;
    }
    frame += '\n';
    return frame;
}

// Never yields 0, the number reserved for serverclose.
std::uint32_t NextTxnr(std::uint32_t txnr) { return txnr >= kMaxTxnr ? 1 : txnr + 1; }

std::string OpenOffers() { return "relp_version=0\nrelp_software=vexorin-logclient\ncommands=syslog"; }

int ResponseCode(std::string_view data) {
    if (data.size() < 3 || !IsDigit(data[0]) || !IsDigit(data[1]) || !IsDigit(data[2])) return -1;
    // "200 OK" and "200" give 200; "2000" and "20" give -1.
    if (data.size() > 3 && data[3] != ' ' && data[3] != '\n') return -1;
    return static_cast<int>(Number(data.substr(0, 3)));
}

// Checks every line that starts with "commands=" and compares whole comma-separated names, so
// "commands=syslogx" does not offer "syslog".
bool OffersCommand(std::string_view data, std::string_view command) {
    constexpr std::string_view kCommands = "commands=";
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
        if (line.substr(0, kCommands.size()) != kCommands) continue;
        line.remove_prefix(kCommands.size());
        while (!line.empty()) {
            const std::size_t comma = line.find(',');
            if (line.substr(0, comma) == command) return true;
            line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        }
    }
    return false;
}

FrameReader::Result FrameReader::Next(IncomingFrame& frame) {
    const std::string_view text = buffer_;
    std::size_t at = 0;
    auto step = [](Token t) { return t == Token::Broken ? Result::Broken : Result::NeedMore; };

    const std::size_t txnrStart = at;
    if (Token t = ReadToken(text, at, 9, IsDigit, ' ', ' '); t != Token::Done) return step(t);
    const std::string_view txnr = text.substr(txnrStart, at - txnrStart);
    const std::size_t commandStart = ++at;
    if (Token t = ReadToken(text, at, 32, IsLetter, ' ', ' '); t != Token::Done) return step(t);
    const std::string_view command = text.substr(commandStart, at - commandStart);
    const std::size_t lengthStart = ++at;
    if (Token t = ReadToken(text, at, 9, IsDigit, ' ', '\n'); t != Token::Done) return step(t);
    const std::uint32_t length = Number(text.substr(lengthStart, at - lengthStart));
    // Checked before waiting for the data, so a huge length fails at once instead of being
    // buffered.
    if (length > kMaxFrameData) return Result::Broken;
    // Without data the length is followed by the trailer; with data by a
    // space, the data and the trailer.
    std::size_t dataStart = at;
    // A length of 0 must be followed directly by LF, and a nonzero one by a space; either mismatch
    // fails at a check here or below.
    if (length > 0) {
        if (text[at] != ' ') return Result::Broken;
        dataStart = at + 1;
    }
    const std::size_t trailer = dataStart + length;
    // For "5 rsp 6 200 OK\n" the length sits at index 6, the data starts at 8 and the trailer is
    // at 14.
    if (trailer >= text.size()) return Result::NeedMore;
    if (text[trailer] != '\n') return Result::Broken;

    frame.txnr = Number(txnr);
    frame.command.assign(command);
    frame.data.assign(text.substr(dataStart, length));
    buffer_.erase(0, trailer + 1);
    return Result::Frame;
}

}  // namespace vx::logclient::relp
