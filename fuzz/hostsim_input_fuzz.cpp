// hostsim's readers on arbitrary bytes: the scenario parser, the data-set
// parser and the UTF-8 check in front of both. Whatever the bytes, each
// answers or reports its own error; nothing else may escape, crash or
// touch memory it should not. Well-formed UTF-8 must convert the same
// strictly and leniently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data_set.h"
#include "input_file.h"
#include "platform/cp1251.h"
#include "scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        hostsim::ParseScenario(text, "fuzz");
    } catch (const hostsim::ScenarioError&) {
    }
    try {
        hostsim::ParseDataSet(text, "fuzz");
    } catch (const hostsim::DataError&) {
    }
    bool wellFormed = true;
    try {
        hostsim::CheckUtf8(text, "fuzz");
    } catch (const hostsim::InputFileError&) {
        wellFormed = false;
    }
    const auto strict = vx::Utf8ToCp1251Checked(text);
    if (strict.has_value() != wellFormed) std::abort();
    if (strict && *strict != vx::Utf8ToCp1251(text)) std::abort();
    return 0;
}
