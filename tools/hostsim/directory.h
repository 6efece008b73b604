// The workstation's directory: destinations by code and by name,
// subscribers by name, currencies, input zones, a look-up by a short text and
// the analysis of a dialled number. Answers the directory operations that
// travel inside host request 0x50001.
#pragma once

#include <optional>
#include <string>

#include "data_set.h"
#include "record.h"

namespace hostsim {

class Directory {
public:
    explicit Directory(const DataSet& data) : data_(data) {}

    // Serves the inner record when it is a directory operation (fills the
    // answer, ErrorCode and Result); answers a short description, or nothing
    // for other operations.
    std::optional<std::string> Serve(Record inner);

    // The number check of request 12: the index of the destination that
    // lists the text among its service phones, or -1.
    int32_t NumberCode(const std::string& text) const;

private:
    std::string FindDestinations(Record r);
    std::string SearchSubscribers(Record r);
    std::string ListNamed(Record r, const std::vector<NamedId>& list, uint32_t slot, uint32_t nameLen, const char* what);
    std::string LookUpText(Record r);
    std::string AnalyseNumber(Record r);

    const DataSet& data_;
};

}  // namespace hostsim
