// The order window's fields as the operator works in them: leaving the place,
// the code and the subscriber looks them up in the host's directory; the
// phone lists take only additions while they are read-only; the category,
// services and notes are picked from lists; the ordered time, duration and
// plain texts are stored when left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/directory.h"
#include "frame/host_objects.h"
#include "frame/plugin_info.h"
#include "order/order_categories.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/screen.h"
#include "support/operator.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "ui/backend.h"
#include "windows/custom_mtf5.h"
#include "windows/directory_pick_lists.h"
#include "windows/list_choice.h"
#include "windows/phone_list_input.h"

namespace vx {
namespace {

using test::FakeTariff;
using test::ScriptedOperator;

// The handle the blank order is created with; the second constant is the handle of call B, and the
// CallBTest checks that the dial address for the new place is sent to that handle.
constexpr vx_handle_t kBlankHost = 0x7100;
constexpr vx_handle_t kCallBHost = 0x7400;

// Copies the literal into an owned std::string so it can be stored in the order's string fields
// and compared with them.
std::string Cp(std::string_view cp) { return std::string(cp); }

// An order whose calls, account and creation time the tests set.
class FieldOrder : public test::TestOrder<FieldOrder> {
public:
    using TestOrder::TestOrder;
    // Only the letter 'B' yields a call, and only once a test has set callB; every other letter
    // gets nullptr.
    tRMTCall* GetCall(char letter) override { return letter == 'B' ? callB : nullptr; }
    tRMTConn* GetConnection() override { return nullptr; }
    int32_t GetSessionState() override { return sessionState; }
    TDateTime GetCreationTime() override { return created; }
    // Reports no error and a maximum of zero, so a duration check sees neither a limit nor a
    // failure.
    int32_t CalcMaxDuration(int32_t* errorCode = nullptr) override {
        if (errorCode != nullptr) *errorCode = 0;
        return 0;
    }
    bool CanExecute() override { return executable; }
    std::string GetDialNumberB() override { return numberB; }

    // These fields are public so that each test sets them before Show; the overrides above return
    // them as they stand.
    tRMTCall* callB = nullptr;
    int32_t sessionState = 0;
    TDateTime created = EncodeDateTime(2017, 6, 2, 10, 0, 0);
    bool executable = false;
    std::string numberB;
};

// The window class handed to the host fixture; the fixture reads the created window back from
// PluginInfo.
const tMtfWindowClass<TfmCustomMTF5> kOrderWindow;

// A list window as the handler opened it.
struct OpenedList {
    // The list's lines as they were when it opened, before the operator picked or checked
    // anything.
    std::vector<std::string> items;
    // True when the list is a check list box, as the services and notes lists are.
    bool check = false;
    // The item index at opening, so a test can see which entry the handler preselected.
    int selected = -1;
    // Built as left, top, left + width, top + height from the form.
    ui::tRect bounds;  // screen
};

class FieldHandlersTest : public test::OrderHostTest {
protected:
    // Creates the blank and hooks every modal open; only TShowListForm windows are recorded into
    // lists, so counting lists tells whether a handler offered a choice.
    FieldHandlersTest() : OrderHostTest(test::OrderTestTime(), &FieldOrder::KindClass(), &kOrderWindow) {
        window = dynamic_cast<TfmCustomMTF5*>(PluginInfo().Window.get());
        blank = std::make_unique<FieldOrder>(kBlankHost, 0, 1, 0);
        // Runs when the form opens, before the scripted pick, so selected is the handler's
        // preselection and not the operator's choice.
        op.Backend().onModalOpen = [this](ui::tForm& f) {
            auto* form = dynamic_cast<TShowListForm*>(&f);
            if (form == nullptr) return;
            ui::tListBox& list = form->VisibleList();
            lists.push_back({list.Items(), list.Kind() == ui::tControlKind::CheckListBox, list.ItemIndex(),
                             {f.Left(), f.Top(), f.Left() + f.Width(), f.Top() + f.Height()}});
        };
    }
    // Takes the blank out of the window before destroying it, in the same order the case loops use
    // before each Show.
    ~FieldHandlersTest() override {
        blank->ReleaseWindow();
        blank.reset();
    }
    // Shows the blank as set up; the window is hidden then (the blank was
    // released first, or its commit would overwrite the set-up). The focus
    // starts as in a fresh window, at the first field that takes it.
    void Show() {
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->IsVisible());
        window->FocusControl(nullptr);
        ASSERT_TRUE(blank->ShowInWindow(0));
        // Clears the requests made while showing, so that counts and tariff.Requests() afterwards
        // hold only what the played keys caused.
        host.ClearRequests();
        tariff.ClearRequests();
    }
    // Runs every action queued on op since the last Play; several Play calls in one test continue
    // in the same window with its focus as left.
    void Play() {
        EXPECT_TRUE(op.Backend().Play(*window)) << op.Backend().LastError();
    }
    // Shown messages are converted from CP1251 so they compare with the plain UTF-8 literals in
    // the test tables, which carry no _cp.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& m : Shown()) out.push_back(Cp1251ToUtf8(m));
        return out;
    }
    // Counts host requests of one code made since the last Show.
    size_t Count(int32_t code) const { return host.RequestsWithCode(code).size(); }

    // List bounds are compared in screen coordinates of this 1024 by 768 screen.
    ScopedScreen screen{1024, 768};
    ScriptedOperator op;
    TfmCustomMTF5* window = nullptr;
    std::unique_ptr<FieldOrder> blank;
    std::vector<OpenedList> lists;
};

// --- the place by name ---------------------------------------------------------------

class PlaceByNameTest : public FieldHandlersTest {
protected:
    // With the prefix dropped the codes show as 4932 and 3452, which the cases below expect.
    PlaceByNameTest() {
        // Two places of the same name; the directory codes carry the prefix 8.
        tariff.AnswerDestinations({{"84932", Cp("Ивановка"_cp), {}}, {"83452", Cp("Ивановка"_cp), {}}});
    }
};

