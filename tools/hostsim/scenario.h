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

// A mistake in a scenario, found while it is read or while it plays:
// "SOURCE:LINE:COLUMN: message" (the message in Windows-1251).
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(const std::string& source, int line, int column, const std::string& message);
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

struct Command {
    std::string source;  // the scenario's name, for its mistakes
    int line = 0;
    int column = 1;      // of the verb
    std::string text;    // the line as written, without a trailing comment
    std::string verb;
    std::vector<std::string> args;               // positional words
    std::vector<int> argColumns;                 // where each starts
    std::map<std::string, std::string> options;  // name=value words; bare flags have the value "1"
    std::map<std::string, int> optionColumns;
    std::vector<std::string> block;              // the lines of a text block

    std::string Option(const std::string& name, const std::string& def = {}) const;
    // A whole-number option; throws ScenarioError at the option when it is not one.
    int32_t IntOption(const std::string& name, int32_t def) const;
    // Throws ScenarioError at the verb / at the argument that names `word`
    // (at the verb when none does) / at argument `index`.
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailAt(const std::string& word, const std::string& message) const;
    [[noreturn]] void FailAtArg(std::size_t index, const std::string& message) const;
};

struct Scenario {
    std::string name;
    std::string description;  // the first comment line
    std::vector<Command> commands;
};

// Parses a scenario's UTF-8 text; throws ScenarioError "NAME:LINE:COLUMN:
// ...". Every text of the commands is turned into Windows-1251, the host's
// and the plug-in's code page. Every command is checked before anything
// plays: its words, keywords and numbers, and that every name it uses was
// made by an earlier command (a blank the plug-in duplicates is named after
// its source: T1-2).
Scenario ParseScenario(std::string_view text, const std::string& name);

// The date-time of a `clock` command; throws ScenarioError.
double ClockOf(const Command& c);

// The verbs of the operator at the window.
const std::set<std::string>& OperatorVerbs();

// The verbs with a line of help each, in the order README.md lists them.
const std::vector<std::pair<std::string, std::string>>& ScenarioVerbs();

}  // namespace hostsim
