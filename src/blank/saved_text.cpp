/*
 * Joins lines into one text, each line ended by CR LF, with any CR or LF inside a line turned into
 * a blank.
 */
#include "blank/saved_text.h"

#include "platform/string_list.h"

namespace vx {

std::string SavedText(const StringList& lines) {
    std::string out;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = lines[i];
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace vx
