// The order window's field handlers: what happens when the operator leaves
// or types into a field.
#include "windows/custom_mtf5.h"

namespace vx {

void TfmCustomMTF5::RegisterFieldHandlers() {}

}  // namespace vx
