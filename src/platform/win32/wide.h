// CP1251 <-> UTF-16 for the W calls of the Win32 layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp1251.h"

namespace vx::win32 {

inline std::wstring Wide(std::string_view cp) {
    std::u16string u = Cp1251ToUtf16(cp);
    return std::wstring(u.begin(), u.end());
}

inline std::string Narrow(std::wstring_view w) {
    std::u16string u(w.begin(), w.end());
    return Utf16ToCp1251(u);
}

}  // namespace vx::win32
