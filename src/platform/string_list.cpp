/*
 * Parses and writes comma text with quoting, and implements StringList. The lines sit in a vector
 * from head_ onward, so deleting the first line only advances head_. A hash index of the names
 * before '=' is built lazily; it uses open addressing with linear probing, and each entry keeps a
 * name's hash, the slot of its first line and the number of lines with that name. Edits patch the
 * index when they can do so cheaply and otherwise call Stale; Find rebuilds the index whenever
 * indexed_ is false.
 */
#include "platform/string_list.h"

#include <algorithm>
#include <stdexcept>

#include "platform/cp1251.h"

namespace vx {

namespace {

// Blanks and control characters (NUL included) end an unquoted comma item.
bool IsBlankOrControl(char c) {
    // Comparing as unsigned keeps CP1251 letters above 127 from being taken as control characters.
    return static_cast<unsigned char>(c) <= ' ';
}

// Everything before the first '=' is the name. A line without '=' has no name, which differs from
// an empty name: "=x" has the name "" with hasName true.
std::string_view NameOf(std::string_view line, bool& hasName) {
    const std::size_t eq = line.find('=');
    hasName = eq != std::string_view::npos;
    return hasName ? line.substr(0, eq) : std::string_view();
}

void AppendCommaItem(std::string& out, std::string_view item) {
    // An item is quoted when it holds a blank, a control character, a comma or a quote, so that
    // CommaItems reads it back whole; quotes inside are doubled, so a"b is written "a""b".
    const bool quote = std::any_of(item.begin(), item.end(), [](char c) {
        return IsBlankOrControl(c) || c == ',' || c == '"';
    });
    if (!quote) {
        out += item;
        return;
    }
    out += '"';
    for (char c : item) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

template <class Items>
std::string JoinCommaText(const Items& items, std::size_t count) {
    // A lone empty item is written as "" because empty text reads back as no items at all; with
    // more items an empty one stays bare, as in "," for two empty items.
    if (count == 1 && std::string_view(items(0)).empty()) return "\"\"";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        AppendCommaItem(out, items(i));
    }
    return out;
}

}  // namespace

// Leading blanks and control characters are skipped, so text of only blanks gives no items.
CommaItems::CommaItems(std::string_view text) : text_(text) {
    while (at_ < text_.size() && IsBlankOrControl(text_[at_])) ++at_;
}

// Each call yields one item and leaves at_ at the start of the next, past the separating comma and
// any blanks. A trailing comma sets emptyLast_, and the call after the end yields that one empty
// item.
bool CommaItems::Next(std::string_view& item) {
    const std::size_t n = text_.size();
    if (at_ >= n) {
        if (!emptyLast_) return false;
        emptyLast_ = false;
        item = {};
        return true;
    }
    // A quoted item ends at a single quote, a doubled quote stands for one quote, and an unclosed
    // quote takes the rest of the text. The item points into unquoted_, so it is valid only until
    // the next call.
    if (text_[at_] == '"') {
        ++at_;
        unquoted_.clear();
        while (at_ < n) {
            // Runs up to the next quote go in whole.
            const std::size_t quote = text_.find('"', at_);
            const std::size_t end = quote == std::string_view::npos ? n : quote;
            unquoted_.append(text_.substr(at_, end - at_));
            at_ = end;
            if (at_ == n) break;
            if (at_ + 1 < n && text_[at_ + 1] == '"') {
                unquoted_ += '"';
                at_ += 2;
                continue;
            }
            ++at_;
            break;
        }
        item = unquoted_;
    } else {
        // An unquoted item stops at a blank as well as a comma, so "a b,c" gives "a", "b" and "c".
        const std::size_t start = at_;
        while (at_ < n && !IsBlankOrControl(text_[at_]) && text_[at_] != ',') ++at_;
        item = text_.substr(start, at_ - start);
    }
    while (at_ < n && IsBlankOrControl(text_[at_])) ++at_;
    if (at_ < n && text_[at_] == ',') {
        // A comma at the very end stands for one more, empty, item.
        if (at_ + 1 == n) emptyLast_ = true;
        ++at_;
        while (at_ < n && IsBlankOrControl(text_[at_])) ++at_;
    }
    return true;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> items;
    CommaItems reader(text);
    for (std::string_view item; reader.Next(item);) items.emplace_back(item);
    return items;
}

std::string CommaText(const std::vector<std::string>& items) {
    return JoinCommaText([&](std::size_t i) -> const std::string& { return items[i]; },
                         items.size());
}

// Reads the items of both texts in turn and writes each one again with its own quoting, so an
// empty first text adds no items and no extra comma.
std::string JoinCommaTexts(std::string_view first, std::string_view second) {
    std::string out;
    out.reserve(first.size() + second.size() + 1);
    std::size_t count = 0;
    bool onlyEmpty = false;
    for (std::string_view text : {first, second}) {
        CommaItems reader(text);
        for (std::string_view item; reader.Next(item); ++count) {
            if (count > 0) out += ',';
            AppendCommaItem(out, item);
            // This stays true only while the single item written so far is empty; any later item
            // turns it false.
            onlyEmpty = count == 0 && item.empty();
        }
    }
    // Exactly one empty item is written "", as CommaText writes it.
    if (count == 1 && onlyEmpty) return "\"\"";
    return out;
}

// ---------------------------------------------------------------------------

namespace {

// The table size is always a power of two of at least this, so hash & mask picks an entry's home.
constexpr std::size_t kMinNameTable = 16;
// Empty slots at the start are given back once there are this many and
// they are half of all slots.
constexpr std::size_t kMinHeadToCompact = 32;

}  // namespace

void StringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

// Walks from the hash's home until it meets the name or an empty entry, which the caller may then
// fill. Reserve keeps the table more than twice as large as the number of names, so an empty entry
// ends the walk.
StringList::NameEntry& StringList::Probe(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = names_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        NameEntry& e = names_[i];
        if (e.slot < 0) return e;
        // Only entries with an equal hash have their line's name compared by text.
        if (e.hash != hash) continue;
        bool hasName = false;
        if (SameText(NameOf(lines_[static_cast<std::size_t>(e.slot)].text, hasName), name)) return e;
    }
}

