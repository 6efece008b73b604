/*
 * Parses typed dates and times. The text is split on '.' or ':' into numeric parts, which
 * TryEncodeDate or TryEncodeTime then accept or reject as a valid date or time.
 */
#include "windows/typed_dates.h"

#include <vector>

#include "platform/text_util.h"

namespace vx {

namespace {

// The numbers between the separators; nothing when a part is empty or no number.
std::optional<std::vector<int>> Parts(std::string_view text, char sep, std::size_t count) {
    std::vector<int> parts;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t end = i + 1 < count ? text.find(sep, pos) : text.size();
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view part = TrimView(text.substr(pos, end - pos));
        // Only parts of one to four digits pass, so signs and longer numbers are refused before
        // parsing.
        if (part.empty() || part.size() > 4) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        auto v = ParseInt32(part);
        if (!v) return std::nullopt;
        parts.push_back(*v);
        pos = end + 1;
    }
    return parts;
}

}  // namespace

std::optional<TDateTime> ParseTypedDate(std::string_view text) {
    auto p = Parts(text, '.', 3);
    if (!p) return std::nullopt;
    TDateTime t = 0;
    // The parts come as day, month, year and are passed as year, month, day.
    if (!TryEncodeDate((*p)[2], (*p)[1], (*p)[0], t)) return std::nullopt;
    return t;
}

std::optional<TDateTime> ParseTypedTime(std::string_view text) {
    auto p = Parts(text, ':', 2);
    if (!p) return std::nullopt;
    TDateTime t = 0;
    if (!TryEncodeTime((*p)[0], (*p)[1], 0, 0, t)) return std::nullopt;
    return t;
}

}  // namespace vx
