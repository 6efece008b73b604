// hostsim: the simulated workstation host. It loads the plug-in library,
// answers its requests through the host callback, plays a scenario and
// prints a transcript in UTF-8. See README.md.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "builtin_texts.h"
#include "clock_hook.h"
#include "data_set.h"
#include "host.h"
#include "input_file.h"
#include "log_watch.h"
#include "module_version.h"
#include "operator.h"
#include "platform/cp1251.h"
#include "platform/files.h"
#include "plugin_loader.h"
#include "runner.h"
#include "scenario.h"
#include "sim_clock.h"
#include "transcript.h"
#include "vx_version.h"

namespace {

constexpr std::string_view kDefaultScenario = "road";

void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int Usage(int code) {
    Print("usage: hostsim [--plugin FILE] [--data FILE] [--scenario FILE|NAME] [--trace]\n"
          "       hostsim --list-scenarios | --show-scenario NAME | --show-data | --help\n"
          "       hostsim [--plugin FILE] --version\n"
          "\n"
          "  --plugin FILE        the plug-in library (default: Vexorin beside hostsim)\n"
          "  --data FILE          the workstation's data set (default: the built-in one)\n"
          "  --scenario FILE|NAME a scenario file, or the name of a built-in one (default: road)\n"
          "  --trace              also every request with its code and record size\n"
          "  --list-scenarios     the built-in scenarios\n"
          "  --show-scenario NAME print a built-in scenario, to copy and change it\n"
          "  --show-data          print the built-in data set, to copy and change it\n"
          "  --version            hostsim's version and the plug-in's (loaded to read it)\n"
          "\n"
          "Exit codes: 0 played; 1 the plug-in or a file cannot be loaded (or is larger\n"
          "than 16 MB); 2 a mistake in the options, the data or the scenario (not UTF-8\n"
          "included); 3 played, but the money does not add up.");
    return code;
}

const hostsim::BuiltInText* FindBuiltIn(std::string_view name) {
    for (const auto& s : hostsim::BuiltInScenarios())
        if (s.name == name) return &s;
    return nullptr;
}

// hostsim's own version and the one the plug-in library carries (its
// version resource on Windows, its version note elsewhere).
int PrintVersions(const std::string& pluginPath) {
    try {
        hostsim::PluginLibrary plugin(pluginPath.empty() ? hostsim::DefaultPluginPath() : pluginPath);
        const std::string version = hostsim::ModuleVersion(plugin.Symbol("PT_Initialize"));
        Print("hostsim " VX_VERSION_TEXT);
        Print("plug-in " + plugin.FileName() + " " + (version.empty() ? std::string("(no version)") : version));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostsim: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The simulated clock starts at the machine's time; from here on the
    // process (and the plug-in in it) reads the simulated one.
    hostsim::SimClock clock(&hostsim::PublishClock);
    hostsim::PrepareProcessClock();

    std::string pluginPath, dataPath, scenarioArg(kDefaultScenario);
    bool trace = false, version = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--plugin") {
                pluginPath = value();
            } else if (arg == "--data") {
                dataPath = value();
            } else if (arg == "--scenario") {
                scenarioArg = value();
            } else if (arg == "--trace") {
                trace = true;
            } else if (arg == "--list-scenarios") {
                for (const auto& s : hostsim::BuiltInScenarios()) {
                    hostsim::Scenario parsed = hostsim::ParseScenario(s.text, std::string(s.name));
                    Print(std::string(s.name) + " - " + vx::Cp1251ToUtf8(parsed.description));
                }
                return 0;
            } else if (arg == "--show-scenario") {
                const auto* s = FindBuiltIn(value());
                if (s == nullptr) throw std::invalid_argument("no built-in scenario " + std::string(argv[i]));
                std::fwrite(s->text.data(), 1, s->text.size(), stdout);
                return 0;
            } else if (arg == "--show-data") {
                std::fwrite(hostsim::BuiltInData().data(), 1, hostsim::BuiltInData().size(), stdout);
                return 0;
            } else if (arg == "--version") {
                version = true;
            } else if (arg == "--help" || arg == "-h") {
                return Usage(0);
            } else {
                std::fprintf(stderr, "hostsim: unknown option %s\n", argv[i]);
                return Usage(2);
            }
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "hostsim: %s\n", e.what());
            return 2;
        }
    }

    if (version) return PrintVersions(pluginPath);

    hostsim::DataSet data;
    hostsim::Scenario scenario;
    try {
        data = dataPath.empty() ? hostsim::ParseDataSet(hostsim::BuiltInData(), "built-in data")
                                : hostsim::ParseDataSet(hostsim::ReadInputFile(dataPath), vx::ExtractFileName(dataPath));
        if (const auto* s = FindBuiltIn(scenarioArg))
            scenario = hostsim::ParseScenario(s->text, std::string(s->name));
        else
            scenario = hostsim::ParseScenario(hostsim::ReadInputFile(scenarioArg), vx::ExtractFileName(scenarioArg));
    } catch (const hostsim::InputFileError& e) {
        std::fprintf(stderr, "hostsim: %s\n", e.what());
        return e.ExitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostsim: %s\n", e.what());
        return 2;
    }

    try {
        hostsim::PluginLibrary plugin(pluginPath.empty() ? hostsim::DefaultPluginPath() : pluginPath);
        hostsim::Transcript transcript(stdout, trace);
        transcript.Line("data: " + (dataPath.empty() ? std::string("built-in") : vx::ExtractFileName(dataPath)));
        hostsim::Host host(std::move(data), clock, transcript);
        hostsim::InstallHost(&host);
        hostsim::LogWatch log(plugin.FileName());
        std::unique_ptr<hostsim::Operator> op = hostsim::MakeOperator(plugin);
        hostsim::Runner runner(plugin, host, log, op.get());
        int code = 0;
        try {
            code = runner.Play(scenario);
        } catch (const hostsim::ScenarioError& e) {
            std::fflush(stdout);
            std::fprintf(stderr, "hostsim: %s: %s\n", scenario.name.c_str(), vx::Cp1251ToUtf8(e.what()).c_str());
            runner.Stop();
            code = 2;
        }
        hostsim::InstallHost(nullptr);
        std::fflush(stdout);
        return code;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "hostsim: %s\n", e.what());
        return 1;
    }
}