// Types "иван" into the place and leaves it four ways; only leaving by Enter or Tab opens the
// list, and a click leaves the typed name without a code.
TEST_F(PlaceByNameTest, TwoMatchesOfferAListOnlyWhenLeftByKey) {
    const std::string typed = Cp("ИВАН"_cp), placeName = Cp("ИВАНОВКА"_cp);
    using Field = ui::tControl* (*)(TfmCustomMTF5&);
    // The expected focus is given as a function of the window because the edits only exist once
    // the fixture has the window.
    const Field place = [](TfmCustomMTF5& w) -> ui::tControl* { return w.edDestPlace; };
    const Field code = [](TfmCustomMTF5& w) -> ui::tControl* { return w.edDestCode; };
    const Field name = [](TfmCustomMTF5& w) -> ui::tControl* { return w.edDestName; };
    // listsOpened counts the lists that open, focus is the control expected to be active
    // afterwards, and place and code are the values the blank is expected to hold.
    struct Case {
        const char* what;
        std::function<void(ScriptedOperator&)> leave;
        size_t listsOpened;
        Field focus;
        std::string place, code;
    } cases[] = {
        {"Enter, Esc: the focus stays, the typed name is kept",
         [](ScriptedOperator& o) { o.Key("Enter").Key("Esc"); }, 1, place, typed, ""},
        {"Tab, Esc: the focus moves on", [](ScriptedOperator& o) { o.Key("Tab").Key("Esc"); }, 1, code, typed, ""},
        {"Enter, second entry picked", [](ScriptedOperator& o) { o.Key("Enter").Pick(1); }, 1, code, placeName,
         "3452"},
        {"a click elsewhere chooses none", [](ScriptedOperator& o) { o.Click("edDestName"); }, 0, name, typed, ""},
    };
    for (const auto& c : cases) {
        // The window must be hidden for Show, so each case first releases the blank before
        // resetting its place and code.
        blank->ReleaseWindow();
        SCOPED_TRACE(c.what);
        blank->DestPlace.clear();
        blank->DestCode.clear();
        lists.clear();
        Show();
        window->FocusControl(window->edDestPlace);
        // Typed in lower case; the expected name is the upper-case typed string, so the handler
        // stores the name upper-cased.
        op.Type("иван");
        c.leave(op);
        Play();
        // The list count is asserted first because the focus and values checked below depend on
        // whether a list was shown.
        ASSERT_EQ(lists.size(), c.listsOpened);
        EXPECT_EQ(window->ActiveControl(), c.focus(*window));
        EXPECT_EQ(blank->DestPlace, c.place);
        EXPECT_EQ(blank->DestCode, c.code);
        EXPECT_EQ(window->edDestPlace->Text(), c.place);
        // In every case, including the click that offers no list, the handler clears the modified
        // mark.
        EXPECT_FALSE(window->edDestPlace->Modified());
        // Two matches never report that the place was not found, whichever way the field was left.
        EXPECT_TRUE(Shown().empty());
    }
}

TEST_F(PlaceByNameTest, TheListShowsNamesAndCodesBelowBothFields) {
    Show();
    window->FocusControl(window->edDestPlace);
    op.Type("иван").Key("Enter").Key("Esc");
    Play();
    ASSERT_EQ(lists.size(), 1u);
    // The name column is 25 wide: eight letters plus 17 spaces, followed by a space and the code
    // without its 8, the same layout PlacePickLine gives "495".
    const std::string name = Cp("ИВАНОВКА"_cp) + std::string(17, ' ');
    EXPECT_EQ(lists[0].items, (std::vector<std::string>{name + " 4932", name + " 3452"}));
    // Below the name, as wide as the name and the code together.
    ui::tPoint under = window->edDestPlace->ClientToScreen({0, window->edDestPlace->Height()});
    EXPECT_EQ(lists[0].bounds.left, under.x);
    EXPECT_EQ(lists[0].bounds.top, under.y);
    // The list's right edge is the right edge of the code edit, so it spans both fields.
    ui::tPoint codeEnd = window->edDestCode->ClientToScreen({window->edDestCode->Width(), 0});
    EXPECT_EQ(lists[0].bounds.right, codeEnd.x);
    // Esc left the caret at the end of the name.
    EXPECT_EQ(window->edDestPlace->SelStart(), 4);
    EXPECT_EQ(window->edDestPlace->SelLength(), 0);
    // Enter again asks again: the code is still empty.
    op.Key("Enter").Pick(0);
    Play();
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_EQ(blank->DestCode, "4932");
}

