// Reads what the plug-in writes into its log while the simulator runs: the
// hourly files under "Logs" beside the host program. The size of each file
// is noted when the run first reaches its hour, and only lines written after
// that are reported.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace hostsim {

class LogWatch {
public:
    // pluginFileName: the library's file name without folders.
    explicit LogWatch(std::string pluginFileName) : plugin_(std::move(pluginFileName)) {}

    // Notes where the file of now's hour ends, once per file.
    void Mark(vx::TDateTime now);
    // The lines written since they were last read, in Windows-1251.
    std::vector<std::string> NewLines();

private:
    std::string PathAt(vx::TDateTime t) const;

    std::string plugin_;
    std::vector<std::string> order_;                // files in the order they were marked
    std::map<std::string, std::size_t> position_;   // bytes already reported
};

}  // namespace hostsim
