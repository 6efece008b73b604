// Creating a ticket blank with an account asks the host for the sale places
// in a 145,205-byte record; without an account nothing is asked. The goal:
// a blank with an account costs no more than about twice one without.
//
//   BM_CreateTicketBlank/places/account  makes and frees one blank per
//       iteration in this process; the host answers 10 or 100 sale places.
//   BM_CreateTicketBlankFreshProcess/places/account  the same case run
//       alone in a fresh copy of this program, whose time it reports.
//
// What a record of that size costs depends on the allocator's state: a
// fresh process gives blocks above its first threshold back to the system
// when they are freed, and after the first such block it keeps blocks of
// that size but still gives the top of its heap back once that exceeds
// twice the size. A host process meets that state from its first tickets
// on; a benchmark program that ran other cases before has a larger,
// fragmented heap that hides it. The fresh-process case is the figure
// that counts; the in-process one shows the cost without the allocator.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "platform/record_view.h"
#include "tariff/tar_request.h"
#include "ticket/ticket_mtf.h"
#include "ticket/ticket_tar_session.h"
#include "vexorin/plugin_abi.h"

extern char** environ;

namespace {

int gPlaces = 0;

// Answers the sale places (operation 301) with gPlaces entries; refuses
// everything else.
vx_bool_t VX_STDCALL SalePlacesHost(int32_t, vx_handle_t, int32_t requestCode, void* rec, int32_t*) {
    if (requestCode != VX_REQ_SERVICE_OPERATION || rec == nullptr) return 0;
    vx::RecordView message = vx::RecordView::OfRecord(rec);
    vx::RecordView inner(static_cast<uint8_t*>(rec) + offsetof(tReqService, Record), message.U32(offsetof(tReqService, Length)));
    if (inner.I32(offsetof(tSvcHeader, Operation)) != vx::tar::kOpListSalePlaces) return 0;
    namespace sp = vx::tar::sale_places;
    for (int i = 0; i < gPlaces; ++i) {
        vx::RecordView slot = vx::SlotView(inner, sp::kSlots, i);
        slot.SetI32(offsetof(tSvcSalePlace, Id), 100 + i);
        slot.SetCharArray(offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name), "Place " + std::to_string(i));
    }
    inner.SetI32(sp::kSlots.CountOff, gPlaces);
    inner.SetI32(offsetof(tSvcHeader, ErrorCode), 0);
    inner.SetI32(offsetof(tSvcHeader, Result), vx::tar::kOk);
    return 1;
}

void BM_CreateTicketBlank(benchmark::State& state) {
    gPlaces = static_cast<int>(state.range(0));
    const bool account = state.range(1) != 0;
    int32_t kindId = 0, code = 0;
    const char* kindName = nullptr;
    PT_Initialize(nullptr, &kindId, &kindName, &SalePlacesHost, &code);
    // The kind makes the blank as the registry does for the host's object
    // message 2 (which always names an account); a blank without one is
    // what the journal and the window make for themselves.
    std::size_t places = 0;
    vx_handle_t host = 0x100;
    for (auto _ : state) {
        std::unique_ptr<vx::tRMTBlank> blank =
            vx::TicketMTFClass().Create(++host, 0, account ? 1 : -1, account ? 0 : -1);
        if (places == 0)
            places = static_cast<std::size_t>(static_cast<vx::tTicketMTF&>(*blank).TicketSession()->SalePlaces.Count());
        benchmark::DoNotOptimize(blank.get());
    }
    PT_Finalize(&code);
    state.SetLabel(account ? "with an account" : "without an account");
    state.counters["places"] = double(places);
}
BENCHMARK(BM_CreateTicketBlank)
    ->ArgNames({"places", "account"})
    ->Args({10, 0})->Args({10, 1})->Args({100, 0})->Args({100, 1})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

// The number after `"key": ` in the child's JSON report, or a negative one.
double JsonNumber(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? -1.0 : std::atof(json.c_str() + at + key.size() + 4);
}

void BM_CreateTicketBlankFreshProcess(benchmark::State& state) {
    const std::string name = "BM_CreateTicketBlank/places:" + std::to_string(state.range(0)) +
                             "/account:" + std::to_string(state.range(1));
    std::vector<std::string> args = {"/proc/self/exe", "--benchmark_filter=^" + name + "$",
                                     "--benchmark_format=json", "--benchmark_min_time=0.5"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string json;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) json.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(child, &status, 0);
    const double realUs = JsonNumber(json, "real_time"), cpuUs = JsonNumber(json, "cpu_time");
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || realUs < 0 ||
        json.find("\"time_unit\": \"us\"") == std::string::npos) {
        state.SkipWithError("the fresh process gave no figure");
        return;
    }
    for (auto _ : state) state.SetIterationTime(realUs * 1e-6);
    state.counters["cpu_us"] = cpuUs;
    state.SetLabel(state.range(1) != 0 ? "with an account" : "without an account");
}
BENCHMARK(BM_CreateTicketBlankFreshProcess)
    ->ArgNames({"places", "account"})
    ->Args({10, 0})->Args({10, 1})->Args({100, 0})->Args({100, 1})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
