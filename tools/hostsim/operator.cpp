/*
 * Names a modal result by its index in a fixed table, from 0 "none" to 10 "YesToAll"; any other
 * value comes back as its number, such as "42".
 */
#include "operator.h"

namespace hostsim {

std::string ModalResultName(int32_t result) {
    static const char* kNames[] = {"none", "OK",  "Cancel", "Abort",  "Retry",   "Ignore",
                                   "Yes",  "No",  "All",    "NoToAll", "YesToAll"};
    if (result >= 0 && result < int32_t(sizeof kNames / sizeof *kNames)) return kNames[result];
    return std::to_string(result);
}

}  // namespace hostsim
