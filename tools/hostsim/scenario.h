// Scenarios: a small line-based script of what the host does. See
// README.md for the language. The parser checks every line against the
// command table before anything runs, so a mistake is reported with its
// line number and nothing half-played.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Command {
    int line = 0;
    std::string text;  // the line as written, without a trailing comment
    std::string verb;
    std::vector<std::string> args;               // positional words
    std::map<std::string, std::string> options;  // name=value words; bare flags have the value "1"
    std::vector<std::string> block;              // the lines of a text block

    std::string Option(const std::string& name, const std::string& def = {}) const;
    // A whole-number option; throws ScenarioError naming the line when it is not one.
    int32_t IntOption(const std::string& name, int32_t def) const;
    [[noreturn]] void Fail(const std::string& message) const;
};

struct Scenario {
    std::string name;
    std::string description;  // the first comment line
    std::vector<Command> commands;
};

// Parses a scenario's UTF-8 text; throws ScenarioError "line N: ...".
// Every text of the commands is turned into Windows-1251, the host's and
// the plug-in's code page.
Scenario ParseScenario(std::string_view text, const std::string& name);

// The verbs of the operator at the window.
const std::set<std::string>& OperatorVerbs();

// The verbs with a line of help each, in the order README.md lists them.
const std::vector<std::pair<std::string, std::string>>& ScenarioVerbs();

}  // namespace hostsim