StringList::NameEntry* StringList::Find(std::string_view name) const {
    // The index is rebuilt at the first look-up after it went stale, so a run of edits costs one
    // rebuild.
    if (!indexed_) BuildIndex();
    if (nameCount_ == 0) return nullptr;
    NameEntry& e = Probe(name, TextHash(name));
    return e.slot < 0 ? nullptr : &e;
}

// Keeps the table when it already holds (names + 1) * 2 entries; otherwise it grows the size from
// 16 by doubling and puts each entry back at its new home. For example, 20 names need 42 entries,
// which gives 64.
void StringList::Reserve(std::size_t names) const {
    if ((names + 1) * 2 <= names_.size()) return;
    std::size_t size = kMinNameTable;
    while (size < (names + 1) * 2) size *= 2;
    std::vector<NameEntry> old(size);
    old.swap(names_);
    const std::size_t mask = size - 1;
    for (const NameEntry& e : old) {
        if (e.slot < 0) continue;
        std::size_t i = e.hash & mask;
        while (names_[i].slot >= 0) i = (i + 1) & mask;
        names_[i] = e;
    }
}

// A new name takes an entry with count 1. A repeated name raises the count, and the entry keeps
// the lowest slot, so IndexOfName gives the first line with that name.
void StringList::Enter(std::string_view name, std::size_t slot) const {
    const std::uint32_t hash = TextHash(name);
    NameEntry& e = Probe(name, hash);
    if (e.slot < 0) {
        e = NameEntry{hash, static_cast<std::int32_t>(slot), 1};
        ++nameCount_;
        return;
    }
    ++e.count;
    if (slot < static_cast<std::size_t>(e.slot)) e.slot = static_cast<std::int32_t>(slot);
}

// A false result tells the caller to mark the index stale.
bool StringList::Leave(std::string_view name, std::size_t slot) {
    NameEntry& e = Probe(name, TextHash(name));
    if (e.slot < 0) return false;  // cannot happen with a current index
    if (static_cast<std::size_t>(e.slot) != slot) {
        --e.count;
        return true;
    }
    if (e.count > 1) return false;  // where the next line of the name is, only a scan tells
    Unlink(e);
    return true;
}

