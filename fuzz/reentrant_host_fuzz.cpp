// The re-entrant host (tests/support/reentrant_host.h) with every choice
// taken from the fuzzer's bytes: the host's messages of an order (blanks
// made from stored or typed texts, shown, calls attached, answered, going
// down and released, the talk, ticks, status operations, saved texts,
// releases, the window's messages) and, at every request the plug-in sends
// or dialog it opens, whether the host first sends one of its own (a
// release, a tick, a call event, a status operation, a window message, or
// any message with random bytes). The answers come from the tests' fake
// host, tariff and call switch, but any of them may be refused, garbled,
// given extreme sizes and counts, or inverted (success turned to failure
// and back). Crashes, leaks and touches outside the records are the
// sanitizers' to find; a released handle that still answers aborts.
//
// Every input plays a whole order of kSteps host messages and operator
// actions, however short it is (fuzz/steer.h: its bytes steer the beginning,
// a generator seeded with them the rest). VX_FUZZ_STATS=1 prints at the end
// what the runs reached: the points, the host's own messages sent at them by
// kind, the answers refused, garbled, given extreme sizes, inverted or with
// a false Size, and the operator's actions played into the window.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/plugin_info.h"
#include "steer.h"
#include "platform/datetime.h"
#include "support/call_switch.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/order_host.h"
#include "support/reentrant_host.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"

namespace {

using vx::test::Reentry;

vx::fuzz::tSteer* g_in = nullptr;

// Host messages and operator actions of one input: enough for blanks to be
// made, shown, called, talked over and closed, few enough for thousands of
// runs in a few minutes.
constexpr int kSteps = 40;

// What the runs reached, printed at the end with VX_FUZZ_STATS=1.
struct tTotals {
    long runs = 0, requests = 0, points = 0, operatorActions = 0, operatorPlayed = 0;
    long answers[8] = {};  // by the host's mode: 0 plain, 1 refused, 2 garbled, 3 extreme, 4 inverted, 5 Size
    long sent[6] = {};     // at points: release, tick, call event, status, window, random bytes
    ~tTotals() {
        if (std::getenv("VX_FUZZ_STATS") == nullptr || runs == 0) return;
        std::fprintf(stderr,
                     "re-entrant host: %ld runs, %ld requests (refused %ld, garbled %ld, extreme %ld, inverted %ld, "
                     "false Size %ld), %ld points; sent at points: release %ld, tick %ld, call event %ld, status %ld, "
                     "window %ld, random %ld; operator actions %ld (%ld into a shown window)\n",
                     runs, requests, answers[1], answers[2], answers[3], answers[4], answers[5], points, sent[0],
                     sent[1], sent[2], sent[3], sent[4], sent[5], operatorActions, operatorPlayed);
    }
};
tTotals g_totals;

constexpr vx_handle_t kSession = 0x7400;
constexpr uint32_t kHeader = 9;

// A stored order a blank may be made from.
const char* const kStoredTexts[] = {
    ("1=501\r\n2=20240503135500\r\n3=20240503135500\r\n99.-1=2\r\n4=0\r\n5=Moscow\r\n6=495\r\n7=1234567\r\n"
     "12=2345678\r\n99.1=1001\r\n99.2=20240501000000\r\n99.3=Kiosk\r\n"),
    "1=7\r\n2=20240503135500\r\n17.=3\r\n17.1=a\r\nH.=2\r\nH.1=20240503135501 x\r\n",
    "",
};

int32_t Extreme(vx::fuzz::tSteer& in, uint32_t size) {
    const int32_t values[] = {0, -1, 1, INT32_MIN, INT32_MAX, static_cast<int32_t>(size), static_cast<int32_t>(size - 1)};
    return in.ConsumeBool() ? in.PickValueInArray(values) : in.ConsumeIntegral<int32_t>();
}

// The host between the plug-in and the fake host: it keeps its records'
// bounds (it writes only inside the Size the plug-in gave), but not its word.
vx_bool_t VX_STDCALL UnreliableHost(int32_t kindId, vx_handle_t handle, int32_t requestCode, void* rec,
                                    int32_t* code) {
    vx::fuzz::tSteer& in = *g_in;
    const int mode = in.ConsumeIntegralInRange<int>(0, 7);
    ++g_totals.requests;
    ++g_totals.answers[mode];
    if (mode == 1) {  // refused
        if (code != nullptr) *code = in.ConsumeIntegral<int32_t>();
        return 0;
    }
    vx_bool_t answer = vx::test::FakeHost::Callback()(kindId, handle, requestCode, rec, code);
    uint32_t size = 0;
    if (rec != nullptr) std::memcpy(&size, rec, sizeof size);
    auto* bytes = static_cast<uint8_t*>(rec);
    switch (mode) {
        case 2:  // garbled
            if (size > kHeader) {
                auto noise = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<std::size_t>(1, 64));
                uint32_t at = in.ConsumeIntegralInRange<uint32_t>(kHeader, size - 1);
                if (!noise.empty())
                    std::memcpy(bytes + at, noise.data(), std::min<std::size_t>(noise.size(), size - at));
            }
            break;
        case 3:  // extreme sizes, counts, lengths and offsets
            for (int n = in.ConsumeIntegralInRange<int>(1, 4); n > 0 && size >= kHeader + 4; --n) {
                uint32_t at = in.ConsumeIntegralInRange<uint32_t>(kHeader, size - 4);
                int32_t v = Extreme(in, size);
                std::memcpy(bytes + at, &v, sizeof v);
            }
            break;
        case 4:  // inverted
            answer = answer != 0 ? 0 : 1;
            if (code != nullptr) *code = answer != 0 ? 0 : in.ConsumeIntegralInRange<int32_t>(1, 10);
            break;
        case 5:  // the record's own Size claimed otherwise
            if (size >= 4) {
                int32_t v = Extreme(in, size);
                std::memcpy(bytes, &v, sizeof v);
            }
            break;
        default: break;
    }
    return answer;
}

