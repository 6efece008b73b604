#include "ticket/ticket_mtf.h"

#include "platform/cp1251.h"

namespace vx {

const tTicketMTFClass& TicketMTFClass() {
    static const tTicketMTFClass kClass;
    return kClass;
}

const tBlankClass& tTicketMTF::Class() const { return TicketMTFClass(); }

const char* tTicketMTFClass::GetKindName() const { return "Талон"_cp.data(); }

// The journal line of a stored ticket order is the order's.
std::string tTicketMTFClass::DescribeData(std::string_view data) const {
    return tCustomMTF5Class::DescribeData(data);
}

std::unique_ptr<tRMTBlank> tTicketMTFClass::Create(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                                   int32_t serviceIdLow, int32_t serviceIdHigh) const {
    return std::make_unique<tTicketMTF>(hostHandle, sessionHandle, serviceIdLow, serviceIdHigh);
}

}  // namespace vx
