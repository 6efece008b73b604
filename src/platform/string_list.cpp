#include "platform/string_list.h"

#include <algorithm>
#include <stdexcept>

#include "platform/cp1251.h"

namespace vx {

namespace {

// Blanks and control characters (NUL included) end an unquoted comma item.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view NameOf(std::string_view line, bool& hasName) {
    const std::size_t eq = line.find('=');
    hasName = eq != std::string_view::npos;
    return hasName ? line.substr(0, eq) : std::string_view();
}

void AppendCommaItem(std::string& out, std::string_view item) {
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
    if (count == 1 && std::string_view(items(0)).empty()) return "\"\"";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        AppendCommaItem(out, items(i));
    }
    return out;
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const std::size_t start = i;
            while (i < n && !IsBlankOrControl(text[i]) && text[i] != ',') ++i;
            item.assign(text.substr(start, i - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < n && text[i] == ',') {
            // A comma at the very end stands for one more, empty, item.
            if (i + 1 == n) items.emplace_back();
            ++i;
            skipBlanks();
        }
    }
    return items;
}

std::string CommaText(const std::vector<std::string>& items) {
    return JoinCommaText([&](std::size_t i) -> const std::string& { return items[i]; },
                         items.size());
}

// ---------------------------------------------------------------------------

void StringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

void StringList::IndexLine(int index) {
    bool hasName = false;
    const std::string_view name = NameOf(lines_[static_cast<std::size_t>(index)].text, hasName);
    if (!hasName) return;
    std::vector<int>& at = names_[UpperCase(name)];
    at.insert(std::lower_bound(at.begin(), at.end(), index), index);
}

void StringList::UnindexLine(int index) {
    bool hasName = false;
    const std::string_view name = NameOf(lines_[static_cast<std::size_t>(index)].text, hasName);
    if (!hasName) return;
    auto it = names_.find(UpperCase(name));
    if (it == names_.end()) return;
    std::vector<int>& at = it->second;
    auto pos = std::lower_bound(at.begin(), at.end(), index);
    if (pos != at.end() && *pos == index) at.erase(pos);
    if (at.empty()) names_.erase(it);
}

void StringList::Reindex() {
    names_.clear();
    for (int i = 0; i < Count(); ++i) IndexLine(i);
}

int StringList::Add(std::string_view text, std::int32_t object) {
    lines_.push_back(Line{std::string(text), object});
    const int index = Count() - 1;
    IndexLine(index);
    return index;
}

void StringList::Insert(int index, std::string_view text, std::int32_t object) {
    if (index == Count()) {
        Add(text, object);
        return;
    }
    CheckIndex(index);
    for (auto& [name, at] : names_)
        for (auto it = std::lower_bound(at.begin(), at.end(), index); it != at.end(); ++it) ++*it;
    lines_.insert(lines_.begin() + index, Line{std::string(text), object});
    IndexLine(index);
}

void StringList::Delete(int index) {
    CheckIndex(index);
    UnindexLine(index);
    lines_.erase(lines_.begin() + index);
    if (index == Count()) return;  // the last line: nothing moved
    for (auto& [name, at] : names_)
        for (auto it = std::upper_bound(at.begin(), at.end(), index); it != at.end(); ++it) --*it;
}

void StringList::Clear() {
    lines_.clear();
    names_.clear();
}

const std::string& StringList::Get(int index) const {
    CheckIndex(index);
    return lines_[static_cast<std::size_t>(index)].text;
}

void StringList::Set(int index, std::string_view text) {
    CheckIndex(index);
    UnindexLine(index);
    lines_[static_cast<std::size_t>(index)].text.assign(text);
    IndexLine(index);
}

std::int32_t StringList::GetObject(int index) const {
    CheckIndex(index);
    return lines_[static_cast<std::size_t>(index)].object;
}

void StringList::SetObject(int index, std::int32_t object) {
    CheckIndex(index);
    lines_[static_cast<std::size_t>(index)].object = object;
}

int StringList::IndexOf(std::string_view text) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(lines_[static_cast<std::size_t>(i)].text, text)) return i;
    return -1;
}

int StringList::IndexOfObject(std::int32_t object) const {
    for (int i = 0; i < Count(); ++i)
        if (lines_[static_cast<std::size_t>(i)].object == object) return i;
    return -1;
}

int StringList::IndexOfName(std::string_view name) const {
    auto it = names_.find(UpperCase(name));
    return it == names_.end() ? -1 : it->second.front();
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

std::string StringList::Text() const {
    std::size_t size = 0;
    for (const Line& l : lines_) size += l.text.size() + 2;
    std::string out;
    out.reserve(size);
    for (const Line& l : lines_) out.append(l.text).append("\r\n");
    return out;
}

void StringList::SetText(std::string_view text) {
    Clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            Add(text.substr(i));
            break;
        }
        Add(text.substr(i, end - i));
        i = end + 1;
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
}

std::string StringList::CommaText() const {
    return JoinCommaText(
        [&](std::size_t i) -> const std::string& { return lines_[i].text; }, lines_.size());
}

void StringList::SetCommaText(std::string_view text) {
    Clear();
    for (std::string& item : SplitCommaText(text)) {
        lines_.push_back(Line{std::move(item), 0});
    }
    Reindex();
}

std::vector<std::string> StringList::Strings() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const Line& l : lines_) out.push_back(l.text);
    return out;
}

}  // namespace vx
