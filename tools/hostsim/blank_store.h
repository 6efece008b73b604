// The host's storage of blank texts: the saved texts it fetched from the
// plug-in and the texts a scenario provides, by name. A saved text is the
// plug-in's "name=value" lines separated by CR LF, in Windows-1251.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "money.h"

namespace hostsim {

class BlankStore {
public:
    void Put(const std::string& name, const std::string& text) { texts_[name] = text; }
    const std::string* Get(const std::string& name) const;

private:
    std::map<std::string, std::string> texts_;
};

// What the host reads from a saved text for its own lists.
struct SavedText {
    explicit SavedText(const std::string& text);

    std::vector<std::string> lines;
    std::optional<std::string> Value(const std::string& name) const;  // ignoring case
    int32_t Status() const;           // key "99.-1", 2 when missing
    Money Sum() const;                // key "23", 0 when missing
    std::optional<int32_t> OrderNumber() const;  // key "1"
    // The history, one "DD.MM.YYYY HH:NN:SS text" per entry, from the
    // compact form under "H.Count" and "H.0" ...
    std::vector<std::string> History() const;
};

}  // namespace hostsim
