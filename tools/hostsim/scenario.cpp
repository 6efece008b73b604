#include "scenario.h"

#include <set>

#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "ui/keys.h"

namespace hostsim {

namespace {

struct Syntax {
    std::size_t minArgs, maxArgs;
    std::set<std::string> options;
    std::set<std::string> flags;
    bool block = false;
    const char* help;
};

const std::map<std::string, Syntax>& Table() {
    static const std::map<std::string, Syntax> k = {
        {"clock", {1, 2, {}, {}, false, "clock DATE [TIME]  set the host's date-time (2024-05-03 14:00:00)"}},
        {"setting", {2, 2, {}, {}, false, "setting NUMBER VALUE  change what the host answers for a setting"}},
        {"init", {0, 0, {}, {}, false, "init  PT_Initialize (done by the first command that needs the plug-in)"}},
        {"session", {1, 1, {}, {}, false, "session NAME  an operator session; it becomes the current one"}},
        {"text", {1, 1, {}, {}, true, "text NAME ... end  a stored blank text, one name=value per line"}},
        {"blank", {2, 3, {"session"}, {}, false, "blank NAME new | blank NAME from TEXT  object message 2"}},
        {"show", {1, 1, {"mode"}, {}, false, "show BLANK [mode=N]  show the blank in the window (0x30028)"}},
        {"hide", {0, 0, {}, {}, false, "hide  hide the window (0x50002)"}},
        {"call", {1, 1, {"party", "number", "caller", "channel", "info", "flag"}, {"incoming"}, false,
                  "call NAME party=A|B [number=N] [caller=N] [channel=N] [info=TEXT] [incoming]  a call of the switch"}},
        {"select", {1, 1, {}, {}, false, "select CALL  the operator selects the call in the current session"}},
        {"attach", {2, 2, {}, {}, false, "attach BLANK CALL  attach the call as its party (0x30018)"}},
        {"detach", {2, 2, {}, {}, false, "detach BLANK CALL  detach it (0x30019)"}},
        {"dial", {2, 2, {}, {}, false, "dial BLANK A|B  ask the party's dial addresses (0x3001F); its call dials the first"}},
        {"answer", {2, 2, {}, {}, false, "answer BLANK CALL  the call is up and answered (0x3001E)"}},
        {"hangup", {2, 2, {"cause"}, {}, false, "hangup BLANK CALL [cause=N]  the call goes down (0x3001C)"}},
        {"connect", {2, 2, {}, {}, false, "connect BLANK CONNECTION  the parties are connected (0x30021)"}},
        {"start", {1, 1, {}, {}, false, "start BLANK  may the talk start (0x30024), then start it (0x30025)"}},
        {"tick", {0, 1, {}, {}, false, "tick [SECONDS]  let time pass: every second talk time, Tick, talk-limit check"}},
        {"progress", {1, 1, {}, {}, false, "progress BLANK  a progress report of the talk (0x30026)"}},
        {"end", {1, 1, {"kind", "cause"}, {}, false, "end BLANK [kind=N] [cause=N]  the talk ended (0x30027)"}},
        {"status", {1, 1, {}, {}, false, "status BLANK  status, talk, maximal duration, cost and numbers (0x30002)"}},
        {"archive", {1, 1, {}, {}, false, "archive BLANK  0x30033, then 0x3003D"}},
        {"annul", {1, 1, {}, {}, false, "annul BLANK  0x30034, then 0x3003E"}},
        {"postpone", {1, 1, {}, {}, false, "postpone BLANK  0x30035, then 0x3003F"}},
        {"save", {1, 3, {}, {}, false, "save BLANK [as NAME]  fetch the saved text (0x30001) and keep it"}},
        {"print", {1, 1, {}, {}, false, "print TEXT|BLANK  write a text the host keeps into the transcript, with its history"}},
        {"describe", {1, 1, {}, {}, false, "describe TEXT|BLANK  the journal line of a stored text (0x50004)"}},
        {"view", {1, 1, {}, {}, false, "view TEXT|BLANK  show a stored text read-only (0x50001)"}},
        {"release", {1, 1, {}, {}, false, "release NAME  object message 1 (a blank's text is fetched first)"}},
        {"finalize", {0, 0, {}, {}, false, "finalize  PT_Finalize (done at the end when not written)"}},
        {"tickets", {0, 0, {}, {}, false, "tickets  the balances of the tickets now"}},
        {"note", {0, 64, {}, {}, false, "note TEXT  a line of its own in the transcript"}},
        // The operator at the window.
        {"type", {1, 1, {}, {}, false, "type TEXT  the operator types the text into the field with the focus"}},
        {"key", {1, 16, {}, {}, false, "key KEY...  the operator presses keys: Tab, Shift+Tab, Enter, Ctrl+PgUp, Alt+1, F5"}},
        {"click", {1, 1, {}, {}, false, "click CONTROL  the operator clicks the control with this name"}},
        {"menu", {1, 1, {}, {}, false, "menu ITEM  the operator chooses the window's menu item (caption or name)"}},
        {"press", {1, 1, {}, {}, false, "press BUTTON  the operator presses the button with this caption"}},
        {"pick", {1, 1, {}, {}, false, "pick N  the operator clicks entry N (from 1) of the list shown"}},
        {"check", {1, 1, {}, {}, false, "check N  the operator clicks the check box of entry N (from 1) of the check list shown"}},
        {"wait", {1, 1, {}, {}, false, "wait SECONDS  the operator leaves the open dialog alone for that long"}},
        {"window", {0, 0, {}, {}, false, "window  write down the window as the operator sees it"}},
        {"page", {1, 1, {}, {}, false, "page next|previous  the host turns the window's pages (its private message)"}},
    };
    return k;
}

// Splits a line into words: blanks separate them, double quotes hold
// blanks, a doubled quote inside quotes is a quote.
std::vector<std::string> Words(std::string_view line, int lineNo) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            char c = line[i++];
            if (c == '"') {
                if (quoted && i < line.size() && line[i] == '"') {
                    word += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else {
                word += c;
            }
        }
        if (quoted) throw ScenarioError("line " + std::to_string(lineNo) + ": a quote is not closed");
        words.push_back(word);
    }
    return words;
}

bool IsOptionName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// The operator's commands name keys the keyboard has and count entries
// from 1.
void CheckOperatorCommand(const Command& c) {
    if (c.verb == "key") {
        for (const auto& k : c.args)
            if (!vx::ui::ParseKeyName(vx::Cp1251ToUtf8(k))) c.Fail("no key is named " + k);
    } else if (c.verb == "page") {
        if (c.args[0] != "next" && c.args[0] != "previous") c.Fail("the page is next or previous");
    } else if (c.verb == "pick" || c.verb == "check" || c.verb == "wait") {
        auto n = vx::ParseInt32(c.args[0]);
        if (!n || *n < 1) c.Fail(c.args[0] + " is not a whole number from 1");
    }
}

}  // namespace