TEST_F(FieldHandlersTest, OneMatchIsTakenAndNoneIsReported) {
    // One entry with two comma-separated names; either name can match the typed text.
    tariff.AnswerDestinations({{"8495", Cp("Москва,Московская обл"_cp), {}}});
    struct Case {
        std::string typed, place, code, message;
    } cases[] = {
        {"москва", Cp("МОСКВА"_cp), "495", ""},
        // Found by its second name: that name is the place.
        {"моско", Cp("МОСКОВСКАЯ ОБЛ"_cp), "495", ""},
        {"тверь", Cp("ТВЕРЬ"_cp), "", "Город не найден в базе данных!"},
    };
    for (const auto& c : cases) {
        blank->ReleaseWindow();
        SCOPED_TRACE(c.typed);
        blank->DestPlace.clear();
        // The code starts as 999 so the cases show it replaced by a found code and emptied when
        // nothing is found.
        blank->DestCode = "999";
        // Reset to 0 before each case; all three outcomes leave it at 1.
        blank->PlaceLookupPending = 0;
        lists.clear();
        Show();
        window->FocusControl(window->edDestPlace);
        op.Type(c.typed).Key("Tab");
        Play();
        // One match or none never opens a list.
        EXPECT_TRUE(lists.empty());
        EXPECT_EQ(blank->DestPlace, c.place);
        EXPECT_EQ(blank->DestCode, c.code);
        EXPECT_EQ(window->edDestCode->Text(), c.code);
        EXPECT_EQ(blank->PlaceLookupPending, 1);
        EXPECT_EQ(Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
    // The same name again with a code: nothing is asked.
    tariff.ClearRequests();
    window->FocusControl(window->edDestPlace);
    // Text, stored place and modified mark are set directly, so the exit handler runs on a place
    // that equals the stored one and already has a code.
    window->edDestPlace->SetText(Cp("МОСКВА"_cp));
    window->edDestCode->SetText("495");
    blank->DestPlace = Cp("МОСКВА"_cp);
    window->edDestPlace->SetModified(true);
    op.Key("Tab");
    Play();
    EXPECT_TRUE(tariff.Requests().empty());
}

// Emptying either field empties the place, the code and the place's phones.
TEST_F(FieldHandlersTest, ClearingThePlaceOrTheCodeClearsBothAndThePlacePhones) {
    // Each pass empties one of the two edits by selecting all and pressing Backspace, then leaves
    // it with Tab.
    for (ui::tEdit* TfmCustomMTF5::*field : {&TfmCustomMTF5::edDestPlace, &TfmCustomMTF5::edDestCode}) {
        blank->ReleaseWindow();
        blank->DestPlace = Cp("МОСКВА"_cp);
        blank->DestCode = "495";
        // All four place phone fields start filled so the test can see that each is emptied.
        blank->PlacePhonesVrm = "100";
        blank->PlacePhonesSpr = "109";
        blank->PlacePhonesTeh = "101";
        blank->PlacePhonesNach = "102";
        Show();
        ui::tEdit* e = window->*field;
        SCOPED_TRACE(e->Name());
        window->FocusControl(e);
        e->SelectAll();
        op.Key("Backspace").Key("Tab");
        Play();
        EXPECT_EQ(blank->DestPlace, "");
        EXPECT_EQ(blank->DestCode, "");
        EXPECT_EQ(window->edDestPlace->Text(), "");
        EXPECT_EQ(window->edDestCode->Text(), "");
        for (const std::string* phones :
             {&blank->PlacePhonesVrm, &blank->PlacePhonesSpr, &blank->PlacePhonesTeh, &blank->PlacePhonesNach})
            EXPECT_EQ(*phones, "");
        // An emptied field is not looked up in the directory.
        EXPECT_TRUE(tariff.Requests().empty());
    }
}

// --- the place by code -----------------------------------------------------------------

TEST_F(FieldHandlersTest, TheCodeIsLookedUpAfterTheHostsPrefixAndReportedWithAnEight) {
    // This text becomes the start of the key sent to the directory, as the key check below shows:
    // "0" followed by the typed code.
    settings.Texts[111] = "0";
    // The phone values land in PlacePhonesVrm first and PlacePhonesNach last, and 7 becomes
    // PlaceInfo.
    tDestinationInfo moscow{"100", "109", "101", "102", 7};
    tariff.AnswerDestinations({{"0495", Cp("Москва,Зеленоград"_cp), moscow}});
    struct Case {
        const char* code;
        std::string place, message;
        std::string vrm;
        uint8_t pending;
    } cases[] = {
        {"495", Cp("МОСКВА"_cp), "", "100", 0},
        {"812", "", "Код \"8812\"не найден в базе данных!", "", 1},
    };
    for (const auto& c : cases) {
        blank->ReleaseWindow();
        SCOPED_TRACE(c.code);
        blank->DestPlace.clear();
        blank->DestCode.clear();
        // Set to "old" so that the found case shows them replaced and the not-found case shows
        // them emptied.
        blank->PlacePhonesVrm = "old";
        blank->PlacePhonesNach = "old";
        Show();
        window->FocusControl(window->edDestCode);
        op.Type(c.code).Key("Tab");
        Play();
        ASSERT_EQ(tariff.RequestsOf(tar::kOpFindDestinations).size(), 1u);
        // Reads the fixed-size key field of the first request record sent to the tariff.
        std::vector<uint8_t> record = tariff.Requests()[0].Record;
        RecordView sent(record.data(), uint32_t(record.size()));
        EXPECT_EQ(sent.CharArray(offsetof(tSvcFindDestination, Key), sizeof(tSvcFindDestination::Key)),
                  std::string("0") + c.code);
        EXPECT_EQ(Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(blank->DestPlace, c.place);
        EXPECT_EQ(blank->DestCode, c.code);
        EXPECT_EQ(window->edDestPlace->Text(), c.place);
        EXPECT_EQ(blank->PlacePhonesVrm, c.vrm);
        EXPECT_EQ(blank->PlacePhonesNach, c.vrm.empty() ? "" : "102");
        EXPECT_EQ(blank->PlaceLookupPending, c.pending);
    }
    // The not-found 812 case ran last and did not clear what the found case stored.
    EXPECT_EQ(blank->PlaceInfo, 7);
}

// --- call B while the place changes ------------------------------------------------------

class CallBTest : public FieldHandlersTest {
protected:
    CallBTest() {
        // Each handler answers from the fixture's fields, so a case only has to set those fields
        // before Show.
        host.On(VX_REQ_IS_INCOMING_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetI32(offsetof(tReqValue, Value), incoming ? 1 : 0);
            return true;
        });
        host.On(VX_REQ_GET_CALL_DIAL_ADDRESS, [this](vx_handle_t, RecordView* rec, int32_t*) {
            tDialAddress a;
            a.SetServicePhone(servicePhone);
            rec->SetByte(offsetof(tReqDialAddress, Flag), 0);
            // Copies the encoded dial-address entry into the reply record byte by byte at the
            // Entry offset.
            for (uint32_t i = 0; i < sizeof(::tDialAddressEntry); ++i) rec->SetByte(offsetof(tReqDialAddress, Entry) + i, a.Bytes()[i]);
            return true;
        });
        host.On(VX_REQ_GET_CALL_CHANNEL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetI32(offsetof(tReqValue, Value), channel);
            return true;
        });
        host.On(VX_REQ_GET_CHANNEL_TEXT, [this](vx_handle_t, RecordView* rec, int32_t*) {
            // The line text is written into a 128-character field of the reply.
            rec->SetCharArray(offsetof(tReqChannelText, Text), 128, line);
            return true;
        });
        // The directory knows Moscow under 8495, so both the name "москва" and the code "495"
        // resolve to code 495.
        tariff.AnswerDestinations({{"8495", Cp("Москва"_cp), {}}});
        blank->callB = &callB;
    }
    // By default call B is outgoing, not to a service phone, on channel 5 over the line named
    // "СЛМ"; the cases change one thing at a time.
    tRMTCall callB{kCallBHost};
    bool incoming = false;
    bool servicePhone = false;
    int32_t channel = 5;
    std::string line = Cp("СЛМ"_cp);
};

TEST_F(CallBTest, ADiallingCallBIsDroppedWhenThePlaceChanges) {
    struct Case {
        const char* what;
        bool incoming, servicePhone;
        int32_t channel;
        std::string line;
        bool byName;
        bool dropped;
    } cases[] = {
        {"ordinary line, by name", false, false, 5, Cp("СЛМ"_cp), true, true},
        {"ordinary line, by code", false, false, 5, Cp("СЛМ"_cp), false, true},
        {"incoming call", true, false, 5, Cp("СЛМ"_cp), true, false},
        {"dialling a service phone", false, true, 5, Cp("СЛМ"_cp), false, false},
        {"long-distance line", false, false, 5, Cp("МГЛ"_cp), false, false},
        {"АДАСЭ(д) line", false, false, 5, Cp("АДАСЭ(д)"_cp), true, false},
        {"no channel, by name", false, false, -1, Cp("СЛМ"_cp), true, false},
        {"no channel, by code", false, false, -1, Cp("СЛМ"_cp), false, true},
    };
    for (const auto& c : cases) {
        blank->ReleaseWindow();
        SCOPED_TRACE(c.what);
        incoming = c.incoming;
        servicePhone = c.servicePhone;
        channel = c.channel;
        line = c.line;
        blank->DestPlace.clear();
        blank->DestCode.clear();
        // With these phones, the new address for call B is 8, the code and the phones: 8 + 495 +
        // 1234567 gives 84951234567.
        blank->DestPhones = "1234567";
        Show();
        window->FocusControl(c.byName ? window->edDestPlace : window->edDestCode);
        op.Type(c.byName ? "москва" : "495").Key("Tab");
        Play();
        EXPECT_EQ(blank->DestCode, "495");
        EXPECT_EQ(Count(VX_REQ_DROP_CALL), c.dropped ? 1u : 0u);
        // Whatever was dropped, call B gets the first address of the new place.
        auto sent = host.RequestsWithCode(VX_REQ_SET_CALL_DIAL_ADDRESS);
        // Exactly one dial address is sent to call B, whether or not the call was dropped.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Handle, kCallBHost);
        tDialAddress entry = tDialAddress::FromBytes({sent[0].Record.data() + offsetof(tReqDialAddress, Entry), sizeof(::tDialAddressEntry)});
        EXPECT_EQ(entry.Number(), "84951234567");
        ASSERT_EQ(Count(VX_REQ_SET_CALL_VALUE_18), 1u);
        // Only the first byte of the Value field is read; it must be zero.
        EXPECT_EQ(host.RequestsWithCode(VX_REQ_SET_CALL_VALUE_18)[0].Record[offsetof(tReqValue, Value)], 0);
    }
}

// Unlike the test without call B, emptying a field while call B dials drops the call and puts the
// stored place and code back into the blank and both edits.
TEST_F(CallBTest, AnEmptiedFieldGetsTheStoredPlaceBackWhileCallBDials) {
    for (ui::tEdit* TfmCustomMTF5::*field : {&TfmCustomMTF5::edDestPlace, &TfmCustomMTF5::edDestCode}) {
        blank->ReleaseWindow();
        blank->DestPlace = Cp("МОСКВА"_cp);
        blank->DestCode = "495";
        Show();
        ui::tEdit* e = window->*field;
        SCOPED_TRACE(e->Name());
        window->FocusControl(e);
        e->SelectAll();
        op.Key("Backspace").Key("Tab");
        Play();
        EXPECT_EQ(Count(VX_REQ_DROP_CALL), 1u);
        EXPECT_EQ(blank->DestPlace, Cp("МОСКВА"_cp));
        EXPECT_EQ(blank->DestCode, "495");
        EXPECT_EQ(window->edDestPlace->Text(), Cp("МОСКВА"_cp));
        EXPECT_EQ(window->edDestCode->Text(), "495");
    }
}

// --- the called subscriber -----------------------------------------------------------------

class SubscriberTest : public FieldHandlersTest {
protected:
    SubscriberTest() {
        // The reply is built from rows at request time, so a test can shrink rows before playing
        // and the next search sees fewer subscribers.
        tariff.On(tar::kOpSearchSubscribers, [this](RecordView& rec) {
            namespace ss = dir::search_subscribers;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                RecordView slot = SlotView(rec, ss::kSlots, int32_t(i));
                // Each row is phone, name, street; they go into 65- and 101-character fields of
                // their slot, and the count field is set to the number of rows.
                slot.SetCharArray(offsetof(tSvcSubscriber, Name), 101, rows[i][1]);
                slot.SetCharArray(offsetof(tSvcSubscriber, Phone), 65, rows[i][0]);
                slot.SetCharArray(offsetof(tSvcSubscriber, Street), 101, rows[i][2]);
            }
            rec.SetI32(ss::kSlots.CountOff, int32_t(rows.size()));
            return FakeTariff::Reply{};
        });
    }
    // The second name is longer than the 25-character name column, and its street is empty.
    std::vector<std::vector<std::string>> rows = {
        {"1234567", Cp("ИВАНОВ И.И."_cp), Cp("ЛЕНИНА"_cp)},
        {"2000001", Cp("ИВАНОВА МАРИЯ ПЕТРОВНА-СИДОРОВА"_cp), ""},
    };
};

