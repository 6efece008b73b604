// hostsim: the simulated workstation host. It loads the plug-in library,
// answers its requests through the host callback, plays a scenario and
// prints a transcript in UTF-8. See README.md.
#include <getopt.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include "builtin_texts.h"
#include "clock_hook.h"
#include "data_set.h"
#include "host.h"
#include "input_file.h"
#include "log_watch.h"
#include "operator.h"
#include "platform/cp1251.h"
#include "platform/files.h"
#include "plugin_loader.h"
#include "runner.h"
#include "scenario.h"
#include "sim_clock.h"
#include "transcript.h"
#include "picture_book.h"
#include "version.h"

namespace {

// Looked up among the built-in scenarios first, like any --scenario value.
constexpr std::string_view kDefaultScenario = "road";

// Writes the bytes unchanged, then a newline; no conversion happens on the way to stdout.
void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// Flushes stdout first, so an error appears after the transcript lines already printed when both
// streams reach the same terminal.
void PrintError(std::string_view text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

constexpr std::string_view kUsage =
    "usage: hostsim [OPTION]...\n"
    "Plays a scenario of the operator's workstation with the Vexorin plug-in and\n"
    "writes down what happened.\n"
    "\n"
    "  --scenario=FILE|NAME  a scenario file ('-' standard input), or the name of\n"
    "                        a built-in one (default: road)\n"
    "  --data=FILE           the workstation's data set ('-' standard input;\n"
    "                        default: the built-in one)\n"
    "  --plugin=FILE         the plug-in library (default: Vexorin beside hostsim)\n"
    "  --trace               also every request with its code and record size\n"
    "  --screen=WxH          the screen the plug-in sees (800x600, 1024x768; on\n"
    "                        Windows the real screen must be that size)\n"
    "  --pictures=DIR        a picture book: a PNG of the window at every window\n"
    "                        step and of every dialog, and DIR/index.html\n"
    "  --format=text|jsonl   the transcript as text (default), or one JSON object\n"
    "                        a line for each of its events, for tools\n"
    "  --list-scenarios      the built-in scenarios\n"
    "  --show-scenario=NAME  print a built-in scenario, to copy and change it\n"
    "  --show-data           print the built-in data set, to copy and change it\n"
    "  --list-commands       the commands of the scenario language\n"
    "  --version             hostsim's version and the plug-in's\n"
    "  --help                this text\n"
    "\n"
    "Every option that takes a value takes it as --opt=VALUE or --opt VALUE.\n"
    "Exit codes: 0 played; 1 the plug-in or a file cannot be loaded (or is larger\n"
    "than 16 MB); 2 a mistake in the options, the data or the scenario (not UTF-8\n"
    "included); 3 played, but the money does not add up.";

// A mistake on the command line: the message and the hint, exit code 2.
int UsageError(const std::string& message) {
    // Every command-line mistake ends here with exit 2 and the pointer to --help.
    PrintError("hostsim: " + message + "\nTry 'hostsim --help' for more information.");
    return hostsim::kExitMistake;
}

// Linear search by exact name; null when no built-in scenario has that name.
const hostsim::BuiltInText* FindBuiltIn(std::string_view name) {
    for (const auto& s : hostsim::BuiltInScenarios())
        if (s.name == name) return &s;
    return nullptr;
}

// The name a file given on the command line goes by in messages.
std::string SourceName(const std::string& path) { return path == "-" ? std::string("stdin") : vx::ExtractFileName(path); }

// Empty plugin and data strings mean the defaults; screen holds "WxH" rebuilt from the parsed
// numbers, or stays empty.
struct Options {
    std::string plugin, data, scenario{kDefaultScenario};
    bool trace = false;
    std::string screen;
    std::string pictures;
    hostsim::Transcript::Format format = hostsim::Transcript::Format::Text;
};

// Long option codes start at 1000, so they cannot clash with the short option 'h' or with the ':'
// and '?' that getopt_long returns; the default branch relies on this to tell long options from
// short ones by optopt.
enum Option : int {
    kPlugin = 1000,
    kData,
    kScenario,
    kTrace,
    kFormat,
    kScreen,
    kPictures,
    kListScenarios,
    kShowScenario,
    kShowData,
    kListCommands,
    kVersion,
    kHelp,
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Binary mode stops the runtime from turning '\n' into CR LF and from altering the bytes read
    // from standard input.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    // The simulated clock starts at the machine's time; from here on the
    // process (and the plug-in in it) reads the simulated one.
    hostsim::SimClock clock(&hostsim::PublishClock);
    // Prepared before any option is read or any file is parsed, so everything that follows reads
    // the simulated clock.
    hostsim::PrepareProcessClock();

    static const option kLong[] = {
        {"plugin", required_argument, nullptr, kPlugin},
        {"data", required_argument, nullptr, kData},
        {"scenario", required_argument, nullptr, kScenario},
        {"trace", no_argument, nullptr, kTrace},
        {"format", required_argument, nullptr, kFormat},
        {"screen", required_argument, nullptr, kScreen},
        {"pictures", required_argument, nullptr, kPictures},
        {"list-scenarios", no_argument, nullptr, kListScenarios},
        {"show-scenario", required_argument, nullptr, kShowScenario},
        {"show-data", no_argument, nullptr, kShowData},
        {"list-commands", no_argument, nullptr, kListCommands},
        {"version", no_argument, nullptr, kVersion},
        {"help", no_argument, nullptr, kHelp},
        {nullptr, 0, nullptr, 0},
    };
    Options o;
    bool version = false;  // answered once every option is read (--plugin may follow)
    opterr = 0;  // the messages below say it our way
    for (;;) {
        // The index of the argument about to be read, kept for the message when getopt_long
        // rejects it.
        const int before = optind;
        // "+" stops at the first word that is not an option instead of reordering argv; the
        // leading ':' makes a missing value return ':' instead of '?'; "h" accepts -h.
        const int got = getopt_long(argc, argv, "+:h", kLong, nullptr);
        if (got == -1) break;
        // optarg is null for options that take no value.
        const std::string value = optarg != nullptr ? optarg : "";
        switch (got) {
            case kPlugin: o.plugin = value; break;
            case kData: o.data = value; break;
            case kScenario: o.scenario = value; break;
            case kTrace: o.trace = true; break;
            case kPictures: o.pictures = value; break;
            case kScreen: {
                int w = 0, h = 0;
                char end = 0;
                // The format must fill exactly two fields: "800x600" gives 2, "800x600x" fills the
                // trailing %c and gives 3, "800" gives 1; both sides must lie in 640..16384.
                if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 640 || h < 480 || w > 16384 ||
                    h > 16384)
                    return UsageError("--screen is WIDTHxHEIGHT, at least 640x480 (800x600, 1024x768), not " + value);
                // Rebuilt from the numbers, so "0800x0600" becomes "800x600", the form compared
                // with the real screen and passed on as VX_SCREEN.
                o.screen = std::to_string(w) + "x" + std::to_string(h);
                break;
            }
            case kFormat:
                if (value == "text")
                    o.format = hostsim::Transcript::Format::Text;
                else if (value == "jsonl")
                    o.format = hostsim::Transcript::Format::Jsonl;
                else
                    return UsageError("--format is text or jsonl, not " + value);
                break;
            case kListScenarios:
                // Each built-in is parsed only to print its description, converted from CP1251 to
                // UTF-8; this and the other listing options return at once, so options after them
                // are never read.
                for (const auto& s : hostsim::BuiltInScenarios()) {
                    hostsim::Scenario parsed = hostsim::ParseScenario(s.text, std::string(s.name));
                    Print(std::string(s.name) + " - " + vx::Cp1251ToUtf8(parsed.description));
                }
                return 0;
            case kShowScenario: {
                const auto* s = FindBuiltIn(value);
                if (s == nullptr) return UsageError("no built-in scenario " + value + " (see --list-scenarios)");
                std::fwrite(s->text.data(), 1, s->text.size(), stdout);
                return 0;
            }
            case kShowData:
                std::fwrite(hostsim::BuiltInData().data(), 1, hostsim::BuiltInData().size(), stdout);
                return 0;
            case kListCommands:
                for (const auto& [verb, help] : hostsim::ScenarioVerbs()) Print(vx::Cp1251ToUtf8(help));
                return 0;
            case kVersion: version = true; break;
            case kHelp:
            case 'h': Print(kUsage); return 0;
            // getopt_long has already moved past the option, so argv[optind - 1] is the option
            // that lacks its value.
            case ':': return UsageError(std::string("option ") + argv[optind - 1] + " needs a value");
            default: {
                // '?': unknown, ambiguous, or a value given to an option that takes none.
                std::string arg = before < argc ? argv[before] : "?";
                // For a short option optopt holds its character; for a long option given a value
                // it takes none of, optopt holds the option's code, and "--trace=yes" is reported
                // as "option --trace takes no value".
                if (optopt != 0 && optopt < kPlugin) arg = std::string("-") + char(optopt);
                if (optopt >= kPlugin) return UsageError("option " + arg.substr(0, arg.find('=')) + " takes no value");
                return UsageError("unknown option " + arg);
            }
        }
    }
    // Because of "+", parsing stops at the first plain word, so that word is reported here even
    // when options follow it.
    if (optind < argc) return UsageError(std::string("unexpected argument ") + argv[optind]);

    // Answered only now, so a --plugin given after --version still picks the library PrintVersion
    // reports.
    if (version) return hostsim::PrintVersion(o.plugin);

    hostsim::DataSet data;
    hostsim::Scenario scenario;
    try {
        // An empty --data means the built-in set; a file's mistakes are located by its name
        // without folders, or "stdin" for "-".
        data = o.data.empty() ? hostsim::ParseDataSet(hostsim::BuiltInData(), "built-in data")
                              : hostsim::ParseDataSet(hostsim::ReadInputFile(o.data), SourceName(o.data));
        // A built-in name wins over a file of the same name: --scenario=road plays the built-in
        // even when a file named road exists.
        if (const auto* s = FindBuiltIn(o.scenario)) {
            scenario = hostsim::ParseScenario(s->text, std::string(s->name));
        } else {
            // "-" skips the check because it is standard input; a name that is neither a built-in
            // nor a file gets exit 1 and a message naming both possibilities.
            if (o.scenario != "-" && !hostsim::InputFileExists(o.scenario)) {
                PrintError("hostsim: no built-in scenario or file " + o.scenario + " (see --list-scenarios)");
                return hostsim::kExitCannotLoad;
            }
            scenario = hostsim::ParseScenario(hostsim::ReadInputFile(o.scenario), SourceName(o.scenario));
        }
    } catch (const hostsim::InputFileError& e) {
        PrintError(e.what());
        return e.ExitCode();
    } catch (const hostsim::ScenarioError& e) {
        PrintError(vx::Cp1251ToUtf8(e.what()));
        return hostsim::kExitMistake;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return hostsim::kExitMistake;
    }

    // Checked only after the data and the scenario parsed, so their mistakes are reported first.
    if (!o.screen.empty()) {
#ifdef _WIN32
        // The plug-in sees the real screen: it must be of that size.
        const std::string real =
            std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN));
        if (real != o.screen) {
            PrintError("hostsim: the screen is " + real + ", not " + o.screen +
                       " (under wine: scripts/wine-x11.sh with VX_SCREEN=" + o.screen + ")");
            return hostsim::kExitMistake;
        }
#else
        // The headless windows' screen (the plug-in reads it when it first
        // places a window).
        setenv("VX_SCREEN", o.screen.c_str(), 1);
#endif
    }

    try {
        // Anything thrown in this block other than a ScenarioError from Play, such as a library
        // that fails to load, ends in the outer catch with exit 1.
        hostsim::PluginLibrary plugin(o.plugin.empty() ? hostsim::DefaultPluginPath() : o.plugin);
        hostsim::Transcript transcript(stdout, o.trace, o.format);
        transcript.Line("data: " + (o.data.empty() ? std::string("built-in") : SourceName(o.data)));
        // The data set is moved into the host; it is not used here afterwards.
        hostsim::Host host(std::move(data), clock, transcript);
        // Registered before the runner is built and cleared again once the run is over.
        hostsim::InstallHost(&host);
        hostsim::LogWatch log(plugin.FileName());
        // May be null; op is declared before runner, so runner is destroyed first and never holds
        // a dangling pointer.
        std::unique_ptr<hostsim::Operator> op = hostsim::MakeOperator(plugin);
        hostsim::Runner runner(plugin, host, log, op.get());
        if (!o.pictures.empty()) {
            // The error_code overload keeps a failure from throwing; a folder that cannot be made
            // shows up when index.html cannot be written.
            std::error_code error;
            std::filesystem::create_directories(o.pictures, error);
            runner.SetPictures(o.pictures);
        }
        int code = 0;
        try {
            // Play's result becomes the exit code: 0 when played, 3 when the money does not add
            // up.
            code = runner.Play(scenario);
        } catch (const hostsim::ScenarioError& e) {
            // Where the run stopped, in the transcript too.
            transcript.SetDepth(0);
            transcript.Line("stopped: " + std::string(e.what()));
            // Flushed before stderr, so the stop line comes before the error message.
            std::fflush(stdout);
            PrintError(vx::Cp1251ToUtf8(e.what()));
            runner.Stop();
            code = hostsim::kExitMistake;
        }
        hostsim::InstallHost(nullptr);
        std::fflush(stdout);
        // The index is written even after a stopped run; failing to write it overrides the run's
        // code with exit 1.
        if (!o.pictures.empty() &&
            !hostsim::WritePictureIndex(o.pictures + "/index.html", "hostsim: " + scenario.name, transcript.Text())) {
            PrintError("hostsim: cannot write " + o.pictures + "/index.html");
            return hostsim::kExitCannotLoad;
        }
        return code;
    } catch (const std::exception& e) {
        PrintError(std::string("hostsim: ") + e.what());
        return hostsim::kExitCannotLoad;
    }
}
