/*
 * Turns a scenario's text into checked Commands before anything plays. ParseScenario converts each
 * line to Windows-1251 and splits it into words with Words. It then sorts those words into
 * options, flags and positional arguments using the verb's Syntax in Table, and checks the
 * argument count and each operator command's words. A command whose Syntax has block set collects
 * the following lines until "end". After the last line, Names walks the commands in order and
 * checks that every name used was made earlier. Every mistake goes through Command's Fail helpers
 * as a ScenarioError that points at a line and column.
 */
#include "scenario.h"

#include <climits>
#include <set>

#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "ui/keys.h"

namespace hostsim {

namespace {

// One verb's syntax: the range of positional arguments, the option names allowed, the bare flag
// words, whether the verb opens a text block read until "end", and the help line shown in usage
// errors.
struct Syntax {
    std::size_t minArgs, maxArgs;
    std::set<std::string> options;
    std::set<std::string> flags;
    bool block = false;
    const char* help;
};

// Built once on first use. std::map keeps the verbs sorted by name, and ScenarioVerbs lists them
// in that order.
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
        {"busy", {1, 1, {}, {}, false, "busy on|off  what the host answers when the plug-in asks whether it is busy (request 2)"}},
        {"activate", {0, 0, {}, {}, false, "activate  the host activates the plug-in's window (as the window manager does)"}},
        {"page", {1, 1, {}, {}, false, "page next|previous  the host turns the window's pages (its private message)"}},
    };
    return k;
}

// A word after its quotes are removed, with the 1-based column where it starts in the raw line.
struct Word {
    std::string text;
    int column = 1;
};

// Splits a line into words: blanks separate them, double quotes hold
// blanks, a doubled quote inside quotes is a quote. A `#` that starts a
// word outside quotes starts a comment: the words end there, and `end`
// tells where. `lead` is the column of the line's first character.
std::vector<Word> Words(std::string_view line, const std::string& source, int lineNo, int lead, std::size_t& end) {
    // Columns are lead plus the offset in the trimmed line. For raw "  show T1", lead is 3 and
    // "T1" at offset 5 gets column 8. Quotes may start in the middle of a word: info="say ""hi"""
    // becomes info=say "hi".
    std::vector<Word> words;
    std::size_t i = 0;
    end = line.size();
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        // A '#' at offset 0 is not taken as a comment here; ParseScenario skips such lines before
        // calling this.
        if (line[i] == '#' && i > 0) {
            end = i;
            break;
        }
        Word word;
        word.column = lead + int(i);
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            char c = line[i++];
            if (c == '"') {
                if (quoted && i < line.size() && line[i] == '"') {
                    word.text += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else {
                word.text += c;
            }
        }
        // The error points at the column where the unclosed word starts.
        if (quoted) throw ScenarioError(source, lineNo, word.column, "a quote is not closed");
        words.push_back(std::move(word));
    }
    return words;
}

// Only lowercase letters, digits and '-' make an option name, so "party=A" is an option while
// "X=1" stays a positional word.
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
        for (std::size_t i = 0; i < c.args.size(); ++i)
            if (!vx::ui::ParseKeyName(vx::Cp1251ToUtf8(c.args[i]))) c.FailAtArg(i, "no key is named " + c.args[i]);
    } else if (c.verb == "busy") {
        if (c.args[0] != "on" && c.args[0] != "off") c.FailAtArg(0, "busy is on or off");
    } else if (c.verb == "page") {
        if (c.args[0] != "next" && c.args[0] != "previous") c.FailAtArg(0, "the page is next or previous");
    } else if (c.verb == "pick" || c.verb == "check" || c.verb == "wait") {
        auto n = vx::ParseInt32(c.args[0]);
        if (!n || *n < 1) c.FailAtArg(0, c.args[0] + " is not a whole number from 1");
    }
}

