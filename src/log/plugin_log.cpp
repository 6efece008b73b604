/*
 * Owns the single tUniLog behind WriteLog. OpenPluginLog builds the log's file pattern from the
 * host program's folder and the plug-in's file name. It reads the server setting from the host's
 * .ini file, in the Debug section, under the plug-in file name.
 */
#include "log/plugin_log.h"

#include <memory>
#include <string>

#include "log/uni_log.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/process.h"

namespace vx {

namespace {

// The settings file section and the key (the plug-in's file name) that name
// the log server.
constexpr std::string_view kServerSection = "Debug";

std::unique_ptr<tUniLog> gLog;
std::string gHostProgramName;  // without folders
std::string gPluginFileName;   // without folders

}  // namespace

void OpenPluginLog() {
    if (gLog) return;
    try {
        gHostProgramName = HostProgramFileName();
        gPluginFileName = PluginModuleFileName();
        // Without a plug-in file name no log is created, so WriteLog answers false.
        if (gPluginFileName.empty()) return;
        const std::string hostPath = HostProgramPath();
        std::string pattern = BuildLogNamePattern(ExtractFilePath(hostPath), gPluginFileName);
        std::string setting =
            ReadIniString(ChangeFileExt(hostPath, ".ini"), kServerSection, gPluginFileName);
        gLog = std::make_unique<tUniLog>(std::move(pattern), std::move(setting), gHostProgramName,
                                         gPluginFileName);
    } catch (...) {
        gLog.reset();
    }
}

void ClosePluginLog() {
    try {
        // The pointer is moved out first, so gLog is already empty while the log's destructor
        // runs.
        std::unique_ptr<tUniLog> log = std::move(gLog);
        log.reset();
    } catch (...) {
    }
    gLog.reset();
}

bool WriteLog(std::string_view text) {
    if (!gLog) return false;
    try {
        gLog->Write(text);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace vx