TEST_F(SubscriberTest, SeveralSubscribersArePickedFromAListSizedToItsWidestLine) {
    Show();
    window->FocusControl(window->edDestName);
    op.Type("иванов").Key("Enter").Pick(0);
    Play();
    ASSERT_EQ(lists.size(), 1u);
    // The phone column is 12 wide (seven digits plus five spaces), then a tab and a space; the
    // name column is 25 wide: "ИВАНОВ И.И." is 11 characters plus 14 spaces, and the long name is
    // cut after "ПЕТРОВНА-СИ".
    const std::vector<std::string> lines = {
        "1234567     \t " + Cp("ИВАНОВ И.И."_cp) + std::string(14, ' ') + "\t " + Cp("ЛЕНИНА"_cp),
        "2000001     \t " + Cp("ИВАНОВА МАРИЯ ПЕТРОВНА-СИ"_cp) + "\t ",
    };
    EXPECT_EQ(lists[0].items, lines);
    // The list's width is the widest line measured in 13-pixel Courier New with the Russian
    // charset, plus 10.
    ui::tFont font;
    font.name = "Courier New";
    font.size = ui::PixelsToPoints(13);
    font.charset = ui::kRussianCharset;
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, ui::Backend().Metrics().Measure(font, l).cx);
    EXPECT_EQ(lists[0].bounds.right - lists[0].bounds.left, widest + 10);
    // The list opens directly below the name edit.
    ui::tPoint under = window->edDestName->ClientToScreen({0, window->edDestName->Height()});
    EXPECT_EQ(lists[0].bounds.top, under.y);

    // Picking entry 0 fills the phones, the name and the address, both in the blank and in the
    // address edit.
    EXPECT_EQ(blank->DestPhones, "1234567");
    EXPECT_EQ(blank->DestName, Cp("ИВАНОВ И.И."_cp));
    EXPECT_EQ(blank->DestAddress, Cp("ЛЕНИНА"_cp));
    EXPECT_EQ(window->edDestAddress->Text(), Cp("ЛЕНИНА"_cp));
}