// What the host sends at a point of its own accord.
void AtPoint(vx::test::ReentrantHost& host) {
    vx::fuzz::tSteer& in = *g_in;
    ++g_totals.points;
    if (in.ConsumeIntegralInRange<int>(0, 5) != 0) return;
    const int kind = in.ConsumeIntegralInRange<int>(0, 5);
    ++g_totals.sent[kind];
    if (kind < 5) {
        host.Inject(vx::test::kAllReentries[kind], host.BlankInWork(), in.ConsumeIntegral<uint8_t>());
        return;
    }
    // Any blank message with random bytes.
    std::vector<uint8_t> rec = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<std::size_t>(kHeader, 200));
    rec.resize(std::max<std::size_t>(rec.size(), kHeader));
    const uint32_t size = static_cast<uint32_t>(rec.size());
    std::memcpy(rec.data(), &size, sizeof size);
    int32_t code = 0;
    vx::test::ReentrantHost::ProcessMessage(host.BlankInWork(), 0x30000u + in.ConsumeIntegralInRange<uint32_t>(1, 0x42),
                                            rec.data(), &code);
}

std::vector<uint8_t> Record(uint32_t size) {
    std::vector<uint8_t> rec(size, 0);
    std::memcpy(rec.data(), &size, sizeof size);
    return rec;
}

void Put(std::vector<uint8_t>& rec, uint32_t at, int32_t v) {
    if (at + 4 <= rec.size()) std::memcpy(rec.data() + at, &v, sizeof v);
}

