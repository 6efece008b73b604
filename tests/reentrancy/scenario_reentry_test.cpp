// Every built-in scenario of the simulated host, played by a host that talks
// back while the plug-in is busy: at point k (the k-th request the plug-in
// sends, or the k-th dialog it opens) the host releases the blank in work
// and sends a tick, a call event, a status operation and a window message;
// each k in turn.
//
// Each scenario is played once. At every point a child is forked: the same
// play up to k, exactly. The child sends its messages (the release first at
// even points, last at odd ones) and plays the rest of the scenario with its
// operator (the scenario may stop at a step that no longer holds: the blank
// is gone), and the plug-in is finalised; the parent plays on without
// sending. A point like an earlier one, in this scenario or one before, is
// played once: the same messages in progress, the same request or dialog,
// the same state of the window (shown or not, filling itself, which blank
// it shows, the dialog open over it) and the same operator command in
// progress (the seconds of a long talk, the characters of a typed text are
// alike). The sanitizers find what goes wrong in memory; the child also
// checks that a released handle answers as released at once.
//
// VX_REENTRY_ALL=1 plays every point, repeated or not (a long run: the
// count and time are printed); VX_REENTRY_POINT=k plays point k only and
// tells what was sent; VX_REENTRY_JOBS=n lets n children play at once;
// VX_REENTRY_KEYS=1 plays none and lists the points
// that would be played, with their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "blank/blank_window.h"
#include "blank/rmt_blank.h"
#include "builtin_texts.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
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
#include "ui/form.h"
#include "ui/headless/headless_backend.h"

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

// A child that plays on for longer than this hangs.
constexpr unsigned kChildSeconds = 120;

// The scenario's operator, watched: which command it plays now (a command
// that answers a dialog plays inside the one that opened it).
class WatchedOperator : public hostsim::Operator {
public:
    explicit WatchedOperator(std::unique_ptr<hostsim::Operator> inner) : inner_(std::move(inner)) {
        inner_->onDialogOpened = [this](const std::string& d) {
            if (onDialogOpened) onDialogOpened(d);
        };
        inner_->onDialogClosed = [this](const std::string& caption, int32_t result) {
            if (onDialogClosed) onDialogClosed(caption, result);
        };
        inner_->onNeedInput = [this] { return onNeedInput && onNeedInput(); };
        inner_->onClock = [this](int64_t ms) {
            if (onClock) onClock(ms);
        };
    }
    std::string Play(Kind kind, const std::string& text, int32_t number) override {
        playing_.push_back(std::to_string(int(kind)) + " " + text + " " + std::to_string(number));
        struct tPop {
            std::vector<std::string>& v;
            ~tPop() { v.pop_back(); }
        } pop{playing_};
        return inner_->Play(kind, text, number);
    }
    std::string LastError() override { return inner_->LastError(); }
    std::string DescribeWindow() override { return inner_->DescribeWindow(); }
    bool SendWindowMessage(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) override {
        return inner_->SendWindowMessage(window, message, wparam, lparam);
    }
    std::string DescribeDialog() override { return inner_->DescribeDialog(); }
    bool Capture(bool dialog, std::vector<uint8_t>& bgrx, int& width, int& height) override {
        return inner_->Capture(dialog, bgrx, width, height);
    }
    bool ActivateWindow(uint32_t window) override { return inner_->ActivateWindow(window); }
    void HostEvent(std::function<void()> event) override { inner_->HostEvent(std::move(event)); }

    // The commands in progress, outermost first ("" none).
    std::string Playing() const {
        std::string out;
        for (const auto& p : playing_) out += (out.empty() ? "" : " > ") + p;
        return out;
    }
private:
    std::unique_ptr<hostsim::Operator> inner_;
    std::vector<std::string> playing_;
};

// The window as a point finds it, and the dialog open over it.
std::string WindowState() {
    const tBlankWindow* w = PluginInfo().Window.get();
    std::string s = w == nullptr ? "no window" : w->IsVisible() ? "shown" : "hidden";
    if (w != nullptr) {
        if (w->UpdateDepth() > 0) s += ", filling itself";
        const tRMTBlank* b = w->ShownBlank();
        const tObjectManager* registry = ObjectManager();
        const vx_handle_t h = b != nullptr && registry != nullptr ? registry->BlankHandle(b) : 0;
        s += b == nullptr ? ", no blank" : h != 0 ? ", blank " + std::to_string(h) : ", a blank of its own or released";
    }
    if (const ui::tForm* d = ui::tHeadlessBackend::Instance().TopModal()) s += ", dialog " + d->Name();
    return s;
}

// What a child sends at its point: the release first or last, so that it
// meets the blank both as the point found it and after the other messages.
std::vector<Reentry> SendsAt(int k) {
    std::vector<Reentry> sends = {Reentry::Tick, Reentry::CallEvent, Reentry::Status, Reentry::Window};
    sends.insert(k % 2 == 0 ? sends.begin() : sends.end(), Reentry::Release);
    return sends;
}