TEST_F(SubscriberTest, CancellingOrLeavingByMouseKeepsTheTypedName) {
    Show();
    window->FocusControl(window->edDestName);
    // Esc closes the list with the focus still on the name and the caret after its six letters;
    // the name is stored upper-cased.
    op.Type("иванов").Key("Enter").Key("Esc");
    Play();
    EXPECT_EQ(window->ActiveControl(), window->edDestName);
    EXPECT_EQ(window->edDestName->SelStart(), 6);
    EXPECT_EQ(blank->DestName, Cp("ИВАНОВ"_cp));
    // Both rows still match "иванова", but leaving by a click offers no second list and takes no
    // phones.
    op.Type("а").Click("edDestAddress");
    Play();
    EXPECT_EQ(lists.size(), 1u);
    EXPECT_EQ(blank->DestName, Cp("ИВАНОВА"_cp));
    EXPECT_EQ(blank->DestPhones, "");
}

TEST_F(SubscriberTest, OneSubscriberIsTakenNoneIsReportedAndSomeNamesAreNotLookedUp) {
    struct Case {
        const char* what;
        size_t rows;
        std::string code, locName;
        bool asked;
        std::string phones, message;
    } cases[] = {
        {"one found", 1, "", "", true, "1234567", ""},
        {"none found", 0, "", "", true, "", "Абонент не найден в базе данных!"},
        {"the order has a code", 1, "495", "", false, "", ""},
        {"the caller's own name", 1, "", Cp("ПЕТРОВ"_cp), false, "", ""},
    };
    // Keeps the two rows so that each case can cut rows down to its count.
    const auto all = rows;
    for (const auto& c : cases) {
        blank->ReleaseWindow();
        SCOPED_TRACE(c.what);
        rows.assign(all.begin(), all.begin() + long(c.rows));
        blank->DestName.clear();
        blank->DestPhones.clear();
        // A code in the order or a typed name equal to LocName skips the search, as the last two
        // cases show.
        blank->DestCode = c.code;
        blank->LocName = c.locName;
        Show();
        window->FocusControl(window->edDestName);
        op.Type("петров").Key("Tab");
        Play();
        EXPECT_EQ(tariff.RequestsOf(tar::kOpSearchSubscribers).size(), c.asked ? 1u : 0u);
        EXPECT_TRUE(lists.empty());
        EXPECT_EQ(blank->DestPhones, c.phones);
        // When phones were taken the name is the found subscriber's; otherwise it is the typed
        // name upper-cased.
        EXPECT_EQ(blank->DestName, c.phones.empty() ? Cp("ПЕТРОВ"_cp) : rows[0][1]);
        EXPECT_EQ(Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

// --- plain stores --------------------------------------------------------------------------

TEST_F(FieldHandlersTest, AddressCallerNameAndNotesAreStoredWhenChanged) {
    struct Case {
        // The field is a function of the window because the edits are reached only through it;
        // page is the tab that holds the field.
        ui::tEdit* (*field)(TfmCustomMTF5&);
        int page;
        std::string FieldOrder::*value;
    } cases[] = {
        {[](TfmCustomMTF5& w) -> ui::tEdit* { return w.edDestAddress; }, 0, &FieldOrder::DestAddress},
        {[](TfmCustomMTF5& w) -> ui::tEdit* { return w.edLocName; }, 0, &FieldOrder::LocName},
        {[](TfmCustomMTF5& w) -> ui::tEdit* { return w.mmNotes; }, 1, &FieldOrder::Message},
    };
    for (const auto& c : cases) {
        // The field comes from the one shown window, so it can be read before the blank is
        // released and shown again.
        ui::tEdit* e = c.field(*window);
        SCOPED_TRACE(e->Name());
        blank->ReleaseWindow();
        blank.get()->*c.value = "old";
        Show();
        window->tbsPages->SelectTab(c.page);
        window->FocusControl(e);
        // Left unchanged: the blank's own value stays.
        blank.get()->*c.value = "changed elsewhere";
        // Leaving is done by focusing meOrderDate on page 0, so the tab is switched to 0 before
        // each such focus and back to the field's page before it is refocused.
        window->tbsPages->SelectTab(0);
        window->FocusControl(window->meOrderDate);
        EXPECT_EQ(blank.get()->*c.value, "changed elsewhere");
        window->tbsPages->SelectTab(c.page);
        window->FocusControl(e);
        op.Type("x");
        Play();
        window->tbsPages->SelectTab(0);
        window->FocusControl(window->meOrderDate);
        // Once the field was typed into, leaving writes its whole text and clears its modified
        // mark.
        EXPECT_NE(blank.get()->*c.value, "changed elsewhere");
        EXPECT_EQ(blank.get()->*c.value, e->Text());
        EXPECT_FALSE(e->Modified());
    }
}

// --- the category ---------------------------------------------------------------------------

class CategoryTest : public FieldHandlersTest {
protected:
    CategoryTest() {
        // CategoryList is shared by all windows, so its text is saved here and restored by the
        // destructor.
        saved_ = CategoryList().CommaText();
        CategoryList().SetCommaText(Cp("Обычный,Парольный,Служебный"_cp));
    }
    ~CategoryTest() override { CategoryList().SetCommaText(saved_); }

private:
    std::string saved_;
};

TEST_F(CategoryTest, SpaceOffersTheCategoriesOverTheFieldAndTheChoiceIsStoredOnLeaving) {
    // With category 1 stored, the list opens with entry 1 preselected.
    blank->CategType = 1;
    Show();
    // The click focuses the field, Space opens the list, and entry 2 is picked.
    op.Click("edCategType").Key("Space").Pick(2);
    Play();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].items, CategoryList().Strings());
    EXPECT_EQ(lists[0].selected, 1);
    // The list covers the field: its top-left corner is the field's own, and it is exactly as wide
    // as the field.
    ui::tPoint corner = window->edCategType->ClientToScreen({0, 0});
    EXPECT_EQ(lists[0].bounds.left, corner.x);
    EXPECT_EQ(lists[0].bounds.top, corner.y);
    EXPECT_EQ(lists[0].bounds.right - lists[0].bounds.left, window->edCategType->Width());
    EXPECT_EQ(window->edCategType->Text(), Cp("Служебный"_cp));
    // The pick shows in the field at once, but the blank changes only when the field is left.
    EXPECT_EQ(blank->CategType, 1);
    op.Key("Tab");
    Play();
    EXPECT_EQ(blank->CategType, 2);
    // A cancelled list changes nothing.
    op.Click("edCategType").Key("Space").Key("Esc").Key("Tab");
    Play();
    EXPECT_EQ(blank->CategType, 2);
    EXPECT_EQ(lists.size(), 2u);
}

// --- ordered time and duration ----------------------------------------------------------------

TEST_F(FieldHandlersTest, TheOrderedTimeIsNeverBeforeTheOrderWasMade) {
    // Each case types into either the time or the date mask and checks the resulting ordered time.
    struct Case {
        const char* what;
        ui::tMaskEdit* TfmCustomMTF5::*field;
        const char* typed;
        TDateTime expected;
    } cases[] = {
        {"a later time", &TfmCustomMTF5::meOrderTime, "1130", EncodeDateTime(2017, 6, 2, 11, 30, 0)},
        {"an earlier time", &TfmCustomMTF5::meOrderTime, "0900", EncodeDateTime(2017, 6, 2, 10, 0, 0)},
        {"an earlier day", &TfmCustomMTF5::meOrderDate, "01062017", EncodeDateTime(2017, 6, 2, 10, 0, 0)},
        {"a later day", &TfmCustomMTF5::meOrderDate, "05062017", EncodeDateTime(2017, 6, 5, 12, 0, 0)},
        {"no valid date: today", &TfmCustomMTF5::meOrderDate, "31022017", EncodeDateTime(2017, 6, 2, 12, 0, 0)},
    };
    for (const auto& c : cases) {
        blank->ReleaseWindow();
        SCOPED_TRACE(c.what);
        blank->OrderedTime = EncodeDateTime(2017, 6, 2, 12, 0, 0);
        Show();
        window->FocusControl(window->*c.field);
        op.Type(c.typed).Key("Tab");
        Play();
        // Compared within 1e-9 as floating-point values.
        EXPECT_NEAR(blank->GetOrderedTime(), c.expected, 1e-9);
        // The time mask always shows the resulting time as hours and minutes.
        EXPECT_EQ(window->meOrderTime->Text(), FormatDateTime("hh:nn", c.expected));
    }
}

TEST_F(FieldHandlersTest, TheDurationIsSelectedOnEntryAndStoredWhenLeft) {
    // The session state, a number B and an executable order are what this set-up uses; the
    // assertion below shows the duration edit is enabled under it.
    blank->sessionState = 2;
    blank->numberB = "84951234567";
    blank->executable = true;
    blank->OrderedDuration = 125;
    Show();
    ASSERT_TRUE(window->meZakDur->Enabled());
    // Clicking into the duration selects its whole text, so typing replaces it.
    op.Click("meZakDur");
    Play();
    EXPECT_EQ(window->meZakDur->SelStart(), 0);
    EXPECT_EQ(window->meZakDur->SelLength(), int(window->meZakDur->Text().size()));
    // The digits 0, 10 and 30 give 10 × 60 + 30 = 630 seconds.
    op.Type("01030").Key("Tab");
    Play();
    EXPECT_EQ(blank->GetOrderedDuration(), 630);
    // The field shows the duration's text without its first character.
    EXPECT_EQ(window->meZakDur->Text(), TfmCustomMTF5::DurationText(630).substr(1));
}

// --- the phone lists -------------------------------------------------------------------------

class PhoneListTest : public FieldHandlersTest {
protected:
    PhoneListTest() {
        blank->DestPhones = "123,456";
        blank->TalkDuration = 30;  // after a talk the list only takes additions
    }
    // The destination phone edit of the shown window.
    ui::tEdit& Phones() { return *window->edDestPhones; }
};

TEST_F(PhoneListTest, AReadOnlyListTakesOnlyAdditionsAfterItsComma) {
    Show();
    ASSERT_TRUE(Phones().readOnly);
    // Entering the list from another field appends a comma and puts the caret after it, at 8.
    window->FocusControl(window->edDestName);
    op.Click("edDestPhones");
    Play();
    EXPECT_EQ(Phones().Text(), "123,456,");
    EXPECT_EQ(Phones().SelStart(), 8);
    // Backspace right after the comma is refused; a digit is taken.
    op.Key("Backspace").Type("7");
    Play();
    EXPECT_EQ(Phones().Text(), "123,456,7");
    EXPECT_TRUE(Phones().Modified());
    // Backspace after the new digit deletes it; the next digits are taken.
    op.Key("Backspace").Type("89");
    Play();
    EXPECT_EQ(Phones().Text(), "123,456,89");
    // Nothing inside the protected numbers changes, and the arrows do not
    // move the caret.
    Phones().SetSel(1, 0);
    op.Type("A").Key("Backspace").Key("Right");
    Play();
    EXPECT_EQ(Phones().Text(), "123,456,89");
    EXPECT_EQ(Phones().SelStart(), 1);
    // Leaving stores the addition through the blank's setter.
    Phones().SetSel(10, 0);
    op.Type("1").Key("Tab");
    Play();
    EXPECT_EQ(blank->DestPhones, "123,456,891");
    // The setter is given the text typed after the protected part, which is "891".
    EXPECT_EQ(blank->NewDestPhones, "891");
    EXPECT_EQ(Phones().Text(), "123,456,891");
}

TEST_F(PhoneListTest, AnArrowAfterTypingClearsTheMarkAndOnlyTheNextCommitStores) {
    Show();
    // The arrow after typing clears the modified mark, so the Tab that follows stores nothing.
    op.Click("edDestPhones").Type("7").Key("Left").Key("Tab");
    Play();
    EXPECT_EQ(Phones().Text(), "123,456,7");
    EXPECT_EQ(blank->DestPhones, "123,456");
    // Commits the field text directly into the blank, which the test checks next.
    window->CommitFields();
    EXPECT_EQ(blank->DestPhones, "123,456,7");
    // Written straight into the blank, not through its setter.
    EXPECT_EQ(blank->NewDestPhones, "");
}

// A refresh of the window after the list was entered (the window filling its
// fields once the focus landed on the list as it showed; the exit handler of
// the field left by a click looking the subscriber up) writes the list anew;
// the next key enters it again instead of finding the caret inside the
// protected numbers.
TEST_F(PhoneListTest, AListRewrittenAfterEntryIsEnteredAgainByTheNextKey) {
    Show();
    // Here the focus lands on the phone list as the window shows, so typing goes straight into it.
    ASSERT_EQ(window->ActiveControl(), window->edDestPhones);
    op.Type("9").Key("Tab");
    Play();
    EXPECT_EQ(blank->DestPhones, "123,456,9");

    // Typing "петров" goes to the name field after the Tab; the click back into the phones makes
    // the name's exit handler search, and the list is written anew before the 5 is typed.
    op.Type("петров").Click("edDestPhones").Type("5").Key("Tab");
    Play();
    ASSERT_EQ(tariff.RequestsOf(tar::kOpSearchSubscribers).size(), 1u);
    // The 5 is appended after a new comma, as on a fresh entry, and not inserted inside the
    // numbers.
    EXPECT_EQ(blank->DestPhones, "123,456,9,5");
}

TEST_F(PhoneListTest, AnEditableListIsEditedFreelyAndLosesItsTrailingComma) {
    // With no talk duration the list is editable.
    blank->TalkDuration = 0;
    Show();
    ASSERT_FALSE(Phones().readOnly);
    op.Click("edDestPhones");
    Play();
    EXPECT_EQ(Phones().Text(), "123,456,");
    // The comma entering added goes again when nothing was typed.
    op.Key("Tab");
    Play();
    // Leaving with nothing typed removes the comma that entering added.
    EXPECT_EQ(Phones().Text(), "123,456");
    EXPECT_EQ(blank->DestPhones, "123,456");
    // Four Backspaces remove the comma and "654" from the end, leaving "123,"; typing "9," then
    // gives "123,9,".
    op.Click("edDestPhones").Key("Backspace").Key("Backspace").Key("Backspace").Key("Backspace").Type("9,");
    Play();
    EXPECT_EQ(Phones().Text(), "123,9,");
    op.Key("Tab");
    Play();
    // The trailing comma is dropped when the list is stored.
    EXPECT_EQ(blank->DestPhones, "123,9");
}

TEST_F(PhoneListTest, TheCallingPhonesFollowTheSameRules) {
    blank->DestPhones.clear();
    // The calling list already ends in a comma, so entering adds none.
    blank->LocPhones = "5551234,";
    Show();
    ASSERT_TRUE(window->edLocPhones->readOnly);
    op.Click("edLocPhones");
    Play();
    // A trailing comma is kept and not protected.
    EXPECT_EQ(window->edLocPhones->Text(), "5551234,");
    op.Key("Backspace").Type(" 2").Key("Tab");
    Play();
    // As with the destination list, what was typed after the comma is stored when the field is
    // left.
    EXPECT_EQ(blank->LocPhones, "5551234,2");
}

// The rules of typing into a read-only list, at the caret S with P protected.
TEST(PhoneListInput, WhatMayBeTypedWhere) {
    // caret and selection are the start and length of the selection, ch is the typed character,
    // and result is the text expected afterwards.
    struct Case {
        int caret, selection;
        char ch;
        const char* result;  // null: refused
    } cases[] = {
        {7, 0, ',', "123,456,,"}, {7, 0, ' ', "123,456 ,"},  {7, 0, '7', nullptr},
        {8, 0, '7', "123,456,7"}, {8, 0, '-', "123,456,-"},  {8, 0, '.', "123,456,."},
        {8, 0, '_', "123,456,_"}, {8, 0, 'z', "123,456,z"},  {8, 0, 'Q', "123,456,Q"},
        {8, 0, '\xC0', "123,456,\xC0"}, {8, 0, '\xFF', "123,456,\xFF"}, {8, 0, '\xA8', nullptr},
        {8, 0, '+', nullptr},     {8, 0, '/', nullptr},      {8, 0, '\b', nullptr},
        {3, 0, ',', nullptr},     {1, 0, '9', nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.ch) + " at " + std::to_string(c.caret));
        auto r = TypeIntoPhoneList("123,456,", 7, c.caret, c.selection, c.ch);
        ASSERT_EQ(r.has_value(), c.result != nullptr);
        if (r) {
            EXPECT_EQ(r->text, c.result);
            // A taken character always moves the caret one place on.
            EXPECT_EQ(r->caret, c.caret + 1);
        }
    }
    // The character replaces the selection; at most 100 characters follow it.
    std::string long_(8, 'x');
    long_ += std::string(150, '5');
    auto r = TypeIntoPhoneList(long_, 7, 8, 2, '1');
    ASSERT_TRUE(r);
    // The '1' replaces the two selected fives; of the 148 that remain, only the first 100 are
    // kept.
    EXPECT_EQ(r->text, std::string(8, 'x') + "1" + std::string(100, '5'));
    // A caret beyond the text (a stale position) is refused, not read past.
    EXPECT_FALSE(TypeIntoPhoneList("12,", 2, 9, 0, '1'));

    // Entering trims the spaces and appends a comma; the protected length is the text before that
    // comma, 3 here.
    EXPECT_EQ(EnterPhoneList("  123 ").text, "123,");
    EXPECT_EQ(EnterPhoneList("  123 ").protectedLength, 3);
    // A list that already ends in a comma is protected only up to that comma.
    EXPECT_EQ(EnterPhoneList("123,").protectedLength, 3);
    // Entering a list of spaces only gives empty text, with no comma.
    EXPECT_EQ(EnterPhoneList("  ").text, "");
    // Leaving trims the spaces and the trailing comma.
    EXPECT_EQ(LeavePhoneList(" 123,4, "), "123,4");
}

