// LogClient: the log server client of the plug-in. DLL_Initialize names a
// syslog collector, DLL_MessageToLogServer sends one line to it as an
// RFC 5424 message and answers 1 only when the collector acknowledged it
// (RELP over TCP; never over UDP), DLL_Finalize lets go of it. Calls may
// come from any thread; one lock keeps them apart.
#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "collector.h"
#include "log/log_client_api.h"
#include "syslog_format.h"

namespace {

struct State {
    std::mutex lock;
    std::optional<vx::logclient::Collector> collector;
    vx::logclient::Sender sender;
};

State& Client() {
    static State state;
    return state;
}

long ProcessId() {
#ifdef _WIN32
    return static_cast<long>(::GetCurrentProcessId());
#else
    return static_cast<long>(::getpid());
#endif
}

const char* Text(const char* s) { return s ? s : ""; }

}  // namespace

extern "C" {

VX_EXPORT std::uint8_t VX_STDCALL DLL_Initialize(const char* setting, std::int32_t timeoutMs) {
    try {
        State& state = Client();
        std::lock_guard<std::mutex> guard(state.lock);
        state.collector.reset();
        auto address = vx::logclient::ParseCollectorSetting(Text(setting));
        if (!address) return 0;
        state.collector.emplace();
        if (!state.collector->Open(*address, timeoutMs)) {
            state.collector.reset();
            return 0;
        }
        state.sender.hostName = vx::logclient::Collector::MachineName();
        state.sender.processId = ProcessId();
        return 1;
    } catch (...) {
        return 0;
    }
}

VX_EXPORT std::uint8_t VX_STDCALL DLL_MessageToLogServer(double time, const char* hostProgram,
                                                         const char* plugin, const char* subName,
                                                         const char* text) {
    try {
        vx::logclient::LogLine line{time, Text(hostProgram), Text(plugin), Text(subName), Text(text)};
        int offset = vx::logclient::LocalUtcOffsetMinutes(time);
        State& state = Client();
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.collector) return 0;
        std::string message = vx::logclient::BuildSyslogMessage(line, state.sender, offset);
        return state.collector->Send(message) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

VX_EXPORT void VX_STDCALL DLL_Finalize() {
    try {
        State& state = Client();
        std::lock_guard<std::mutex> guard(state.lock);
        state.collector.reset();
    } catch (...) {
    }
}

}  // extern "C"

// The entry points are exactly what the plug-in takes them for.
static_assert(std::is_same_v<decltype(&DLL_Initialize), vx::logclient::InitializeFn>);
static_assert(std::is_same_v<decltype(&DLL_MessageToLogServer), vx::logclient::MessageFn>);
static_assert(std::is_same_v<decltype(&DLL_Finalize), vx::logclient::FinalizeFn>);
