// Saving and loading a blank must cost time in proportion to the size of its
// text: a ticket blank with a 200-line message and 10, 100 or 1,000 history
// entries. "per_entry" (time per history entry, the message included) falls
// towards a constant as the history grows; "per_byte" (time per byte of
// text) stays flat.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/datetime.h"
#include "ticket/ticket_mtf.h"

namespace {

constexpr int kMessageLines = 200;

std::unique_ptr<vx::tTicketMTF> MakeBlank(int entries) {
    auto blank = std::make_unique<vx::tTicketMTF>(0, 0, -1, -1);
    std::string message;
    for (int i = 0; i < kMessageLines; ++i)
        message += (i % 10 == 9 ? std::string() : "line " + std::to_string(i) + " of the message") + "\r\n";
    blank->Message = message;
    blank->DestPlace = "Place";
    blank->DestPhones = "1234567,7654321";
    blank->PanelFields->Add("ACCOUNT_STATUS=ACTIVE");
    // Entries seven minutes apart: an hour line every eight or nine entries.
    const vx::TDateTime start = vx::EncodeDateTime(2017, 6, 2, 8, 0, 0);
    for (int i = 0; i < entries; ++i)
        blank->History().AddEntry("Entry " + std::to_string(i), start + i * 7.0 / 1440.0);
    return blank;
}

void SetCounters(benchmark::State& state, int entries, std::size_t bytes) {
    using benchmark::Counter;
    state.counters["per_entry"] = Counter(double(entries), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_byte"] = Counter(double(bytes), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["text_bytes"] = double(bytes);
    state.SetComplexityN(static_cast<int64_t>(bytes));
}

void BM_BlankSave(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    auto blank = MakeBlank(entries);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = blank->SaveToText();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    SetCounters(state, entries, bytes);
}
BENCHMARK(BM_BlankSave)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_BlankLoad(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string text = MakeBlank(entries)->SaveToText();
    vx::tTicketMTF blank(0, 0, -1, -1);
    for (auto _ : state) {
        blank.LoadFromText(text);
        benchmark::DoNotOptimize(blank.History().GetCount());
    }
    SetCounters(state, entries, text.size());
}
BENCHMARK(BM_BlankLoad)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

// Through the host's buffer, as blank message 0x30001 and object message 2 use it.
void BM_BlankBufferRoundTrip(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    auto blank = MakeBlank(entries);
    std::string buffer(blank->SaveToText().size(), '\0');
    vx::tTicketMTF copy(0, 0, -1, -1);
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(buffer.size());
        int32_t code = 0;
        blank->SaveToBuffer(buffer.data(), length, code);
        copy.LoadFromBuffer(buffer.data(), length, code);
    }
    SetCounters(state, entries, buffer.size());
}
BENCHMARK(BM_BlankBufferRoundTrip)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace
