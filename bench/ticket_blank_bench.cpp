// Creating a ticket blank with an account asks the host for the sale places
// in a 145,205-byte record; without an account nothing is asked. The goal:
// a blank with an account costs no more than about twice one without.
// BM_CreateTicketBlank/<places>/<account> makes and frees one blank per
// iteration; the host answers 10 or 100 sale places.
//
// The C library's allocator adapts its thresholds to the blocks a process
// frees: after the first request of a fresh process, blocks of the record's
// size come from the heap, and the heap's top is given back to the system
// once it exceeds twice that size. The benchmark sets exactly those
// thresholds first, so every case sees the allocator as a host process sees
// it from its second ticket on, whatever ran before in this program.
#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstring>
#include <memory>
#include <string>

#include "frame/records.h"
#include "platform/record_view.h"
#include "tariff/tar_request.h"
#include "ticket/ticket_mtf.h"
#include "ticket/ticket_tar_session.h"
#include "vexorin/plugin_abi.h"

namespace {

int gPlaces = 0;

// Answers the sale places (operation 301) with gPlaces entries; refuses
// everything else.
vx_bool_t VX_STDCALL SalePlacesHost(int32_t, vx_handle_t, int32_t requestCode, void* rec, int32_t*) {
    if (requestCode != VX_REQ_SERVICE_OPERATION || rec == nullptr) return 0;
    vx::RecordView message = vx::RecordView::OfRecord(rec);
    vx::RecordView inner(static_cast<uint8_t*>(rec) + vx::tar::kWrapperRecord, message.U32(vx::tar::kWrapperLength));
    if (inner.I32(vx::tar::kOperation) != vx::tar::kOpListSalePlaces) return 0;
    namespace sp = vx::tar::sale_places;
    for (int i = 0; i < gPlaces; ++i) {
        vx::RecordView slot = vx::SlotView(inner, sp::kSlots, i);
        slot.SetI32(sp::kId, 100 + i);
        slot.SetCharArray(sp::kName, sp::kNameSize, "Place " + std::to_string(i));
    }
    inner.SetI32(sp::kSlots.CountOff, gPlaces);
    inner.SetI32(vx::tar::kErrorCode, 0);
    inner.SetI32(vx::tar::kResult, vx::tar::kOk);
    return 1;
}

void BM_CreateTicketBlank(benchmark::State& state) {
#ifdef __GLIBC__
    // A fresh process's thresholds once it has freed one record-sized block.
    mallopt(M_MMAP_THRESHOLD, 147456);
    mallopt(M_TRIM_THRESHOLD, 2 * 147456);
#endif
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
    ->Unit(benchmark::kMicrosecond);

}  // namespace
