/*
 * Turns the comma-text entries of directory look-ups into the fixed-width lines of the pick lists,
 * padding each column with Column so that later columns line up; EntryElements splits an entry and
 * pads it to a wanted count.
 */
#include "windows/directory_pick_lists.h"

#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

namespace {

constexpr std::size_t kPlaceNameWidth = 25;
constexpr std::size_t kSubscriberPhonesWidth = 12;
constexpr std::size_t kSubscriberNameWidth = 25;

// `s` padded with blanks and cut to exactly `width` characters.
std::string Column(std::string_view s, std::size_t width) {
    // Worked: Column("ab", 4) gives "ab  " and Column("abcdef", 4) gives "abcd".
    std::string c(s.substr(0, width));
    c.resize(width, ' ');
    return c;
}

}  // namespace

std::vector<std::string> EntryElements(std::string_view entry, std::size_t count) {
    std::vector<std::string> items = SplitCommaText(entry);
    // Surplus elements are kept: resize here only adds empty strings up to count.
    if (items.size() < count) items.resize(count);
    return items;
}

std::string PlacePickLine(std::string_view entry) {
    std::vector<std::string> items = SplitCommaText(entry);
    if (items.empty()) return Column("", kPlaceNameWidth) + ' ';
    std::string name = Trim(items.back());
    if (name.size() > kPlaceNameWidth) name.resize(kPlaceNameWidth);
    // Worked: "12,Alpha,Beta" gives "Beta" padded to 25, a blank, then "12"; a one-element entry
    // shows that element as both name and code.
    return Column(name, kPlaceNameWidth) + ' ' + items.front();
}

std::string SubscriberPickLine(std::string_view entry) {
    std::vector<std::string> items = SplitCommaText(entry);
    std::string line = Column(items.empty() ? std::string() : items[0], kSubscriberPhonesWidth) + '\t';
    if (items.size() > 1) line += ' ' + Column(items[1], kSubscriberNameWidth) + '\t';
    if (items.size() > 2) line += ' ' + items[2];
    return line;
}

}  // namespace vx