// --- services and notes ------------------------------------------------------------------------

class ServiceListTest : public FieldHandlersTest {
protected:
    ServiceListTest() {
        // The same session state as in the duration test.
        blank->sessionState = 2;
        // Item words: code << 16 | priority << 8 | flags.
        blank->ServiceCatalogue->Add("WAKE", 16 << 16);
        blank->ServiceCatalogue->Add("NOTE1", 1000 << 16);
        blank->ServiceCatalogue->Add("REMIND", 17 << 16);
        blank->ServiceCatalogue->Add("NOTE2", 1001 << 16);
    }
};

TEST_F(ServiceListTest, SpaceOrAltDownAloneOpensTheCatalogueAboveTheList) {
    struct Case {
        const char* key;
        bool opens;
    } cases[] = {{"Space", true}, {"Alt+Down", true}, {"Alt+Shift+Down", false}, {"Ctrl+Alt+Down", false},
                 {"Down", false}};
    for (const auto& c : cases) {
        blank->ReleaseWindow();
        SCOPED_TRACE(c.key);
        blank->OrderedServices = "WAKE";
        lists.clear();
        Show();
        // Clicking into the services list selects its first entry.
        op.Click("lbxServices");
        Play();
        EXPECT_EQ(window->lbxServices->ItemIndex(), 0);
        op.Key(c.key);
        // The check and Enter are queued only when the list opens, so the keys are not sent to the
        // window otherwise.
        if (c.opens) op.Check(1).Key("Enter");
        Play();
        ASSERT_EQ(lists.size(), c.opens ? 1u : 0u);
        if (!c.opens) {
            EXPECT_EQ(blank->OrderedServices, "WAKE");
            continue;
        }
        EXPECT_TRUE(lists[0].check);
        EXPECT_EQ(lists[0].items, (std::vector<std::string>{"WAKE", "REMIND"}));
        ui::tPoint top = window->lbxServices->ClientToScreen({0, 0});
        // The check list ends 2 pixels above the services list, starts at its left edge and is
        // exactly as wide.
        EXPECT_EQ(lists[0].bounds.bottom, top.y - 2);
        EXPECT_EQ(lists[0].bounds.left, top.x);
        EXPECT_EQ(lists[0].bounds.right - lists[0].bounds.left, window->lbxServices->Width());
        // Checking entry 1 adds REMIND to the stored services and to the list box alike.
        EXPECT_EQ(blank->OrderedServices, "WAKE,REMIND");
        EXPECT_EQ(window->lbxServices->Items(), (std::vector<std::string>{"WAKE", "REMIND"}));
    }
}

