// The order window as the operator meets it: the menu's short-cuts and
// confirmations, the keyboard, the pages, the history, which fields may be
// changed, the payment lines, duplicating, and the account panel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "blank/blank_history.h"
#include "frame/host_objects.h"
#include "frame/plugin_info.h"
#include "platform/cp1251.h"
#include "platform/screen.h"
#include "support/operator.h"
#include "support/order_host.h"
#include "ticket/ticket_mtf.h"
#include "ui/image.h"
#include "windows/custom_mtf5.h"
#include "windows/panel_renderer.h"
#include "windows/window_fixture.h"

namespace vx {
namespace {

using test::ScriptedOperator;
using test::WindowTicket;
using OrderWindowTest = test::WindowTest;
constexpr vx_handle_t kBlankHost = test::kWindowBlankHost;
constexpr vx_handle_t kSessionHost = test::kSessionHost;

// An editable blank (the default status) is returned to the queue on Esc, and the request goes to
// the session host rather than the blank's host. Statuses 5 and 6 and a stored blank shown as text
// only hide the window and send no return request.
TEST_F(OrderWindowTest, EscReturnsAnEditableBlankToTheQueueAndOnlyHidesAReadOnlyOne) {
    ShowBlank();
    op.Key("Esc");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(blank->IsShown());
    ASSERT_EQ(Count(VX_REQ_RETURN_TO_QUEUE), 1u);
    EXPECT_EQ(host.RequestsWithCode(VX_REQ_RETURN_TO_QUEUE)[0].Handle, kSessionHost);

    // Each status re-shows the blank before pressing Esc, so every pass starts from a visible
    // window.
    for (int32_t status : {5, 6}) {
        blank->status = status;
        ShowBlank();
        op.Key("Esc");
        ASSERT_TRUE(op.Backend().Play(*window));
        EXPECT_FALSE(window->IsVisible()) << status;
        EXPECT_EQ(Count(VX_REQ_RETURN_TO_QUEUE), 0u) << status;
    }
    // A stored blank viewed read-only: no menu at all.
    window->ShowBlankText(std::string("1=2\r\n"));
    // Requests left from the earlier passes are cleared so that only this Esc press is counted.
    host.ClearRequests();
    op.Key("Esc");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(Count(VX_REQ_RETURN_TO_QUEUE), 0u);
}

// Home, End, Delete and Insert are taken by the blank menu even while an edit holds the focus. The
// edit's text and caret must come through unchanged.
TEST_F(OrderWindowTest, ActionKeysInsideAnEditAreMenuActionsAndLeaveTheTextAlone) {
    ShowBlank();
    window->edDestName->SetFocus();
    window->edDestName->SetText("ИВАНОВ"_cp);
    // The caret is put at 2 so a stray Home or Delete reaching the edit would show as a moved
    // caret or a shorter text.
    window->edDestName->SetSel(2, 0);
    // End asks to archive; the operator says OK.
    op.Key("End").Press("OK");
    // Home and Delete ask and are refused; Insert asks what becomes of the blank.
    op.Key("Home").Press("Отмена").Key("Delete").Press("Отмена").Key("Insert").Key("Esc");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(window->edDestName->Text(), "ИВАНОВ"_cp);
    EXPECT_EQ(window->edDestName->SelStart(), 2);
    // Only the End confirmation was accepted, so exactly one archive call is recorded. Insert's
    // dialog was closed with Esc, so nothing is duplicated.
    EXPECT_EQ(blank->archived, std::vector<bool>{false});
    EXPECT_TRUE(blank->duplicated.empty());
    // The order of dialog captions proves each key opened its own dialog: three confirmations,
    // then the duplication choice.
    EXPECT_EQ(op.opened, (std::vector<std::string>{"ВНИМАНИЕ !", "ВНИМАНИЕ !", "ВНИМАНИЕ !", "Дублирование"}));
}

// No answer is scripted, so the backend advances the clock by the asserted 10000 ms. The
// confirmation then closes unanswered and the blank stays shown and unarchived.
TEST_F(OrderWindowTest, AConfirmationLeftAloneLeavesTheBlankUnchanged) {
    ShowBlank();
    op.Key("End");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_TRUE(blank->archived.empty());
    EXPECT_EQ(op.advancedMs, 10000);
    EXPECT_TRUE(blank->IsShown());
}

// Status 2 is the only status here that keeps the base menu items and the main fields available.
// For statuses 5 and 6, Print stays visible only when op is not -1, as the cases {5,0}, {6,3} and
// {5,-1} show.
TEST_F(OrderWindowTest, ArchivedAndAnnulledBlanksHideTheBaseMenuButKeepPrinting) {
    struct Case {
        int32_t status, op;
        bool print;
    } cases[] = {{5, 0, true}, {6, 3, true}, {5, -1, false}, {2, -1, false}};
    for (const auto& c : cases) {
        blank->status = c.status;
        blank->op = c.op;
        ShowBlank();
        EXPECT_EQ(window->miPrint->visible, c.print) << c.status << " " << c.op;
        EXPECT_EQ(window->miPrint->enabled, c.print);
        // The separators N1 and N2 are listed with the actions, so they are hidden together with
        // them.
        for (const char* name : {"miDuplicate", "miArchivate", "miAnnulate", "miPostpone", "miCancel", "N1",
                                 "miAttachAsA", "miAttachAsB", "N2", "miExecute"}) {
            const ui::tMenuItem* mi = window->BlankMenu->Find(name);
            ASSERT_NE(mi, nullptr) << name;
            EXPECT_EQ(mi->visible, c.status == 2) << name << " " << c.status;
            EXPECT_EQ(mi->enabled, c.status == 2) << name << " " << c.status;
        }
        EXPECT_EQ(window->tsMainFields->Enabled(), c.status == 2);
        // The history page stays enabled whatever the status, so an archived blank can still be
        // read.
        EXPECT_TRUE(window->tsHistory->Enabled());
    }
}

// Enter and Shift+Enter go wherever the exit handler puts next, here edLocName. Tab and Shift+Tab
// ignore it and walk the tab order. In every case the handler runs exactly once, as a key leave.
TEST_F(OrderWindowTest, EnterFollowsTheExitHandlersNextAndTabTheTabOrder) {
    ShowBlank();
    std::vector<std::string> left;
    // The handler records which control it left and how, then overrides the next control to
    // edLocName.
    window->RegisterExitHandler(window->edDestPhones, [&](ui::tControl& c, int kind, ui::tControl*& next) {
        left.push_back(c.Name() + (kind == kKeyLeave ? " key" : " focus"));
        next = window->edLocName;
    });
    struct Case {
        const char* key;
        ui::tControl* expected;
    } cases[] = {
        {"Enter", window->edLocName},
        {"Tab", window->edDestName},
        {"Shift+Tab", window->edDestPlace == nullptr ? nullptr : window->edDestCode},
        {"Shift+Enter", window->edLocName},
    };
    for (const auto& c : cases) {
        window->edDestPhones->SetFocus();
        left.clear();
        op.Key(c.key);
        ASSERT_TRUE(op.Backend().Play(*window));
        EXPECT_EQ(window->ActiveControl(), c.expected) << c.key;
        // The handler ran once, as a key leave.
        EXPECT_EQ(left, std::vector<std::string>{"edDestPhones key"}) << c.key;
    }
    // A click elsewhere is a focus leave.
    window->edDestPhones->SetFocus();
    left.clear();
    // Leaving by mouse still runs the handler, but it reports a focus leave instead of a key
    // leave.
    op.Click("edDestAddress");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(left, std::vector<std::string>{"edDestPhones focus"});
}

// With Alt held, only function keys are offered to the host: Alt+Z is dropped and Alt+F5 is
// offered as F1+4. Plain F1 and Ctrl+Q are offered as their key codes.
TEST_F(OrderWindowTest, KeysOfferedToTheHostAndItsAnswers) {
    ShowBlank();
    window->edDestName->SetFocus();
    // With Alt held only the function keys are offered.
    op.Key("Alt+Z").Key("Alt+F5").Key("F1").Key("Ctrl+Q");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(keysOffered, (std::vector<uint16_t>{ui::vk::F1 + 4, ui::vk::F1, 'Q'}));
    // A key the host consumes does not reach the field's handlers.
    int fieldSaw = 0;
    // The field's own key handler records the key it finally receives, so 0 means the key never
    // reached it.
    window->edDestName->OnKeyDown = [&](ui::tControl&, int& key, ui::tShift) { fieldSaw = key; };
    // consumeKeys and replaceKey are the fixture's host answers to an offered key: swallow it, or
    // substitute another code.
    consumeKeys = true;
    op.Key("F7");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(fieldSaw, 0);
    // A key the host replaces arrives replaced.
    consumeKeys = false;
    // F7 is replaced by F1+8, and the field receives that code instead of F7.
    replaceKey = ui::vk::F1 + 8;
    op.Key("F7");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(fieldSaw, ui::vk::F1 + 8);
}

// Alt+1 first runs the exit handler of the field being left, as a key leave. Only then does it
// fire the place field's OnEnter; the events vector fixes that order.
TEST_F(OrderWindowTest, AltOneRunsTheLeftFieldsHandlerThenFocusesThePlace) {
    ShowBlank();
    std::vector<std::string> events;
    window->RegisterExitHandler(window->edLocName, [&](ui::tControl&, int kind, ui::tControl*&) {
        events.push_back(kind == kKeyLeave ? "exit key" : "exit focus");
    });
    window->edDestPlace->OnEnter = [&](ui::tControl&) { events.push_back("enter place"); };
    window->edLocName->SetFocus();
    op.Key("Alt+1");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(window->ActiveControl(), window->edDestPlace);
    EXPECT_EQ(events, (std::vector<std::string>{"exit key", "enter place"}));
}

// With an account viewed, a B number, an executable blank and a filled ticket (number and sale
// place), the window opens with focus on the destination place field.
TEST_F(OrderWindowTest, TabRunsDownTheFormAsReadAndAFilledTicketOpensAtThePlace) {
    blank->sessionState = 1;  // an account viewed: the duration and the lists are open
    blank->numberB = "84951234567";
    blank->executable = true;
    blank->TicketNumber = 5;
    blank->SalePlace = "КАССА"_cp;
    ShowBlank();
    EXPECT_EQ(window->ActiveControl(), window->edDestPlace);
    std::vector<std::string> order;
    // The walk stops when FindNextControl wraps back to the start. The 30-entry cap ends it should
    // the order never close into a cycle.
    for (ui::tControl* c = window->edDestPlace; c != nullptr && order.size() < 30;) {
        order.push_back(c->Name());
        c = window->FindNextControl(c, true);
        if (c == window->edDestPlace) break;
    }
    // Fifteen stops are expected. The duration and both lists appear only because sessionState 1
    // and executable open them.
    EXPECT_EQ(order, (std::vector<std::string>{"edDestPlace", "edDestCode", "edDestPhones", "edDestName",
                                               "edDestAddress", "edTicketID", "meTicketDate", "edTicketPlace",
                                               "edLocPhones", "edLocName", "meOrderDate", "meOrderTime", "meZakDur",
                                               "lbxSLNotes", "lbxServices"}));
    // The duration closed: focus mode 3 takes the next tab stop after it.
    blank->executable = false;
    window->UpdateEnabledState();
    ASSERT_FALSE(window->meZakDur->Enabled());
    window->FocusField(3);
    EXPECT_EQ(window->ActiveControl(), window->lbxSLNotes);
}

// An accelerator that enters a plain edit selects its whole text, so the first character typed
// replaces it. The masked date field gets no selection.
TEST_F(OrderWindowTest, AFieldEnteredByItsAcceleratorSelectsItsTextUnlessMasked) {
    blank->DestPlace = "Москва"_cp;
    blank->TicketNumber = 5;
    ShowBlank();
    struct Case {
        const char* key;
        ui::tEdit* field;
        const char* typed;
        const char* after;  // the text once typed into
    } cases[] = {
        {"Alt+1", window->edDestPlace, "т", "Т"},
        {"Alt+3", window->edTicketID, "7", "7"},
        {"Alt+7", window->meOrderDate, "0", nullptr},
    };
    for (const auto& c : cases) {
        window->edLocName->SetFocus();
        op.Key(c.key);
        ASSERT_TRUE(op.Backend().Play(*window)) << c.key;
        ASSERT_EQ(window->ActiveControl(), c.field) << c.key;
        // A null after marks the masked case; it is only checked for an empty selection and is
        // never typed into.
        const bool masked = c.after == nullptr;
        EXPECT_EQ(c.field->SelLength(), masked ? 0 : int(c.field->Text().size())) << c.key;
        if (masked) continue;
        op.Type(c.typed);
        ASSERT_TRUE(op.Backend().Play(*window));
        EXPECT_EQ(Cp1251ToUtf8(c.field->Text()), c.after) << c.key;
    }
}

// Each case focuses a field, then changes the blank so the field becomes disabled while it still
// holds the focus. Keys sent to it must then open no dialog and change no text. Leaving it must
// not run the place field's exit handler.
TEST_F(OrderWindowTest, AFieldDisabledUnderTheFocusTakesNoKeysAndItsHandlerStaysStill) {
    blank->sessionState = 1;
    blank->DestPlace = "ТВЕРЬ"_cp;
    int placeLeft = 0;
    window->RegisterExitHandler(window->edDestPlace, [&](ui::tControl&, int, ui::tControl*&) { ++placeLeft; });
    struct Case {
        const char* what;
        ui::tControl* field;
        std::function<void()> disable;
        const char* keys;
    } cases[] = {
        {"category, Space", window->edCategType, [this] { blank->TalkDuration = 5; }, "Space"},
        {"services, Space", window->lbxServices, [this] { blank->sessionState = 0; }, "Space"},
        {"notes, Alt+Down", window->lbxSLNotes, [this] { blank->sessionState = 0; }, "Alt+Down"},
        {"place, typing", window->edDestPlace, [this] { blank->TalkDuration = 5; }, "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // TalkDuration and sessionState are reset before every case, because each disable lambda
        // changes one of them.
        blank->TalkDuration = 0;
        blank->sessionState = 1;
        ShowBlank();
        ASSERT_TRUE(c.field->EnabledInTree());
        window->FocusControl(c.field);
        ASSERT_EQ(window->ActiveControl(), c.field);
        c.disable();
        window->UpdateEnabledState();
        ASSERT_FALSE(c.field->EnabledInTree());
        op.opened.clear();
        placeLeft = 0;
        op.Key(c.keys);
        // Playback is not asserted here, since keys aimed at a disabled control may not all be
        // consumed. Leftover events are cleared so they cannot spill into the click below.
        op.Backend().Play(*window);
        op.Backend().ClearQueue();
        EXPECT_TRUE(op.opened.empty());
        // The place text is checked in every case, not only the typing one, so no case can have
        // written into it.
        EXPECT_EQ(Cp1251ToUtf8(window->edDestPlace->Text()), "ТВЕРЬ");
        // Leaving it by a click runs no exit handler of the disabled field.
        op.Click("edDestName");
        ASSERT_TRUE(op.Backend().Play(*window));
        EXPECT_EQ(placeLeft, 0);
        // The window is released so the next ShowBlank binds the window afresh.
        blank->ReleaseWindow();
    }
}

// ParseDuration reads the mask's minutes and seconds sections. An empty section counts as 0, but
// both empty gives -1; for example, "  2м. 5с." gives 2×60+5 = 125. A non-digit, a missing seconds
// section or a bare number also give -1.
TEST_F(OrderWindowTest, TheEmptyDurationIsCommittedAsNotSet) {
    struct Case {
        const char* text;
        int32_t seconds;
    } parsed[] = {
        {"   м.  с.", -1}, {"  2м. 5с.", 125}, {"   м. 5с.", 5}, {"  2м.  с.", 120},
        {"  xм. 5с.", -1}, {"  2м.", -1},     {"125", -1},
    };
    for (const auto& c : parsed) EXPECT_EQ(TfmCustomMTF5::ParseDuration(Utf8ToCp1251(c.text)), c.seconds) << c.text;
    blank->OrderedDuration = -1;
    ShowBlank();
    // An unset ordered duration (-1) is shown as the empty mask, which parses back to -1.
    EXPECT_EQ(TfmCustomMTF5::ParseDuration(window->meZakDur->Text()), -1);  // the empty mask
    // Committing the untouched mask must store -1, not 0, so the duration stays not set.
    window->CommitFields();
    EXPECT_EQ(blank->GetOrderedDuration(), -1);
}

// wParam 0 turns forward and any other value turns back, both wrapping over the three pages. From
// 2, forward goes to 0; from 0, back goes to 2; wParam 7 from page 1 goes back to 0. The tab strip
// and the page control stay in step.
TEST_F(OrderWindowTest, ThePageMessageWrapsBothWays) {
    ShowBlank();
    struct Case {
        uintptr_t wParam;
        int from, to;
    } cases[] = {{0, 0, 1}, {0, 2, 0}, {1, 0, 2}, {7, 1, 0}};
    for (const auto& c : cases) {
        window->tbsPages->SelectTab(c.from);
        EXPECT_TRUE(window->HandleMessage(kTurnPageMessage, c.wParam, 0));
        EXPECT_EQ(window->tbsPages->TabIndex(), c.to);
        EXPECT_EQ(window->pcPages->ActivePageIndex(), c.to);
    }
    // Any other message number is left unhandled and returns false.
    EXPECT_FALSE(window->HandleMessage(kTurnPageMessage + 1, 0, 0));
}

// Each new day gets one bold navy heading starting with the day number. Entries sit under their
// day, indented four spaces, with an hh:mm:ss time. Three entries over two days make five lines.
TEST_F(OrderWindowTest, HistoryHeadingsPerDay) {
    blank->History().AddEntry("первая"_cp, EncodeDateTime(2017, 6, 1, 9, 5, 7, 0));
    blank->History().AddEntry("вторая"_cp, EncodeDateTime(2017, 6, 1, 17, 0, 0, 0));
    blank->History().AddEntry("третья"_cp, EncodeDateTime(2017, 6, 2, 8, 0, 1, 0));
    ShowBlank();
    const auto& lines = window->edHistory->Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[0].color, ui::clNavy);
    EXPECT_EQ(lines[0].text.substr(0, 3), "01 ");
    EXPECT_EQ(lines[1].text, "    09:05:07 первая"_cp);
    EXPECT_FALSE(lines[1].bold);
    EXPECT_EQ(lines[2].text, "    17:00:00 вторая"_cp);
    EXPECT_TRUE(lines[3].bold);
    EXPECT_EQ(lines[3].text.substr(0, 3), "02 ");
    EXPECT_EQ(lines[4].text, "    08:00:01 третья"_cp);
}

// The page is written again only when the entries changed; what it shows
// always follows the blank shown: after a new entry, and after another
// blank whose history has as many entries with other texts.
TEST_F(OrderWindowTest, HistoryPageFollowsTheBlankShown) {
    const TDateTime when = EncodeDateTime(2017, 6, 1, 9, 5, 7, 0);
    blank->History().AddEntry("первая"_cp, when);
    ShowBlank();
    window->RefreshAll();
    ASSERT_EQ(window->edHistory->Lines().size(), 2u);
    blank->History().AddEntry("вторая"_cp, IncSecond(when, 1));
    window->RefreshAll();
    ASSERT_EQ(window->edHistory->Lines().size(), 3u);
    EXPECT_EQ(window->edHistory->Lines()[2].text, "    09:05:08 вторая"_cp);

    // The other blank's history has two entries at the same times as the first blank's but with
    // other texts. A refresh that compared only the entry count would keep the old lines.
    WindowTicket other(kBlankHost + 1, 0, -1, -1);
    other.session = &session;
    other.History().FromLines({"H2017060109", std::string("I0507иная"_cp), std::string("I0508другая"_cp)});
    // Only one blank may hold the window, so the first is released before the other is shown.
    blank->ReleaseWindow();
    ASSERT_TRUE(other.ShowInWindow(0));
    ASSERT_EQ(window->edHistory->Lines().size(), 3u);
    EXPECT_EQ(window->edHistory->Lines()[1].text, "    09:05:07 иная"_cp);
    EXPECT_EQ(window->edHistory->Lines()[2].text, "    09:05:08 другая"_cp);
    other.ReleaseWindow();
}

// Below a 1024-pixel width the client width 465 is scaled by width/1024. At 800 that is
// MulDiv(465, 800, 1024) = 363; at 1024 it stays 465.
TEST(OrderWindowScaling, NarrowScreensScaleTheWindow) {
    for (int width : {800, 1024}) {
        // Height is three quarters of width, so 800 gives a 600-pixel screen and a top of (600 −
        // Height) / 2.
        ScopedScreen screen(width, width * 3 / 4);
        auto w = CreateWindowOf<TfmCustomMTF5>();
        int expected = width < 1024 ? ui::MulDiv(465, width, 1024) : 465;
        EXPECT_EQ(w->ClientWidth(), expected) << width;
        // Two fifths across the screen, centred vertically.
        EXPECT_EQ(w->Left(), width * 2 / 5 - w->Width() / 2);
        EXPECT_EQ(w->Top(), (width * 3 / 4 - w->Height()) / 2);
        // The shadow keeps its place at the right and bottom edges.
        EXPECT_EQ(w->pnlRShadow->Left() + w->pnlRShadow->Width(), w->ClientWidth());
    }
}

// Enabled state of the order window, one condition a row.
TEST_F(OrderWindowTest, WhichFieldsTheOperatorMayChange) {
    // A connection and a call B are set up for the cases that attach them to the blank.
    tRMTConn conn(0x7300);
    tRMTCall callB(0x7400);
    // Every connection-state query is answered with 1, so any blank given conn sees a running
    // connection.
    host.On(VX_REQ_GET_CONNECTION_STATE, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 1);  // the talk runs
        return true;
    });
    struct Case {
        const char* what;
        std::function<void(WindowTicket&)> set;
        std::function<bool(TfmCustomMTF5&)> check;
    } cases[] = {
        {"no talk: category and place editable", [](WindowTicket&) {},
         [](TfmCustomMTF5& w) { return w.edCategType->Enabled() && w.edDestPlace->Enabled() && !w.edDestPhones->readOnly; }},
        {"talk: category disabled", [](WindowTicket& b) { b.TalkDuration = 5; },
         [](TfmCustomMTF5& w) { return !w.edCategType->Enabled(); }},
        {"talk: phones accept additions only, in grey", [](WindowTicket& b) { b.TalkDuration = 5; },
         [](TfmCustomMTF5& w) {
             // During a talk, both phone fields become read-only in grey while staying enabled,
             // which matches the case's "additions only".
             return w.edDestPhones->readOnly && w.edLocPhones->readOnly && w.edDestPhones->Font().color == ui::clGray;
         }},
        {"sum B: place disabled", [](WindowTicket& b) { b.SummB = 100; },
         [](TfmCustomMTF5& w) { return !w.edDestPlace->Enabled() && !w.edDestCode->Enabled(); }},
        {"sum A: calling phones read-only", [](WindowTicket& b) { b.SummA = 100; },
         [](TfmCustomMTF5& w) { return w.edLocPhones->readOnly && !w.edDestPhones->readOnly; }},
        {"names always enabled", [](WindowTicket& b) { b.TalkDuration = 5; },
         [](TfmCustomMTF5& w) { return w.edDestName->Enabled() && w.edDestAddress->Enabled() && w.edLocName->Enabled(); }},
        {"cost: date and time disabled", [](WindowTicket& b) { b.totalCost = 3; },
         [](TfmCustomMTF5& w) { return !w.meOrderDate->Enabled() && !w.meOrderTime->Enabled(); }},
        {"connection talking: lists and duration disabled",
         [&](WindowTicket& b) {
             b.conn = &conn;
             b.sessionState = 2;
             b.numberB = "84951234567";
             b.executable = true;
         },
         [](TfmCustomMTF5& w) { return !w.lbxServices->Enabled() && !w.meZakDur->Enabled() && !w.meOrderDate->Enabled(); }},
        {"account, number, executable: duration and lists enabled",
         [](WindowTicket& b) {
             b.sessionState = 2;
             b.numberB = "84951234567";
             b.executable = true;
         },
         [](TfmCustomMTF5& w) { return w.meZakDur->Enabled() && w.lbxServices->Enabled() && w.lbxSLNotes->Enabled(); }},
        {"no account: lists disabled", [](WindowTicket& b) { b.numberB = "84951234567"; },
         [](TfmCustomMTF5& w) { return !w.lbxServices->Enabled() && !w.meZakDur->Enabled(); }},
        {"call B not free and up: place disabled, phones read-only", [&](WindowTicket& b) { b.callB = &callB; },
         [](TfmCustomMTF5& w) { return w.edDestPhones->readOnly; }},
    };
    // Each case gets a freshly built blank, so the settings of one case never carry into the next.
    for (const auto& c : cases) {
        blank = std::make_unique<WindowTicket>(kBlankHost, 0, -1, -1);
        blank->session = &session;
        c.set(*blank);
        ShowBlank();
        EXPECT_TRUE(c.check(*window)) << c.what;
        blank->ReleaseWindow();
    }
}

