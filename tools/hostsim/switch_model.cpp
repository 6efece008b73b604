/*
 * Holds the switch objects in one deque per kind, so the references the Add methods return stay
 * valid as more objects are added. Names are unique across all four kinds, released objects
 * included, and Claim checks this before each Add. Handles come from a separate counter per kind,
 * and blanks keep theirs in hostHandle. Lookups by name also return released objects, while
 * lookups by handle skip them.
 */
#include "switch_model.h"

#include <stdexcept>

namespace hostsim {

namespace {

// Returns the first match by name; since Claim keeps names unique there is at most one, released
// or not.
template <typename T>
T* ByName(std::deque<T>& list, std::string_view name) {
    for (auto& item : list)
        if (item.name == name) return &item;
    return nullptr;
}

// Skips released items, so a handle the host has released reads as unknown.
template <typename T>
T* ByHandle(std::deque<T>& list, uint32_t handle) {
    for (auto& item : list)
        if (item.handle == handle && !item.released) return &item;
    return nullptr;
}

}  // namespace

// Throws std::invalid_argument for an empty name or for one any object already uses, before
// anything is added.
void Switch::Claim(const std::string& name) {
    if (name.empty()) throw std::invalid_argument("an object needs a name");
    if (NameTaken(name)) throw std::invalid_argument("the name " + name + " is taken");
}

bool Switch::NameTaken(std::string_view name) const {
    auto has = [name](const auto& list) {
        for (const auto& item : list)
            if (item.name == name) return true;
        return false;
    };
    return has(sessions_) || has(calls_) || has(connections_) || has(blanks_);
}

Session& Switch::AddSession(const std::string& name) {
    Claim(name);
    Session& s = sessions_.emplace_back();
    s.name = name;
    s.handle = nextSession_++;
    return s;
}

Call& Switch::AddCall(const std::string& name) {
    Claim(name);
    Call& c = calls_.emplace_back();
    c.name = name;
    c.handle = nextCall_++;
    return c;
}

Connection& Switch::AddConnection(const std::string& name) {
    Claim(name);
    Connection& c = connections_.emplace_back();
    c.name = name;
    c.handle = nextConnection_++;
    return c;
}

HostBlank& Switch::AddBlank(const std::string& name) {
    Claim(name);
    HostBlank& b = blanks_.emplace_back();
    b.name = name;
    b.hostHandle = nextBlank_++;
    return b;
}

Session* Switch::FindSession(std::string_view name) { return ByName(sessions_, name); }
Call* Switch::FindCall(std::string_view name) { return ByName(calls_, name); }
Connection* Switch::FindConnection(std::string_view name) { return ByName(connections_, name); }
HostBlank* Switch::FindBlank(std::string_view name) { return ByName(blanks_, name); }

Session* Switch::SessionByHandle(uint32_t h) { return ByHandle(sessions_, h); }
Call* Switch::CallByHandle(uint32_t h) { return ByHandle(calls_, h); }
Connection* Switch::ConnectionByHandle(uint32_t h) { return ByHandle(connections_, h); }

HostBlank* Switch::BlankByHostHandle(uint32_t h) {
    for (auto& b : blanks_)
        if (b.hostHandle == h && !b.released) return &b;
    return nullptr;
}

std::string Switch::NameOf(uint32_t handle) const {
    auto find = [handle](const auto& list) -> const std::string* {
        for (const auto& item : list)
            if (item.handle == handle) return &item.name;
        return nullptr;
    };
    if (const auto* n = find(sessions_)) return *n;
    if (const auto* n = find(calls_)) return *n;
    if (const auto* n = find(connections_)) return *n;
    for (const auto& b : blanks_)
        if (b.hostHandle == handle) return b.name;
    // Unlike the handle lookups this also finds released objects, so the transcript can still name
    // them; 0 reads as none and an unknown handle as its number.
    return handle == 0 ? std::string("none") : "handle " + std::to_string(handle);
}

}  // namespace hostsim
