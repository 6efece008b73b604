// The plug-in's log: hourly files, and in front of them the log server when
// the host's settings name one. Lines the server does not take go to the file.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "log/file_log.h"
#include "log/log_client_api.h"
#include "platform/dynlib.h"

namespace vx {

class tUniLog : public tTimeSeparatedFileLog {
public:
    // An empty server setting means no server. Otherwise the client library
    // is loaded; it is used only when it has all three entry points.
    tUniLog(std::string namePattern, std::string serverSetting, std::string hostProgramName,
            std::string pluginFileName);
    ~tUniLog() override;

    bool Write(std::string_view text) override;
    bool WriteTo(std::string_view text, std::string_view subName) override;
    bool WriteRaw(std::string_view text) override;
    bool WriteRawTo(std::string_view text, std::string_view subName) override;

protected:
    DynamicLibrary ClientLibrary;
    logclient::InitializeFn ServerInitialize = nullptr;
    logclient::FinalizeFn ServerFinalize = nullptr;
    logclient::MessageFn ServerSend = nullptr;
    std::atomic<std::uint8_t> ServerResult{0};  // the server library's last answer

private:
    // True when the server took the line.
    bool SendToServer(TDateTime time, std::string_view subName, std::string_view text);
    void ConnectServer(const std::string& setting);

    std::string HostProgramName;
    std::string PluginFileName;
};

}  // namespace vx
