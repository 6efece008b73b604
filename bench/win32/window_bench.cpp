// The ticket window as the operator meets it: real Win32 windows, driven the
// way a host drives them (PT_ProcessMessage), with nothing watching the
// window procedures while the clock runs. Built by the Windows presets and
// run under a window system (scripts/window-bench.sh runs it under wine on a
// virtual X screen):
//
//   show+hide     a filled ticket shown (object message 0x30028) and the
//                 window hidden again (window message 0x50002), every
//                 message the windows queued meanwhile handled
//   switch        two filled tickets shown in turn in the shown window
//   type+exit     one character typed into the called name and Tab to the
//                 next field (the field's exit handlers run)
//   list msgs     the list box messages (LB_*) the window's lists get while
//                 one filled ticket is shown, counted once in a separate
//                 round under a call-window hook
//
// Every list of the ticket (services, notes, history, called and calling
// phones) holds 20 or 200 entries. Times are in milliseconds: the mean and
// the fastest of the rounds, and the ratio of 200 to 20 entries.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filled_ticket.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "platform/datetime.h"
#include "platform/record_view.h"
#include "platform/string_list.h"
#include "ticket/ticket_mtf.h"
#include "vexorin/plugin_abi.h"
#include "windows/ticket_window.h"

namespace {

// The host takes no key for itself, names "8" as the long-distance prefix
// and refuses every other request.
vx_bool_t VX_STDCALL BenchHost(int32_t, vx_handle_t, int32_t requestCode, void* rec, int32_t*) {
    if (rec == nullptr) return 0;
    vx::RecordView view = vx::RecordView::OfRecord(rec);
    if (requestCode == VX_REQ_KEY_PRESSED) {
        view.SetByte(offsetof(tReqKeyPressed, Handled), 0);
        return 1;
    }
    if (requestCode == VX_REQ_GET_HOST_SETTING && view.I32(offsetof(tReqSettingText, Number)) == 111) {
        view.SetCharArray(offsetof(tReqSettingText, Text), 2, "8");
        return 1;
    }
    return 0;
}

double Milliseconds() {
    static const double perMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / perMs;
}

// Handles every message queued for this thread, paints included.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A ticket the host made (object message 2), its lists filled.
vx_handle_t FilledTicket(int entries, const std::string& place) {
    std::vector<uint8_t> create(sizeof(tMsgCreateBlank), 0);
    vx::InitRecord(create.data(), sizeof(tMsgCreateBlank));
    vx::RecordView(create.data(), sizeof(tMsgCreateBlank)).SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), 1);
    int32_t code = 0;
    PT_ProcessMessage(0, VX_MSG_CREATE_BLANK, create.data(), &code);
    const vx_handle_t handle = vx::RecordView(create.data(), sizeof(tMsgCreateBlank)).U32(offsetof(tMsgCreateBlank, BlankHandle));
    auto* blank = dynamic_cast<vx::tTicketMTF*>(vx::ObjectManager()->FindObject(handle));
    if (blank == nullptr) return 0;
    vx_bench::FillTicket(*blank, entries, place);
    return handle;
}

bool Show(vx_handle_t blank) {
    std::vector<uint8_t> rec(sizeof(tMsgValue), 0);
    vx::InitRecord(rec.data(), sizeof(tMsgValue));
    int32_t code = 0;
    return PT_ProcessMessage(blank, VX_MSG_BLANK_SHOW_IN_WINDOW, rec.data(), &code) != 0;
}

void Hide() {
    std::vector<uint8_t> rec(sizeof(tMsgValue), 0);
    vx::InitRecord(rec.data(), sizeof(tMsgValue));
    int32_t code = 0;
    PT_ProcessMessage(0, VX_MSG_WINDOW_HIDE, rec.data(), &code);
}

struct tTimes {
    double mean = 0, fastest = 0;
};

template <typename F>
tTimes Time(int rounds, F&& step) {
    tTimes t;
    t.fastest = 1e300;
    double total = 0;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = Milliseconds();
        step();
        const double ms = Milliseconds() - t0;
        total += ms;
        t.fastest = std::min(t.fastest, ms);
    }
    t.mean = total / rounds;
    return t;
}

// List box messages sent while the hook is in place.
int gListMessages = 0;
int gListAdds = 0;

