// The lines of the pick lists the order window offers when a directory
// look-up finds several places or subscribers. Entries are comma texts as
// the look-ups give them: a place holds its code first and its names after
// it, the last being the one that matched; a subscriber holds the phones,
// the name and the address. Entries come from the host and may hold fewer
// elements than that; what is missing shows empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// "%-25s %s": the entry's last element (trimmed, cut to 25 characters) and
// its code, so the codes line up in the fixed-width font of the list.
std::string PlacePickLine(std::string_view entry);

// The phones padded and cut to 12 characters and a tab; with a name, a
// blank, the name padded and cut to 25 characters and a tab; with an
// address, a blank and the address.
std::string SubscriberPickLine(std::string_view entry);

// The entry's elements, at least `count` of them (the missing ones empty).
std::vector<std::string> EntryElements(std::string_view entry, std::size_t count);

}  // namespace vx
