/*
 * A time-separated file log that first offers each line to a log server client library, loaded at
 * construction. A line falls back to the file only when the server did not take it. The library is
 * used only when all three entry points resolve. Finalizing and unloading happen in the
 * destructor.
 */
#include "log/uni_log.h"

namespace vx {

tUniLog::tUniLog(std::string namePattern, std::string serverSetting, std::string hostProgramName,
                 std::string pluginFileName)
    : tTimeSeparatedFileLog(std::move(namePattern)),
      HostProgramName(std::move(hostProgramName)),
      PluginFileName(std::move(pluginFileName)) {
    // An empty setting means no server, so every line goes to the file.
    if (!serverSetting.empty()) ConnectServer(serverSetting);
}

tUniLog::~tUniLog() {
    // Finalize and unload only when ConnectServer completed, since it clears ServerFinalize
    // otherwise.
    if (ServerFinalize) {
        ServerFinalize();
        ClientLibrary.Free();
    }
}

void tUniLog::ConnectServer(const std::string& setting) {
    ClientLibrary = LoadLibraryNear(LibraryFileName(logclient::kLibraryBaseName));
    if (!ClientLibrary) return;
    ServerInitialize = ClientLibrary.Function<logclient::InitializeFn>(logclient::kInitializeName);
    ServerFinalize = ClientLibrary.Function<logclient::FinalizeFn>(logclient::kFinalizeName);
    ServerSend = ClientLibrary.Function<logclient::MessageFn>(logclient::kMessageName);
    if (ServerInitialize && ServerFinalize && ServerSend) {
        // ServerResult keeps the answer of initialization, but sending does not depend on it.
        ServerResult = ServerInitialize(setting.c_str(), logclient::kInitializeValue);
        return;
    }
    // An incomplete client is never used.
    ServerInitialize = nullptr;
    ServerFinalize = nullptr;
    ServerSend = nullptr;
    ClientLibrary.Free();
}

// Called without the lock: the client keeps its own order.
bool tUniLog::SendToServer(TDateTime time, std::string_view subName, std::string_view text) {
    if (!ServerSend) return false;
    // The copies give the client NUL-terminated strings, which a string_view does not guarantee.
    const std::string sub(subName);
    const std::string line(text);
    ServerResult = ServerSend(time, HostProgramName.c_str(), PluginFileName.c_str(), sub.c_str(),
                              line.c_str());
    return ServerResult != 0;
}

// The clock is read once per line: the server and the file get the same time.
bool tUniLog::Write(std::string_view text) {
    const TDateTime now = Now();
    return SendToServer(now, {}, text) || WriteLineAt(now, text, {}, true);
}

bool tUniLog::WriteTo(std::string_view text, std::string_view subName) {
    const TDateTime now = Now();
    return SendToServer(now, subName, text) || WriteLineAt(now, text, subName, true);
}

bool tUniLog::WriteRaw(std::string_view text) {
    // Raw lines send time 0 to the server, which the client takes as a line without a time stamp.
    return SendToServer(0, {}, text) || WriteLineAt(Now(), text, {}, false);
}

bool tUniLog::WriteRawTo(std::string_view text, std::string_view subName) {
    return SendToServer(0, subName, text) || WriteLineAt(Now(), text, subName, false);
}

}  // namespace vx
