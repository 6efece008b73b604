// Reading a host setting: a number (request 5, 21-byte record) and the text
// setting the windows ask for every phone they show (the long-distance
// prefix, a 32,790-byte record). The host answers at once, so the figure is
// what the plug-in spends on building and reading the record.
#include <benchmark/benchmark.h>

#include "bench_stats.h"
#include "frame/host_requests.h"
#include "platform/record_view.h"
#include "vexorin/requests.h"

namespace {

// Answers setting 1 with 7 and setting 111 with "8".
vx_bool_t VX_STDCALL SettingHost(int32_t, vx_handle_t, int32_t requestCode, void* rec, int32_t*) {
    if (requestCode != VX_REQ_GET_HOST_SETTING || rec == nullptr) return 0;
    vx::RecordView view = vx::RecordView::OfRecord(rec);
    if (view.I32(offsetof(tReqSetting, Number)) == 1) {
        view.SetI32(offsetof(tReqSetting, Value), 7);
        return 1;
    }
    if (view.I32(offsetof(tReqSettingText, Number)) == 111) {
        view.SetCharArray(offsetof(tReqSettingText, Text), 2, "8");
        return 1;
    }
    return 0;
}

class Plugin {
public:
    Plugin() { PT_Initialize(nullptr, &kindId_, &kindName_, &SettingHost, &code_); }
    ~Plugin() { PT_Finalize(&code_); }

private:
    int32_t kindId_ = 0, code_ = 0;
    const char* kindName_ = nullptr;
};

void BM_HostSettingNumber(benchmark::State& state) {
    Plugin plugin;
    for (auto _ : state) benchmark::DoNotOptimize(vx::req::GetHostSetting(vx::req::kSettingOperatorId));
    if (vx::req::GetHostSetting(vx::req::kSettingOperatorId) != 7) state.SkipWithError("wrong answer");
}
BENCHMARK(BM_HostSettingNumber)->ComputeStatistics("min", vx_bench::Fastest);

void BM_HostSettingText(benchmark::State& state) {
    Plugin plugin;
    for (auto _ : state) benchmark::DoNotOptimize(vx::req::GetHostSettingText(vx::req::kSettingLongDistancePrefix));
    if (vx::req::GetHostSettingText(vx::req::kSettingLongDistancePrefix) != "8") state.SkipWithError("wrong answer");
}
BENCHMARK(BM_HostSettingText)->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
