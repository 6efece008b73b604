// The order blank's fields, accessors, construction and destruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/object_manager.h"
#include "order/custom_mtf5.h"
#include "order/order_categories.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/test_order_kind.h"
#include "support/fake_tariff.h"
#include "support/order_host.h"
#include "tariff/blank_tar_session.h"
#include "ticket/ticket_mtf.h"
#include "support/test_window.h"

namespace vx {
namespace {

using test::FakeHost;
using test::FakeTariff;

// OrderBlank passes itself to the test order template and takes its constructors; the fixture
// registers its KindClass.
class OrderBlank : public test::TestOrder<OrderBlank> {
public:
    using TestOrder::TestOrder;
};

const auto& kOrderClass = OrderBlank::KindClass();

// A window that notes what it can still see of the blank it gives back.
class ProbeWindow : public TestWindow {
public:
    // Records whether the shown blank is still a tCustomMTF5 when its fields are committed,
    // together with its place and panel text. The fields are static so a test can read them
    // without reaching the window instance.
    bool CommitFields() override {
        auto* order = dynamic_cast<tCustomMTF5*>(ShownBlank());
        CommittedOrder = order != nullptr;
        if (order != nullptr) CommittedPlace = order->DestPlace + "/" + order->PanelFields->Text();
        return true;
    }
    inline static bool CommittedOrder = false;
    inline static std::string CommittedPlace;
};
// The fixture passes this class, so the plugin's window is a ProbeWindow.
const tWindowClassOf<ProbeWindow> kProbeWindowClass;

constexpr vx_handle_t kHostHandle = 0x700;

class OrderBlankTest : public test::OrderHostTest {
protected:
    // The fixture is built with a fixed date and the two classes above; the tests compare times
    // against Now().
    OrderBlankTest() : OrderHostTest(EncodeDateTime(2017, 6, 2, 16, 23, 34), &kOrderClass, &kProbeWindowClass) {}

    // The host answers the input zone from `zones`, one answer per request
    // (the last one repeats); none makes the request fail.
    void AnswerZones(std::vector<int32_t> answers) {
        // With several answers, each request takes zones[zoneAsked] and advances until the last,
        // which then repeats: {4,5} answers 4, then 5, 5 and so on. zoneAsked is not reset here,
        // so a test that calls this again resets it itself.
        zones = std::move(answers);
        host.On(VX_REQ_QUERY_INPUT_ZONE, [this](vx_handle_t, RecordView* rec, int32_t*) {
            if (zones.empty()) return false;
            rec->SetI32(offsetof(tReqValue, Value), zones.size() > 1 ? zones[zoneAsked] : zones.front());
            if (zoneAsked + 1 < zones.size()) ++zoneAsked;
            return true;
        });
    }
    std::vector<std::string> OpenedNumbers() const {
        std::vector<std::string> numbers;
        // Each OpenSession record's Number is read as a NUL-terminated string, in the order the
        // requests were sent.
        for (const auto& r : tariff.RequestsOf(tar::kOpOpenSession))
            numbers.emplace_back(reinterpret_cast<const char*>(r.Record.data() + offsetof(tSvcOpenSession, Number)));
        return numbers;
    }