TEST_F(ServiceListTest, NotesComeFromTheCatalogueNotes) {
    Show();
    // Checking entry 1 of the notes list stores NOTE2 as the only note and leaves the services
    // empty.
    op.Click("lbxSLNotes").Key("Space").Check(1).Key("Enter");
    Play();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].items, (std::vector<std::string>{"NOTE1", "NOTE2"}));
    EXPECT_EQ(blank->SLNotes, "NOTE2");
    EXPECT_EQ(blank->OrderedServices, "");
    // Cancelled: nothing changes.
    op.Key("Space").Check(0).Key("Esc");
    Play();
    EXPECT_EQ(blank->SLNotes, "NOTE2");
}

TEST_F(ServiceListTest, BackspaceDeletesTheSelectedEntryAndSelectsItsSuccessor) {
    struct Case {
        const char* services;
        int selected;
        const char* left;
        int selectedAfter;
    } cases[] = {
        {"WAKE,REMIND,X", 0, "REMIND,X", 0},
        {"WAKE,REMIND,X", 1, "WAKE,X", 1},
        {"WAKE,REMIND,X", 2, "WAKE,REMIND", 1},
        {"WAKE", 0, "", -1},
    };
    for (const auto& c : cases) {
        blank->ReleaseWindow();
        SCOPED_TRACE(std::string(c.services) + " " + std::to_string(c.selected));
        blank->OrderedServices = c.services;
        Show();
        op.Click("lbxServices");
        Play();
        // The selection is set after the click has been played, because the click itself selects
        // entry 0.
        window->lbxServices->SetItemIndex(c.selected);
        op.Key("Backspace");
        Play();
        EXPECT_EQ(blank->OrderedServices, c.left);
        EXPECT_EQ(CommaText(window->lbxServices->Items()), c.left);
        EXPECT_EQ(window->lbxServices->ItemIndex(), c.selectedAfter);
    }
    // Nothing selected: nothing deleted.
    blank->ReleaseWindow();
    blank->OrderedServices = "WAKE";
    Show();
    op.Click("lbxServices");
    Play();
    // With no entry selected, Backspace deletes nothing.
    window->lbxServices->SetItemIndex(-1);
    op.Key("Backspace");
    Play();
    EXPECT_EQ(blank->OrderedServices, "WAKE");
}

