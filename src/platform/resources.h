// Resources carried inside the plug-in library: blocks of bytes found by a
// resource type and a resource name, both compared without regard to letter
// case. On Windows they are the DLL's own Win32 resources (those of the
// library that holds this code, not of the host program); elsewhere a table
// compiled from the same resource script registers them at load time.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vx {

// The bytes of the resource of that type and name, or nothing when the
// library has none. The bytes live as long as the library stays loaded.
std::optional<std::string_view> FindPluginResource(std::string_view type, std::string_view name);

#ifndef _WIN32
namespace resources_detail {

struct tEmbeddedResource {
    std::string_view Type;
    std::string_view Name;
    std::string_view Data;
};

// Adds a table of resources (kept by reference: static storage only). Called
// by the generated resource table while the library loads; returns true so
// the call can initialise a namespace-scope constant.
bool RegisterEmbeddedResources(std::span<const tEmbeddedResource> table);

}  // namespace resources_detail
#endif

}  // namespace vx
