// The ticket window on the headless backend with a filled ticket: every list
// of the order (services, notes, history, called and calling phones) holds
// 20 or 200 entries.
//
//   BM_TicketWindowRefreshAll  the window shows the blank again from scratch
//                              (what the blank asks after any change)
//   BM_TicketWindowTypeChar    one character typed into a field: key down
//                              through the window's key handling (the host
//                              is asked about the key), then the character
//                              into the edit with its handlers; the called
//                              name (a plain edit), and the called phones
//                              after a talk (the list that only takes
//                              additions, whose handlers check the typing)
//
// The goal for each is 1% of a 16 ms frame (160 us), and the time for 200
// entries no more than about 12 times the time for 20.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "filled_ticket.h"
#include "frame/plugin_info.h"
#include "platform/datetime.h"
#include "platform/record_view.h"
#include "platform/screen.h"
#include "platform/string_list.h"
#include "ticket/ticket_mtf.h"
#include "ui/headless/headless_backend.h"
#include "ui/keys.h"
#include "vexorin/requests.h"
#include "windows/ticket_window.h"

namespace {

// The host takes no key for itself and refuses every other request.
vx_bool_t VX_STDCALL KeyHost(int32_t, vx_handle_t, int32_t requestCode, void* rec, int32_t*) {
    if (requestCode != VX_REQ_KEY_PRESSED || rec == nullptr) return 0;
    vx::RecordView::OfRecord(rec).SetByte(offsetof(tReqKeyPressed, Handled), 0);
    return 1;
}

// The plug-in on the key host, the registered ticket window, and a ticket
// whose lists hold `entries` entries each, shown in the window.
class FilledWindow {
public:
    // `talkSeconds` above 0: the talk was made, and the phone lists only
    // take additions.
    FilledWindow(int entries, int32_t talkSeconds) {
        PT_Initialize(nullptr, &kindId_, &kindName_, &KeyHost, &code_);
        window = dynamic_cast<vx::TfmTicketMTF*>(vx::PluginInfo().Window.get());
        blank = std::make_unique<vx::tTicketMTF>(0, 0, -1, -1);
        vx_bench::FillTicket(*blank, entries, "Place");
        blank->TalkDuration = talkSeconds;
        if (window != nullptr) blank->ShowInWindow(0);
    }
    ~FilledWindow() {
        blank->ReleaseWindow();
        blank.reset();
        PT_Finalize(&code_);
    }
    bool Ready() const { return window != nullptr && blank->IsShown(); }

    vx::ScopedScreen screen{1024, 768};
    vx::TfmTicketMTF* window = nullptr;
    std::unique_ptr<vx::tTicketMTF> blank;

private:
    int32_t kindId_ = 0, code_ = 0;
    const char* kindName_ = nullptr;
};

void BM_TicketWindowRefreshAll(benchmark::State& state) {
    FilledWindow w(static_cast<int>(state.range(0)), 0);
    if (!w.Ready()) {
        state.SkipWithError("the ticket window did not show the blank");
        return;
    }
    for (auto _ : state) w.window->RefreshAll();
}
BENCHMARK(BM_TicketWindowRefreshAll)
    ->Arg(20)->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

void BM_TicketWindowTypeChar(benchmark::State& state) {
    const bool phones = state.range(1) != 0;
    FilledWindow w(static_cast<int>(state.range(0)), phones ? 60 : 0);
    if (!w.Ready()) {
        state.SkipWithError("the ticket window did not show the blank");
        return;
    }
    vx::ui::tEdit* field = phones ? w.window->edDestPhones : w.window->edDestName;
    w.window->FocusControl(field);
    if (w.window->ActiveControl() != field) {
        state.SkipWithError("the field cannot take the focus");
        return;
    }
    const std::string entered = field->Text();
    auto& backend = vx::ui::tHeadlessBackend::Instance();
    const vx::ui::tOperatorEvent key = vx::ui::tOperatorEvent::KeyNamed(phones ? "7" : "A");
    int typed = 0;
    bool lost = false;
    for (auto _ : state) {
        backend.Apply(*w.window, key);
        if (++typed == 64) {
            // Back to the text the field had: the phone list is entered
            // again at the next key, as after a refresh of the window.
            state.PauseTiming();
            lost = lost || field->Text().size() < entered.size() + 64;
            field->SetText(entered);
            field->SetSel(static_cast<int>(entered.size()), 0);
            typed = 0;
            state.ResumeTiming();
        }
    }
    if (lost) state.SkipWithError("a character did not reach the field");
    state.SetLabel(phones ? "called phones after a talk" : "called name");
}
BENCHMARK(BM_TicketWindowTypeChar)
    ->ArgNames({"entries", "phones"})
    ->Args({20, 0})->Args({200, 0})->Args({20, 1})->Args({200, 1})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