// Reads the digits of text[at, at + n) into out.
bool Digits(const std::string& text, std::size_t at, std::size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// The names a scenario makes, command by command: every name it uses must
// have been made before.
class Names {
public:
    // Checks one command and records the names it makes. The lambda's INT32_MIN means no lower
    // bound, so its message then omits "from". The integer options are checked on whatever verb
    // carries them.
    void Check(const Command& c) {
        const std::string& v = c.verb;
        const auto& a = c.args;
        auto whole = [&](std::size_t i, int32_t min) {
            auto n = vx::ParseInt32(a[i]);
            if (!n || *n < min) c.FailAtArg(i, a[i] + " is not a whole number" + (min > INT32_MIN ? " from " + std::to_string(min) : std::string()));
        };
        for (const char* o : {"mode", "kind", "cause", "flag", "channel"})
            if (c.options.count(o)) c.IntOption(o, 0);
        if (v == "clock") {
            ClockOf(c);
        } else if (v == "setting") {
            whole(0, INT32_MIN);
        } else if (v == "session") {
            Make(c, 0, sessions_);
        } else if (v == "text") {
            // A text's name skips the Taken check, so it may repeat or match another kind's name.
            texts_.insert(a[0]);
        } else if (v == "blank") {
            if (a[1] == "from") {
                if (a.size() != 3) c.FailAtArg(1, "blank NAME from TEXT: which text?");
                Text(c, 2);
            } else if (a[1] != "new" || a.size() != 2) {
                c.FailAtArg(1, "a blank is made new or from a text (blank NAME new, blank NAME from TEXT), not " + a[1]);
            }
            // The session option must name a session made on an earlier line.
            if (c.options.count("session") && !sessions_.count(c.Option("session")))
                c.FailAt(c.Option("session"), "no session " + c.Option("session"));
            Make(c, 0, blanks_);
        } else if (v == "call") {
            std::string party = c.Option("party");
            if (party.empty()) c.Fail("a call needs party=A or party=B");
            // The party is accepted in either case.
            if (party != "A" && party != "B" && party != "a" && party != "b") c.FailAt(party, "a party is A or B, not " + party);
            Make(c, 0, calls_);
        } else if (v == "select") {
            Known(c, 0, calls_, "call");
        } else if (v == "attach" || v == "detach" || v == "answer" || v == "hangup") {
            Blank(c, 0);
            Known(c, 1, calls_, "call");
        } else if (v == "dial") {
            Blank(c, 0);
            if (a[1] != "A" && a[1] != "B" && a[1] != "a" && a[1] != "b") c.FailAtArg(1, "a party is A or B, not " + a[1]);
        } else if (v == "connect") {
            Blank(c, 0);
            Make(c, 1, connections_);
        } else if (v == "show" || v == "start" || v == "progress" || v == "end" || v == "status" || v == "archive" ||
                   v == "annul" || v == "postpone") {
            Blank(c, 0);
        } else if (v == "tick") {
            if (!a.empty()) whole(0, 1);
        } else if (v == "save") {
            Blank(c, 0);
            // save takes one or three words, and with three the middle one must be "as"; "save T1
            // as S" makes S usable as a text.
            if (a.size() == 2 || (a.size() == 3 && a[1] != "as")) c.FailAtArg(1, "usage: save BLANK [as NAME]");
            if (a.size() == 3) texts_.insert(a[2]);
        } else if (v == "print" || v == "describe" || v == "view") {
            Text(c, 0);
        } else if (v == "release") {
            // Any made blank, call, connection or session, or a duplicated blank, may be released;
            // a name made only as a text is refused.
            if (!Taken(a[0]) && !IsBlank(a[0])) c.FailAtArg(0, "nothing is called " + a[0]);
        }
    }

private:
    bool Taken(const std::string& n) const {
        return blanks_.count(n) || calls_.count(n) || connections_.count(n) || sessions_.count(n);
    }
    // A blank the scenario made, or one the plug-in duplicated from it (T1-2, T1-2-2).
    bool IsBlank(std::string n) const {
        for (;;) {
            if (blanks_.count(n)) return true;
            auto dash = n.rfind('-');
            if (dash == std::string::npos || dash + 1 == n.size() ||
                n.find_first_not_of("0123456789", dash + 1) != std::string::npos)
                return false;
            n.resize(dash);
        }
    }
    // Blanks, calls, connections and sessions share one set of names: a call cannot reuse a
    // blank's name.
    void Make(const Command& c, std::size_t i, std::set<std::string>& kind) {
        if (Taken(c.args[i])) c.FailAtArg(i, "the name " + c.args[i] + " is taken");
        kind.insert(c.args[i]);
    }
    void Known(const Command& c, std::size_t i, const std::set<std::string>& kind, const char* what) {
        if (!kind.count(c.args[i])) c.FailAtArg(i, std::string("no ") + what + " " + c.args[i]);
    }
    void Blank(const Command& c, std::size_t i) {
        if (!IsBlank(c.args[i])) c.FailAtArg(i, "no blank " + c.args[i]);
    }
    void Text(const Command& c, std::size_t i) {
        if (!texts_.count(c.args[i]) && !IsBlank(c.args[i])) c.FailAtArg(i, "no text " + c.args[i]);
    }

    std::set<std::string> blanks_, calls_, connections_, sessions_, texts_;
};

// Commands are checked in scenario order, so a name must be made on an earlier line than the one
// that uses it.
void CheckNames(const Scenario& s) {
    Names names;
    for (const Command& c : s.commands) names.Check(c);
}

}  // namespace