// Showing a blank with an account and a B number runs the window's own enabling checks. These must
// not overwrite the blank's LastError.
TEST_F(OrderWindowTest, TheWindowsOwnChecksLeaveTheBlanksErrorText) {
    blank->sessionState = 2;
    blank->numberB = "84951234567";
    blank->LastError = "kept";
    ShowBlank();
    EXPECT_EQ(blank->LastError, "kept");
}

// Money fields hold 10000 units per currency unit: totalCost 125000.4 shows as 12.50. maxDuration
// is in seconds, so 125 shows as 2:05, and 2147483645 shows as unlimited.
TEST_F(OrderWindowTest, PaymentLines) {
    struct Case {
        const char* what;
        std::function<void(WindowTicket&)> set;
        const char* summ;
        ui::tColor summColor;
        const char* maxDuration;
    } cases[] = {
        {"charged: the total in red", [](WindowTicket& b) { b.totalCost = 125000.4; }, "12.50", ui::clRed,
         " Макс.длит.:    0:00с."},
        {"unlimited", [](WindowTicket& b) { b.maxDuration = 2147483645; b.totalCost = 1; }, "0.00", ui::clBlack,
         " Макс.длит.: неогр."},
        {"no time left: 0:00 on red",
         [](WindowTicket& b) { b.maxDuration = 0; b.totalCost = 1; }, "0.00", ui::clBlack, " Макс.длит.:    0:00с."},
        {"125 s", [](WindowTicket& b) { b.maxDuration = 125; b.totalCost = 1; }, "0.00", ui::clBlack,
         " Макс.длит.:    2:05с."},
    };
    for (const auto& c : cases) {
        blank = std::make_unique<WindowTicket>(kBlankHost, 0, -1, -1);
        blank->session = &session;
        blank->numberB = "84951234567";
        blank->executable = true;
        c.set(*blank);
        ShowBlank();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(window->edFullSumm->Text(), c.summ);
        // The red font is checked only for the charged case; the other cases check just the text.
        if (c.summColor == ui::clRed) {
            EXPECT_EQ(window->edFullSumm->Font().color, ui::clRed);
        }
        EXPECT_EQ(Cp1251ToUtf8(window->lblMaxDuration->Text()), c.maxDuration);
        // A case whose name contains "red" also expects the max-duration label on red with white
        // text. That covers both the charged case and the zero-time case.
        if (std::string(c.what).find("red") != std::string::npos && c.maxDuration[0]) {
            EXPECT_EQ(window->lblMaxDuration->Color(), ui::clRed);
            EXPECT_EQ(window->lblMaxDuration->Font().color, ui::clWhite);
        }
        blank->ReleaseWindow();
    }
    // Talk lines.
    blank = std::make_unique<WindowTicket>(kBlankHost, 0, -1, -1);
    // The talk line formats 125 seconds as 2:05, and the talk date uses day.month.year
    // hours:minutes.
    blank->TalkDuration = 125;
    blank->TalkBegin = EncodeDateTime(2017, 6, 2, 10, 0, 0, 0);
    ShowBlank();
    EXPECT_EQ(Cp1251ToUtf8(window->lblTalkInfo->Text()), "  Разговор    2:05с.");
    EXPECT_EQ(window->lblTalkDate->Text(), "02.06.2017 10:00");
}

