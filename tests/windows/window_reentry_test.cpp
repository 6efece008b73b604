// The host releases the blank while the window fills itself from it (from
// inside a request the fill sends, the fill itself started from inside the
// host's answer to a key the operator pressed), then the operator comes to
// the window again by one of its ways in. Whatever way it takes, it must not
// reach the released blank: the blank is freed once the plug-in is idle,
// and freeing it takes it out of the window first. A way that still found
// the blank after it was freed is a use after free for the sanitizers.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "blank/rmt_blank.h"
#include "frame/plugin_info.h"
#include "frame/reentry.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/operator.h"
#include "support/order_host.h"
#include "support/reentrant_host.h"
#include "ui/backend.h"
#include "ui/timer.h"
#include "vexorin/operator_api.h"
#include "windows/ticket_window.h"

extern "C" const vx_operator_api* VX_OperatorApi(void);

namespace vx {
namespace {

constexpr vx_handle_t kBlankHost = 0x7100;

class WindowReentry : public ::testing::Test {
protected:
    WindowReentry() {
        int32_t kindId = 0, code = 0;
        const char* kindName = nullptr;
        test::ReentrantHost::Initialize(nullptr, &kindId, &kindName, test::FakeHost::Callback(), &code);
        window = dynamic_cast<TfmTicketMTF*>(PluginInfo().Window.get());
    }
    ~WindowReentry() override {
        reentrant.atPoint = nullptr;
        int32_t code = 0;
        test::ReentrantHost::Finalize(&code);
    }
    bool Show(vx_handle_t blank) {
        auto rec = test::MakeRecord(sizeof(tMsgValue));
        int32_t code = 0;
        return test::ReentrantHost::ProcessMessage(blank, VX_MSG_BLANK_SHOW_IN_WINDOW, rec.data(), &code) != 0;
    }
    // The window takes `blank` again from inside the host's answer to a key
    // the operator pressed (F5, which the window offers to the host), and
    // the host releases the blank at the first request the window sends
    // while it fills itself from it.
    void ReleaseWhileTheWindowFillsItself(vx_handle_t blank) {
        host.On(VX_REQ_KEY_PRESSED, [this, blank](vx_handle_t, RecordView*, int32_t*) {
            if (!std::exchange(shownAgain, true)) Show(blank);
            return true;
        });
        reentrant.atPoint = [this, blank](test::ReentrantHost& h) {
            if (released || !WindowFillingItself()) return;
            released = true;
            h.Inject(test::Reentry::Release, blank, 0);
        };
        op.Key("F5");
        op.Backend().Play(*window);
        reentrant.atPoint = nullptr;
    }

    ScopedClock clock{test::OrderTestTime()};
    test::FakeHost host;
    test::HostSettings settings{host};
    test::ReentrantHost reentrant;
    test::ScriptedOperator op;
    TfmTicketMTF* window = nullptr;
    bool shownAgain = false;
    bool released = false;
};

// The host activates the view of a blank in a session: drawing the source
// glyph asks the host for the blank's connection, and the host releases the
// blank from inside that question. The window has given the blank back by
// the time the glyph is drawn; the enabled state must not be asked of a
// window the blank no longer has.
TEST_F(WindowReentry, ActivatingAViewWhoseBlankIsReleasedWhileItsGlyphIsDrawn) {
    constexpr vx_handle_t kSession = 0x7200;
    const vx_handle_t blank = test::CreateBlank(kBlankHost, kSession);
    ASSERT_NE(blank, 0u);
    ASSERT_TRUE(Show(blank));
    host.On(VX_REQ_GET_BLANK_CONNECTION, [this, blank](vx_handle_t, RecordView*, int32_t*) {
        if (!std::exchange(released, true)) reentrant.Inject(test::Reentry::Release, blank, 0);
        return false;
    });
    auto rec = test::MakeRecord(9);
    int32_t code = 0;
    test::ReentrantHost::ProcessMessage(blank, VX_MSG_BLANK_ACTIVATE_VIEW, rec.data(), &code);
    EXPECT_TRUE(released) << "the glyph asked nothing of the host";
    EXPECT_TRUE(reentrant.Faults().empty()) << reentrant.Faults().front();
    EXPECT_EQ(window->ShownBlank(), nullptr);
    EXPECT_EQ(ReleasedObjectsWaiting(), 0u);
}

// One way of the operator into the window.
struct WayIn {
    const char* name;
    std::function<void(WindowReentry&, TfmTicketMTF&, test::ScriptedOperator&)> go;
};

void PrintTo(const WayIn& w, std::ostream* os) { *os << w.name; }

class WaysIntoTheWindow : public WindowReentry, public ::testing::WithParamInterface<WayIn> {};

TEST_P(WaysIntoTheWindow, DoNotReachABlankReleasedWhileTheWindowFilledItself) {
    const vx_handle_t blank = test::CreateBlank(kBlankHost);
    ASSERT_NE(blank, 0u);
    ASSERT_TRUE(Show(blank));
    // A timer of the window, as the backend runs it (WM_TIMER on Windows):
    // what it does is the window's own business with its blank.
    ui::tTimer* timer = window->AddTimer();
    timer->SetInterval(500);
    timer->OnTimer = [w = window](ui::tTimer&) {
        if (tRMTBlank* shown = w->ShownBlank()) shown->GetOrderNumber();
    };

    ReleaseWhileTheWindowFillsItself(blank);
    ASSERT_TRUE(released) << "the window sent no request while it filled itself";
    host.ClearRequests();

    GetParam().go(*this, *window, op);

    EXPECT_TRUE(reentrant.Faults().empty()) << reentrant.Faults().front();
    EXPECT_EQ(window->ShownBlank(), nullptr);
    EXPECT_EQ(ReleasedObjectsWaiting(), 0u);
    for (const auto& r : host.Requests()) EXPECT_NE(r.Handle, kBlankHost) << "request " << r.Code;
    timer->SetEnabled(false);
}

void PlayIn(TfmTicketMTF& w, test::ScriptedOperator& op) { op.Backend().Play(w); }

INSTANTIATE_TEST_SUITE_P(
    Reentry, WaysIntoTheWindow,
    ::testing::Values(
        WayIn{"menu short-cut",
              [](WindowReentry&, TfmTicketMTF& w, test::ScriptedOperator& op) {
                  op.Key("Ctrl+PgUp");
                  PlayIn(w, op);
              }},
        WayIn{"key taken by a field's exit handler",
              [](WindowReentry&, TfmTicketMTF& w, test::ScriptedOperator& op) {
                  w.FocusControl(w.edTicketID);
                  op.Type("123").Key("Tab");
                  PlayIn(w, op);
              }},
        WayIn{"click",
              [](WindowReentry&, TfmTicketMTF& w, test::ScriptedOperator& op) {
                  op.Click("btnInfo");
                  PlayIn(w, op);
              }},
        WayIn{"timer", [](WindowReentry&, TfmTicketMTF&, test::ScriptedOperator& op) { op.Backend().Advance(1000); }},
        WayIn{"page message",
              [](WindowReentry&, TfmTicketMTF& w, test::ScriptedOperator&) {
                  VX_OperatorApi()->window_message(ui::Backend().WindowHandle(w), kTurnPageMessage, 0, 0);
              }},
        WayIn{"activation", [](WindowReentry&, TfmTicketMTF& w, test::ScriptedOperator&) { w.Activate(); }}),
    [](const ::testing::TestParamInfo<WayIn>& param) {
        std::string name = param.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace vx
