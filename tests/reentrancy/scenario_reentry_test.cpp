// Every built-in scenario of the simulated host, played by a host that talks
// back while the plug-in is busy: at point k (the k-th request the plug-in
// sends, or the k-th dialog it opens) the host releases the blank in work
// and sends a tick, a call event, a status operation and a window message;
// each k in turn.
//
// Each scenario is played once. At every point a child is forked: the same
// play up to k, exactly. The child sends its messages (the release first at
// even points, last at odd ones), plays on until the plug-in is idle again
// (the host's call of the export returned), finalises the plug-in and ends;
// the parent plays on without sending. A point that repeats an earlier one
// exactly, in this scenario or one before (the same messages in progress,
// the same request the same number of times in the outermost message: the
// seconds of a long talk, say), is played once. The sanitizers find what
// goes wrong in memory; the child also checks that a released handle
// answers as released at once. VX_REENTRY_POINT=k plays point k only and
// tells what was sent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "builtin_texts.h"
#include "data_set.h"
#include "host.h"
#include "log_watch.h"
#include "plugin_loader.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "platform_os/temp_dir.h"
#include "operator.h"
#include "runner.h"
#include "scenario.h"
#include "sim_clock.h"
#include "support/reentrant_host.h"
#include "transcript.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_ASAN 1
#endif
#ifdef VX_TEST_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

// The plug-in is linked into this test: the simulator's loader hands out its
// exports through the re-entrant host, and finds the operator's entry point
// in the test program itself.
namespace hostsim {
PluginLibrary::PluginLibrary(const std::string& path) : fileName_(path) {
    library_.Load("");
    Initialize = &vx::test::ReentrantHost::Initialize;
    ProcessMessage = &vx::test::ReentrantHost::ProcessMessage;
    Finalize = &vx::test::ReentrantHost::Finalize;
}
}  // namespace hostsim

#ifdef VX_TEST_ASAN
// Children by the thousand: allocations keep no stack, which spares most of
// what a child copies (the report still says where the fault is; run with
// ASAN_OPTIONS=malloc_context_size=30 for the allocation's stack).
extern "C" const char* __asan_default_options() { return "malloc_context_size=0"; }
#endif

