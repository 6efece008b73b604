// Reads what the plug-in writes into its log while the simulator runs: the
// hourly files under "Logs" beside the host program. The size of each file
// is noted when the run first reaches its hour, and only lines written after
// that are reported.
//
// The log folder is found once, a file's name is made once per hour, and
// each file stays open from the first time it is found: a tick with nothing
// new costs one read per file.
#pragma once

#include <fstream>
#include <memory>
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
    struct File {
        std::string path;
        std::ifstream in;     // open once the file exists
        std::string pending;  // read after the last line end: a line still being written
    };

    std::string PathAt(vx::TDateTime t);
    static bool Open(File& file);

    std::string plugin_;
    std::string folder_;                        // "Logs" beside the host program, once known
    bool marked_ = false;
    vx::DateTimeParts markedHour_;              // the hour Mark last saw
    std::vector<std::unique_ptr<File>> files_;  // in the order they were marked
};

}  // namespace hostsim
