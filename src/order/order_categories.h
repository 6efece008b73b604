// The order categories: one list of names shared by every blank and window
// of the process, created when the library loads and empty until a window
// fills it. A blank's CategType is an index into it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/string_list.h"

namespace vx {

StringList& CategoryList();

// The name of category `index`; empty for an index outside the list (no
// category).
std::string CategoryName(int32_t index);

}  // namespace vx
