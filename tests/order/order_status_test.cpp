// The order's status operations against a scripted host and tariff: taking
// the blank, the checks, archive, annul, postpone, execute and duplicate,
// with the calls, connection, sessions and money they touch.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "blank/blank_window.h"
#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "order/custom_mtf5.h"
#include "order/order_dialogs.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"

namespace vx {
namespace {

using test::FakeTariff;
using tState = tBlankTarService::tState;

// One money unit of the tariff; sums in these tests are multiples of it.
constexpr int64_t kUnit = tar::kMoneyUnit;
// Host handles for the blank, its copy, their two sessions, the connection and the two party
// calls. SessionChanges subtracts kSession, so the blank's session appears as 0 and the copy's as
// 1.
constexpr vx_handle_t kBlankHost = 0x700;
constexpr vx_handle_t kCopyHost = 0x701;
constexpr vx_handle_t kSession = 0x800;
constexpr vx_handle_t kCopySession = 0x801;
constexpr vx_handle_t kConn = 0x600;
constexpr vx_handle_t kCallA = 0x900;
constexpr vx_handle_t kCallB = 0x901;
// The operator number the settings report, checked through GetLastOperator.
constexpr int32_t kOperator = 7;

// An order whose numbers, account step and call release are scripted; the
// calls, connection and sessions come from the host.
class StatusOrder : public test::TestOrder<StatusOrder> {
public:
    using TestOrder::TestOrder;
    std::string GetTariffNumberA() override { return NumberA; }
    std::string GetTariffNumberB() override { return NumberB; }
    std::string GetDialNumberA() override { return NumberA; }
    std::string GetDialNumberB() override { return NumberB; }
    int32_t GetChannelA() override { return -1; }
    int32_t GetChannelB() override { return -1; }
    // Party B dials from DialB, which tests fill or empty to pass or spoil CanExecute. Other
    // letters use the base list.
    tRMTDialAddressList& GetDialAddresses(char letter) override {
        return letter == kPartyB ? DialB : tCustomMTF5::GetDialAddresses(letter);
    }
    // Records each call's argument, then sets the scripted account state and LastError. A
    // resulting state of 0 counts as failure.
    bool Authorize(bool activate) override {
        Authorized.push_back(activate);
        TarSession->AccountState = StateAfterAuthorize;
        LastError = AuthorizeError;
        return StateAfterAuthorize != 0;
    }
    // Records the call's handle instead of releasing it, so tests see which calls were let go and
    // in what order.
    void ReleaseCall(tRMTCall* call, tBlankTarService*) override { Released.push_back(call->HostHandle); }
    // With FailReset the copy's reset throws, so a test can check that Duplicate still ends its
    // session changes.
    void ResetForCopy() override {
        if (FailReset) throw std::runtime_error("reset");
        tCustomMTF5::ResetForCopy();
    }

    std::string NumberA;
    std::string NumberB;
    tRMTDialAddressList DialB;
    std::vector<bool> Authorized;
    // Zero by default, so any authorization fails unless a test sets a state.
    uint8_t StateAfterAuthorize = 0;
    std::string AuthorizeError;
    std::vector<vx_handle_t> Released;
    bool FailReset = false;
};

// A window that is filling its controls.
class UpdatingWindow : public tBlankWindow {
public:
    void SetBlank(tRMTBlank*) override {}
    tRMTBlank* ShownBlank() const override { return nullptr; }
    bool FocusField(int32_t) override { return true; }
    void RefreshAll() override {}
    bool CommitFields() override { return true; }
    void UpdateSourceGlyph() override {}
    bool UpdateEnabledState() override { return true; }
    void ShowBlankText(const std::optional<std::string>&) override {}
    void GetScreenOrigin(int32_t& x, int32_t& y) override { x = y = 0; }
    void ShowPayment() override {}
    void DrawPanel(std::string_view) override {}
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    uint32_t WindowHandle() const override { return 0; }
    // A non-zero update depth marks the window as filling its controls; the tests use it to see
    // CanExecute fail while leaving LastError alone.
    int32_t UpdateDepth() const override { return 1; }
};

// What the host's switch and journal answer.
struct HostState {
    // For each party letter, the call the host reports for the blank; a letter not present answers
    // 0.
    std::map<char, vx_handle_t> Calls;
    // Handles not in these maps read as 0 through operator[].
    std::map<vx_handle_t, uint8_t> CallState;
    std::map<vx_handle_t, uint8_t> CallFlag;
    // The blank's connection, 0 for none; a non-zero ConnState means a talk runs on it.
    vx_handle_t Conn = 0;
    int32_t ConnState = 0;
    int32_t ServiceError = 0;
    bool Accept = true;  // archive, annul, postpone, execute
    // The handle the host returns for a duplicate request; 0 means no copy is made.
    vx_handle_t Duplicate = 0;
};

class OrderStatusTest : public test::OrderHostTest {
protected:
    OrderStatusTest() : OrderHostTest(test::OrderTestTime(), &StatusOrder::KindClass()) {
        settings.Numbers[1] = kOperator;
        // Every service-id query gets the id pair (1, 0).
        host.On(VX_REQ_QUERY_SERVICE_ID, [](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetI32(offsetof(tReqServiceId, Low), 1);
            rec->SetI32(offsetof(tReqServiceId, High), 0);
            return true;
        });
        // Only the blank's own host handle gets party calls; any other handle makes the request
        // fail.
        host.On(VX_REQ_GET_PARTY_CALL, [this](vx_handle_t h, RecordView* rec, int32_t*) {
            if (h != kBlankHost) return false;
            auto it = state.Calls.find(char(rec->Byte(offsetof(tReqPartyCall, Letter))));
            rec->SetU32(offsetof(tReqPartyCall, Call), it != state.Calls.end() ? it->second : 0);
            return true;
        });
        // Builds a handler that writes get(handle) as an int32 at the Letter offset of the record
        // and reports success.
        auto value = [](auto get) {
            return [get](vx_handle_t h, RecordView* rec, int32_t*) {
                rec->SetI32(offsetof(tReqPartyCall, Letter), get(h));
                return true;
            };
        };
        host.On(VX_REQ_GET_BLANK_CONNECTION, value([this](vx_handle_t h) { return h == kBlankHost ? state.Conn : 0; }));
        host.On(VX_REQ_GET_CONNECTION_STATE, value([this](vx_handle_t) { return state.ConnState; }));
        host.On(VX_REQ_GET_CALL_STATE, value([this](vx_handle_t h) { return state.CallState[h]; }));
        host.On(VX_REQ_GET_CALL_FLAG, value([this](vx_handle_t h) { return state.CallFlag[h]; }));
        host.On(VX_REQ_QUERY_SERVICE_ERROR, value([this](vx_handle_t) { return state.ServiceError; }));
        host.On(VX_REQ_DUPLICATE_BLANK, value([this](vx_handle_t) { return state.Duplicate; }));
        // The four status changes are accepted or refused together through state.Accept.
        for (int32_t code : {VX_REQ_ARCHIVE_BLANK, VX_REQ_ANNUL_BLANK, VX_REQ_POSTPONE_BLANK, VX_REQ_EXECUTE_BLANK})
            host.On(code, [this](vx_handle_t, RecordView*, int32_t*) { return state.Accept; });
        // Tariff defaults: create, start and max duration answer 600 seconds, an update 3 units, a
        // close 5 units and a cost query 2 units. Tests override what they need.
        tariff.AnswerCreate(7, 10, 600);
        tariff.AnswerStart(600);
        tariff.AnswerUpdate(600, 3 * kUnit);
        tariff.AnswerClose(5 * kUnit);
        tariff.AnswerMaxDuration(600);
        tariff.AnswerCost(2 * kUnit);
        // The blank comes from the registry like a host-made one, so it is already taken into
        // service with its one history line.
        blank = static_cast<StatusOrder*>(Create(kBlankHost, kSession));
        blank->TarSession->AccountState = 2;
        blank->NumberA = "111";
        blank->NumberB = "8495222";
        // Everything below happens a minute after the blank was taken.
        clock.Set(Now() + 1.0 / 1440);
        // Requests made while taking the blank are dropped, so each test counts only its own.
        host.ClearRequests();
        tariff.ClearRequests();
    }

