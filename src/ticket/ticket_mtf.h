// The ticket blank ("Талон"): an order for a long-distance call paid from the
// account of a prepaid ticket. The kind this library registers.
#pragma once

#include <string>
#include <string_view>

#include "blank/rmt_blank.h"

namespace vx {

class tTicketMTF : public tRMTBlank {
public:
    using tRMTBlank::tRMTBlank;

    static int32_t GetKindId() { return 1; }
    static const char* GetKindName();
    static bool GetTypeCodes(int32_t* codes, int32_t& count);
    static std::string GetFieldHelp(int32_t value);
    static std::string DescribeData(std::string_view data);
    static int32_t GetKindOrder() { return -1; }
};

}  // namespace vx
