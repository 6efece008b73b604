// The ticket blank ("Талон"): an order for a long-distance call paid from the
// account of a prepaid ticket. The kind this library registers.
#pragma once

#include <string>
#include <string_view>

#include "blank/blank_class.h"
#include "blank/rmt_blank.h"

namespace vx {

class tTicketMTF : public tRMTBlank {
public:
    using tRMTBlank::tRMTBlank;
    const tBlankClass& Class() const override;
};

class tTicketMTFClass : public tRMTBlankClass {
public:
    int32_t GetKindId() const override { return 1; }
    const char* GetKindName() const override;
    std::string DescribeData(std::string_view data) const override;
    std::unique_ptr<tRMTBlank> Create(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                      int32_t serviceIdLow, int32_t serviceIdHigh) const override;
};

// The class reference of the ticket kind.
const tTicketMTFClass& TicketMTFClass();

}  // namespace vx
