#include "order/order_categories.h"

namespace vx {

StringList& CategoryList() {
    static StringList list;
    return list;
}

std::string CategoryName(int32_t index) {
    const StringList& list = CategoryList();
    return index >= 0 && index < list.Count() ? list.Get(index) : std::string();
}

namespace {

// The list exists from the moment the library is loaded.
[[maybe_unused]] const StringList& kCreatedAtLoad = CategoryList();

}  // namespace

}  // namespace vx
