#include "ticket/ticket_mtf.h"

#include "platform/cp1251.h"

namespace vx {

namespace {
constexpr int32_t kTicketTypeCode = 1100;
}

const char* tTicketMTF::GetKindName() { return "Талон"_cp.data(); }

bool tTicketMTF::GetTypeCodes(int32_t* codes, int32_t& count) {
    bool fits = count >= 1;
    if (fits) codes[0] = kTicketTypeCode;
    count = 1;
    return fits;
}

std::string tTicketMTF::GetFieldHelp(int32_t) { return {}; }

std::string tTicketMTF::DescribeData(std::string_view) { return {}; }

}  // namespace vx
