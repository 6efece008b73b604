// The cost of a cheap blank message (IsReady) as the number of registered
// objects grows.
#include <benchmark/benchmark.h>

#include <vector>

#include "frame/object_manager.h"
#include "frame/records.h"
#include "vexorin/plugin_abi.h"

namespace {

vx_bool_t VX_STDCALL RefusingHost(int32_t, vx_handle_t, int32_t, void*, int32_t*) { return 0; }

void BM_IsReadyMessage(benchmark::State& state) {
    int32_t kindId = 0, code = 0;
    const char* kindName = nullptr;
    PT_Initialize(nullptr, &kindId, &kindName, &RefusingHost, &code);
    // Before the blank exists, handles 1 through range(0)-1 are passed to GetCallObject to
    // populate the registry, so Arg(10) leaves nine call handles plus the blank.
    for (vx_handle_t h = 1; h < static_cast<vx_handle_t>(state.range(0)); ++h) vx::ObjectManager()->GetCallObject(h);

    std::vector<uint8_t> create(sizeof(tMsgCreateBlank), 0);
    vx::InitRecord(create.data(), sizeof(tMsgCreateBlank));
    // ServiceIdLow is set to 1 on the create record, and the blank's handle is read back from
    // BlankHandle once the message returns.
    vx::RecordView(create.data(), sizeof(tMsgCreateBlank)).SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), 1);
    PT_ProcessMessage(0, VX_MSG_CREATE_BLANK, create.data(), &code);
    vx_handle_t blank = vx::RecordView(create.data(), sizeof(tMsgCreateBlank)).U32(offsetof(tMsgCreateBlank, BlankHandle));

    // A single tMsgValue record is initialised once and reused by every IsReady message in the
    // timed loop.
    std::vector<uint8_t> rec(sizeof(tMsgValue), 0);
    vx::InitRecord(rec.data(), sizeof(tMsgValue));
    for (auto _ : state) {
        PT_ProcessMessage(blank, VX_MSG_BLANK_IS_READY, rec.data(), &code);
        benchmark::DoNotOptimize(rec.data());
    }
    // The label is taken after the loop, so the count it shows includes the blank as well as the
    // call objects.
    state.SetLabel(std::to_string(vx::ObjectManager()->Count()) + " objects");
    // Finalizing here tears down every registered object before the next Arg run initializes
    // again.
    PT_Finalize(&code);
}
BENCHMARK(BM_IsReadyMessage)->Arg(10)->Arg(10000);

}  // namespace
