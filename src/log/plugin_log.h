// The plug-in log: one process-wide log object between OpenPluginLog and
// ClosePluginLog; WriteLog is the plug-in's only writer.
#pragma once

#include <string_view>

namespace vx {

// Creates the log unless it exists; any fault leaves no log.
void OpenPluginLog();
// Frees the log (faults ignored) and forgets it.
void ClosePluginLog();
// False when there is no log or writing raised; a write that merely failed
// (no folder, file locked) still answers true. The text is CP1251.
bool WriteLog(std::string_view text);

}  // namespace vx