    std::vector<int32_t> zones;
    std::size_t zoneAsked = 0;
};

TEST_F(OrderBlankTest, ListsThatNeedTheAccountExistOnlyWithAServiceId) {
    OrderBlank copy(0, 0, -1, -1);  // the temporary copy of stored text
    EXPECT_FALSE(copy.ServiceCatalogue);
    EXPECT_FALSE(copy.CurrencyList);
    EXPECT_FALSE(copy.ZoneList);
    EXPECT_FALSE(copy.TariffCache);
    // Every blank has the number and object caches, the panel fields and a tariff session, but
    // only one with a service id has the two lists and the tariff cache.
    EXPECT_TRUE(copy.NumberCache && copy.ObjectCache && copy.PanelFields && copy.TarSession);

    OrderBlank blank(kHostHandle, 0, 1, 0);
    EXPECT_TRUE(blank.ServiceCatalogue && blank.CurrencyList && blank.ZoneList && blank.TariffCache);
    ASSERT_TRUE(blank.TarSession);
    // The tariff session points back to its blank, and GetSessionState reads the session's
    // AccountState.
    EXPECT_EQ(blank.TarSession->Blank, &blank);
    EXPECT_EQ(blank.GetSessionState(), 0);
    blank.TarSession->AccountState = 2;
    EXPECT_EQ(blank.GetSessionState(), 2);

    // Either half other than -1 is a service id.
    OrderBlank lowOnly(0, 0, 7, -1);
    EXPECT_TRUE(lowOnly.TariffCache);
}

TEST_F(OrderBlankTest, NewBlankStartsWithTheOrderDefaults) {
    OrderBlank blank(0, 0, -1, -1);
    EXPECT_EQ(blank.CategType, -1);
    EXPECT_EQ(blank.PlaceLookupPending, 1);
    EXPECT_EQ(blank.TariffKind, 12);
    EXPECT_EQ(blank.InputZoneId, -1);
    EXPECT_EQ(blank.AccountCurrId, -1);
    EXPECT_EQ(blank.GetTalkDuration(), 0);
    EXPECT_EQ(blank.GetMaxDuration(), -1);
    EXPECT_TRUE(blank.PanelFields->Empty());
    EXPECT_FALSE(blank.TarServiceA || blank.TarServiceB);
}

TEST_F(OrderBlankTest, SetDestPhonesNormalisesAndKeepsTheNewItems) {
    struct Case {
        const char* old;
        const char* typed;
        const char* stored;
        const char* added;
    };
    // Spaces after commas are dropped, and a quoted item is one item. added keeps the typed items
    // that are not in the old value, compared without letter case and with duplicates kept: old
    // "5" and typed "5,5,6,6" add "6,6". Reordering adds nothing, and empty input clears the
    // phones.
    const Case cases[] = {
        {"1", "1, 2,3", "1,2,3", "2,3"},
        {"", "a b", "a,b", "a,b"},
        {"A", "a,\"x y\"", "a,\"x y\"", "\"x y\""},  // letter case is ignored
        {"1,2", "2,1", "2,1", ""},
        {"1,2", "", "", ""},
        {"5", "5,5,6,6", "5,5,6,6", "6,6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OrderBlank blank(0, 0, -1, -1);
        blank.DestPhones = c.old;
        blank.SetDestPhones(c.typed);
        EXPECT_EQ(blank.GetDestPhones(), c.stored);
        EXPECT_EQ(blank.NewDestPhones, c.added);
    }
}

// Changing only the second phone opens no account, and NewLocPhones holds just the phones that are
// new. A new first phone opens 444, so exactly two OpenSession requests are sent, and the last
// carries channel -1 and the current time.
TEST_F(OrderBlankTest, SetLocPhonesReopensTheAccountOnlyForAChangedFirstPhone) {
    AnswerZones({3});
    OrderBlank blank(kHostHandle, 0, 1, 0);
    blank.SetLocPhones("111, 222");
    EXPECT_EQ(blank.GetLocPhones(), "111,222");
    EXPECT_EQ(blank.NewLocPhones, "111,222");
    blank.SetLocPhones("111,333");  // same first phone
    EXPECT_EQ(blank.NewLocPhones, "333");
    blank.SetLocPhones("444,111");
    EXPECT_EQ(OpenedNumbers(), (std::vector<std::string>{"111", "444"}));
    auto opened = tariff.RequestsOf(tar::kOpOpenSession).back().Record;
    RecordView rec(opened.data(), uint32_t(opened.size()));
    EXPECT_EQ(rec.I32(offsetof(tSvcOpenSession, Channel)), -1);
    EXPECT_DOUBLE_EQ(rec.Double(offsetof(tSvcOpenSession, CallTime)), Now());
}

TEST_F(OrderBlankTest, SetLocPhonesLeavesTheAccountAloneWhilePartyAHasACall) {
    // The handler answers only for letter A, so party A appears to have a call and no account is
    // opened, though the phones are still stored.
    host.On(VX_REQ_GET_PARTY_CALL, [](vx_handle_t, RecordView* rec, int32_t*) {
        if (rec->Byte(offsetof(tReqPartyCall, Letter)) != 'A') return false;
        rec->SetU32(offsetof(tReqPartyCall, Call), 0x900);
        return true;
    });
    OrderBlank blank(kHostHandle, 0, 1, 0);
    blank.SetLocPhones("111");
    EXPECT_EQ(blank.GetLocPhones(), "111");
    EXPECT_TRUE(OpenedNumbers().empty());
}

TEST_F(OrderBlankTest, AccountWithoutServiceIdIsNeverOpened) {
    OrderBlank copy(0, 0, -1, -1);
    copy.SetLocPhones("111");
    EXPECT_TRUE(OpenedNumbers().empty());
}

TEST_F(OrderBlankTest, ReopenedAccountInAnotherZoneForgetsNumbersAndPrices) {
    struct Case {
        std::vector<int32_t> zones;  // before and after the account opens
        bool cleared;
    };
    // A zone unchanged across the open keeps the number and tariff caches, while a different zone
    // empties both. zoneAsked is reset because the fixture is shared by both cases.
    for (const Case& c : {Case{{4, 4}, false}, Case{{4, 5}, true}}) {
        AnswerZones(c.zones);
        zoneAsked = 0;
        OrderBlank blank(kHostHandle, 0, 1, 0);
        blank.NumberCache->Add("111=1,2,3");
        blank.TariffCache->Add("1_x=1.00000,0");
        blank.OpenAccountByNumber("111");
        EXPECT_EQ(blank.NumberCache->Empty(), c.cleared);
        EXPECT_EQ(blank.TariffCache->Empty(), c.cleared);
    }
}

TEST_F(OrderBlankTest, AttributeWordPacksCategoryAndPriority) {
    struct Case {
        int32_t categ;
        int32_t priority;
        int32_t word;
    };
    // The word is the category shifted 16 bits plus the priority, with categories -1 and 0 adding
    // nothing. 0x10000 << 16 wraps to 0, and 0x7FFF0000 + 0x10000 is 0x80000000, which is
    // INT32_MIN.
    const Case cases[] = {
        {-1, 0, 0},          {0, 5, 5},  // category 0 counts as none
        {3, 7, 0x30007},     {1, 255, 0x100FF},
        {0x10000, 1, 1},     // wraps in 32 bits
        {0x7FFF, 0x10000, INT32_MIN},  // 0x7FFF0000 + 0x10000 wraps
    };
    for (const Case& c : cases) {
        OrderBlank blank(0, 0, -1, -1);
        blank.CategType = c.categ;
        blank.PriorServValue = c.priority;
        // SetAttributes stores the raw value, and GetAttributes replaces it with the computed
        // word.
        blank.SetAttributes(99);
        EXPECT_EQ(blank.Attributes, 99);
        EXPECT_EQ(blank.GetAttributes(), c.word) << c.categ << " " << c.priority;
        EXPECT_EQ(blank.Attributes, c.word);
    }
}

TEST_F(OrderBlankTest, InputZoneIsAskedOnlyWhileTheBlankHasAServiceId) {
    AnswerZones({9});
    OrderBlank registered(kHostHandle, 0, 1, 0);
    EXPECT_EQ(registered.GetInputZoneId(), 9);

    OrderBlank copy(0, 0, -1, -1);
    copy.InputZoneId = 4;
    // Clearing first means only requests made by the copy are counted.
    host.ClearRequests();
    EXPECT_EQ(copy.GetInputZoneId(), 4);
    EXPECT_TRUE(host.RequestsWithCode(VX_REQ_QUERY_INPUT_ZONE).empty());

    // With no answers the handler fails, and the registered blank answers -1 rather than the zone
    // it had before.
    AnswerZones({});  // the host cannot tell
    EXPECT_EQ(registered.GetInputZoneId(), -1);
}

TEST_F(OrderBlankTest, ZoneAndCurrencyNamesComeFromTheirListsWhenFilled) {
    AnswerZones({2});
    OrderBlank blank(kHostHandle, 0, 1, 0);
    blank.InputZoneName = "STORED";
    blank.AccountCurrName = "STORED";
    blank.AccountCurrId = 643;
    // While the lists are empty the stored names are answered. Once they are filled, names are
    // looked up by id: zone 2 from the host gives ZONE TWO and currency 643 gives RUB.
    EXPECT_EQ(blank.GetInputZoneName(), "STORED");  // lists still empty
    EXPECT_EQ(blank.GetAccountCurrName(), "STORED");

    blank.ZoneList->Add("ZONE ONE", 1);
    blank.ZoneList->Add("ZONE TWO", 2);
    blank.CurrencyList->Add("USD", 840);
    blank.CurrencyList->Add("RUB", 643);
    EXPECT_EQ(blank.GetInputZoneName(), "ZONE TWO");
    EXPECT_EQ(blank.GetAccountCurrName(), "RUB");

    blank.AccountCurrId = 1;  // not listed
    // An id missing from a filled list gives "" and also overwrites the stored name.
    EXPECT_EQ(blank.GetAccountCurrName(), "");
    EXPECT_EQ(blank.AccountCurrName, "");
}

TEST_F(OrderBlankTest, DirectoryListsAreRefilledWithUpperCaseNamesAndIds) {
    // The fake reply fills one slot; the list stores its name in upper case with the id as the
    // item's object.
    tariff.On(tar::kOpListCurrencies, [](RecordView& rec) {
        const auto& s = dir::currencies::kSlots;
        rec.SetI32(s.CountOff, 1);
        rec.SetI32(s.First + offsetof(tSvcCurrency, Id), 643);
        rec.SetCharArray(s.First + offsetof(tSvcCurrency, Name), sizeof(tSvcCurrency::Name), "руб"_cp);
        return FakeTariff::Reply{};
    });
    OrderBlank blank(kHostHandle, 0, 1, 0);
    blank.RefillDirectoryLists();
    ASSERT_EQ(blank.CurrencyList->Count(), 1);
    EXPECT_EQ(blank.CurrencyList->Get(0), "РУБ"_cp);
    EXPECT_EQ(blank.CurrencyList->GetObject(0), 643);

    OrderBlank copy(0, 0, -1, -1);  // no lists: nothing to fill, nothing asked
    tariff.ClearRequests();
    copy.RefillDirectoryLists();
    EXPECT_TRUE(tariff.Requests().empty());
}

TEST(PanelPlaceholder, FindsNameFormatAndLength) {
    struct Case {
        const char* text;
        int32_t at;
        const char* name;
        const char* format;
        int32_t length;
    };
    // The result is the 1-based position of the first "%", or 0 when there is none. The name needs
    // a letter first but may hold digits. length counts from just after "%" to the closing "]", so
    // "%a[0.00]" gives 7. Without a name both strings are empty and length is 0.
    const Case cases[] = {
        {"no placeholder", 0, "", "", 0},
        {"ab%Account_Summ1 x", 3, "Account_Summ1", "", 13},
        {"%a[0.00]!", 1, "a", "0.00", 7},
        {"%a[]", 1, "a", "", 3},
        {"%a[open", 1, "a", "open", 6},  // no "]": the format runs to the end
        {"5% x", 2, "", "", 0},          // a "%" without a letter
        {"%1a", 1, "", "", 0},
        {"%", 1, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The junk start values show that all three outputs are always overwritten.
        std::string name = "junk", format = "junk";
        int32_t length = -1;
        EXPECT_EQ(tCustomMTF5::FindPlaceholder(c.text, name, format, length), c.at);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(OrderBlankTest, InfoTextOfACopyIsItsPanelOrTheTemplateFilledFromPanelFields) {
    OrderBlank copy(0, 0, -1, -1);
    copy.InfoText = "info";
    copy.PanelTemplate = "<b>%Account_Status[%s]</b> 100% x %Unknown|%ACCOUNT_summ[0.000]%";
    copy.PanelFields->Add("ACCOUNT_STATUS=АКТИВЕН"_cp);
    copy.PanelFields->Add("Account_Summ=12.500");
    // With no PanelText, each "%" and any placeholder after it are removed, and a known name,
    // matched without letter case, is replaced by its field value whatever its bracket format.
    // "%Unknown" vanishes, the "%" of "100%" goes too, and so does the final "%".
    EXPECT_EQ(copy.GetInfoText(), "<b>АКТИВЕН</b> 100 x |12.500"_cp);

    copy.PanelText = "rendered";
    EXPECT_EQ(copy.GetInfoText(), "rendered");

    OrderBlank registered(kHostHandle, 0, 1, 0);
    registered.PanelText = "rendered";
    // For a registered blank SetInfoText takes effect over a PanelText already set.
    registered.SetInfoText("info");
    EXPECT_EQ(registered.GetInfoText(), "info");
}

TEST_F(OrderBlankTest, InfoTextIsDrawnOnlyWhileTheBlankIsShown) {
    OrderBlank blank(kHostHandle, 0, 1, 0);
    auto* window = static_cast<TestWindow*>(PluginInfo().Window.get());
    ASSERT_NE(window, nullptr);
    // Before ShowInWindow nothing reaches the window's panel.
    blank.SetInfoText("hidden");
    EXPECT_EQ(window->PanelText(), "");
    ASSERT_TRUE(blank.ShowInWindow(0));
    blank.SetInfoText("shown");
    EXPECT_EQ(window->PanelText(), "shown");
    EXPECT_EQ(blank.GetInfoText(), "shown");
}

TEST_F(OrderBlankTest, DestroyedShownBlankIsGivenBackWhole) {
    auto blank = std::make_unique<OrderBlank>(kHostHandle, 0, 1, 0);
    blank->DestPlace = "MOSCOW";
    blank->PanelFields->Add("A=1");
    ASSERT_TRUE(blank->ShowInWindow(0));
    ProbeWindow::CommittedOrder = false;
    ProbeWindow::CommittedPlace.clear();
    // Destroying the shown blank commits it while it is still whole (its panel text ends with
    // CRLF), and afterwards the window shows no blank.
    blank.reset();
    EXPECT_TRUE(ProbeWindow::CommittedOrder);
    EXPECT_EQ(ProbeWindow::CommittedPlace, "MOSCOW/A=1\r\n");
    EXPECT_EQ(PluginInfo().Window->ShownBlank(), nullptr);
}

TEST_F(OrderBlankTest, ServiceListIsNotesThenServices) {
    OrderBlank blank(0, 0, -1, -1);
    EXPECT_EQ(blank.GetServiceList(), "");
    blank.SLNotes = "n1";
    blank.OrderedServices = "s1, \"s 2\"";
    // Notes come before the ordered services, joined with commas, with spaces after commas dropped
    // and quoted items kept.
    EXPECT_EQ(blank.GetServiceList(), "n1,s1,\"s 2\"");
    blank.SLNotes = "";
    EXPECT_EQ(blank.GetServiceList(), "s1,\"s 2\"");
}

TEST_F(OrderBlankTest, TariffTimeIsTalkBeginThenAttachTimeThenTheLaterOfOrderedAndNow) {
    const TDateTime now = Now();
    OrderBlank blank(0, 0, -1, -1);
    blank.OrderedTime = now - 1;
    // Without TalkBegin or AttachTime the later of OrderedTime and Now is used: a day before gives
    // now, a day after gives now + 1.
    EXPECT_DOUBLE_EQ(blank.GetTariffTime(), now);
    blank.OrderedTime = now + 1;
    EXPECT_DOUBLE_EQ(blank.GetTariffTime(), now + 1);
    blank.AttachTime = now - 2;
    // AttachTime and then TalkBegin override the ordered time, even when they lie in the past.
    EXPECT_DOUBLE_EQ(blank.GetTariffTime(), now - 2);
    blank.TalkBegin = now - 3;
    EXPECT_DOUBLE_EQ(blank.GetTariffTime(), now - 3);
}

TEST_F(OrderBlankTest, OrderBlankOpensNoAccountOfItsOwn) {
    OrderBlank blank(kHostHandle, 0, 1, 0);
    int32_t error = 77;
    // The order blank refuses the authorisation and leaves the error code untouched, while still
    // reporting the account as changed.
    EXPECT_FALSE(blank.AuthorizeAccount(0, error));
    EXPECT_EQ(error, 77);
    EXPECT_TRUE(blank.AccountChanged());
}

TEST(OrderCategories, ShareOneListAndNameOnlyIndicesInside) {
    StringList& list = CategoryList();
    // Every call returns the same list. CategoryName gives "" for an index outside it and for any
    // index after Clear, and the clear keeps the shared list empty for other tests.
    EXPECT_EQ(&list, &CategoryList());
    list.SetCommaText("Обычный,Парольный"_cp);
    EXPECT_EQ(CategoryName(1), "Парольный"_cp);
    EXPECT_EQ(CategoryName(2), "");
    EXPECT_EQ(CategoryName(-1), "");
    list.Clear();
    EXPECT_EQ(CategoryName(0), "");
}

// The registered kind is an order blank: the host's stored text goes in with
// object message 2 and comes back with blank message 0x30001.
TEST(TicketKind, IsAnOrderBlankEndToEnd) {
    FakeHost host;
    test::PluginSession session{host};
    const std::string stored("5=Москва\r\n17.Count=2\r\n17.1=второй\r\n23=1.50000\r\n"_cp);
    vx_handle_t handle = test::CreateBlank(kHostHandle, 0, 1, 0, stored);
    ASSERT_NE(handle, 0u);
    auto* ticket = dynamic_cast<tCustomMTF5*>(ObjectManager()->FindObject(handle));
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->DestPlace, "Москва"_cp);
    EXPECT_EQ(ticket->Message, "\r\nвторой\r\n"_cp);
    // The stored value 1.50000 is read back as 15000.
    EXPECT_EQ(ticket->FullSumm, 15000);

    // The record has room for the Text field plus 4096 bytes. Length goes in as that capacity and
    // is read back afterwards as the size of the saved text.
    std::vector<uint8_t> rec = test::MakeRecord(offsetof(tMsgSaveText, Text) + 4096);
    RecordView(rec.data(), uint32_t(rec.size())).SetI32(offsetof(tMsgSaveText, Length), 4096);
    auto result = test::Send(handle, VX_MSG_BLANK_SAVE_TO_BUFFER, &rec);
    ASSERT_TRUE(result.Result);
    const int32_t length = RecordView(rec.data(), uint32_t(rec.size())).I32(offsetof(tMsgSaveText, Length));
    const std::string saved(reinterpret_cast<const char*>(rec.data() + offsetof(tMsgSaveText, Text)), std::size_t(length));
    // Each expected entry is searched with CRLF on both sides, so a key only matches as a whole
    // line.
    for (std::string_view line : {"\r\n5=Москва\r\n"_cp, "\r\n17.Count=2\r\n17.1=второй\r\n"_cp,
                                  std::string_view("\r\n23=1.50000\r\n")})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace vx