TEST(DirectoryPickLines, EntriesWithFewElementsShowEmptyColumns) {
    // An empty entry gives a blank 25-character name column, a space and an empty code: 26 spaces.
    EXPECT_EQ(PlacePickLine(""), std::string(26, ' '));
    // A one-element entry "495" shows "495" in the name column, padded to 25, followed by the code
    // 495.
    EXPECT_EQ(PlacePickLine("495"), "495" + std::string(22, ' ') + " 495");
    // Here the first element is the code, and the third gives the name: its leading spaces are
    // dropped, and the 30 B's are cut to 25.
    EXPECT_EQ(PlacePickLine("495,A,\"  " + std::string(30, 'B') + "\""), std::string(25, 'B') + " 495");
    EXPECT_EQ(SubscriberPickLine(""), std::string(12, ' ') + "\t");
    // The phone is cut to 12 characters, and the name column is 25 wide: a space, "A" and 24
    // spaces, then a tab.
    EXPECT_EQ(SubscriberPickLine("12345678901234,A"), "123456789012\t A" + std::string(24, ' ') + "\t");
    // Missing elements are filled up with empty strings to the requested count.
    EXPECT_EQ(EntryElements("1", 3), (std::vector<std::string>{"1", "", ""}));
}

}  // namespace
}  // namespace vx