    // A blank created by the host through the registry, already taken.
    static tRMTBlank* Create(vx_handle_t hostHandle, vx_handle_t sessionHandle) {
        // Creates the blank through the host path and looks it up by handle; the cast gives null
        // if the object found is not a blank.
        const vx_handle_t handle = test::CreateBlank(hostHandle, sessionHandle, 1, 0);
        return dynamic_cast<tRMTBlank*>(ObjectManager()->FindObject(handle));
    }
    static vx_handle_t HandleOf(tRMTBlank* b) { return ObjectManager()->BlankHandle(b); }

    // A service of the party, opened and (unless `opened`) started.
    std::unique_ptr<tBlankTarService> Service(bool partyA, bool opened = false) {
        // Opening alone leaves the service unstarted; tests pass opened=true to check what closing
        // an unstarted service does.
        auto s = std::make_unique<tBlankTarService>(*blank, partyA ? tar::kPartyModeA : tar::kPartyModeB, 12,
                                                    Now(), "n", "n", "", 1);
        if (!opened) s->Start(1, 0, Now(), "n", "", false);
        return s;
    }
    std::size_t Count(int32_t code) const { return host.RequestsWithCode(code).size(); }
    std::size_t TariffCount(int32_t op) const { return tariff.RequestsOf(op).size(); }
    // The session requests in the order they were sent: "B", "E", "D" (begin,
    // end, duplicated) with the session handle.
    std::vector<std::string> SessionChanges() const {
        std::vector<std::string> out;
        for (const auto& r : host.Requests()) {
            const char* what = r.Code == VX_REQ_SESSION_BEGIN ? "B"
                               : r.Code == VX_REQ_SESSION_END ? "E"
                               : r.Code == VX_REQ_SESSION_DUPLICATED ? "D"
                                                                      : nullptr;
            // Only session begin, end and duplicated requests are kept, each tagged with its
            // handle's offset from kSession.
            if (what != nullptr) out.push_back(what + std::to_string(r.Handle - kSession));
        }
        return out;
    }
    std::vector<std::string> HistoryTexts() const {
        std::vector<std::string> out;
        // The history texts in order, with their times dropped.
        for (int i = 0; i < blank->History().GetCount(); ++i) {
            TDateTime t = 0;
            std::string text;
            blank->History().GetEntry(i, t, text);
            out.push_back(text);
        }
        return out;
    }
    // The order as it must be for CanExecute to agree.
    void MakeExecutable() {
        blank->DestCode = "495";
        blank->DestPhones = "222";
        blank->LocPhones = "111";
        tDialAddress entry{};
        blank->DialB.Add(entry);
    }

