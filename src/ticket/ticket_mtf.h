// The ticket blank ("Талон"): an order for a long-distance call paid from the
// account of a prepaid ticket. The kind this library registers.
#pragma once

#include <string>
#include <string_view>

#include "order/custom_mtf5.h"

namespace vx {

class tTicketMTF : public tCustomMTF5 {
public:
    using tCustomMTF5::tCustomMTF5;
    const tBlankClass& Class() const override;
};

class tTicketMTFClass : public tCustomMTF5Class {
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