// In a child, once the rest of the scenario was played and the plug-in
// finalised: ends (status 1 when the host found a fault). With
// VX_REENTRY_POINT set it also says what it sent.
[[noreturn]] void EndChild(const test::ReentrantHost& h, const std::string& stopped) {
    if (std::getenv("VX_REENTRY_POINT") != nullptr) {
        for (const auto& f : h.Fired()) std::fprintf(stderr, "%s: %s\n", g_playing.c_str(), f.c_str());
        std::fprintf(stderr, "%s: the rest of the scenario %s\n", g_playing.c_str(),
                     stopped.empty() ? "played to its end" : ("stopped: " + stopped).c_str());
    }
    for (const auto& f : h.Faults()) std::fprintf(stderr, "%s: %s\n", g_playing.c_str(), f.c_str());
    std::fflush(stderr);
    std::_Exit(h.Faults().empty() ? 0 : 1);
}

struct Outcome {
    int points = 0;
    int played = 0;                     // points that repeat none before
    std::string stopped;                // the scenario's own mistake, if it stopped
    std::vector<std::string> failures;  // the children that did not end well
};

// Waits for one of the children at work; one that did not end well fails.
void Reap(std::map<pid_t, std::string>& running, Outcome& out) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    auto it = running.find(pid);
    if (it == running.end()) {
        if (pid < 0) running.clear();  // none left to wait for
        return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.failures.push_back(it->second);
    running.erase(it);
}

// Plays `scenario` once, forking a child at every point that repeats none
// in `seen` (VX_REENTRY_ALL: at every point; VX_REENTRY_POINT=k: at point k
// only).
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
        std::unique_ptr<hostsim::Operator> inner = hostsim::MakeOperator(plugin);
        if (inner == nullptr) {
            out.stopped = "the plug-in has no operator entry point";
            return out;
        }
        WatchedOperator op(std::move(inner));
        test::ReentrantHost reentrant;
        reentrant.WatchDialogs();
        reentrant.pointState = [&op] { return WindowState() + " | " + op.Playing(); };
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
        const bool all = std::getenv("VX_REENTRY_ALL") != nullptr;
        const bool listOnly = std::getenv("VX_REENTRY_KEYS") != nullptr;
        const int jobs = std::max(1, std::getenv("VX_REENTRY_JOBS") != nullptr ? std::atoi(std::getenv("VX_REENTRY_JOBS")) : 1);
        bool child = false;
        std::map<pid_t, std::string> running;  // children at work, with their points
        reentrant.atPoint = [&](test::ReentrantHost& h) {
            if (child) return;
            const int k = h.Points();
            if (only != nullptr && std::atoi(only) != k) return;
            if (!seen.insert(h.PointKind()).second && !all) return;
            if (listOnly) {
                ++out.played;
                std::fprintf(stderr, "%s %d: %s\n", std::string(scenario.name).c_str(), k, h.PointKind().c_str());
                return;
            }
            ++out.played;
            g_playing = std::string(scenario.name) + ", point " + std::to_string(k);
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                child = true;
                alarm(kChildSeconds);
                for (Reentry kind : SendsAt(k)) h.Inject(kind, h.BlankInWork(), k);
                return;  // the child plays on
            }
            if (pid < 0) {
                out.failures.push_back(g_playing + " (no child)");
                return;
            }
            running[pid] = g_playing;
            while (int(running.size()) >= jobs) Reap(running, out);
        };
        hostsim::LogWatch log(plugin.FileName());
        hostsim::Runner runner(plugin, host, log, &op);
        const hostsim::Scenario parsed = hostsim::ParseScenario(scenario.text, std::string(scenario.name));
        try {
            runner.Play(parsed);
        } catch (const hostsim::ScenarioError& e) {
            out.stopped = e.what();
            runner.Stop();
        } catch (const std::exception& e) {
            // A child's scenario may stop anyhow once the blank is gone.
            if (!child) throw;
            out.stopped = e.what();
            runner.Stop();
        }
        if (child) EndChild(reentrant, out.stopped);
        while (!running.empty()) Reap(running, out);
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
    const auto start = std::chrono::steady_clock::now();
    int points = 0, played = 0;
    for (const auto& scenario : hostsim::BuiltInScenarios()) {
        const Outcome out = Play(scenario, seen);
        EXPECT_EQ(out.stopped, "") << scenario.name;
        EXPECT_GT(out.points, 0) << scenario.name;
        std::fprintf(stderr, "%s: %d points, %d of them new, %zu children failed\n", std::string(scenario.name).c_str(),
                     out.points, out.played, out.failures.size());
        for (const auto& f : out.failures) ADD_FAILURE() << f;
        points += out.points;
        played += out.played;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "all scenarios: %d points, %d played, %lld s\n", points, played,
                 static_cast<long long>(seconds.count()));
}

}  // namespace
}  // namespace vx
