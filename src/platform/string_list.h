// A list of text lines, each with an int32 value attached, read and written
// the ways the plug-in's texts need: as lines "name=value" (the blank text
// form, settings), as CR LF text, and as comma text.
//
// Names compare without regard to letter case (CP1251 rules) and the first
// line of a name wins. Name look-ups go through an index holding, per name,
// the position of its first line and how many lines bear it. Adding a line
// at the end, replacing a line, deleting at either end, and inserting at the
// start where deletions there left room keep the index current, unless they
// take away the first of several lines of one name (the first line is
// deleted by moving where the lines start, not by moving the lines); any
// other change only marks it stale, and the next look-up builds it anew in
// one pass. So loading, saving, and emptying a list name by name stay
// linear. A look-up may thus change the index: like every other use, it is
// for one thread at a time.
//
// Comma text: items are separated by commas; outside double quotes blanks and
// control characters also end an item; an item in double quotes may hold
// commas and blanks, a double quote inside it written twice. When written,
// an item that holds a blank, a control character, a comma or a double quote
// is quoted; an empty item is nothing between its commas, and a list of
// exactly one empty item is written "".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class StringList {
public:
    StringList() = default;

    int Count() const { return static_cast<int>(lines_.size() - head_); }
    bool Empty() const { return Count() == 0; }

    // Index arguments outside 0..Count()-1 (0..Count() for Insert) throw
    // std::out_of_range.
    int Add(std::string_view text, std::int32_t object = 0);  // index of the new line
    void Insert(int index, std::string_view text, std::int32_t object = 0);
    void Delete(int index);
    void Clear();

    const std::string& Get(int index) const;
    const std::string& operator[](int index) const { return Get(index); }
    void Set(int index, std::string_view text);  // keeps the line's value object
    std::int32_t GetObject(int index) const;
    void SetObject(int index, std::int32_t object);

    int IndexOf(std::string_view text) const;  // ignoring letter case; -1 when absent
    int IndexOfObject(std::int32_t object) const;

    // Name=value lines. A line without "=" has no name.
    int IndexOfName(std::string_view name) const;   // first line of that name, or -1
    std::string Name(int index) const;               // before the first "=", or empty
    std::string ValueFromIndex(int index) const;     // after the first "=", or empty
    std::string Value(std::string_view name) const;  // empty when there is no such line
    // Replaces the first line of that name; an empty value removes it; a name
    // not present is appended (unless the value is empty).
    void SetValue(std::string_view name, std::string_view value);

    // Each line followed by CR LF.
    std::string Text() const;
    // Replaces the lines: split at CR LF, CR or LF; a break at the very end
    // adds no empty line.
    void SetText(std::string_view text);

    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    std::vector<std::string> Strings() const;

private:
    struct Line {
        std::string text;
        std::int32_t object = 0;
    };
    // One name of the index: the hash of its upper-cased spelling, the slot
    // (position in lines_) of its first line, -1 for an empty entry, and the
    // number of its lines.
    struct NameEntry {
        std::uint32_t hash = 0;
        std::int32_t slot = -1;
        std::int32_t count = 0;
    };

    void CheckIndex(int index) const;
    Line& At(int index) { return lines_[head_ + static_cast<std::size_t>(index)]; }
    const Line& At(int index) const { return lines_[head_ + static_cast<std::size_t>(index)]; }
    // The index's entry of a name (a free entry where it would go when the
    // name is absent); the table must have room.
    NameEntry& Probe(std::string_view name, std::uint32_t hash) const;
    NameEntry* Find(std::string_view name) const;
    // Counts one more line of its name at `slot` (the first when it comes
    // before the one known); the table must have room for one more name.
    void Enter(std::string_view name, std::size_t slot) const;
    // Counts one line fewer of its name at `slot`; false (the index then
    // stale) when that was the name's first line and others remain.
    bool Leave(std::string_view name, std::size_t slot);
    void Unlink(NameEntry& entry);  // removes a name, keeping the probe chains whole
    void Reserve(std::size_t names) const;  // room for that many names
    void BuildIndex() const;
    void Stale() { indexed_ = false; }
    void ShiftSlots(std::ptrdiff_t by);

    // The lines are lines_[head_ ...]; the slots before head_ hold empty
    // lines left by deletions at the start, given back once they are half.
    std::vector<Line> lines_;
    std::size_t head_ = 0;
    // Open addressing with linear probing; a power of two in size, at most
    // half full. Valid only while indexed_ holds.
    mutable std::vector<NameEntry> names_;
    mutable std::size_t nameCount_ = 0;
    mutable bool indexed_ = true;
};

// Comma text of a list of items, and the items of a comma text.
std::string CommaText(const std::vector<std::string>& items);
std::vector<std::string> SplitCommaText(std::string_view text);

// The items of `first` followed by those of `second`, as one comma text:
// CommaText of both splits joined, built without the lists.
std::string JoinCommaTexts(std::string_view first, std::string_view second);

// The items of a comma text one at a time, as SplitCommaText finds them,
// without making the list:
//   CommaItems items(text);
//   for (std::string_view item; items.Next(item);) ...
// An item stays valid until the next call.
class CommaItems {
public:
    explicit CommaItems(std::string_view text);
    bool Next(std::string_view& item);

private:
    std::string_view text_;
    std::size_t at_ = 0;
    bool emptyLast_ = false;  // a comma at the very end stands for one more item
    std::string unquoted_;
};

}  // namespace vx
