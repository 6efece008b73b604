// The ticket window: its close items, the typed ticket, the sale place with
// its drop-down, the ticket fields' lock, and adding money.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/cp1251.h"
#include "platform/text_util.h"
#include "ticket/ticket_tar_session.h"
#include "ui/lists.h"
#include "windows/list_choice.h"
#include "windows/window_fixture.h"

namespace vx {
namespace {

using TicketWindowTest = test::WindowTest;

// Each case sets the closing library name before a window is created, so the probe at creation
// picks the close item. A name that loads shows miCloseTicket2 and hides miCloseTicket, which gets
// tag 0. A missing name does the reverse, with tag 1.
TEST(TicketWindowCreation, TheClosingLibrarysPresenceChoosesTheCloseItem) {
    ScopedScreen screen(1024, 768);
    std::string kept = ClosingLibraryName();
    std::string present(VX_HTMDRAW_FILE);
    present.resize(present.size() - 3);  // without ".so": any library that loads
    // The marker library sets VX_STARTUP_MARKER_RAN from its start-up code, so it shows whether
    // the probe ran the library or only found it; the variable is unset first so the final check
    // sees only these creations.
    std::string withStartup(VX_STARTUP_MARKER_FILE);
    withStartup.resize(withStartup.size() - 3);
    struct Case {
        std::string name;
        bool local;
    } cases[] = {{present, false}, {withStartup, false}, {"clsTicket-not-here", true}};
    ::unsetenv("VX_STARTUP_MARKER_RAN");
    for (const auto& c : cases) {
        // ClosingLibraryName() returns a reference that every later window reads, so it must be
        // assigned before CreateWindowOf.
        ClosingLibraryName() = c.name;
        auto w = CreateWindowOf<TfmTicketMTF>();
        EXPECT_EQ(w->miCloseTicket->visible, c.local) << c.name;
        EXPECT_EQ(w->miCloseTicket2->visible, !c.local) << c.name;
        EXPECT_EQ(w->miCloseTicket->tag, c.local ? 1 : 0);
        EXPECT_TRUE(w->N3->visible);
    }
    // Found, never run: not even its start-up code.
    EXPECT_EQ(std::getenv("VX_STARTUP_MARKER_RAN"), nullptr);
    // The name outlives the test; without restoring it, later windows would probe
    // "clsTicket-not-here".
    ClosingLibraryName() = kept;
}

// By these cases a ticket is complete only with a whole number from zero up, a date that exists
// and a place with more than blanks. "0" passes; "-5", "x", 31.02.2017 and a place of two spaces
// fail.
TEST_F(TicketWindowTest, TheTypedTicketIsCompleteWithANumberAPlaceAndADate) {
    ShowBlank();
    struct Case {
        const char* number;
        const char* date;
        const char* place;
        bool complete;
    } cases[] = {
        {"5", "01.06.2017", "КАССА", true},  {"0", "01.06.2017", "КАССА", true},
        {"-5", "01.06.2017", "КАССА", false}, {"x", "01.06.2017", "КАССА", false},
        {"5", "31.02.2017", "КАССА", false},  {"5", "01.06.2017", "  ", false},
    };
    for (const auto& c : cases) {
        window->edTicketID->SetText(c.number);
        window->meTicketDate->SetText(c.date);
        // The place field holds CP1251 text, so the UTF-8 literal is converted; the number and
        // date are ASCII and go in unchanged.
        window->edTicketPlace->SetText(Utf8ToCp1251(c.place));
        EXPECT_EQ(TfmTicketMTF::IsComplete(window->TypedTicket()), c.complete) << c.number << " " << c.date;
    }
}

// A blank on a session offering three places, with services "X" and notes "Y" so a test can see
// whether a choice cleared them; focus starts in the place field.
class SalePlaceTest : public TicketWindowTest {
protected:
    SalePlaceTest() {
        // The fixture's default blank is replaced before ShowBlank, so the window shows this one.
        blank = std::make_unique<test::WindowTicket>(test::kWindowBlankHost, 0, 1, 0);
        blank->session = &session;
        for (const char* p : {"МОСКВА-1", "МОСКВА-2", "ТВЕРЬ"}) blank->TicketSession()->SalePlaces.Add(Utf8ToCp1251(p));
        blank->OrderedServices = "X";
        blank->SLNotes = "Y";
        ShowBlank();
        // Every modal form opened during Play is recorded by its caption in op.opened. A list form
        // also copies its items into offered, in CP1251, which is why expectations convert their
        // literals with Utf8ToCp1251.
        op.Backend().onModalOpen = [this](ui::tForm& f) {
            if (auto* l = dynamic_cast<TShowListForm*>(&f)) offered = l->lbItems->Items();
            op.opened.push_back(Cp1251ToUtf8(f.Text()));
        };
        window->edTicketPlace->SetFocus();
    }
    std::vector<std::string> offered;
};

// Lower-case "моск" matches two of the three upper-case places; Pick(1) takes the second offered,
// "МОСКВА-2".
TEST_F(SalePlaceTest, TabOffersOnlyTheMatchingPlacesAndAChoiceEmptiesServicesAndNotes) {
    op.Type("моск").Key("Tab").Pick(1);
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(offered, (std::vector<std::string>{Utf8ToCp1251("МОСКВА-1"), Utf8ToCp1251("МОСКВА-2")}));
    EXPECT_EQ(Cp1251ToUtf8(window->edTicketPlace->Text()), "МОСКВА-2");
    EXPECT_EQ(blank->OrderedServices, "");
    EXPECT_EQ(blank->SLNotes, "");
    EXPECT_NE(window->ActiveControl(), window->edTicketPlace);  // Tab moved on
}

// Only "ТВЕРЬ" contains "вер", and not at its start. Tab takes it directly, so no form opens and
// op.opened stays empty.
TEST_F(SalePlaceTest, OneMatchIsTakenWithoutAList) {
    op.Type("вер").Key("Tab");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_TRUE(op.opened.empty());
    EXPECT_EQ(Cp1251ToUtf8(window->edTicketPlace->Text()), "ТВЕРЬ");
}

// After Esc cancels the list opened by Enter, the field shows "МОСК" in capitals. The caret sits
// after its four characters, focus stays in the field and services keep "X".
TEST_F(SalePlaceTest, EnterWithACancelledListKeepsTheFocusAndSpaceOrAltDownOpenIt) {
    op.Type("моск").Key("Enter").Key("Esc");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(window->edTicketPlace->Text()), "МОСК");
    EXPECT_EQ(window->edTicketPlace->SelStart(), 4);
    EXPECT_EQ(window->ActiveControl(), window->edTicketPlace);
    EXPECT_EQ(blank->OrderedServices, "X");
    // Alt+Shift+Down opens nothing; Alt+Down and Space open the list.
    offered.clear();
    op.Key("Alt+Shift+Down");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_TRUE(offered.empty());
    // The field still holds "МОСК", so Space reopens the same two matches after Esc closed the
    // Alt+Down list; Pick(0) takes "МОСКВА-1".
    op.Key("Alt+Down").Key("Esc").Key("Space").Pick(0);
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(window->edTicketPlace->Text()), "МОСКВА-1");
}

