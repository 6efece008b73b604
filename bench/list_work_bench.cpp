// List work that must stay linear (or n log n) in the number of items: each
// case runs at N and 10N items, and the time for 10N should be at most about
// 12 times the time for N ("per_item" stays roughly flat).
//
//   BM_SetOrderedServices  the order's services set to a list of distinct
//                          items and back to the same items reversed plus
//                          one (the one-for-one comparison of the two lists,
//                          then the repricing path)
//   BM_StringListDeleteByName  every name of a name=value list removed one by
//                          one through SetValue(name, ""), first to last and
//                          last to first
//   BM_HistoryLoadNewestFirst  a history whose hour groups arrive newest first
//   BM_TopServiceColumn    the host's column 1 (the top service) of an order
//                          with N services and N notes
//   BM_LoadTextOfUnknownKeys  loading a blank text made mostly of keys the
//                          blank does not know (per byte)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "blank/blank_history.h"
#include "blank/conversions.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_session.h"
#include "ticket/ticket_mtf.h"

namespace {

using benchmark::Counter;

// Names of one length at every size ("Item00042"), so that no size meets
// more names of the length it compares with than another.
std::string Numbered(const char* stem, int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return stem + std::string(digits);
}

void PerItem(benchmark::State& state, double items) {
    state.counters["per_item"] = Counter(items, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

std::string Items(int count, bool reversed, bool extra) {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) items.push_back(Numbered("Item", i));
    if (reversed) std::reverse(items.begin(), items.end());
    if (extra) items.emplace_back("Extra");
    return vx::CommaText(items);
}

void BM_SetOrderedServices(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string forward = Items(n, false, false);
    const std::string backward = Items(n, true, true);
    vx::tTicketMTF blank(0, 0, -1, -1);
    for (auto _ : state) {
        blank.SetOrderedServices(forward);
        blank.SetOrderedServices(backward);
        benchmark::DoNotOptimize(blank.OrderedServices.data());
    }
    PerItem(state, 2.0 * n);
}
BENCHMARK(BM_SetOrderedServices)
    ->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

void BM_StringListDeleteByName(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool lastFirst = state.range(1) != 0;
    std::vector<std::string> names;
    vx::StringList full;
    for (int i = 0; i < n; ++i) {
        names.push_back(Numbered("Name", i));
        full.Add(names.back() + "=" + Numbered("value ", i));
    }
    if (lastFirst) std::reverse(names.begin(), names.end());
    for (auto _ : state) {
        state.PauseTiming();
        vx::StringList list = full;
        list.IndexOfName(names.front());  // the copy's index stands before the clock runs
        state.ResumeTiming();
        for (const std::string& name : names) list.SetValue(name, "");
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetLabel(lastFirst ? "last to first" : "first to last");
    PerItem(state, n);
}
BENCHMARK(BM_StringListDeleteByName)
    ->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

// The compact form of `hours` hour groups of four entries each, the newest
// hour first (as a text written by another program may hold them).
std::vector<std::string> NewestFirstLines(int hours) {
    std::vector<std::string> lines;
    const vx::TDateTime start = vx::EncodeDateTime(2017, 6, 2, 8, 0, 0);
    for (int h = hours - 1; h >= 0; --h) {
        const std::string stamp = vx::DateTimeToStamp(start + h / 24.0);
        lines.push_back("H" + stamp.substr(0, 10));
        for (int e = 0; e < 4; ++e) lines.push_back("I" + std::to_string(10 + e * 10) + "00Entry " + std::to_string(e));
    }
    return lines;
}

void BM_HistoryLoadNewestFirst(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::vector<std::string> lines = NewestFirstLines(entries / 4);
    vx::tBlankHistory history;
    for (auto _ : state) {
        history.FromLines(lines);
        benchmark::DoNotOptimize(history.GetCount());
    }
    PerItem(state, entries);
}
BENCHMARK(BM_HistoryLoadNewestFirst)
    ->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

void BM_TopServiceColumn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vx::tTicketMTF blank(0, 0, 1, 0);
    // A catalogue of 30 services, one of them in every hundred items; the
    // other items are as long as the catalogue's names.
    for (int i = 0; i < 30; ++i)
        blank.ServiceCatalogue->Add(Numbered("Serv", i), vx::PackServiceEntry({0, static_cast<uint8_t>(i + 1), 16}));
    std::vector<std::string> services, notes;
    for (int i = 0; i < n; ++i) {
        services.push_back(i % 100 == 50 ? Numbered("Serv", i % 30) : Numbered("Item", i));
        notes.push_back(Numbered("Note", i));
    }
    blank.OrderedServices = vx::CommaText(services);
    blank.SLNotes = vx::CommaText(notes);
    for (auto _ : state) {
        std::string text = blank.GetColumnText(1);
        benchmark::DoNotOptimize(text);
    }
    PerItem(state, 2.0 * n);
}
BENCHMARK(BM_TopServiceColumn)
    ->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

void BM_LoadTextOfUnknownKeys(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    vx::tTicketMTF source(0, 0, -1, -1);
    source.DestPlace = "Place";
    std::string text = source.SaveToText();
    for (int i = 0; text.size() < bytes; ++i)
        text += Numbered("Unknown.Key.", i) + "=a value the blank does not read\r\n";
    vx::tTicketMTF blank(0, 0, -1, -1);
    for (auto _ : state) {
        blank.LoadFromText(text);
        benchmark::DoNotOptimize(blank.DestPlace.data());
    }
    state.counters["per_byte"] = Counter(double(text.size()), Counter::kIsIterationInvariantRate | Counter::kInvert);
}
BENCHMARK(BM_LoadTextOfUnknownKeys)
    ->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