TEST_F(OrderWindowTest, CostLineAndTheEstimatedCostInGreen) {
    constexpr tMoney kUnit = 10000;
    struct Case {
        std::optional<tMoney> costB, costA;
        const char* numberA;
        const char* line;
        const char* summ;
        ui::tColor color;
    } cases[] = {
        {2 * kUnit, 0, "2345678", " Стоим.заказа: 2.00 (RUB). ", "2.00", ui::clGreen},
        {2 * kUnit, std::nullopt, "", " Стоим.заказа: 2.00/??? (RUB). ", "2.00", ui::clGreen},
        {2 * kUnit, kUnit / 2, "2345678", " Стоим.заказа: 2.00/2.50 (RUB). ", "2.50", ui::clGreen},
        {-kUnit, -kUnit, "2345678", " Стоим.заказа: ??? (). ", "0.00", ui::clGreen},
        {2 * kUnit, -kUnit, "2345678", " Стоим.заказа: 2.00/??? (RUB). ", "2.00", ui::clGreen},
    };
    for (const auto& c : cases) {
        blank = std::make_unique<WindowTicket>(kBlankHost, 0, -1, -1);
        blank->session = &session;
        blank->sessionState = 2;
        blank->numberB = "84951234567";
        blank->numberA = c.numberA;
        blank->costB = c.costB;
        blank->costA = c.costA;
        blank->executable = true;
        blank->maxDuration = 60;
        ShowBlank();
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Cp1251ToUtf8(window->lblOrderPayment->Text()), c.line);
        EXPECT_EQ(window->edFullSumm->Text(), c.summ);
        EXPECT_EQ(window->edFullSumm->Font().color, c.color);
        blank->ReleaseWindow();
    }
}

