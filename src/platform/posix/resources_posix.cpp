/*
 * Keeps the resource tables that generated code registers while static objects are constructed,
 * and answers look-ups from them. Tables are searched in registration order, and within a table
 * entry by entry, so the first entry whose type and name both match without regard to case wins.
 */
#include <vector>

#include "platform/cp1251.h"
#include "platform/resources.h"

namespace vx {

namespace resources_detail {

namespace {

// Filled while the library's static objects are constructed, read after.
std::vector<std::span<const tEmbeddedResource>>& Tables() {
    // Being a function-local static, the vector is constructed at its first use, so registrations
    // from other translation units find it ready whatever order their statics run in.
    static std::vector<std::span<const tEmbeddedResource>> tables;
    return tables;
}

}  // namespace

bool RegisterEmbeddedResources(std::span<const tEmbeddedResource> table) {
    Tables().push_back(table);
    return true;
}

}  // namespace resources_detail

std::optional<std::string_view> FindPluginResource(std::string_view type, std::string_view name) {
    // An empty type or name finds nothing, even when a table holds an entry with empty text.
    if (type.empty() || name.empty()) return std::nullopt;
    for (const auto& table : resources_detail::Tables())
        for (const auto& entry : table)
            if (SameText(entry.Type, type) && SameText(entry.Name, name)) return entry.Data;
    return std::nullopt;
}

}  // namespace vx
