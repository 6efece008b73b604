// The error raised inside the plug-in; its message is CP1251 text. Every
// export, message handler and callback call catches it at the boundary.
#pragma once

#include <stdexcept>
#include <string>

namespace vx {

class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vx