// AnswerDialog uses this set to tell commands that answer a dialog from the host's own.
const std::set<std::string>& OperatorVerbs() {
    static const std::set<std::string> k = {"type", "key", "click", "menu", "press", "pick", "check", "wait", "window"};
    return k;
}

// Returns def only when the option is absent; a present empty value returns "".
std::string Command::Option(const std::string& name, const std::string& def) const {
    auto it = options.find(name);
    return it == options.end() ? def : it->second;
}

// The parser always fills optionColumns with each key of options, so at() finds the column of any
// option that exists.
int32_t Command::IntOption(const std::string& name, int32_t def) const {
    auto it = options.find(name);
    if (it == options.end()) return def;
    auto v = vx::ParseInt32(it->second);
    if (!v) throw ScenarioError(source, line, optionColumns.at(name), name + "=" + it->second + " is not a whole number");
    return *v;
}

// what() carries the "SOURCE:LINE:COLUMN: " prefix; Message() holds the bare text.
ScenarioError::ScenarioError(const std::string& source, int line, int column, const std::string& message)
    : std::runtime_error(source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message),
      message_(message) {}

void Command::Fail(const std::string& message) const { throw ScenarioError(source, line, column, message); }

// The first argument equal to word wins, then an option whose value is word; otherwise the error
// points at the verb.
void Command::FailAt(const std::string& word, const std::string& message) const {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == word) FailAtArg(i, message);
    for (const auto& [name, value] : options)
        if (value == word) throw ScenarioError(source, line, optionColumns.at(name), message);
    Fail(message);
}

// An index past the recorded columns falls back to the verb's column.
void Command::FailAtArg(std::size_t index, const std::string& message) const {
    throw ScenarioError(source, line, index < argColumns.size() ? argColumns[index] : column, message);
}

