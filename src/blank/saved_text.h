// The text form of a blank: Name=Value lines ended by CR LF. A value that
// itself holds a line break (a name typed or answered by the host with one)
// would split its line and could forge another key, so line breaks inside a
// value are written as blanks.
#pragma once

#include <string>

namespace vx {

class StringList;

std::string SavedText(const StringList& lines);

}  // namespace vx