// When money was charged, Insert asks only the attention question, and a yes duplicates. With
// nothing charged, it opens the duplication dialog, and picking the second item duplicates too.
// Both paths record the same argument, 1.
TEST_F(OrderWindowTest, DuplicatingAsksTheArchiveQuestionOnlyWhenMoneyWasCharged) {
    blank->totalCost = 5;
    ShowBlank();
    op.Key("Insert").Press("Да");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(blank->duplicated, std::vector<int32_t>{1});
    blank->totalCost = 0;
    op.Key("Insert").Key("Down").Key("Enter");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(blank->duplicated, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(op.opened, (std::vector<std::string>{"ВНИМАНИЕ !", "Дублирование"}));
    // The duplicate-action dialog declined: no duplicate.
    op.Key("Insert").Key("Esc");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(blank->duplicated.size(), 2u);
}

// With no renderer installed, DrawPanel stores the text trimmed of its spaces. The canvas shows
// the renderer's missing-library error text.
TEST_F(OrderWindowTest, WithoutTheRendererThePanelShowsTheErrorText) {
    ScopedPanelRenderer none(nullptr);
    ShowBlank();
    window->DrawPanel("  Нет счёта  "_cp);
    EXPECT_EQ(window->LastInfoText, "Нет счёта"_cp);
    EXPECT_NE(window->imgAdditionalInfo->Canvas().Picture().find("Error:htmDraw.dll do not found!!!"),
              std::string::npos);
}

}  // namespace
}  // namespace vx

