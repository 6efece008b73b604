// The log server client library (LogClient): three entry points taken by
// name, standard Windows calling convention on 32-bit Windows. Texts are
// NUL-terminated CP1251; answers are bytes, non-zero meaning "done".
#pragma once

#include <cstdint>

#include "vexorin/plugin_abi.h"

namespace vx::logclient {

// DLL_Initialize(setting, 500): called once when the log is created; the
// setting comes from the host's settings file and names the server.
using InitializeFn = std::uint8_t(VX_STDCALL*)(const char* setting, std::int32_t value);
// DLL_MessageToLogServer(time, host program, plug-in, sub-name, text): non-zero
// when the server took the line. time is a date-time (days since 1899-12-30,
// local time), 0 for lines without a time stamp.
using MessageFn = std::uint8_t(VX_STDCALL*)(double time, const char* hostProgram,
                                             const char* plugin, const char* subName,
                                             const char* text);
// DLL_Finalize(): called once before the library is unloaded.
using FinalizeFn = void(VX_STDCALL*)();

inline constexpr const char* kInitializeName = "DLL_Initialize";
inline constexpr const char* kMessageName = "DLL_MessageToLogServer";
inline constexpr const char* kFinalizeName = "DLL_Finalize";

// The second argument of DLL_Initialize. Our client reads it as the time in
// milliseconds it may wait for the server (connecting, sending).
inline constexpr std::int32_t kInitializeValue = 500;

// The client's base name; the file is LogClient.dll (LogClient.so on Linux).
inline constexpr const char* kLibraryBaseName = "LogClient";

}  // namespace vx::logclient