void StringList::Unlink(NameEntry& entry) {
    // Backward-shift deletion: entries after the hole that could sit in it
    // move up, so no probe chain is broken.
    const std::size_t mask = names_.size() - 1;
    std::size_t hole = static_cast<std::size_t>(&entry - names_.data());
    names_[hole].slot = -1;
    --nameCount_;
    for (std::size_t i = (hole + 1) & mask; names_[i].slot >= 0; i = (i + 1) & mask) {
        // For example, in a table of 16 with the hole at 3, an entry at 5 whose home is 4 stays,
        // since 4 lies in (3,5]; an entry whose home is 2 or 3 moves into the hole.
        const std::size_t home = names_[i].hash & mask;
        // Moves when its home is not in the cyclic range (hole, i].
        const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (stays) continue;
        names_[hole] = names_[i];
        names_[i].slot = -1;
        hole = i;
    }
}

// Reserves by the number of lines, which is an upper bound on the number of names, so no table
// growth happens while each named line from head_ on is entered.
void StringList::BuildIndex() const {
    names_.clear();
    nameCount_ = 0;
    if (Count() > 0) {
        Reserve(lines_.size() - head_);
        for (std::size_t slot = head_; slot < lines_.size(); ++slot) {
            bool hasName = false;
            const std::string_view name = NameOf(lines_[slot].text, hasName);
            if (hasName) Enter(name, slot);
        }
    }
    indexed_ = true;
}

// Moves every stored slot by the same amount after the empty head of lines_ is erased, so each
// entry still points at the same line.
void StringList::ShiftSlots(std::ptrdiff_t by) {
    for (NameEntry& e : names_)
        if (e.slot >= 0) e.slot = static_cast<std::int32_t>(e.slot + by);
}

// A named line is entered only while the index is current; a stale index is left for the next
// look-up to rebuild.
int StringList::Add(std::string_view text, std::int32_t object) {
    bool hasName = false;
    NameOf(text, hasName);
    if (indexed_ && hasName) Reserve(nameCount_ + 1);
    lines_.push_back(Line{std::string(text), object});
    if (indexed_ && hasName) Enter(NameOf(lines_.back().text, hasName), lines_.size() - 1);
    return Count() - 1;
}

void StringList::Insert(int index, std::string_view text, std::int32_t object) {
    if (index == Count()) {
        Add(text, object);
        return;
    }
    CheckIndex(index);
    if (index == 0 && head_ > 0) {
        // Into the room the deleted first lines left: nothing else moves.
        bool hasName = false;
        NameOf(text, hasName);
        if (indexed_ && hasName) Reserve(nameCount_ + 1);
        Line& line = lines_[head_ - 1];
        line.text.assign(text);
        line.object = object;
        --head_;
        if (indexed_ && hasName) Enter(NameOf(line.text, hasName), head_);
        return;
    }
    // Inserting anywhere else shifts the slots of every later line, so the index is marked stale
    // rather than patched.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(head_) + index, Line{std::string(text), object});
    Stale();
}

void StringList::Delete(int index) {
    CheckIndex(index);
    // Deleting the only line clears the list, which also resets head_ and leaves an empty, current
    // index.
    if (Count() == 1) {
        Clear();
        return;
    }
    const std::size_t slot = head_ + static_cast<std::size_t>(index);
    const bool first = index == 0, last = index == Count() - 1;
    // A middle line is erased and the later slots shift, so the index goes stale. The first or
    // last line leaves the other slots alone, so it only has to leave its name's entry.
    if (indexed_) {
        bool hasName = false;
        const std::string_view name = NameOf(lines_[slot].text, hasName);
        if (!first && !last)
            Stale();  // the lines after it move
        else if (hasName && !Leave(name, slot))
            Stale();
    }
    if (last) {
        lines_.pop_back();
    } else if (first) {
        lines_[slot] = Line{};
        ++head_;
        // For example, once 32 first lines are deleted from 64 slots, the 32 empty slots are
        // erased and head_ returns to 0.
        if (head_ >= kMinHeadToCompact && head_ * 2 >= lines_.size()) {
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head_));
            // A table made for many more names than are left is made anew,
            // for what is left, at the next look-up.
            if (indexed_ && names_.size() > 8 * (nameCount_ + 1))
                Stale();
            else if (indexed_)
                ShiftSlots(-static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    } else {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(slot));
    }
}

// The empty index is marked current: an empty list has no names to find, so no rebuild is needed.
void StringList::Clear() {
    lines_.clear();
    head_ = 0;
    names_.clear();
    nameCount_ = 0;
    indexed_ = true;
}

const std::string& StringList::Get(int index) const {
    CheckIndex(index);
    return At(index).text;
}

