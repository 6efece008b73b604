/*
 * Turns the plug-in's log lines into RFC 5424 syslog text and parses the setting that names the
 * collector. ParseCollectorSetting works from the outside in: first trimming, then the optional
 * scheme, then the optional retry query, then host and port. BuildSyslogMessage builds the header
 * with HeaderField and Timestamp and the structured element with ParamValue, converting CP1251 to
 * UTF-8. LocalUtcOffsetMinutes computes the offset that Timestamp prints, and the caller passes it
 * in.
 */
#include "syslog_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/cp1251.h"
#include "platform/datetime.h"

namespace vx::logclient {

namespace {

// Header fields allow printable US-ASCII only, up to a length.
std::string HeaderField(std::string_view value, std::size_t maxLength) {
    // Empty becomes "-". The value is cut to maxLength bytes, then each byte outside 33..126,
    // including spaces and CP1251 letters, becomes '_', so "My Plugin.dll" gives "My_Plugin.dll"
    // and cannot split the space-separated header.
    if (value.empty()) return "-";
    std::string out;
    for (char ch : value.substr(0, maxLength)) {
        auto c = static_cast<unsigned char>(ch);
        out += c >= 33 && c <= 126 ? ch : '_';
    }
    return out;
}

std::string ParamValue(std::string_view cp1251) {
    std::string out;
    for (char ch : Cp1251ToUtf8(cp1251)) {
        // Escaping runs after the UTF-8 conversion, whose multibyte sequences use only bytes of
        // 0x80 and above, so only real quotes, backslashes and brackets get a backslash.
        if (ch == '"' || ch == '\\' || ch == ']') out += '\\';
        out += ch;
    }
    return out;
}

std::string Timestamp(double time, int utcOffsetMinutes) {
    // The negated test also turns NaN into "-".
    if (!(time > 0)) return "-";
    const DateTimeParts c = DecodeDateTime(time);
    if (c.year < 1) return "-";
    // An offset of -330 prints as "-05:30", and 180 prints as "+03:00".
    const char sign = utcOffsetMinutes < 0 ? '-' : '+';
    const int offset = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", c.year, c.month,
                  c.day, c.hour, c.minute, c.second, c.millisecond, sign, offset / 60, offset % 60);
    return buf;
}

}  // namespace

std::optional<CollectorAddress> ParseCollectorSetting(std::string_view setting) {
    while (!setting.empty() && (setting.front() == ' ' || setting.front() == '\t')) setting.remove_prefix(1);
    while (!setting.empty() && (setting.back() == ' ' || setting.back() == '\t')) setting.remove_suffix(1);
    CollectorAddress address;
    // The scheme is compared in lower case. Without a scheme the transport stays UDP, and any
    // scheme other than tcp, relp or udp fails.
    if (std::size_t scheme = setting.find("://"); scheme != std::string_view::npos) {
        std::string name = LowerCase(setting.substr(0, scheme));
        if (name == "tcp" || name == "relp") address.transport = Transport::Tcp;
        else if (name != "udp") return std::nullopt;
        setting.remove_prefix(scheme + 3);
    }
    // Only one retry= option is accepted, of 1 to 5 digits and at most 86400, so "?retry=10&x"
    // fails on '&'.
    if (std::size_t query = setting.find('?'); query != std::string_view::npos) {
        constexpr std::string_view kRetry = "retry=";
        std::string_view option = setting.substr(query + 1);
        setting = setting.substr(0, query);
        if (option.substr(0, kRetry.size()) != kRetry) return std::nullopt;
        option.remove_prefix(kRetry.size());
        if (option.empty() || option.size() > 5) return std::nullopt;
        int seconds = 0;
        for (char c : option) {
            if (c < '0' || c > '9') return std::nullopt;
            seconds = seconds * 10 + (c - '0');
        }
        if (seconds > 86400) return std::nullopt;
        address.retrySeconds = seconds;
    }
    if (!setting.empty() && setting.back() == '/') setting.remove_suffix(1);
    std::string_view host = setting;
    std::string_view port;
    if (!setting.empty() && setting.front() == '[') {
        std::size_t close = setting.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = setting.substr(1, close - 1);
        std::string_view rest = setting.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else if (std::size_t colon = setting.rfind(':'); colon != std::string_view::npos) {
        // Without brackets the setting splits at the last colon, so a bare "::1" leaves ":" as the
        // host and is refused.
        host = setting.substr(0, colon);
        port = setting.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) return std::nullopt;  // bare IPv6
    }
    if (host.empty()) return std::nullopt;
    if (port.empty()) port = "514";
    if (port.size() > 5) return std::nullopt;
    unsigned number = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + unsigned(c - '0');
    }
    // Converting through a number normalises the port, so "0514" is stored as "514".
    if (number == 0 || number > 65535) return std::nullopt;
    address.host = std::string(host);
    address.port = std::to_string(number);
    return address;
}

std::string BuildSyslogMessage(const LogLine& line, const Sender& sender, int utcOffsetMinutes) {
    // PRI 14 is facility user (1) times 8 plus severity informational (6).
    std::string msg = "<14>1 ";
    msg += Timestamp(line.time, utcOffsetMinutes);
    msg += ' ';
    msg += HeaderField(sender.hostName, 255);
    msg += ' ';
    msg += HeaderField(line.plugin, 48);
    msg += ' ';
    msg += sender.processId > 0 ? std::to_string(sender.processId) : std::string("-");
    msg += ' ';
    msg += HeaderField(line.subName, 32);
    msg += ' ';
    // The element is added only when a parameter is present, and it holds just the non-empty ones.
    if (line.hostProgram.empty() && line.subName.empty()) {
        msg += '-';
    } else {
        msg += '[';
        msg += kStructuredId;
        if (!line.hostProgram.empty()) msg += " host=\"" + ParamValue(line.hostProgram) + '"';
        if (!line.subName.empty()) msg += " sub=\"" + ParamValue(line.subName) + '"';
        msg += ']';
    }
    // An empty text adds nothing, not even the space or the BOM.
    if (!line.text.empty()) {
        msg += " \xEF\xBB\xBF";
        msg += Cp1251ToUtf8(line.text);
    }
    return msg;
}

int LocalUtcOffsetMinutes(double time) {
    if (!(time > 0)) return 0;
    const DateTimeParts c = DecodeDateTime(time);
    if (c.year < 1) return 0;
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // The value -1 lets mktime decide whether summer time applies on that date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return 0;
    std::tm utc{};
#ifdef _WIN32
    if (gmtime_s(&utc, &t) != 0) return 0;
#else
    if (!gmtime_r(&t, &utc)) return 0;
#endif
    // mktime settled the local time (summer time included); both sides are
    // whole seconds of the same instant.
    TDateTime asLocal = 0, asUtc = 0;
    if (!TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec, 0, asLocal) ||
        !TryEncodeDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                           utc.tm_min, utc.tm_sec, 0, asUtc))
        return 0;
    // Both instants are encoded in days, so the difference times 1440 gives minutes: local 12:00
    // against UTC 09:00 is 0.125 * 1440 = 180. Any failure above returns 0, and Timestamp then
    // prints +00:00.
    return static_cast<int>(std::lround((asLocal - asUtc) * 1440.0));
}

}  // namespace vx::logclient
