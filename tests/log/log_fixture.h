// A host program in a folder of its own for the log tests: Host.exe with
// its Host.ini beside it, the plug-in Vexorin.dll, and the clock standing at
// 3 May 2024, 14:05:09.123.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "log/plugin_log.h"
#include "platform/datetime.h"
#include "platform/dynlib.h"
#include "platform/process.h"
#include "platform_os/temp_dir.h"

namespace vx::test {

inline const TDateTime kExampleTime = EncodeDateTime(2024, 5, 3, 14, 5, 9, 123);

// True while the library file is loaded in this process.
inline bool IsLoaded(const std::filesystem::path& file) {
    void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
}

class HostFolderTest : public ::testing::Test {
protected:
    void TearDown() override { ClosePluginLog(); }

    // The hourly log file of the plug-in.
    std::filesystem::path LogFile(const std::string& day = "2024_05_03",
                                  const std::string& hour = "14") const {
        return tmp.path() / "Logs" / day / (hour + "_Vexorin.dll.log");
    }
    std::string LogText() const { return ReadAll(LogFile()); }

    // [Debug] Vexorin.dll=setting in the host's settings file.
    void SetServer(const std::string& setting) const {
        WriteAll(tmp.path() / "Host.ini", "[Main]\r\nLines=1\r\n[Debug]\r\nVexorin.dll=" + setting + "\r\n");
    }
    // The client library beside the host program, under its proper name.
    std::filesystem::path InstallClient(const char* built = VX_LOGCLIENT_FILE) const {
        auto target = tmp.path() / LibraryFileName("LogClient");
        std::filesystem::copy_file(built, target);
        return target;
    }

    TempDir tmp;
    ScopedHostProgramPath host{tmp / "Host.exe"};
    ScopedPluginModulePath plugin{tmp / "Vexorin.dll"};
    ScopedClock clock{kExampleTime};
};

}  // namespace vx::test