void StringList::Set(int index, std::string_view text) {
    CheckIndex(index);
    Line& line = At(index);
    if (indexed_) {
        bool hadName = false, hasName = false;
        const std::string_view before = NameOf(line.text, hadName), after = NameOf(text, hasName);
        // Only a change of the name, ignoring case, touches the index; a new value under the same
        // name just replaces the text.
        if (hadName != hasName || (hasName && !SameText(before, after))) {
            const std::size_t slot = head_ + static_cast<std::size_t>(index);
            // indexed_ is tested again on the lines below because a failed Leave may have marked
            // the index stale.
            if (hadName && !Leave(before, slot)) Stale();
            if (indexed_ && hasName) Reserve(nameCount_ + 1);
            line.text.assign(text);
            if (indexed_ && hasName) Enter(NameOf(line.text, hasName), slot);
            return;
        }
    }
    line.text.assign(text);
}

std::int32_t StringList::GetObject(int index) const {
    CheckIndex(index);
    return At(index).object;
}

void StringList::SetObject(int index, std::int32_t object) {
    CheckIndex(index);
    At(index).object = object;
}

// A linear scan that compares whole lines without regard to case; it does not use the name index.
int StringList::IndexOf(std::string_view text) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(At(i).text, text)) return i;
    return -1;
}

int StringList::IndexOfObject(std::int32_t object) const {
    for (int i = 0; i < Count(); ++i)
        if (At(i).object == object) return i;
    return -1;
}

int StringList::IndexOfName(std::string_view name) const {
    const NameEntry* e = Find(name);
    // Entry slots count from the start of lines_, so head_ is taken off to give a list index.
    return e == nullptr ? -1 : static_cast<int>(static_cast<std::size_t>(e->slot) - head_);
}

std::string StringList::Name(int index) const {
    bool hasName = false;
    return std::string(NameOf(Get(index), hasName));
}

std::string StringList::ValueFromIndex(int index) const {
    const std::string& line = Get(index);
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

std::string StringList::Value(std::string_view name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

// An empty value removes the name's first line. Otherwise "name=value" replaces that line, or is
// added at the end when the name has none.
void StringList::SetValue(std::string_view name, std::string_view value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(1, '=').append(value);
    if (index < 0)
        Add(line);
    else
        Set(index, line);
}

// Every line, the last one included, ends with CR LF; the length is summed first so the string is
// allocated once.
std::string StringList::Text() const {
    std::size_t size = 0;
    for (std::size_t i = head_; i < lines_.size(); ++i) size += lines_[i].text.size() + 2;
    std::string out;
    out.reserve(size);
    for (std::size_t i = head_; i < lines_.size(); ++i) out.append(lines_[i].text).append("\r\n");
    return out;
}

void StringList::SetText(std::string_view text) {
    Clear();
    // One line per break (a CR LF pair counts twice: room enough).
    std::size_t breaks = 1;
    for (char c : text) breaks += c == '\r' || c == '\n' ? 1 : 0;
    lines_.reserve(breaks);
    std::size_t i = 0;
    // CR, LF and CR LF each end a line, and a break at the very end adds no empty line: "a\r\nb\n"
    // gives "a" and "b", while "\n\n" gives two empty lines.
    while (i < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            lines_.push_back(Line{std::string(text.substr(i)), 0});
            break;
        }
        lines_.push_back(Line{std::string(text.substr(i, end - i)), 0});
        i = end + 1;
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
    Stale();  // built, for the number of lines, at the first look-up
}

std::string StringList::CommaText() const {
    return JoinCommaText(
        [&](std::size_t i) -> const std::string& { return lines_[head_ + i].text; }, lines_.size() - head_);
}

// Each item becomes a line with object 0, and the index is left stale for the first look-up.
void StringList::SetCommaText(std::string_view text) {
    Clear();
    CommaItems reader(text);
    for (std::string_view item; reader.Next(item);) lines_.push_back(Line{std::string(item), 0});
    Stale();
}

// Copies only the lines from head_ on, so the emptied slots of deleted first lines never show.
std::vector<std::string> StringList::Strings() const {
    std::vector<std::string> out;
    out.reserve(lines_.size() - head_);
    for (std::size_t i = head_; i < lines_.size(); ++i) out.push_back(lines_[i].text);
    return out;
}

}  // namespace vx