vx_bool_t Send(vx_handle_t handle, uint32_t msg, std::vector<uint8_t>* rec) {
    int32_t code = 0;
    return vx::test::ReentrantHost::ProcessMessage(handle, msg, rec != nullptr ? rec->data() : nullptr, &code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::fuzz::tSteer in(data, size);
    g_in = &in;
    vx::ScopedClock clock(vx::test::OrderTestTime());
    auto& backend = vx::ui::tHeadlessBackend::Instance();
    backend.ClearQueue();
    vx::test::FakeHost host;
    vx::test::HostSettings settings{host};
    vx::test::FakeTariff tariff{host};
    vx::test::CallSwitch calls{host};
    settings.Numbers[1] = 1;
    const int32_t taken[] = {VX_REQ_ARCHIVE_BLANK, VX_REQ_ANNUL_BLANK, VX_REQ_POSTPONE_BLANK, VX_REQ_RETURN_TO_QUEUE,
                             VX_REQ_EXECUTE_BLANK, VX_REQ_CLOSE_TICKET, VX_REQ_SAVE_BLANK};
    for (int32_t code : taken)
        host.On(code, [](vx_handle_t, vx::RecordView*, int32_t*) { return true; });
    host.On(VX_REQ_GET_CURRENT_SESSION, [](vx_handle_t, vx::RecordView* rec, int32_t*) {
        rec->SetU32(9, kSession);
        return true;
    });
    vx::tAccountRecord account;
    account.Balance = 40 * vx::tar::kMoneyUnit;
    account.CurrencyId = 643;
    tariff.AnswerAccount(account);
    tariff.AnswerCreate(101, 10, 600);
    tariff.AnswerStart(600);
    tariff.AnswerUpdate(600, 5 * vx::tar::kMoneyUnit);
    tariff.AnswerClose(7 * vx::tar::kMoneyUnit);
    tariff.AnswerMaxDuration(600);
    tariff.AnswerCost(3 * vx::tar::kMoneyUnit);

    vx::test::ReentrantHost reentrant(&UnreliableHost);
    reentrant.atPoint = &AtPoint;
    reentrant.storedText = kStoredTexts[0];
    std::vector<vx_handle_t> callHandles;
    reentrant.callOf = [&callHandles](vx_handle_t) { return callHandles.empty() ? 0u : callHandles.back(); };

    int32_t kindId = 0, code = 0;
    const char* kindName = nullptr;
    vx::test::ReentrantHost::Initialize(nullptr, &kindId, &kindName, &UnreliableHost, &code);

    std::vector<vx_handle_t> blanks;
    auto anyBlank = [&]() -> vx_handle_t {
        if (blanks.empty() || in.ConsumeIntegralInRange<int>(0, 15) == 0) return in.ConsumeIntegral<vx_handle_t>();
        return blanks[in.ConsumeIntegralInRange<std::size_t>(0, blanks.size() - 1)];
    };
    for (int steps = 0; steps < kSteps; ++steps) {
        switch (in.ConsumeIntegralInRange<int>(0, 15)) {
            case 0: {  // a blank, new or from a stored text
                std::string text = in.ConsumeBool() ? std::string(in.PickValueInArray(kStoredTexts))
                                                    : in.ConsumeRandomLengthString(300);
                auto rec = Record(37 + static_cast<uint32_t>(text.size()));
                Put(rec, 9, static_cast<int32_t>(0x3001 + blanks.size()));
                Put(rec, 13, static_cast<int32_t>(kSession));
                Put(rec, 17, 7001);
                Put(rec, 21, 1);
                if (!text.empty()) {
                    Put(rec, 25, static_cast<int32_t>(text.size()));
                    Put(rec, 29, 37);
                    std::memcpy(rec.data() + 37, text.data(), text.size());
                }
                if (Send(0, VX_MSG_CREATE_BLANK, &rec)) {
                    vx_handle_t h = 0;
                    std::memcpy(&h, rec.data() + 33, sizeof h);
                    blanks.push_back(h);
                }
                break;
            }
            case 1: {  // a call of a party, attached
                vx_handle_t h = 0x2001 + static_cast<vx_handle_t>(callHandles.size());
                vx::test::SwitchCall c;
                c.Party = in.ConsumeBool() ? 'A' : 'B';
                c.Number = in.ConsumeBool() ? "84951234567" : in.ConsumeRandomLengthString(20);
                c.CallerNumber = "2345678";
                c.Channel = in.ConsumeIntegralInRange<int32_t>(-1, 9);
                c.State = in.ConsumeBool() ? 2 : 0;
                calls.Attach(h, c);
                callHandles.push_back(h);
                auto rec = Record(13);
                Put(rec, 9, static_cast<int32_t>(h));
                Send(anyBlank(), VX_MSG_BLANK_CALL_ATTACHED, &rec);
                break;
            }
            case 2:
            case 3: {  // a call event
                static constexpr uint32_t kEvents[] = {VX_MSG_BLANK_CALL_ANSWERED, VX_MSG_BLANK_CALL_STATE_CHANGED,
                                                       VX_MSG_BLANK_CALL_RELEASED, VX_MSG_BLANK_CALL_DETACHED,
                                                       VX_MSG_BLANK_CALL_DATA_CHANGED, VX_MSG_BLANK_CALL_NUMBER_CHANGED};
                const uint32_t msg = in.PickValueInArray(kEvents);
                auto rec = Record(17);
                const vx_handle_t h = callHandles.empty() ? 0 : callHandles[in.ConsumeIntegralInRange<std::size_t>(0, callHandles.size() - 1)];
                if (h != 0 && in.ConsumeBool()) calls.Call(h).State = in.ConsumeBool() ? 2 : 0;
                Put(rec, 9, static_cast<int32_t>(h));
                Send(anyBlank(), msg, &rec);
                break;
            }
            case 4: {  // the talk
                static constexpr uint32_t kTalk[] = {VX_MSG_BLANK_TALK_STARTED, VX_MSG_BLANK_START_TALK,
                                                     VX_MSG_BLANK_TALK_PROGRESS, VX_MSG_BLANK_TALK_ENDED,
                                                     VX_MSG_BLANK_TALK_ABORTED, VX_MSG_BLANK_CAN_START_TALK,
                                                     VX_MSG_BLANK_CHECK_TALK_LIMIT, VX_MSG_BLANK_RESET_TALK};
                calls.HasConnection = in.ConsumeBool();
                calls.ConnectionState = in.ConsumeIntegralInRange<int32_t>(-1, 1);
                auto rec = Record(14);
                Put(rec, 9, 1);
                Send(anyBlank(), in.PickValueInArray(kTalk), &rec);
                break;
            }
            case 5:
            case 6:  // ticks
                clock.Advance(1);
                Send(anyBlank(), VX_MSG_BLANK_TICK, nullptr);
                break;
            case 7: {  // a status operation
                static constexpr uint32_t kStatus[] = {VX_MSG_BLANK_CAN_ARCHIVE, VX_MSG_BLANK_ARCHIVE,
                                                       VX_MSG_BLANK_CAN_ANNUL,   VX_MSG_BLANK_ANNUL,
                                                       VX_MSG_BLANK_CAN_POSTPONE, VX_MSG_BLANK_POSTPONE};
                auto rec = Record(13);
                Send(anyBlank(), in.PickValueInArray(kStatus), &rec);
                break;
            }
            case 8: {  // the saved text, asked with any room
                auto rec = Record(13 + in.ConsumeIntegralInRange<uint32_t>(1, 2000));
                Put(rec, 9, Extreme(in, static_cast<uint32_t>(rec.size()) - 13));
                Send(anyBlank(), VX_MSG_BLANK_SAVE_TO_BUFFER, &rec);
                break;
            }
            case 9: {  // shown in the window
                auto rec = Record(13);
                Put(rec, 9, in.ConsumeIntegralInRange<int32_t>(0, 3));
                Send(anyBlank(), VX_MSG_BLANK_SHOW_IN_WINDOW, &rec);
                break;
            }
            case 10: {  // the window: given back, hidden, a stored text shown read-only
                if (in.ConsumeBool()) {
                    Send(in.ConsumeBool() ? anyBlank() : 0, VX_MSG_BLANK_RELEASE_WINDOW, nullptr);
                } else if (in.ConsumeBool()) {
                    Send(0, VX_MSG_WINDOW_HIDE, nullptr);
                } else {
                    const std::string text = in.PickValueInArray(kStoredTexts);
                    auto rec = Record(21 + static_cast<uint32_t>(text.size()) + 1);
                    Put(rec, 13, static_cast<int32_t>(text.size()) + 1);
                    Put(rec, 17, 21);
                    std::memcpy(rec.data() + 21, text.c_str(), text.size() + 1);
                    Send(0, VX_MSG_WINDOW_SHOW_TEXT, &rec);
                }
                break;
            }
            case 11: {  // released (a blank, a call, the session)
                const int which = in.ConsumeIntegralInRange<int>(0, 3);
                vx_handle_t h = which == 0 && !callHandles.empty() ? callHandles.back() : which == 1 ? kSession : anyBlank();
                Send(h, VX_MSG_RELEASE_OBJECT, nullptr);
                break;
            }
            case 12: {  // a property read or set, with any area
                auto rec = Record(21 + in.ConsumeIntegralInRange<uint32_t>(0, 200));
                Put(rec, 9, in.ConsumeIntegralInRange<int32_t>(0, 20));
                Put(rec, 13, Extreme(in, static_cast<uint32_t>(rec.size())));
                Put(rec, 17, in.ConsumeBool() ? 21 : Extreme(in, static_cast<uint32_t>(rec.size())));
                Send(anyBlank(), in.ConsumeBool() ? VX_MSG_BLANK_GET_PROPERTY : VX_MSG_BLANK_SET_PROPERTY, &rec);
                break;
            }
            case 13: {  // the operator at the window: a key, a text, a click, a menu item, answered or not
                const char* const keys[] = {"Tab", "Enter", "Esc", "End", "Delete", "Home", "Insert", "F5", "Space",
                                            "PgUp", "Ctrl+PgUp", "Ctrl+PgDn", "Alt+2"};
                const char* const menu[] = {"miArchivate", "miAnnulate", "miPostpone", "miDuplicate", "miExecute",
                                            "miCancel", "miAttachAsA", "miAddMoney", "miCloseTicket"};
                const char* const clicks[] = {"btnInfo", "edTicketID", "edDestPhones", "lbxServices", "tbsPages"};
                const char* const texts[] = {"123", "4951112233", "01.06.2017", "abc"};
                switch (in.ConsumeIntegralInRange<int>(0, 3)) {
                    case 0: backend.Queue(vx::ui::tOperatorEvent::KeyNamed(in.PickValueInArray(keys))); break;
                    case 1: backend.Queue(vx::ui::tOperatorEvent::ChooseMenu(in.PickValueInArray(menu))); break;
                    case 2: backend.Queue(vx::ui::tOperatorEvent::ClickOn(in.PickValueInArray(clicks))); break;
                    default: backend.Queue(vx::ui::tOperatorEvent::Typed(in.PickValueInArray(texts))); break;
                }
                if (in.ConsumeBool()) backend.Queue(vx::ui::tOperatorEvent::PressButton(in.ConsumeBool() ? "OK" : "Yes"));
                ++g_totals.operatorActions;
                if (auto* window = dynamic_cast<vx::ui::tForm*>(vx::PluginInfo().Window.get())) {
                    // The operator works on a blank: the host shows one first when none is.
                    if (!window->Visible() && !blanks.empty()) {
                        auto rec = Record(13);
                        Send(anyBlank(), VX_MSG_BLANK_SHOW_IN_WINDOW, &rec);
                    }
                    if (window->Visible()) {
                        ++g_totals.operatorPlayed;
                        backend.Play(*window);
                    }
                }
                backend.ClearQueue();
                break;
            }
            case 14: {  // a column or party text, queries
                static constexpr uint32_t kQueries[] = {VX_MSG_BLANK_GET_COLUMN_TEXT, VX_MSG_BLANK_GET_PARTY_TEXT,
                                                        VX_MSG_BLANK_IS_READY, VX_MSG_BLANK_HAS_CALL,
                                                        VX_MSG_BLANK_UPDATE_VIEW, VX_MSG_BLANK_ACTIVATE_VIEW,
                                                        VX_MSG_BLANK_HOST_EVENT, VX_MSG_BLANK_GET_DIAL_ADDRESSES};
                auto rec = Record(4425);
                Put(rec, 9, in.ConsumeIntegralInRange<int32_t>(-1, 12));
                rec[13] = 'A';
                Send(anyBlank(), in.PickValueInArray(kQueries), &rec);
                break;
            }
            default: {  // any message
                auto rec = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 300));
                if (rec.size() >= 4) {
                    const uint32_t claimed = in.ConsumeIntegralInRange<uint32_t>(0, static_cast<uint32_t>(rec.size()));
                    std::memcpy(rec.data(), &claimed, sizeof claimed);
                }
                Send(anyBlank(), 0x30000u + in.ConsumeIntegralInRange<uint32_t>(0, 0x42), rec.size() >= 4 ? &rec : nullptr);
                break;
            }
        }
    }
    reentrant.atPoint = nullptr;
    vx::test::ReentrantHost::Finalize(&code);
    backend.ClearQueue();
    if (!reentrant.Faults().empty()) {
        std::fprintf(stderr, "re-entrant host: %s\n", reentrant.Faults().front().c_str());
        std::abort();
    }
    ++g_totals.runs;
    return 0;
}