LRESULT CALLBACK CountListMessages(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (m->message >= LB_ADDSTRING && m->message <= 0x01B4) {
            ++gListMessages;
            if (m->message == LB_ADDSTRING || m->message == LB_INSERTSTRING) ++gListAdds;
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

struct tResult {
    int entries = 0;
    tTimes showHide, switching, typing;
    int listMessages = 0, listAdds = 0;
};

tResult Measure(int entries, int rounds) {
    tResult r;
    r.entries = entries;
    const vx_handle_t a = FilledTicket(entries, "Place A");
    const vx_handle_t b = FilledTicket(entries, "Place B");
    if (a == 0 || b == 0) {
        std::fprintf(stderr, "no ticket\n");
        return r;
    }
    auto* window = dynamic_cast<vx::TfmTicketMTF*>(vx::PluginInfo().Window.get());
    // Once untimed: the windows' peers and fonts are made.
    Show(a);
    Pump();
    Hide();
    Pump();

    r.showHide = Time(rounds, [&] {
        Show(a);
        Pump();
        Hide();
        Pump();
    });
    std::printf("%d entries: show+hide mean %.2f ms, fastest %.2f ms\n", entries, r.showHide.mean, r.showHide.fastest);
    std::fflush(stdout);

    Show(a);
    Pump();
    bool onA = true;
    r.switching = Time(rounds, [&] {
        onA = !onA;
        Show(onA ? a : b);
        Pump();
    });
    std::printf("%d entries: switch mean %.2f ms, fastest %.2f ms\n", entries, r.switching.mean, r.switching.fastest);
    std::fflush(stdout);

    // One character and Tab: the called name takes it, its exit runs.
    Show(a);
    Pump();
    if (window != nullptr) {
        vx::ui::tEdit* field = window->edDestName;
        const std::string kept = field->Text();
        r.typing.fastest = 1e300;
        for (int i = 0; i < rounds; ++i) {
            window->FocusControl(field);
            Pump();
            HWND h = GetFocus();
            const double t0 = Milliseconds();
            PostMessageW(h, WM_KEYDOWN, 'A', 1);
            PostMessageW(h, WM_KEYUP, 'A', LPARAM(0xC0000001u));
            PostMessageW(h, WM_KEYDOWN, VK_TAB, 1);
            PostMessageW(h, WM_KEYUP, VK_TAB, LPARAM(0xC0000001u));
            Pump();
            const double ms = Milliseconds() - t0;
            r.typing.mean += ms / rounds;
            r.typing.fastest = std::min(r.typing.fastest, ms);
        }
        field->SetText(kept);
        Pump();
        std::printf("%d entries: type+exit mean %.2f ms, fastest %.2f ms\n", entries, r.typing.mean, r.typing.fastest);
        std::fflush(stdout);
    }

    // The list messages of one show, counted apart from the timed rounds.
    Hide();
    Pump();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &CountListMessages, nullptr, GetCurrentThreadId());
    gListMessages = gListAdds = 0;
    Show(b);
    Pump();
    UnhookWindowsHookEx(hook);
    r.listMessages = gListMessages;
    r.listAdds = gListAdds;
    std::printf("%d entries: %d list messages in one show, %d of them adding an entry\n", entries, r.listMessages,
                r.listAdds);
    std::fflush(stdout);
    Hide();
    Pump();

    int32_t code = 0;
    PT_ProcessMessage(a, VX_MSG_RELEASE_OBJECT, nullptr, &code);
    PT_ProcessMessage(b, VX_MSG_RELEASE_OBJECT, nullptr, &code);
    Pump();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    int32_t kindId = 0, code = 0;
    const char* kindName = nullptr;
    if (!PT_Initialize(nullptr, &kindId, &kindName, &BenchHost, &code)) {
        std::fprintf(stderr, "PT_Initialize failed (code %d)\n", int(code));
        return 1;
    }
    std::vector<tResult> results;
    for (int entries : {20, 200}) results.push_back(Measure(entries, rounds));
    PT_Finalize(&code);

    std::printf("%-8s %-22s %-22s %-22s %s\n", "entries", "show+hide ms", "switch ms", "type+exit ms",
                "list msgs per show (adds)");
    for (const tResult& r : results)
        std::printf("%-8d mean %8.2f min %7.2f mean %8.2f min %7.2f mean %8.2f min %7.2f %d (%d)\n", r.entries,
                    r.showHide.mean, r.showHide.fastest, r.switching.mean, r.switching.fastest, r.typing.mean,
                    r.typing.fastest, r.listMessages, r.listAdds);
    if (results.size() == 2 && results[0].showHide.mean > 0)
        std::printf("ratio 200/20: show+hide %.2f, switch %.2f, type+exit %.2f, list msgs %.2f\n",
                    results[1].showHide.mean / results[0].showHide.mean,
                    results[1].switching.mean / std::max(results[0].switching.mean, 1e-9),
                    results[1].typing.mean / std::max(results[0].typing.mean, 1e-9),
                    double(results[1].listMessages) / std::max(results[0].listMessages, 1));
    std::printf("rounds %d\n", rounds);
    return 0;
}