    HostState state;
    StatusOrder* blank = nullptr;
};

// --- taking the blank -----------------------------------------------------------------------

TEST_F(OrderStatusTest, AfterCreateTakesTheOrderIntoService) {
    struct Case {
        const char* what;
        bool loaded;
        bool callA;
        const char* locPhones;
        std::string_view history;
        std::size_t attached;
        std::size_t accountsOpened;
    };
    // Loaded blanks log a "taken" line and new ones a "created" line. Only the stored blank with
    // its caller on the line attaches call A to the session. A stored blank with calling phones
    // but no caller opens one account session, and one without phones opens none.
    const Case cases[] = {
        {"stored, caller on the line", true, true, "111", "Взят оператором 7"_cp, 1, 0},
        {"stored, caller by phone", true, false, "333,111", "Взят оператором 7"_cp, 0, 1},
        {"stored, no phones", true, false, "", "Взят оператором 7"_cp, 0, 0},
        {"new", false, true, "111", "Создан оператором 7"_cp, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusOrder order(kBlankHost, kSession, 1, 0);
        // State 1 means an account is there, so AfterCreate never calls Authorize.
        order.TarSession->AccountState = 1;
        order.LocPhones = c.locPhones;
        state.Calls.clear();
        if (c.callA) state.Calls['A'] = kCallA;
        host.ClearRequests();
        tariff.ClearRequests();
        order.AfterCreate(c.loaded);
        EXPECT_EQ(order.GetStatus(), kStatusInService);
        ASSERT_EQ(order.History().GetCount(), 1);
        TDateTime t = 0;
        std::string text;
        order.History().GetEntry(0, t, text);
        EXPECT_EQ(text, c.history);
        // The history entry is stamped with the clock's time.
        EXPECT_DOUBLE_EQ(t, Now());
        auto attach = host.RequestsWithCode(VX_REQ_ATTACH_CALL);
        ASSERT_EQ(attach.size(), c.attached);
        if (c.attached != 0) {
            EXPECT_EQ(attach[0].Handle, kSession);
            // The attach request is addressed to the blank's session and carries party letter A.
            EXPECT_EQ(attach[0].Record[offsetof(tReqPartyCall, Letter)], 'A');
        }
        auto opened = tariff.RequestsOf(tar::kOpOpenSession);
        ASSERT_EQ(opened.size(), c.accountsOpened);
        EXPECT_TRUE(order.Authorized.empty());  // an account was there
    }

    // Without a host handle nothing happens.
    StatusOrder view(0, 0, -1, -1);
    host.ClearRequests();
    view.AfterCreate(true);
    EXPECT_EQ(view.GetStatus(), kStatusNone);
    EXPECT_EQ(view.History().GetCount(), 0);
    EXPECT_TRUE(host.Requests().empty());
}

TEST_F(OrderStatusTest, AfterCreateWithoutAccountShowsWhyItCouldNotBeAuthorized) {
    // StateAfterAuthorize is 0 by default, so authorization fails here.
    StatusOrder order(kBlankHost, kSession, 1, 0);
    order.AuthorizeError = "нет счета"_cp;
    order.AfterCreate(true);
    // AfterCreate authorizes with false. The scripted error text becomes InfoText and is shown
    // once, and the order still goes into service.
    EXPECT_EQ(order.Authorized, std::vector<bool>{false});
    EXPECT_EQ(order.InfoText, "нет счета"_cp);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string("нет счета"_cp)});
    EXPECT_EQ(order.GetStatus(), kStatusInService);
}

// --- checks -------------------------------------------------------------------------------------

TEST_F(OrderStatusTest, CanPostponeRefusesASumOrATalk) {
    struct Case {
        int64_t summ;
        int32_t talk;
        bool ok;
        std::string_view message;
    };
    // Any non-zero sum, even 1, or any talk refuses, each with its own message in LastError; a
    // clean order leaves it empty.
    const Case cases[] = {
        {1, 0, false, "Нельзя ставить в очередь бланки с суммой!"_cp},  // one ten-thousandth
        {0, 10, false, "Нельзя ставить в очередь бланки с разговором!"_cp},
        {0, 0, true, ""},
    };
    for (const Case& c : cases) {
        // LastError is cleared per case, so an empty expected message proves CanPostpone wrote
        // nothing.
        blank->LastError.clear();
        blank->SummA = c.summ;
        blank->TalkDuration = c.talk;
        EXPECT_EQ(blank->CanPostpone(), c.ok);
        EXPECT_EQ(blank->LastError, c.message);
    }
}

TEST_F(OrderStatusTest, CanExecuteNamesWhatIsMissing) {
    struct Case {
        const char* what;
        std::function<void(StatusOrder&)> spoil;
        std::string_view message;
    };
    // Each case starts from an executable order and spoils one thing, and the failing check names
    // itself in LastError. A LastError already set by a failed account step is kept instead of the
    // generic account message.
    const Case cases[] = {
        {"ready", [](StatusOrder&) {}, ""},
        {"no account", [](StatusOrder& b) { b.TarSession->AccountState = 0; }, "Бланк не авторизован!"_cp},
        {"account error kept",
         [](StatusOrder& b) {
             b.TarSession->AccountState = 0;
             b.LastError = "нет связи"_cp;
         },
         "нет связи"_cp},
        {"no code, no phones",
         [](StatusOrder& b) {
             b.DestCode.clear();
             b.DestPhones = "  ";
         },
         "Не введен код населенного пункта!"_cp},
        {"no code, phones behind an empty item: none to dial",
         [](StatusOrder& b) {
             b.DestCode.clear();
             b.DestPhones = ",222";
             b.DialB.Clear();
         },
         "Не введен телефон вызываемого абонента!"_cp},
        {"no caller", [](StatusOrder& b) { b.LocPhones.clear(); }, "Не введен телефон местного абонента!"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeExecutable();
        // MakeExecutable adds a dial address each time, so the list is cleared and refilled with
        // exactly one.
        blank->DialB.Clear();
        blank->DialB.Add(tDialAddress{});
        blank->TarSession->AccountState = 2;
        blank->LastError.clear();
        c.spoil(*blank);
        EXPECT_EQ(blank->CanExecute(), c.message.empty());
        EXPECT_EQ(blank->LastError, c.message);
    }

    // A caller on the line stands in for the calling phone.
    blank->LocPhones.clear();
    // With call A present, an empty LocPhones no longer blocks execution.
    state.Calls['A'] = kCallA;
    blank->LastError.clear();
    EXPECT_TRUE(blank->CanExecute());
}

TEST_F(OrderStatusTest, CanExecuteNamesTheNumberThatCannotBePriced) {
    MakeExecutable();
    // Party B is priced, party A is not.
    tariff.On(tar::kOpQueryCost, [](RecordView& rec) {
        if (rec.CharArray(offsetof(tSvcQueryCost, Number), sizeof(tSvcQueryCost::Number)) == "111") return FakeTariff::Reply{1, 6};
        rec.SetI64(offsetof(tSvcQueryCost, Cost), 2 * kUnit);
        return FakeTariff::Reply{};
    });
    blank->OrderedDuration = 60;
    // With an ordered duration of 60 seconds both parties are priced, and the unpriced 111 is
    // named in the message.
    EXPECT_FALSE(blank->CanExecute());
    EXPECT_EQ(blank->LastError, "Номер \"111\". Не настроены параметры тарификации!"_cp);

    // With the caller on the line only party B must be priced.
    state.Calls['A'] = kCallA;
    blank->LastError.clear();
    EXPECT_TRUE(blank->CanExecute());

    blank->NumberB = "999";
    tariff.Fail(tar::kOpQueryCost, 6);
    // The cache is cleared so that no earlier answer stands in for the failing request.
    blank->TariffCache->Clear();
    EXPECT_FALSE(blank->CanExecute());
    EXPECT_EQ(blank->LastError, "Номер \"999\". Не настроены параметры тарификации!"_cp);
}

TEST_F(OrderStatusTest, CanExecuteIsSilentWhileTheWindowFillsItsControls) {
    UpdatingWindow window;
    // While this window fills its controls, both failing checks below leave the earlier text in
    // LastError.
    blank->Window = &window;
    blank->LastError = "прежнее"_cp;
    blank->TarSession->AccountState = 0;
    EXPECT_FALSE(blank->CanExecute());
    EXPECT_EQ(blank->LastError, "прежнее"_cp);

    blank->TarSession->AccountState = 2;
    MakeExecutable();
    blank->LocPhones.clear();
    EXPECT_FALSE(blank->CanExecute());
    EXPECT_EQ(blank->LastError, "прежнее"_cp);
    // The window is a local object, so the pointer is cleared before it goes out of scope.
    blank->Window = nullptr;
}

TEST_F(OrderStatusTest, CanDuplicateNeedsAnAccountAndNoTalkOnTheConnection) {
    struct Case {
        uint8_t account;
        vx_handle_t conn;
        int32_t connState;
        bool ok;
    };
    // Account 0 refuses. Account 1 or 2 allows when there is no connection or an idle one, and a
    // talk on the connection (state 1) refuses.
    const Case cases[] = {{0, 0, 0, false}, {2, 0, 0, true}, {1, kConn, 0, true}, {2, kConn, 1, false}};
    for (const Case& c : cases) {
        blank->TarSession->AccountState = c.account;
        state.Conn = c.conn;
        state.ConnState = c.connState;
        EXPECT_EQ(blank->CanDuplicate(), c.ok) << int(c.account) << " " << c.conn << " " << c.connState;
    }
}

TEST_F(OrderStatusTest, CheckAnnulRefusesATalkASumOrMissingNotes) {
    // A note: code 1000, priority 1, no flags.
    auto note = PackServiceEntry({0, 1, 1000});
    struct Case {
        const char* what;
        int32_t talk;
        int64_t summ;
        int64_t servicesCost;  // what party B's services would cost
        bool catalogueHasNotes;
        const char* notes;
        std::string_view message;
    };
    blank->OrderedServices = "S";
    const Case cases[] = {
        {"talk", 10, 0, 0, false, "", "Нельзя аннулировать бланки с разговором!"_cp},
        {"sum", 0, 1, 0, false, "", "Нельзя аннулировать бланки с суммой!"_cp},
        {"services priced", 0, 0, 3 * kUnit, false, "", "Нельзя аннулировать бланки с суммой!"_cp},
        {"services unpriced", 0, 0, -1 * kUnit, false, "", ""},
        {"no notes", 0, 0, 0, true, "", "Нельзя аннулировать бланки без отметок!"_cp},
        {"with notes", 0, 0, 0, true, "N1", ""},
        {"empty catalogue", 0, 0, 0, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank->NumberB += "1";  // a question of its own: the session keeps its last answer
        blank->TalkDuration = c.talk;
        blank->SummB = c.summ;
        blank->SLNotes = c.notes;
        blank->TariffCache->Clear();
        // A catalogue holding notes makes an order without notes refusable. An empty catalogue
        // asks for none.
        blank->ServiceCatalogue->Clear();
        if (c.catalogueHasNotes) blank->ServiceCatalogue->Add("N1", note);
        // A cost of 3 units counts as a sum and refuses. A cost of -1 unit is read as unpriced and
        // does not block annulment.
        tariff.AnswerCost(c.servicesCost);
        std::string message = "x";
        EXPECT_EQ(blank->CheckAnnul(message), c.message.empty());
        EXPECT_EQ(message, c.message);
    }
}

// --- archive ---------------------------------------------------------------------------------------

TEST_F(OrderStatusTest, ArchiveClosesBothServicesOnceAndArchives) {
    // Both calls, an idle connection and both party services started.
    state.Calls = {{'A', kCallA}, {'B', kCallB}};
    state.Conn = kConn;
    state.ConnState = 0;
    blank->TalkDuration = 42;
    blank->TalkBegin = EncodeDateTime(2017, 6, 2, 10, 0, 0);
    blank->TarServiceA = Service(true);
    blank->TarServiceB = Service(false);
    blank->TarServiceB->LastText = "other";  // party B is priced again finally
    blank->SummA = 1 * kUnit;

    // Both services are closed, each close adding the 5-unit answer: SummA goes from 1 to 6 units,
    // SummB from 0 to 5, and FullSumm is their 11.
    EXPECT_TRUE(blank->Archive(false));
    // The idle connection is released once, then calls A and B in that order.
    EXPECT_EQ(Count(VX_REQ_RELEASE_CONNECTION), 1u);
    EXPECT_EQ(blank->Released, (std::vector<vx_handle_t>{kCallA, kCallB}));
    EXPECT_EQ(TariffCount(tar::kOpCloseService), 2u);
    EXPECT_FALSE(blank->TarServiceA);
    EXPECT_FALSE(blank->TarServiceB);
    EXPECT_EQ(blank->SummA, 6 * kUnit);
    EXPECT_EQ(blank->SummB, 5 * kUnit);
    EXPECT_EQ(blank->FullSumm, 11 * kUnit);
    EXPECT_EQ(blank->GetStatus(), kStatusArchived);
    // The exec time is the talk's begin, not the clock.
    EXPECT_DOUBLE_EQ(blank->GetExecTime(), blank->TalkBegin);
    EXPECT_EQ(HistoryTexts().back(), "Архивирован"_cp);
    EXPECT_EQ(blank->GetLastOperator(), kOperator);
    EXPECT_EQ(Count(VX_REQ_ARCHIVE_BLANK), 1u);
}

TEST_F(OrderStatusTest, ArchiveReleasesCallsOnlyWhenItReleasedTheConnection) {
    struct Case {
        const char* what;
        vx_handle_t conn;
        int32_t connState;
        bool fromDuplicate;
        std::vector<vx_handle_t> released;
    };
    // Calls are released only when the connection itself was. No connection or a running talk
    // releases none, and for a duplicate caller A stays for the copy.
    const Case cases[] = {
        {"no connection", 0, 0, false, {}},
        {"talk running", kConn, 1, false, {}},
        {"released", kConn, 0, false, {kCallA, kCallB}},
        {"for a duplicate: caller kept", kConn, 0, true, {kCallB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.Calls = {{'A', kCallA}, {'B', kCallB}};
        state.Conn = c.conn;
        state.ConnState = c.connState;
        blank->Released.clear();
        // The status is reset so that Archive runs again on the same blank in each case.
        blank->Status = kStatusInService;
        host.ClearRequests();
        EXPECT_TRUE(blank->Archive(c.fromDuplicate));
        EXPECT_EQ(blank->Released, c.released);
        EXPECT_EQ(Count(VX_REQ_RELEASE_CONNECTION), c.released.empty() ? 0u : 1u);
    }
}

TEST_F(OrderStatusTest, RefusedArchiveLeavesTheStatusButKeepsWhatWasCharged) {
    // Party B cannot be priced without an account.
    blank->TarSession->AccountState = 1;
    blank->TarServiceA = Service(true);
    // Authorize(true) is tried and fails, so Archive stops before asking the host. Party A was
    // already closed, so its 5 units stay in SummA.
    EXPECT_FALSE(blank->Archive(false));
    EXPECT_EQ(blank->Authorized, std::vector<bool>{true});
    EXPECT_EQ(blank->SummA, 5 * kUnit);  // party A was closed and counted
    EXPECT_EQ(blank->GetStatus(), kStatusInService);
    EXPECT_EQ(Count(VX_REQ_ARCHIVE_BLANK), 0u);

    // The host refuses: the blank is left in service, unstamped.
    blank->TarSession->AccountState = 2;
    state.Accept = false;
    // A snapshot of the history, to prove the refused archive adds no line.
    const auto lines = blank->History().Lines();
    EXPECT_FALSE(blank->Archive(false));
    EXPECT_EQ(Count(VX_REQ_ARCHIVE_BLANK), 1u);
    EXPECT_EQ(blank->GetStatus(), kStatusInService);
    EXPECT_EQ(blank->History().Lines(), lines);
    // Exec time, close time and last operator stay unset when the host refuses.
    EXPECT_EQ(blank->GetExecTime(), 0);
    EXPECT_EQ(blank->GetCloseTime(), 0);
    EXPECT_EQ(blank->GetLastOperator(), -1);
}

// --- annul ---------------------------------------------------------------------------------------

TEST_F(OrderStatusTest, AnnulRefusedByItsRulesShowsTheOrderAgainWhenItWasShown) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        blank->TalkDuration = 10;
        if (shown) {
            ASSERT_TRUE(blank->ShowInWindow(0));
        }
        host.ClearRequests();
        // A 10-second talk fails the annul check before the host is asked. The blank is shown
        // again, with one message, only if it was shown before.
        EXPECT_FALSE(blank->Annul(false));
        EXPECT_EQ(blank->LastError, "Нельзя аннулировать бланки с разговором!"_cp);
        EXPECT_EQ(blank->IsShown(), shown);
        EXPECT_EQ(Shown().size(), shown ? 1u : 0u);
        EXPECT_EQ(Count(VX_REQ_ANNUL_BLANK), 0u);
        EXPECT_EQ(blank->GetStatus(), kStatusInService);
        blank->ReleaseWindow();
    }
}

TEST_F(OrderStatusTest, AnnulChargesServicesOnlyOnceEvenWhenTheHostRefusesFirst) {
    blank->OrderedServices = "S";
    // A zero cost lets the check pass. The service-cost query for party B answers 4 units.
    tariff.AnswerCost(0);  // the check finds nothing to object to
    tariff.AnswerServiceCost(4 * kUnit);

    state.Accept = false;
    // The host refuses: the 4 units are not booked, the blank stays in service and is shown again.
    EXPECT_FALSE(blank->Annul(false));
    EXPECT_EQ(blank->SummB, 0);
    EXPECT_EQ(blank->FullSumm, 0);
    EXPECT_EQ(blank->GetStatus(), kStatusInService);
    EXPECT_TRUE(blank->IsShown());  // shown again with the refusal

    state.Accept = true;
    EXPECT_TRUE(blank->Annul(false));
    // There is one service-cost query per attempt, yet SummB holds the 4 units once, and no tariff
    // service is created.
    EXPECT_EQ(TariffCount(tar::kOpQueryServiceCost), 2u);
    EXPECT_EQ(TariffCount(tar::kOpCreateService), 0u);
    EXPECT_EQ(blank->SummB, 4 * kUnit);
    EXPECT_EQ(blank->FullSumm, 4 * kUnit);
    EXPECT_EQ(blank->GetStatus(), kStatusAnnulled);
    EXPECT_DOUBLE_EQ(blank->GetExecTime(), Now());
    EXPECT_EQ(HistoryTexts().back(), "Аннулирован"_cp);
    // An annulled blank is taken off the screen.
    EXPECT_FALSE(blank->IsShown());
}

TEST_F(OrderStatusTest, AnnulWithAConnectionReleasesBothCallsAndPricesPartyBFinally) {
    state.Calls = {{'A', kCallA}, {'B', kCallB}};
    state.Conn = kConn;
    state.ConnState = 0;  // idle: not released, but the calls are
    blank->TarServiceA = Service(true, /*opened=*/true);
    blank->TarServiceB = Service(false, /*opened=*/true);
    blank->OrderedServices = "S";
    tariff.AnswerCost(0);
    // Party A, opened but never started, is simply closed. Party B is started for its services and
    // then closed, which puts the 5-unit close answer in SummB.
    EXPECT_TRUE(blank->Annul(false));
    EXPECT_EQ(Count(VX_REQ_RELEASE_CONNECTION), 0u);
    EXPECT_EQ(blank->Released, (std::vector<vx_handle_t>{kCallA, kCallB}));
    // Party A closed unstarted; party B started for its services and closed.
    EXPECT_EQ(TariffCount(tar::kOpQueryServiceCost), 0u);
    EXPECT_EQ(TariffCount(tar::kOpStartService), 1u);
    EXPECT_EQ(TariffCount(tar::kOpCloseService), 2u);
    EXPECT_EQ(blank->SummB, 5 * kUnit);
    EXPECT_FALSE(blank->TarServiceA);
    EXPECT_FALSE(blank->TarServiceB);
    EXPECT_EQ(blank->FullSumm, blank->SummA + blank->SummB);
    EXPECT_EQ(blank->GetStatus(), kStatusAnnulled);
}

// --- postpone ------------------------------------------------------------------------------------

TEST_F(OrderStatusTest, PostponeRefusesASumAtOnceAndOtherwiseClosesTheServices) {
    ASSERT_TRUE(blank->ShowInWindow(0));
    blank->SummB = 1;
    // A sum refuses before anything else: the message is shown at once, LastError stays empty and
    // the host is not asked.
    EXPECT_FALSE(blank->Postpone());
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string("Нельзя ставить в очередь бланки с суммой!"_cp)});
    EXPECT_TRUE(blank->LastError.empty());
    EXPECT_EQ(Count(VX_REQ_POSTPONE_BLANK), 0u);

    blank->SummB = 0;
    // Closing now answers 0, so the services leave no sum to block the postponement.
    tariff.AnswerClose(0);
    state.Calls = {{'A', kCallA}, {'B', kCallB}};
    state.Conn = kConn;
    blank->TarServiceA = Service(true, true);
    blank->TarServiceB = Service(false, true);
    // Both services are closed and both calls released; the account is bound and the operator
    // stamped.
    EXPECT_TRUE(blank->Postpone());
    EXPECT_EQ(blank->Released, (std::vector<vx_handle_t>{kCallA, kCallB}));
    EXPECT_EQ(TariffCount(tar::kOpCloseService), 2u);
    EXPECT_EQ(blank->GetStatus(), kStatusPostponed);
    EXPECT_EQ(blank->AccountBound, 1);
    EXPECT_EQ(HistoryTexts().back(), "Отложен"_cp);
    EXPECT_EQ(blank->GetLastOperator(), kOperator);
}

TEST_F(OrderStatusTest, PostponeRefusedByTheHostLeavesTheBlankAsItWas) {
    state.Accept = false;
    EXPECT_FALSE(blank->Postpone());
    EXPECT_EQ(Count(VX_REQ_POSTPONE_BLANK), 1u);
    EXPECT_EQ(blank->GetStatus(), kStatusInService);
    // AccountBound changes only when the host accepts.
    EXPECT_EQ(blank->AccountBound, 0);
    EXPECT_EQ(blank->History().GetCount(), 1);  // only the creation line
}

TEST_F(OrderStatusTest, DetachGivesAFlaggedCallerBackToTheSession) {
    state.Calls['A'] = kCallA;
    // Only a caller whose flag is 1 is handed back to the blank's session; flag 0 leaves it where
    // it is.
    for (uint8_t flag : {0, 1}) {
        state.CallFlag[kCallA] = flag;
        host.ClearRequests();
        blank->DetachSessionCallA();
        auto handed = host.RequestsWithCode(VX_REQ_HAND_OVER_CALL);
        ASSERT_EQ(handed.size(), flag);
        if (flag == 1) {
            EXPECT_EQ(handed[0].Handle, kSession);
        }
    }
}

// --- execute -------------------------------------------------------------------------------------

TEST_F(OrderStatusTest, ExecuteWithoutMoneyGoesOnOnlyWithoutACaller) {
    struct Case {
        const char* what;
        int32_t maxDuration;
        bool callA;
        int32_t serviceError;
        bool executed;
        std::string_view message;  // left in the last-error text
    };
    // With money the order executes. Without money, a caller on the line stops it with the message
    // shown, while without a caller it goes on after showing the message. A service error stops it
    // silently.
    const Case cases[] = {
        {"money", 600, false, 0, true, ""},
        {"no money, caller on the line", 0, true, 0, false, "Недостаточно денег для разговора."_cp},
        {"no money, no caller", 0, false, 0, true, "Недостаточно денег для разговора."_cp},
        {"tariff error", 0, false, 5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeExecutable();
        blank->TariffCache->Clear();
        blank->TarSession->AccountState = 2;
        // Any Authorize call leaves account state 1.
        blank->StateAfterAuthorize = 1;
        // Only a successful execute clears NewLocPhones.
        blank->NewLocPhones = "new";
        tariff.AnswerMaxDuration(c.maxDuration);
        state.Calls.clear();
        if (c.callA) state.Calls['A'] = kCallA;
        state.ServiceError = c.serviceError;
        blank->Authorized.clear();
        host.ClearRequests();

        EXPECT_EQ(blank->Execute(), c.executed);
        EXPECT_EQ(Count(VX_REQ_EXECUTE_BLANK), c.executed ? 1u : 0u);
        EXPECT_EQ(blank->NewLocPhones.empty(), c.executed);
        // Without a connection the view account is taken back afterwards.
        EXPECT_EQ(blank->Authorized, std::vector<bool>{false});
        if (!c.message.empty()) {
            ASSERT_FALSE(Shown().empty());
            EXPECT_EQ(Shown().front(), c.message);
        } else {
            EXPECT_TRUE(Shown().empty());
        }
    }
}

TEST_F(OrderStatusTest, ExecuteWithoutAnAccountReportsTheAuthorization) {
    blank->TarSession->AccountState = 0;
    blank->AuthorizeError = "счет закрыт"_cp;
    EXPECT_FALSE(blank->Execute());
    // Execute authorizes with true. The failure's text becomes InfoText and is shown, and the host
    // is not asked to execute.
    EXPECT_EQ(blank->Authorized, std::vector<bool>{true});
    EXPECT_EQ(blank->InfoText, "счет закрыт"_cp);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string("счет закрыт"_cp)});
    EXPECT_EQ(Count(VX_REQ_EXECUTE_BLANK), 0u);
}