const std::set<std::string>& OperatorVerbs() {
    static const std::set<std::string> k = {"type", "key", "click", "menu", "press", "pick", "check", "wait", "window"};
    return k;
}

std::string Command::Option(const std::string& name, const std::string& def) const {
    auto it = options.find(name);
    return it == options.end() ? def : it->second;
}

int32_t Command::IntOption(const std::string& name, int32_t def) const {
    auto it = options.find(name);
    if (it == options.end()) return def;
    auto v = vx::ParseInt32(it->second);
    if (!v) Fail(name + "=" + it->second + " is not a whole number");
    return *v;
}

void Command::Fail(const std::string& message) const {
    throw ScenarioError("line " + std::to_string(line) + " (" + verb + "): " + message);
}

Scenario ParseScenario(std::string_view text, const std::string& name) {
    Scenario s;
    s.name = name;
    vx::StringList lines;
    lines.SetText(text);
    Command* open = nullptr;  // a text block being read
    for (int i = 0; i < lines.Count(); ++i) {
        const int lineNo = i + 1;
        std::string line = vx::Utf8ToCp1251(vx::Trim(lines[i]));
        if (open != nullptr) {
            if (line == "end")
                open = nullptr;
            else
                open->block.push_back(line);
            continue;
        }
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (s.description.empty() && s.commands.empty()) s.description = vx::Trim(std::string_view(line).substr(1));
            continue;
        }
        // A comment may follow a command after " #".
        if (auto hash = line.find(" #"); hash != std::string::npos) line = vx::Trim(line.substr(0, hash));
        std::vector<std::string> words = Words(line, lineNo);
        Command c;
        c.line = lineNo;
        c.text = line;
        c.verb = words.front();
        auto syntax = Table().find(c.verb);
        if (syntax == Table().end()) throw ScenarioError("line " + std::to_string(lineNo) + ": unknown command \"" + c.verb + "\"");
        const Syntax& sx = syntax->second;
        for (std::size_t w = 1; w < words.size(); ++w) {
            const std::string& word = words[w];
            auto eq = word.find('=');
            if (c.verb != "note" && eq != std::string::npos && IsOptionName(word.substr(0, eq))) {
                std::string key = word.substr(0, eq);
                if (!sx.options.count(key)) c.Fail("no option " + key + "=");
                c.options[key] = word.substr(eq + 1);
            } else if (c.verb != "note" && sx.flags.count(word)) {
                c.options[word] = "1";
            } else {
                c.args.push_back(word);
            }
        }
        if (c.args.size() < sx.minArgs || c.args.size() > sx.maxArgs) c.Fail(std::string("usage: ") + sx.help);
        CheckOperatorCommand(c);
        s.commands.push_back(std::move(c));
        if (sx.block) open = &s.commands.back();
    }
    if (open != nullptr) throw ScenarioError("line " + std::to_string(open->line) + ": the text " + open->args[0] + " has no \"end\"");
    return s;
}

const std::vector<std::pair<std::string, std::string>>& ScenarioVerbs() {
    static const std::vector<std::pair<std::string, std::string>> k = [] {
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto& [verb, sx] : Table()) v.emplace_back(verb, sx.help);
        return v;
    }();
    return k;
}

}  // namespace hostsim
