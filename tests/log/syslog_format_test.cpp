// The messages our log client sends: RFC 5424 with octet-counted TCP framing.
#include "syslog_format.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "platform/datetime.h"

namespace vx::logclient {
namespace {

// Its host name and process id appear verbatim in the expected headers as ws-07 and 4242.
const Sender kSender{"ws-07", 4242};

// The last argument is the UTC offset in minutes: 180 renders +03:00 and -570 renders -09:30, and
// milliseconds are zero-padded, so 6 gives .006.
TEST(SyslogMessage, CarriesTimeNamesAndTextInUtf8) {
    const std::string text = std::string("Заказ принят"_cp);
    // The fields are time, host program, app name, sub name and text; the text is built with the
    // _cp literal and expected back in UTF-8 after the byte order mark.
    LogLine line{EncodeDateTime(2024, 5, 3, 14, 5, 9, 123), "Host.exe", "Vexorin.dll", "", text};
    EXPECT_EQ(BuildSyslogMessage(line, kSender, 180),
              "<14>1 2024-05-03T14:05:09.123+03:00 ws-07 Vexorin.dll 4242 - "
              "[vexorin@32473 host=\"Host.exe\"] \xEF\xBB\xBF" "Заказ принят");
    line.time = EncodeDateTime(2024, 1, 2, 3, 4, 5, 6);
    // Only the 36-character header prefix up to the hostname is compared.
    EXPECT_EQ(BuildSyslogMessage(line, kSender, -570).substr(0, 36),
              "<14>1 2024-01-02T03:04:05.006-09:30 ");
}

TEST(SyslogMessage, RawLinesAndEmptyFieldsAreNil) {
    LogLine line{0, "", "", "", ""};
    // Time 0 and empty names each give the nil value "-", and with no host and no text nothing
    // follows the structured-data nil.
    EXPECT_EQ(BuildSyslogMessage(line, Sender{}, 0), "<14>1 - - - - - -");
}

TEST(SyslogMessage, HeaderFieldsKeepToPrintableAsciiAndTheirLengths) {
    const std::string longName(60, 'p');
    const std::string sub = std::string("Звонки и ещё очень длинное имя файла"_cp);
    LogLine line{0, "My Host.exe", longName, sub, "x"};
    const std::string message = BuildSyslogMessage(line, Sender{"my host", 1}, 0);
    // Spaces in the hostname become underscores, the app name is cut to 48 characters, and the sub
    // name, as MSGID, is cut to 32 with each non-ASCII byte and space turned into "_". The sub
    // name also travels whole, converted to UTF-8, as a structured-data parameter.
    EXPECT_EQ(message, "<14>1 - my_host " + std::string(48, 'p') + " 1 " + std::string(32, '_') +
                           " [vexorin@32473 host=\"My Host.exe\" sub=\"" + Cp1251ToUtf8(sub) +
                           "\"] \xEF\xBB\xBFx");
}

TEST(SyslogMessage, EscapesQuotesBackslashesAndBracketsInParameters) {
    LogLine line{0, "a\"b\\c]d", "p", "", "text ] \" \\ stays"};
    EXPECT_EQ(BuildSyslogMessage(line, kSender, 0),
              "<14>1 - ws-07 p 4242 - [vexorin@32473 host=\"a\\\"b\\\\c\\]d\"] "
              "\xEF\xBB\xBFtext ] \" \\ stays");
}

TEST(CollectorSetting, ParsesTransportHostAndPort) {
    struct Case {
        const char* setting;
        bool valid;
        Transport transport;
        const char* host;
        const char* port;
        int retry = kDefaultRetrySeconds;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:5514", true, Transport::Tcp, "127.0.0.1", "5514"},
        {"UDP://127.0.0.1:5514/", true, Transport::Udp, "127.0.0.1", "5514"},
        {" tcp://logs.local ", true, Transport::Tcp, "logs.local", "514"},
        {"127.0.0.1:6000", true, Transport::Udp, "127.0.0.1", "6000"},
        {"tcp://[::1]:5514", true, Transport::Tcp, "::1", "5514"},
        {"udp://[::1]", true, Transport::Udp, "::1", "514"},
        {"relp://127.0.0.1:2514?retry=0", true, Transport::Tcp, "127.0.0.1", "2514", 0},
        {"tcp://logs.local/?retry=86400", true, Transport::Tcp, "logs.local", "514", 86400},
        {"", false, {}, "", ""},
        {"tcp://", false, {}, "", ""},
        {"http://127.0.0.1:80", false, {}, "", ""},
        {"tcp://127.0.0.1:0", false, {}, "", ""},
        {"tcp://127.0.0.1:65536", false, {}, "", ""},
        {"tcp://127.0.0.1:55x", false, {}, "", ""},
        {"tcp://::1:5514", false, {}, "", ""},
        {"tcp://[::1:5514", false, {}, "", ""},
        {"tcp://127.0.0.1:5514?retry=", false, {}, "", ""},
        {"tcp://127.0.0.1:5514?retry=86401", false, {}, "", ""},
        {"tcp://127.0.0.1:5514?retry=5s", false, {}, "", ""},
        {"tcp://127.0.0.1:5514?speed=5", false, {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        auto address = ParseCollectorSetting(c.setting);
        // ASSERT stops at the first case whose validity differs, so the optional is never
        // dereferenced when empty.
        ASSERT_EQ(address.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(address->transport, c.transport);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->retrySeconds, c.retry);
    }
}

}  // namespace
}  // namespace vx::logclient