namespace vx {
namespace {

using test::Reentry;

// Which play is running, for the sanitizer's report of a crash.
std::string g_playing;

#ifdef VX_TEST_ASAN
void SayWhatWasPlaying() { std::fprintf(stderr, "\nre-entrant host: %s\n", g_playing.c_str()); }
#endif

// What a child sends at its point: the release first or last, so that it
// meets the blank both as the point found it and after the other messages.
std::vector<Reentry> SendsAt(int k) {
    std::vector<Reentry> sends = {Reentry::Tick, Reentry::CallEvent, Reentry::Status, Reentry::Window};
    sends.insert(k % 2 == 0 ? sends.begin() : sends.end(), Reentry::Release);
    return sends;
}

// In a child: sends its messages at point `k`; once the play went on until
// the plug-in is idle, finalises it and ends (status 1 when the host found
// a fault). With VX_REENTRY_POINT set it also says what it sent.
void SendAndEnd(test::ReentrantHost& host, int k) {
    host.onIdle = [](test::ReentrantHost& h) {
        h.onIdle = nullptr;
        if (std::getenv("VX_REENTRY_POINT") != nullptr)
            for (const auto& f : h.Fired()) std::fprintf(stderr, "%s: %s\n", g_playing.c_str(), f.c_str());
        int32_t code = 0;
        PT_Finalize(&code);
        for (const auto& f : h.Faults()) std::fprintf(stderr, "%s: %s\n", g_playing.c_str(), f.c_str());
        std::fflush(stderr);
        std::_Exit(h.Faults().empty() ? 0 : 1);
    };
    for (Reentry kind : SendsAt(k)) host.Inject(kind, host.BlankInWork(), k);
}

struct Outcome {
    int points = 0;
    int played = 0;                     // points that repeat none before
    std::string stopped;                // the scenario's own mistake, if it stopped
    std::vector<std::string> failures;  // the children that did not end well
};

// Plays `scenario` once, forking a child at every point that repeats none
// in `seen` (VX_REENTRY_POINT=k: at point k only).
Outcome Play(const hostsim::BuiltInText& scenario, std::set<std::string>& seen) {
    hostsim::SimClock clock;
    ScopedClock pluginClock([&clock] { return clock.Now(); });
    std::FILE* sink = std::fopen("/dev/null", "w");
    Outcome out;
    {
        hostsim::Transcript transcript(sink, false);
        hostsim::Host host(hostsim::ParseDataSet(hostsim::BuiltInData(), "built-in data"), clock, transcript);
        hostsim::InstallHost(&host);
        hostsim::PluginLibrary plugin("Vexorin");
        std::unique_ptr<hostsim::Operator> op = hostsim::MakeOperator(plugin);
        test::ReentrantHost reentrant;
        reentrant.WatchDialogs();
        reentrant.callOf = [&host](vx_handle_t blank) -> vx_handle_t {
            for (auto& b : host.Objects().Blanks()) {
                if (b.pluginHandle != blank) continue;
                for (const std::string* name : {&b.callA, &b.callB})
                    if (hostsim::Call* c = host.Objects().FindCall(*name)) return c->handle;
            }
            return 0;
        };
        reentrant.storedText = "1=7\r\n2=20240503135500\r\n5=Moscow\r\n";
        const char* only = std::getenv("VX_REENTRY_POINT");
        bool child = false;
        reentrant.atPoint = [&](test::ReentrantHost& h) {
            if (child) return;
            const int k = h.Points();
            if (only != nullptr && std::atoi(only) != k) return;
            if (!seen.insert(h.PointKey()).second) return;
            ++out.played;
            g_playing = std::string(scenario.name) + ", point " + std::to_string(k);
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                child = true;
                SendAndEnd(h, k);
                return;
            }
            int status = 0;
            if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                out.failures.push_back(g_playing);
        };
        hostsim::LogWatch log(plugin.FileName());
        hostsim::Runner runner(plugin, host, log, op.get());
        const hostsim::Scenario parsed = hostsim::ParseScenario(scenario.text, std::string(scenario.name));
        try {
            runner.Play(parsed);
        } catch (const hostsim::ScenarioError& e) {
            out.stopped = e.what();
            runner.Stop();
        }
        hostsim::InstallHost(nullptr);
        out.points = reentrant.Points();
    }
    std::fclose(sink);
    return out;
}

class ReentrantScenarios : public ::testing::Test {
protected:
    ReentrantScenarios() {
#ifdef VX_TEST_ASAN
        __sanitizer_set_death_callback(&SayWhatWasPlaying);
#endif
    }
    // The plug-in's log goes to a folder of the test's own.
    test::TempDir tmp;
    ScopedHostProgramPath hostProgram{tmp / "Host.exe"};
    ScopedPluginModulePath pluginModule{tmp / "Vexorin.dll"};
};

TEST_F(ReentrantScenarios, FindsNothingAtAnyPointOfAnyBuiltInScenario) {
    std::set<std::string> seen;
    ASSERT_FALSE(hostsim::BuiltInScenarios().empty());
    for (const auto& scenario : hostsim::BuiltInScenarios()) {
        const Outcome out = Play(scenario, seen);
        EXPECT_EQ(out.stopped, "") << scenario.name;
        EXPECT_GT(out.points, 0) << scenario.name;
        std::fprintf(stderr, "%s: %d points, %d of them new, %zu children failed\n", std::string(scenario.name).c_str(),
                     out.points, out.played, out.failures.size());
        for (const auto& f : out.failures) ADD_FAILURE() << f;
    }
}

}  // namespace
}  // namespace vx