// An empty field narrows nothing, so the glyph offers all three places and Pick(2) takes the
// third, "ТВЕРЬ".
TEST_F(SalePlaceTest, ADropDownClickOnAnEmptyFieldOffersEveryPlace) {
    op.Click("lblSalePlaceDropDown").Pick(2);
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(Cp1251ToUtf8(window->edTicketPlace->Text()), "ТВЕРЬ");
}

// Each case first restores an unlocked blank holding "ТВЕРЬ" and "X" and focuses the field, then
// locks it. The lock thus arrives while the operator is in the field, and no later action may open
// a list or change the place or services.
TEST_F(SalePlaceTest, ALockedSalePlaceTakesNoClickOnItsGlyphAndNoKey) {
    // The operator was in the field when the ticket locked (an account bound
    // to it, or the window read-only for an archived blank).
    struct Case {
        const char* what;
        std::function<void()> lock;
        std::function<void()> act;
    } cases[] = {
        {"bound, glyph", [this] { blank->AccountBound = 1; }, [this] { op.Click("lblSalePlaceDropDown").Pick(0); }},
        {"bound, Space", [this] { blank->AccountBound = 1; }, [this] { op.Key("Space").Pick(0); }},
        {"bound, Alt+Down", [this] { blank->AccountBound = 1; }, [this] { op.Key("Alt+Down").Pick(0); }},
        {"bound, typing", [this] { blank->AccountBound = 1; }, [this] { op.Type("к").Key("Tab"); }},
        {"archived, Space", [this] { blank->status = 5; }, [this] { op.Key("Space").Pick(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        blank->AccountBound = 0;
        blank->status = 2;
        blank->SalePlace = Utf8ToCp1251("ТВЕРЬ");
        blank->OrderedServices = "X";
        // UpdateView runs after the reset and again after the lock, so the window takes each state
        // from the blank; the two assertions check the field before and after.
        blank->UpdateView();
        ASSERT_TRUE(window->edTicketPlace->Enabled());
        window->edTicketPlace->SetFocus();
        c.lock();
        blank->UpdateView();
        ASSERT_FALSE(window->edTicketPlace->EnabledInTree());
        offered.clear();
        op.opened.clear();
        c.act();
        op.Backend().Play(*window);  // the pick finds no list to play
        // The unplayed Pick stays queued; clearing it keeps it from answering a list in the next
        // case.
        op.Backend().ClearQueue();
        EXPECT_TRUE(op.opened.empty());
        EXPECT_EQ(Cp1251ToUtf8(window->edTicketPlace->Text()), "ТВЕРЬ");
        EXPECT_EQ(Cp1251ToUtf8(blank->SalePlace), "ТВЕРЬ");
        EXPECT_EQ(blank->OrderedServices, "X");
    }
}

// A place added in mixed case and matched by a lower-case fragment from its middle is shown and
// stored in capitals, so capitals are not limited to typed text.
TEST_F(SalePlaceTest, APlaceChosenFromTheListShowsAndIsCommittedInCapitals) {
    blank->TicketSession()->SalePlaces.Add("Киоск на Ленина"_cp);
    op.Type("ленина").Key("Tab");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(Cp1251ToUtf8(window->edTicketPlace->Text()), "КИОСК НА ЛЕНИНА");
    EXPECT_EQ(Cp1251ToUtf8(blank->SalePlace), "КИОСК НА ЛЕНИНА");
}

// Texts the program puts into the upper-case fields show in capitals, and
// what the window commits is what it shows.
TEST_F(TicketWindowTest, UpperCaseFieldsShowAndCommitCapitalsWhateverTheBlankHeld) {
    // The blank holds mixed case before ShowBlank, so any capitals come from the window.
    blank->DestPlace = "Москва"_cp;
    blank->DestName = "Иванов"_cp;
    blank->DestAddress = "ул. Мира, 5"_cp;
    blank->LocName = "Петров"_cp;
    blank->SalePlace = "Киоск на Ленина"_cp;
    ShowBlank();
    struct Case {
        ui::tEdit* field;
        std::string* stored;
        const char* shown;
    } cases[] = {
        {window->edDestPlace, &blank->DestPlace, "МОСКВА"},
        {window->edDestName, &blank->DestName, "ИВАНОВ"},
        {window->edDestAddress, &blank->DestAddress, "УЛ. МИРА, 5"},
        {window->edLocName, &blank->LocName, "ПЕТРОВ"},
        {window->edTicketPlace, &blank->SalePlace, "КИОСК НА ЛЕНИНА"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp1251ToUtf8(c.field->Text()), c.shown) << c.field->Name();
    // The second loop reads through the stored pointers, so it checks the blank's own strings now
    // hold the shown capitals rather than their mixed-case originals.
    window->CommitFields();
    for (const auto& c : cases) EXPECT_EQ(Cp1251ToUtf8(*c.stored), c.shown) << c.field->Name();
}

// Only "fresh" and "account viewed" (sessionState 1) leave the fields open. Talk time, either sum,
// an active account (sessionState 2) or a bound account lock them.
TEST_F(TicketWindowTest, TheTicketFieldsLockOnceTalkOrMoneyOrAnAccountIsThere) {
    struct Case {
        const char* what;
        std::function<void(test::WindowTicket&)> set;
        bool enabled;
    } cases[] = {
        {"fresh", [](test::WindowTicket&) {}, true},
        {"talk", [](test::WindowTicket& b) { b.TalkDuration = 3; }, false},
        {"sum A", [](test::WindowTicket& b) { b.SummA = 1; }, false},
        {"sum B", [](test::WindowTicket& b) { b.SummB = 1; }, false},
        {"active account", [](test::WindowTicket& b) { b.sessionState = 2; }, false},
        {"account viewed", [](test::WindowTicket& b) { b.sessionState = 1; }, true},
        {"bound", [](test::WindowTicket& b) { b.AccountBound = 1; }, false},
    };
    for (const auto& c : cases) {
        // A new blank per case keeps one case's settings out of the next; ReleaseWindow at the
        // loop's end gives the window back before the next blank is shown.
        blank = std::make_unique<test::WindowTicket>(test::kWindowBlankHost, 0, -1, -1);
        blank->session = &session;
        c.set(*blank);
        ShowBlank();
        EXPECT_EQ(window->edTicketID->Enabled(), c.enabled) << c.what;
        EXPECT_EQ(window->meTicketDate->Enabled(), c.enabled) << c.what;
        EXPECT_EQ(window->edTicketPlace->Enabled(), c.enabled) << c.what;
        // The money items need an account.
        EXPECT_EQ(window->miAddMoney->enabled, blank->GetSessionState() != 0) << c.what;
        blank->ReleaseWindow();
    }
}

TEST_F(TicketWindowTest, ANewBlankFocusesTheTicketNumberFirst) {
    ShowBlank();
    EXPECT_EQ(window->ActiveControl(), window->edTicketID);
    blank->ReleaseWindow();
    blank->TicketNumber = 7;
    // After release and a second show with TicketNumber 7, focus lands somewhere other than the
    // number field.
    ShowBlank();  // shown a second time: the count decides nothing more
    EXPECT_NE(window->ActiveControl(), window->edTicketID);
}

}  // namespace
}  // namespace vx

#include "tariff/blank_tar_session.h"
#include "windows/add_cash_dialog.h"

namespace vx {
namespace {

// A ticket with its account authorised and shown: a balance of 12.50 RUB,
// the order coming to 20.
class TicketMoneyTest : public TicketWindowTest {
protected:
    static constexpr int32_t kRub = 643;
    // Sets the fake tariff's answers before the blank authorises: one sale place with Id 42 named
    // "PLACE", empty replies for authorising and adding cash, and an account of 12.50 in kRub. The
    // blank carries the matching currency, number, date and place, and AuthorizeAccount(1, code)
    // must succeed.
    void ShowAuthorizedTicket() {
        tariff.On(tar::kOpListSalePlaces, [](RecordView& rec) {
            RecordView entry = SlotView(rec, tar::sale_places::kSlots, 0);
            entry.SetI32(offsetof(tSvcSalePlace, Id), 42);
            entry.SetCharArray(offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name), "PLACE");
            // The count is written after the slot, so the reply lists exactly one entry.
            rec.SetI32(tar::sale_places::kSlots.CountOff, 1);
            return test::FakeTariff::Reply{};
        });
        tariff.On(tar::kOpAuthorizeTicket, [](RecordView&) { return test::FakeTariff::Reply{}; });
        tariff.On(tar::kOpAddCash, [](RecordView&) { return test::FakeTariff::Reply{}; });
        tAccountRecord account;
        // Twelve units plus half a unit: 12.50.
        account.Balance = 12 * tar::kMoneyUnit + tar::kMoneyUnit / 2;
        account.CurrencyId = kRub;
        tariff.AnswerAccount(account);
        blank = std::make_unique<test::WindowTicket>(test::kWindowBlankHost, 0, 1, 0);
        blank->session = &session;
        blank->CurrencyList->Add("RUB", kRub);
        blank->TicketNumber = 5;
        blank->SaleDate = EncodeDate(2024, 4, 1);
        blank->SalePlace = "PLACE";
        int32_t code = 0;
        ASSERT_TRUE(blank->AuthorizeAccount(1, code));
        // Set after authorising, so the order's 20 set against the 12.50 balance leaves 7.50 still
        // needed.
        blank->totalCost = 20 * tar::kMoneyUnit;  // what the order comes to
        ShowBlank();
        // Drops the set-up traffic, so RequestsOf in a test sees only what the operator caused.
        tariff.ClearRequests();
    }
};

// "Добавить денег" with the account viewed: the dialog asks for what the
// order still needs beyond the balance, and what the operator confirms is
// added to the ticket.
TEST_F(TicketMoneyTest, AddMoneyAsksForWhatIsStillNeededAndTheAnswerReachesTheTariff) {
    ShowAuthorizedTicket();
    std::string suggested;
    op.Backend().onModalOpen = [&](ui::tForm& f) {
        if (auto* d = dynamic_cast<TfrmAddCash*>(&f)) suggested = d->edAddCash->Text();
    };
    // Enter accepts the dialog with its suggested amount unchanged, so the tariff receives the
    // 7.50, which the record carries as 75000.
    op.Menu("miAddMoney").Key("Enter");
    ASSERT_TRUE(op.Backend().Play(*window));
    EXPECT_EQ(suggested, "7.50");
    auto sent = tariff.RequestsOf(tar::kOpAddCash);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(RecordView(const_cast<uint8_t*>(sent[0].Record.data()), uint32_t(sent[0].Record.size()))
                  .I64(offsetof(tSvcAddCash, Amount)),
              75000);
}

// The ticket's money items are operator actions like the window's others:
// the blank is busy while they ask the host, so a status operation the host
// sends from inside one of their requests is refused instead of archiving
// or freeing what the action still uses (closing a ticket archives it).
TEST_F(TicketMoneyTest, TheMoneyItemsKeepTheBlankBusyWhileTheyAskTheHost) {
    struct Case {
        const char* item;
        bool throughTheMenu;  // the external close is offered only with its library
        bool archives;
    } cases[] = {{"miAddMoney", true, false}, {"miCloseTicket", true, true}, {"miCloseTicket2", false, true}};
    for (const auto& c : cases) {
        ShowAuthorizedTicket();
        std::vector<int32_t> busyAtAddCash;
        // Replaces the AddCash answer set in ShowAuthorizedTicket so that Busy is recorded at each
        // request; for the close items, WindowTicket::Archive records Busy in busyAtArchive.
        tariff.On(tar::kOpAddCash, [&](RecordView&) {
            busyAtAddCash.push_back(blank->Busy);
            return test::FakeTariff::Reply{};
        });
        if (c.throughTheMenu) {
            op.Menu(c.item).Key("Enter");
            ASSERT_TRUE(op.Backend().Play(*window)) << c.item;
        } else {
            // This item is not reached through the menu here, so its OnClick handler is called
            // directly.
            window->miCloseTicket2->OnClick(*window->miCloseTicket2);
        }
        // A close case checks its single archive and add-money its single request; Busy must be
        // above zero for each, and for any AddCash seen during a close, and back to zero
        // afterwards.
        const std::vector<int32_t>& seen = c.archives ? blank->busyAtArchive : busyAtAddCash;
        ASSERT_EQ(seen.size(), 1u) << c.item;
        EXPECT_GT(seen[0], 0) << c.item;
        for (int32_t busy : busyAtAddCash) EXPECT_GT(busy, 0) << c.item;
        EXPECT_EQ(blank->Busy, 0) << c.item << ": busy after the action";
        // Released before the next ShowAuthorizedTicket replaces the blank.
        blank->ReleaseWindow();
    }
}

}  // namespace
}  // namespace vx