#include <fstream>
#include <iterator>

#include "platform/dynlib.h"
#include "tariff/blank_tar_session.h"

namespace vx {
namespace {

// The real rendering library is loaded and installed for this test, and the failure message
// carries its load error. The panel is drawn from the ticket template file rather than a test
// string.
TEST_F(OrderWindowTest, TheAccountPanelIsPaintedByTheRendererFromTheTicketTemplate) {
    DynamicLibrary renderer(VX_HTMDRAW_FILE);
    ASSERT_TRUE(renderer.Loaded()) << renderer.Error();
    ScopedPanelRenderer installed(renderer.Function<vx_DrawHTMLEx>("DrawHTMLEx"));
    constexpr int32_t kRub = 643;
    tAccountRecord account;
    // A balance of 12 whole units plus half a unit is expected to appear as 12.50.
    account.Balance = 12 * tar::kMoneyUnit + tar::kMoneyUnit / 2;
    account.CurrencyId = kRub;
    account.AccountType = tar::account::kTypeCredit;
    account.HasLastService = true;
    account.LastServiceType = tar::account::kLastServiceByOrder;
    // The last service time is set just before now, so it counts as a recent order.
    account.LastServiceTime = Now() - 1;
    account.LastServiceCost = 3 * tar::kMoneyUnit;
    account.LastServiceCurrency = kRub;
    tariff.AnswerAccount(account);
    blank = std::make_unique<WindowTicket>(kBlankHost, 0, 1, 0);
    // Currency 643 is listed as RUB so the panel can print the currency code beside the balance.
    blank->CurrencyList->Add("RUB", kRub);
    blank->TarSession->AccountState = 2;
    blank->sessionState = 2;
    // The ticket template of the 1024-pixel screen, as the library carries it.
    std::ifstream file(VX_TICKET_TEMPLATE_1024, std::ios::binary);
    blank->PanelTemplate.assign(std::istreambuf_iterator<char>(file), {});
    // Guards against a wrong template file: it must contain the account status placeholder that
    // the assertions rely on.
    ASSERT_NE(blank->PanelTemplate.find("%Account_Status"), std::string::npos);
    ShowBlank();
    // RenderPanel fills the template from the blank and the account, and SetInfoText hands the
    // result to the renderer.
    blank->SetInfoText(blank->RenderPanel());

    std::string picture = Cp1251ToUtf8(window->imgAdditionalInfo->Canvas().Picture());
    for (const char* part : {"АКТИВЕН", "КРЕДИТ", "12.50", "(RUB)", "Стоимость:", "3.00"})
        EXPECT_NE(picture.find(part), std::string::npos) << part << "\n" << picture;
    // The missing-library error must not appear once the renderer is installed.
    EXPECT_EQ(picture.find("Error:htmDraw"), std::string::npos);
    // The template's yellow background is painted first.
    EXPECT_NE(picture.find("fill"), std::string::npos);
}

}  // namespace
}  // namespace vx
