// The order blank's placeholder search is the account panel's.
#include "order/custom_mtf5.h"
#include "panel/panel_fields.h"

namespace vx {

int32_t tCustomMTF5::FindPlaceholder(std::string_view text, std::string& name, std::string& format,
                                     int32_t& length) {
    return vx::FindPlaceholder(text, name, format, length);
}

}  // namespace vx
