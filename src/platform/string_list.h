// A list of text lines, each with an int32 value attached, read and written
// the ways the plug-in's texts need: as lines "name=value" (the blank text
// form, settings), as CR LF text, and as comma text.
//
// Names compare without regard to letter case (CP1251 rules) and the first
// line of a name wins. Name look-ups go through an index kept current by every
// change, so loading or saving thousands of lines stays linear.
//
// Comma text: items are separated by commas; outside double quotes blanks and
// control characters also end an item; an item in double quotes may hold
// commas and blanks, a double quote inside it written twice. When written,
// an item that holds a blank, a control character, a comma or a double quote
// is quoted; an empty item is nothing between its commas, and a list of
// exactly one empty item is written "".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx {

class StringList {
public:
    StringList() = default;

    int Count() const { return static_cast<int>(lines_.size()); }
    bool Empty() const { return lines_.empty(); }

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

    void CheckIndex(int index) const;
    void IndexLine(int index);    // adds line `index` to the name index
    void UnindexLine(int index);  // removes it
    void Reindex();

    std::vector<Line> lines_;
    // Upper-cased name -> indices of the lines of that name, ascending.
    std::unordered_map<std::string, std::vector<int>> names_;
};

// Comma text of a list of items, and the items of a comma text.
std::string CommaText(const std::vector<std::string>& items);
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace vx
