// What LogClient puts on the wire: RFC 5424 syslog messages, and the setting
// that names the collector they go to. Pure functions, no sockets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::logclient {

enum class Transport { Udp, Tcp };

// "tcp://host:port" (RELP; "relp://" says the same), "udp://host:port",
// "host:port" or "host" (UDP); IPv6 hosts in brackets: "tcp://[::1]:5514".
// The port defaults to 514. "?retry=SECONDS" after the address sets the
// least time between two connection attempts (0 to 86400, default 10).
inline constexpr int kDefaultRetrySeconds = 10;
struct CollectorAddress {
    Transport transport = Transport::Udp;
    std::string host;
    std::string port;
    int retrySeconds = kDefaultRetrySeconds;
};
std::optional<CollectorAddress> ParseCollectorSetting(std::string_view setting);

// One log line as the plug-in hands it over (texts CP1251).
struct LogLine {
    double time = 0;  // days since 1899-12-30, local time; 0 = no time stamp
    std::string_view hostProgram;
    std::string_view plugin;
    std::string_view subName;
    std::string_view text;
};

// What the message says about the sender.
struct Sender {
    std::string hostName;  // the machine's name; "" for none
    long processId = 0;
};

// The SD-ID of our structured element (32473 is the enterprise number that
// RFC 5612 sets aside for documentation and private use).
inline constexpr std::string_view kStructuredId = "vexorin@32473";

// <14>1 TIMESTAMP HOSTNAME APP-NAME PROCID MSGID [vexorin@32473 host="..." sub="..."] BOM MSG
//   facility user, severity informational;
//   TIMESTAMP: the line's local time with its offset from UTC
//     (utcOffsetMinutes), to the millisecond; "-" when the line has none;
//   APP-NAME: the plug-in's file name, MSGID: the sub-name or "-", both cut
//     to the printable ASCII the header allows;
//   the element carries the host program's file name and the whole sub-name
//     in UTF-8; the text follows as UTF-8 after a byte order mark.
std::string BuildSyslogMessage(const LogLine& line, const Sender& sender, int utcOffsetMinutes);

// The local time's offset from UTC in minutes, at the given local time.
int LocalUtcOffsetMinutes(double time);

}  // namespace vx::logclient