// --- duplicate -----------------------------------------------------------------------------------

class OrderDuplicateTest : public OrderStatusTest {
protected:
    OrderDuplicateTest() {
        // The copy is made the same way as the blank, and the host's duplicate request is scripted
        // to return its handle.
        copy = static_cast<StatusOrder*>(Create(kCopyHost, kCopySession));
        state.Duplicate = HandleOf(copy);
        // Data the copy must keep or lose when it is reset for duplication.
        copy->OrderedTime = EncodeDateTime(2017, 6, 2, 9, 0, 0);
        copy->OrderedServices = "S";
        copy->SLNotes = "N";
        copy->TalkDuration = 30;
        copy->TalkNumberA = "111";
        copy->SummA = copy->SummB = copy->FullSumm = 3 * kUnit;
        copy->TalkBegin = copy->TalkEnd = Now();
        copy->AccountBound = 1;
        host.ClearRequests();
        tariff.ClearRequests();
    }
    StatusOrder* copy = nullptr;
};

TEST_F(OrderDuplicateTest, KeepingTheSourceCarriesTheCallerOverToAFreshCopy) {
    ASSERT_TRUE(blank->ShowInWindow(0));
    state.Calls['A'] = kCallA;
    // Call state 2 keeps the caller eligible to be carried over to the copy.
    state.CallState[kCallA] = 2;
    state.Conn = kConn;
    EXPECT_EQ(blank->Duplicate(0), copy);

    // Both sessions begin a change and the source reports the duplicate. The copy's change then
    // ends before the source's, so the changes nest.
    EXPECT_EQ(SessionChanges(), (std::vector<std::string>{"B0", "B1", "D0", "E1", "E0"}));
    auto handed = host.RequestsWithCode(VX_REQ_HAND_OVER_CALL);
    ASSERT_EQ(handed.size(), 1u);
    // The caller is handed back from the blank's session and attached to the copy's session.
    EXPECT_EQ(handed[0].Handle, kSession);
    auto attached = host.RequestsWithCode(VX_REQ_ATTACH_CALL);
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].Handle, kCopySession);
    EXPECT_TRUE(copy->IsShown());
    EXPECT_EQ(blank->GetStatus(), kStatusInService);

    // The copy starts without the talk, sums and notes; it is ordered for now.
    EXPECT_DOUBLE_EQ(copy->GetOrderedTime(), Now());
    EXPECT_EQ(copy->OrderedServices, "S");
    EXPECT_EQ(copy->SLNotes, "");
    EXPECT_EQ(copy->TalkNumberA, "");
    EXPECT_EQ(copy->TalkDuration, 0);
    EXPECT_EQ(copy->TalkBegin, 0);
    EXPECT_EQ(copy->TalkEnd, 0);
    EXPECT_EQ(copy->SummA + copy->SummB + copy->FullSumm, 0);
    EXPECT_EQ(copy->AccountBound, 0);
}