// Reads the text line by line into commands. A text block's lines go into its command until "end",
// and the first comment before any command becomes the description. Names are checked only after
// every line is read.
Scenario ParseScenario(std::string_view text, const std::string& name) {
    Scenario s;
    s.name = name;
    vx::StringList lines;
    lines.SetText(text);
    // While a block is open, no command is pushed, so this pointer into s.commands stays valid.
    Command* open = nullptr;  // a text block being read
    for (int i = 0; i < lines.Count(); ++i) {
        const int lineNo = i + 1;
        const std::string& raw = lines[i];
        // Lines are trimmed before anything else, so text block lines lose their indentation.
        std::string line = vx::Utf8ToCp1251(vx::Trim(raw));
        if (open != nullptr) {
            // Inside a block every line is kept, including empty ones and ones starting with '#';
            // only "end" closes it.
            if (line == "end")
                open = nullptr;
            else
                open->block.push_back(line);
            continue;
        }
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Only the first non-empty comment before any command becomes the description; later
            // comments are skipped.
            if (s.description.empty() && s.commands.empty()) s.description = vx::Trim(std::string_view(line).substr(1));
            continue;
        }
        // The column of the raw line's first non-blank; the columns of the words are counted from
        // it.
        const int lead = 1 + int(raw.find_first_not_of(" \t"));
        std::size_t end = 0;
        std::vector<Word> words = Words(line, name, lineNo, lead, end);
        Command c;
        c.source = name;
        c.line = lineNo;
        // words is never empty here: the trimmed line is not empty and does not start with '#'.
        c.column = words.front().column;
        c.text = vx::Trim(line.substr(0, end));
        c.verb = words.front().text;
        auto syntax = Table().find(c.verb);
        if (syntax == Table().end()) c.Fail("unknown command \"" + c.verb + "\" (see hostsim --list-commands)");
        const Syntax& sx = syntax->second;
        for (std::size_t w = 1; w < words.size(); ++w) {
            const std::string& word = words[w].text;
            auto eq = word.find('=');
            // note keeps every word as a positional argument, so "note a=b" is written as it is.
            // An option repeated on a line keeps its last value.
            if (c.verb != "note" && eq != std::string::npos && IsOptionName(word.substr(0, eq))) {
                std::string key = word.substr(0, eq);
                if (!sx.options.count(key)) throw ScenarioError(name, lineNo, words[w].column, "no option " + key + "=");
                c.options[key] = word.substr(eq + 1);
                c.optionColumns[key] = words[w].column;
            } else if (c.verb != "note" && sx.flags.count(word)) {
                // A bare flag is stored like an option whose value is "1".
                c.options[word] = "1";
                c.optionColumns[word] = words[w].column;
            } else {
                c.args.push_back(word);
                c.argColumns.push_back(words[w].column);
            }
        }
        // The count is checked after options and flags are taken out, and the error shows the
        // verb's help line.
        if (c.args.size() < sx.minArgs || c.args.size() > sx.maxArgs) c.Fail(std::string("usage: ") + sx.help);
        CheckOperatorCommand(c);
        s.commands.push_back(std::move(c));
        // The block opens on the stored element, after push_back, so that it points into
        // s.commands.
        if (sx.block) open = &s.commands.back();
    }
    // A block left open at the end of the text is reported at its text command.
    if (open != nullptr) open->Fail("the text " + open->args[0] + " has no \"end\"");
    CheckNames(s);
    return s;
}

// "03.05.2024 14:00" gives y=2024, m=5, day=3, h=14, mi=0 and sec=0. Without a time the clock is
// set to 00:00:00, and a date that TryEncodeDateTime refuses also fails.
double ClockOf(const Command& c) {
    // 2024-05-03 or 03.05.2024, then HH:MM or HH:MM:SS
    const std::string& d = c.args[0];
    int y = 0, m = 0, day = 0, h = 0, mi = 0, sec = 0;
    // The size is checked before d[4], d[7], d[2] and d[5] are read.
    bool ok = d.size() == 10 && ((d[4] == '-' && d[7] == '-' && Digits(d, 0, 4, y) && Digits(d, 5, 2, m) &&
                                  Digits(d, 8, 2, day)) ||
                                 (d[2] == '.' && d[5] == '.' && Digits(d, 0, 2, day) && Digits(d, 3, 2, m) &&
                                  Digits(d, 6, 4, y)));
    if (ok && c.args.size() > 1) {
        const std::string& t = c.args[1];
        // The size is checked before t[2] and t[5] are read: five characters for HH:MM, eight for
        // HH:MM:SS.
        ok = (t.size() == 5 || (t.size() == 8 && t[5] == ':' && Digits(t, 6, 2, sec))) && t[2] == ':' &&
             Digits(t, 0, 2, h) && Digits(t, 3, 2, mi);
    }
    vx::TDateTime t = 0;
    if (!ok || !vx::TryEncodeDateTime(y, m, day, h, mi, sec, 0, t))
        c.Fail("the clock is set with YYYY-MM-DD or DD.MM.YYYY, then HH:MM or HH:MM:SS");
    return t;
}

// Built once from Table, in the table's key order.
const std::vector<std::pair<std::string, std::string>>& ScenarioVerbs() {
    static const std::vector<std::pair<std::string, std::string>> k = [] {
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto& [verb, sx] : Table()) v.emplace_back(verb, sx.help);
        return v;
    }();
    return k;
}

}  // namespace hostsim
