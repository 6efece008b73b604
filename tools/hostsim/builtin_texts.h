// Texts built into the simulator: the default data set and the scenarios of
// tests/scenarios, embedded when it is built (embed_texts.cmake).
#pragma once

#include <span>
#include <string_view>

namespace hostsim {

struct BuiltInText {
    std::string_view name;
    std::string_view text;  // UTF-8
};

std::string_view BuiltInData();
std::span<const BuiltInText> BuiltInScenarios();  // sorted by name

}  // namespace hostsim