TEST_F(OrderDuplicateTest, ACopyWithoutCallerOpensItsAccountForTheCallingPhone) {
    state.Calls['A'] = kCallA;
    state.CallState[kCallA] = 0;  // down: stays behind
    // With the caller down nothing is handed over or attached; the copy opens its account from its
    // calling phones instead.
    copy->LocPhones = "555,111";
    EXPECT_EQ(blank->Duplicate(0), copy);
    EXPECT_EQ(Count(VX_REQ_HAND_OVER_CALL), 0u);
    EXPECT_EQ(Count(VX_REQ_ATTACH_CALL), 0u);
    auto opened = tariff.RequestsOf(tar::kOpOpenSession);
    ASSERT_EQ(opened.size(), 1u);
}

TEST_F(OrderDuplicateTest, ArchivingTheSourceEndsItsSessionChangeBeforeAndAfter) {
    struct Case {
        const char* what;
        bool hostAccepts;
        int32_t status;
        std::vector<std::string> changes;
    };
    // Mode 1 archives the source. If the archive is accepted, the source's change ends before the
    // copy's begins. If it is refused, the source begins a second change that wraps the copy's.
    const Case cases[] = {
        {"archived", true, kStatusArchived, {"B0", "E0", "B1", "E1"}},
        {"archive refused", false, kStatusInService, {"B0", "E0", "B0", "B1", "E1", "E0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank->Status = kStatusInService;
        state.Accept = c.hostAccepts;
        host.ClearRequests();
        EXPECT_EQ(blank->Duplicate(1), copy);
        EXPECT_EQ(blank->GetStatus(), c.status);
        EXPECT_EQ(SessionChanges(), c.changes);
        EXPECT_TRUE(copy->IsShown());
    }
}

TEST_F(OrderDuplicateTest, NoCopyLeavesTheSourceOpenAndShown) {
    struct Case {
        const char* what;
        int32_t mode;
        bool hostCopies;
        int32_t talk;
        std::vector<std::string_view> shown;
    };
    // Mode 3 is unknown and asks the host nothing. Mode 0 with no copy from the host shows the
    // failure. Mode 2 annuls first, and the 10-second talk refuses that.
    const Case cases[] = {
        {"unknown mode", 3, true, 0, {}},
        {"host makes none", 0, false, 0, {"Не удается создать дубль бланка!"_cp}},
        {"annul refused", 2, true, 10, {"Нельзя аннулировать бланки с разговором!"_cp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(blank->ShowInWindow(0));
        blank->TalkDuration = c.talk;
        state.Duplicate = c.hostCopies ? HandleOf(copy) : 0;
        host.ClearRequests();
        EXPECT_EQ(blank->Duplicate(c.mode), nullptr);
        EXPECT_EQ(Count(VX_REQ_DUPLICATE_BLANK), c.mode == 0 ? 1u : 0u);
        EXPECT_EQ(Shown(), std::vector<std::string>(c.shown.begin(), c.shown.end()));
        EXPECT_TRUE(blank->IsShown());
        EXPECT_EQ(blank->GetStatus(), kStatusInService);
        // In every case the source's change is begun and ended exactly once.
        EXPECT_EQ(SessionChanges(), (std::vector<std::string>{"B0", "E0"}));
    }
}

TEST_F(OrderDuplicateTest, AnErrorOnTheWayStillEndsEverySessionChange) {
    copy->FailReset = true;
    EXPECT_THROW(blank->Duplicate(0), std::runtime_error);
    // The exception escapes Duplicate, yet the source's session change has been ended.
    EXPECT_EQ(SessionChanges(), (std::vector<std::string>{"B0", "E0"}));
}

// --- dialogs ---------------------------------------------------------------------------------------

TEST(OrderDialogs, UnattendedAnswersAreThoseOfADialogLeftAlone) {
    tOrderDialogs& dialogs = OrderDialogs();
    // With no dialogs installed, OrderDialogs returns ones that answer with the given default
    // button, whatever the buttons or the timeout.
    EXPECT_EQ(dialogs.ShowMessageDialog("?", tDialogKind::Warning, dlg::kOK | dlg::kCancel, dlg::kResultCancel, 10),
              dlg::kResultCancel);
    EXPECT_EQ(dialogs.ShowMessageDialog("?", tDialogKind::Warning, dlg::kYes | dlg::kNo, dlg::kResultNo, 10000),
              dlg::kResultNo);
    EXPECT_EQ(dialogs.AskDuplicateAction(), dlg::kDuplicateCancelled);
    double amount = 12.5;
    EXPECT_FALSE(dialogs.ShowAddCash(amount, "RUB"));
    // Declining to add cash leaves the amount untouched.
    EXPECT_EQ(amount, 12.5);
}

TEST(OrderDialogs, InstalledDialogsAnswerUntilTakenAway) {
    struct Operator : tUnattendedDialogs {
        int32_t AskDuplicateAction() override { return dlg::kDuplicateAnnul; }
    };
    // SetOrderDialogs returns the dialogs it replaces; putting them back restores the unattended
    // answers for later tests.
    auto previous = SetOrderDialogs(std::make_unique<Operator>());
    EXPECT_EQ(OrderDialogs().AskDuplicateAction(), dlg::kDuplicateAnnul);
    SetOrderDialogs(std::move(previous));
    EXPECT_EQ(OrderDialogs().AskDuplicateAction(), dlg::kDuplicateCancelled);
}

}  // namespace
}  // namespace vx
