// The ticket blank: its identity in the text form and the template fields,
// authorizing a typed ticket with the prefill from the ticket's defaults,
// and the money operations (balance, adding money, closing the ticket).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/host_objects.h"
#include "frame/plugin_info.h"
#include "order/order_dialogs.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "ticket/ticket_mtf.h"
#include "ticket/ticket_tar_session.h"
#include "platform/screen.h"
#include "support/operator.h"
#include "support/test_window.h"
#include "windows/window_dialogs.h"

namespace vx {
namespace {

using test::FakeHost;
using test::FakeTariff;

// Handle given to the blanks the fixture makes; the close request, by contrast, goes out with
// handle 0.
constexpr vx_handle_t kBlankHandle = 0x700;
// Currency id registered in the blank's list as "RUB" and used as the account currency.
constexpr int32_t kRub = 643;
// Sale place id that the tariff lists under the name "PLACE"; authorizations resolve place names
// to it.
constexpr int32_t kPlaceId = 42;

// A ticket whose status step and party A are scripted: archiving is the
// order's business, the ticket only decides when to ask for it.
class TicketBlank : public tTicketMTF {
public:
    using tTicketMTF::tTicketMTF;
    // Records each archive flag and returns ArchiveOk, so close tests can see whether archiving
    // was asked and can make it fail.
    bool Archive(bool flag) override {
        Archived.push_back(flag);
        return ArchiveOk;
    }
    bool CanExecute() override { return Executable; }
    // Only the party-A letter yields a call, and only once a test sets CallA; the activation paths
    // key on it.
    tRMTCall* GetCall(char letter) override { return letter == kPartyA ? CallA : nullptr; }

    std::vector<bool> Archived;
    bool ArchiveOk = true;
    bool Executable = true;
    tRMTCall* CallA = nullptr;
};

// The operator at the dialogs: notes every question and answers as told.
class ScriptedDialogs : public tOrderDialogs {
public:
    struct Message {
        std::string Text;
        tDialogKind Kind;
        tDialogButtons Buttons;
        int32_t TimeoutResult;
        int32_t TimeoutSeconds;
    };
    // Each message question is recorded with its kind, buttons and timeout, then answered with
    // MessageAnswer.
    int32_t ShowMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons,
                              int32_t timeoutResult, int32_t timeoutSeconds) override {
        Messages.push_back({std::string(text), kind, buttons, timeoutResult, timeoutSeconds});
        return MessageAnswer;
    }
    // Any duplicate question is answered as cancelled.
    int32_t AskDuplicateAction() override { return dlg::kDuplicateCancelled; }
    // Records the suggested amount and currency name. With no CashAnswer set the dialog declines
    // and leaves amount untouched; otherwise it overwrites amount with the answer.
    bool ShowAddCash(double& amount, std::string_view currencyName) override {
        CashAsked.emplace_back(amount, std::string(currencyName));
        if (!CashAnswer) return false;
        amount = *CashAnswer;
        return true;
    }

    std::vector<Message> Messages;
    int32_t MessageAnswer = dlg::kResultOK;
    std::vector<std::pair<double, std::string>> CashAsked;
    std::optional<double> CashAnswer;
};

// A window that counts its full refreshes.
class CountingWindow : public TestWindow {
public:
    // Counts refreshes instead of drawing, so SetTicket tests can check zero or one refresh.
    void RefreshAll() override { ++Refreshes; }
    int Refreshes = 0;
};

// What the host writes into the ticket block of a successful authorization.
struct TicketAnswer {
    int32_t Number = 0;
    TDateTime SaleDate = 0;
    // Defaults to the listed place id so an answer resolves to "PLACE" unless a test says
    // otherwise.
    int32_t PlaceId = kPlaceId;
    std::string Dest;
    std::string LocName;
    std::string Services;
};

// A value area as the host sends it: kind, capacity, then marked data bytes.
struct ValueArea {
    // Byte 0 holds the kind, preset to 0x77, and bytes 1–2 hold the capacity in host byte order;
    // the data bytes are filled with 0xEE, so a kind or length the blank did not write shows up.
    explicit ValueArea(uint16_t capacity = 64) : bytes(3 + capacity, 0xEE) {
        bytes[0] = 0x77;
        std::memcpy(&bytes[1], &capacity, 2);
    }
    uint8_t Kind() const { return bytes[0]; }
    uint16_t Length() const {
        uint16_t n;
        std::memcpy(&n, &bytes[1], 2);
        return n;
    }
    // Returns as many data bytes as the length field now says, so an empty value yields an empty
    // vector.
    std::vector<uint8_t> Data() const { return {bytes.begin() + 3, bytes.begin() + 3 + Length()}; }
    std::vector<uint8_t> bytes;
};

// Raw bytes of a value in memory order, to compare against the typed data the blank writes.
template <class T>
std::vector<uint8_t> BytesOf(T v) {
    std::vector<uint8_t> out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
}

class TicketTest : public ::testing::Test {
protected:
    TicketTest() {
        // One listed sale place, id 42 named "PLACE", so the session can resolve place names.
        tariff.On(tar::kOpListSalePlaces, [](RecordView& rec) {
            RecordView entry = SlotView(rec, tar::sale_places::kSlots, 0);
            entry.SetI32(offsetof(tSvcSalePlace, Id), kPlaceId);
            entry.SetCharArray(offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name), "PLACE");
            rec.SetI32(tar::sale_places::kSlots.CountOff, 1);
            return FakeTariff::Reply{};
        });
        // 12 units plus half a unit. The tests read this balance as 125000 and show it as 12.50,
        // which puts tar::kMoneyUnit at 10000.
        account.Balance = 12 * tar::kMoneyUnit + tar::kMoneyUnit / 2;
        account.CurrencyId = kRub;
        tariff.AnswerAccount(account);
        // Saving a blank always succeeds, so AddMoney's save can be counted.
        host.On(VX_REQ_SAVE_BLANK, [](vx_handle_t, RecordView*, int32_t*) { return true; });
        blank = std::make_unique<TicketBlank>(kBlankHandle, 0, 1, 0);
        blank->CurrencyList->Add("RUB", kRub);
        blank->PanelTemplate = "%Account_Summ";
        auto owned = std::make_unique<ScriptedDialogs>();
        dialogs = owned.get();
        // SetOrderDialogs hands back the dialogs it replaces; they are kept so the destructor can
        // restore them. dialogs stays a raw pointer into the installed object.
        previousDialogs = SetOrderDialogs(std::move(owned));
        // Clears the setup traffic so each test sees only its own requests.
        tariff.ClearRequests();
        host.ClearRequests();
    }
    ~TicketTest() override {
        // The window goes first because it holds a pointer to the blank; the dialogs are restored
        // last.
        window.reset();
        blank.reset();
        SetOrderDialogs(std::move(previousDialogs));
    }

    void AnswerAuthorize(const TicketAnswer& a) {
        // Writes a fixed ticket block into the answer, so the host's identity can differ from the
        // one the blank sent.
        tariff.On(tar::kOpAuthorizeTicket, [a](RecordView& rec) {
            RecordView block(rec.Bytes(offsetof(tSvcAuthorizeTicket, Block), sizeof(tSvcTicketBlock)).data(), sizeof(tSvcTicketBlock));
            block.SetI32(offsetof(tSvcTicketBlock, Number), a.Number);
            block.SetDouble(offsetof(tSvcTicketBlock, SaleDate), a.SaleDate);
            block.SetI32(offsetof(tSvcTicketBlock, SalePlaceId), a.PlaceId);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultDest), sizeof(tSvcTicketBlock::DefaultDest), a.Dest);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultCallerName), sizeof(tSvcTicketBlock::DefaultCallerName), a.LocName);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultServices), sizeof(tSvcTicketBlock::DefaultServices), a.Services);
            return FakeTariff::Reply{};
        });
    }
    // The host echoes the ticket it was given.
    void AnswerAuthorizeEcho(const TicketAnswer& defaults = {}) {
        // Leaves Number, SaleDate and SalePlaceId as sent and writes only the three defaults, so
        // the session's ticket matches the blank's.
        tariff.On(tar::kOpAuthorizeTicket, [defaults](RecordView& rec) {
            RecordView block(rec.Bytes(offsetof(tSvcAuthorizeTicket, Block), sizeof(tSvcTicketBlock)).data(), sizeof(tSvcTicketBlock));
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultDest), sizeof(tSvcTicketBlock::DefaultDest), defaults.Dest);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultCallerName), sizeof(tSvcTicketBlock::DefaultCallerName), defaults.LocName);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultServices), sizeof(tSvcTicketBlock::DefaultServices), defaults.Services);
            return FakeTariff::Reply{};
        });
    }

    void SetTicketFields(int32_t number, TDateTime date, std::string place) {
        blank->TicketNumber = number;
        blank->SaleDate = date;
        blank->SalePlace = std::move(place);
    }

    // The blank authorized (echoed) with the account in that state.
    void Authorized(int32_t mode) {
        AnswerAuthorizeEcho();
        SetTicketFields(5, saleDate, "PLACE");
        int32_t code = 0;
        ASSERT_TRUE(blank->AuthorizeAccount(mode, code));
        tariff.ClearRequests();
        host.ClearRequests();
    }

    // Showing the blank makes its window refresh and send host requests; both counters are reset
    // so only what follows counts.
    CountingWindow& Show() {
        window = std::make_unique<CountingWindow>();
        window->SetBlank(blank.get());
        EXPECT_TRUE(blank->IsShown());
        window->Refreshes = 0;
        host.ClearRequests();
        return *window;
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& r : host.RequestsWithCode(VX_REQ_SHOW_MESSAGE))
            texts.emplace_back(reinterpret_cast<const char*>(r.Record.data() + offsetof(tReqShowMessage, Text)));
        return texts;
    }
    std::vector<int32_t> ModesAsked() const {
        std::vector<int32_t> modes;
        // Mode of every authorization request, in the order they were sent.
        for (const auto& r : tariff.RequestsOf(tar::kOpAuthorizeTicket))
            modes.push_back(RecordView(const_cast<uint8_t*>(r.Record.data()), uint32_t(r.Record.size()))
                                .I32(offsetof(tSvcAuthorizeTicket, Mode)));
        return modes;
    }
    std::vector<int64_t> CashSent() const {
        std::vector<int64_t> amounts;
        for (const auto& r : tariff.RequestsOf(tar::kOpAddCash))
            amounts.push_back(RecordView(const_cast<uint8_t*>(r.Record.data()), uint32_t(r.Record.size()))
                                  .I64(offsetof(tSvcAddCash, Amount)));
        return amounts;
    }
    uint8_t State() const { return blank->TicketSession()->AccountState; }

    // A fixed clock. now and saleDate are declared before clock because members are built in order
    // and clock reads now.
    const TDateTime now = EncodeDateTime(2024, 5, 3, 17, 45, 10);
    const TDateTime saleDate = EncodeDate(2024, 4, 1);
    ScopedClock clock{now};
    FakeHost host;
    test::PluginSession session{host};
    // Built after host, which it takes by reference.
    FakeTariff tariff{host};
    tAccountRecord account;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<tOrderDialogs> previousDialogs;
    std::unique_ptr<TicketBlank> blank;
    std::unique_ptr<CountingWindow> window;
};

// --- kind and registration --------------------------------------------------------------

TEST_F(TicketTest, LibraryRegistersTheTicketKindWithItsOwnSession) {
    // The session registers kind 1 with its name, and the plug-in's blank class is the ticket
    // class.
    EXPECT_EQ(session.KindId, 1);
    EXPECT_STREQ(session.KindName, "Талон"_cp.data());
    ASSERT_EQ(PluginInfo().BlankClass, &TicketMTFClass());
    auto made = TicketMTFClass().Create(kBlankHandle, 0, 1, 0);
    auto* ticket = dynamic_cast<tTicketMTF*>(made.get());
    ASSERT_NE(ticket, nullptr);
    ASSERT_NE(ticket->TicketSession(), nullptr);
    // Its sale places were loaded by the session the ticket made.
    EXPECT_EQ(ticket->TicketSession()->SalePlaceIdOf("place"), kPlaceId);
    // A new ticket has no number (-1), is dated at the clock's time, and is marked changed.
    EXPECT_EQ(ticket->TicketNumber, -1);
    EXPECT_EQ(ticket->SaleDate, now);
    EXPECT_EQ(ticket->TicketChanged, 1);
}

// --- text form ---------------------------------------------------------------------------

TEST_F(TicketTest, NewBlankSavesNumberAndCreationTimeButNoPlace) {
    const std::string text = blank->SaveToText();
    // The number is stored under 99.1 and the time under 99.2 as fourteen digits, year down to the
    // second. With an empty place there is no 99.3 key at all.
    EXPECT_NE(text.find("\r\n99.1=-1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n99.2=20240503174510\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("99.3="), std::string::npos) << text;
}

TEST_F(TicketTest, TicketKeysFollowTheOrderKeysAndComeBackWithThem) {
    SetTicketFields(123456, EncodeDateTime(2024, 4, 1, 9, 30, 5), "ЦЕНТР"_cp.data());
    blank->DestPlace = "МОСКВА"_cp.data();
    const std::string text = blank->SaveToText();
    // The order's own keys come first, so the order value appears before the ticket's 99.1 key.
    EXPECT_LT(text.find("МОСКВА"_cp.data()), text.find("99.1=123456"));
    EXPECT_NE(text.find("\r\n99.2=20240401093005\r\n99.3=ЦЕНТР\r\n"_cp.data()), std::string::npos) << text;

    // A blank with other constructor arguments reads the text back to the same ticket and order
    // fields.
    TicketBlank copy(0, 0, -1, -1);
    copy.LoadFromText(text);
    EXPECT_EQ(copy.GetTicket(), blank->GetTicket());
    EXPECT_EQ(copy.DestPlace, blank->DestPlace);
}

TEST_F(TicketTest, LoadingReadsMissingOrBadKeysAsTheirDefaults) {
    struct Case {
        const char* what;
        std::string text;
        int32_t number;
        TDateTime date;
        std::string place;
    };
    const std::string longPlace(40, 'P');
    // A missing key or a non-numeric value gives the defaults -1, 0 and an empty place. An
    // impossible day keeps the number but zeroes the date. A 40-character place is cut to 30.
    const Case cases[] = {
        {"missing", "1=x\r\n", -1, 0, ""},
        {"not numbers", "99.1=abc\r\n99.2=2024xx01000000\r\n", -1, 0, ""},
        {"impossible date", "99.1=7\r\n99.2=20240231000000\r\n", 7, 0, ""},
        {"long place", "99.1=0\r\n99.2=20240101120000\r\n99.3=" + longPlace + "\r\n", 0,
         EncodeDateTime(2024, 1, 1, 12, 0, 0), longPlace.substr(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TicketBlank loaded(0, 0, -1, -1);
        loaded.LoadFromText(c.text);
        EXPECT_EQ(loaded.TicketNumber, c.number);
        EXPECT_EQ(loaded.SaleDate, c.date);
        EXPECT_EQ(loaded.SalePlace, c.place);
    }
}

// --- template fields and help ------------------------------------------------------------------

TEST_F(TicketTest, TicketFieldsGiveTypedValuesOrAnEmptyText) {
    struct Case {
        const char* what;
        int32_t number;
        TDateTime date;
        const char* name;
        uint8_t kind;
        std::vector<uint8_t> data;
    };
    const TDateTime sold = EncodeDateTime(2024, 5, 3, 17, 45, 0);
    // NTICKET gives kind 2 with the int32 bytes, and any case of the field name works; -1 gives
    // kind 1 with no data. SALEDATE gives kind 5 with the day only, time dropped, and a date of
    // 0.75, a time with no day part, gives empty text. Order fields such as DESTCODE still come
    // from the order.
    const Case cases[] = {
        {"number", 123, sold, "NTICKET", 2, BytesOf<int32_t>(123)},
        {"number in lower case", 0, sold, "nticket", 2, BytesOf<int32_t>(0)},
        {"no number", -1, sold, "NTICKET", 1, {}},
        {"place", 1, sold, "SalePlace", 1, {'P', 'L', 'A', 'C', 'E'}},
        {"day of the sale", 1, sold, "SALEDATE", 5, BytesOf<double>(EncodeDate(2024, 5, 3))},
        {"no sale date", 1, 0.75, "SALEDATE", 1, {}},
        {"order field", 1, sold, "DESTCODE", 1, {'4', '9', '5'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTicketFields(c.number, c.date, "PLACE");
        blank->DestCode = "495";
        // Capacity 64, more than any value here needs.
        ValueArea area;
        std::string text;
        blank->GetFieldValue(0, c.name, {}, area.bytes, text);
        EXPECT_EQ(area.Kind(), c.kind);
        EXPECT_EQ(area.Data(), c.data);
    }
}

TEST_F(TicketTest, HelpIsTheOrdersThenTheThreeTicketLines) {
    // Calls the base class's help explicitly, to build the expected prefix.
    const std::string order = TicketMTFClass().tCustomMTF5Class::GetFieldHelp(0);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(TicketMTFClass().GetFieldHelp(0),
              order + "\r\n%NTICKET       Номер талона\r\n"
                      "%SALEPLACE     Место продажи талона\r\n"
                      "%SALEDATE      Дата продажи талона"_cp.data());
}

// --- account identity ---------------------------------------------------------------------------

TEST_F(TicketTest, AccountChangesUnlessTheSessionsTicketIsTheBlanks) {
    // With nothing authorized the account always counts as changed; after an echoed authorization
    // it no longer does.
    EXPECT_TRUE(blank->AccountChanged());  // nothing authorized yet
    Authorized(1);
    EXPECT_FALSE(blank->AccountChanged());

    struct Case {
        const char* what;
        int32_t number;
        TDateTime date;
        const char* place;
        bool changed;
    };
    // Number, date (down to one millisecond) and place all count as part of the account's
    // identity, except the case of the place name.
    const Case cases[] = {
        {"number", 6, saleDate, "PLACE", true},
        {"a millisecond later", 5, saleDate + 1.0 / 86400000, "PLACE", true},
        {"another place", 5, saleDate, "PLACE 2", true},
        // The window shows and commits the place in capitals; the tariff
        // finds a place by name whatever its case: the same account.
        {"place in another case", 5, saleDate, "Place", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTicketFields(c.number, c.date, c.place);
        EXPECT_EQ(blank->AccountChanged(), c.changed);
    }
}

// --- AuthorizeAccount and the prefill --------------------------------------------------------------

TEST_F(TicketTest, AuthorizationSendsTheTicketAndKeepsTheHostsIdentity) {
    // The host answers number 77 for the ticket sent as 5.
    AnswerAuthorize({77, EncodeDate(2024, 4, 2), kPlaceId, "", "", ""});
    // Given in lower case, the place is still sent as the listed id 42.
    SetTicketFields(5, saleDate, "place");
    int32_t code = -1;
    ASSERT_TRUE(blank->AuthorizeAccount(0, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(State(), tar::kAccountActive);
    auto sent = tariff.RequestsOf(tar::kOpAuthorizeTicket);
    ASSERT_EQ(sent.size(), 1u);
    RecordView rec(sent[0].Record.data(), uint32_t(sent[0].Record.size()));
    // The request carries the clock's time, the kind id and the blank's ticket block.
    EXPECT_EQ(rec.Double(offsetof(tSvcAuthorizeTicket, Now)), now);
    EXPECT_EQ(rec.I32(offsetof(tSvcAuthorizeTicket, KindId)), 1);
    EXPECT_EQ(rec.I32(offsetof(tSvcAuthorizeTicket, Block) + offsetof(tSvcTicketBlock, Number)), 5);
    EXPECT_EQ(rec.Double(offsetof(tSvcAuthorizeTicket, Block) + offsetof(tSvcTicketBlock, SaleDate)), saleDate);
    EXPECT_EQ(rec.I32(offsetof(tSvcAuthorizeTicket, Block) + offsetof(tSvcTicketBlock, SalePlaceId)), kPlaceId);
    // The session keeps the host's number, not the one sent.
    EXPECT_EQ(blank->TicketSession()->TicketNumber, 77);
    // The host answered another ticket than the blank's.
    EXPECT_TRUE(blank->AccountChanged());
}

TEST_F(TicketTest, FirstSuccessPrefillsByCodeLookedUpWithThePrefix) {
    // One destination line: code "8495", two names, four phone lists and info 77.
    tariff.AnswerDestinations({{"8495", "МОСКВА,МСК"_cp.data(), {"1,2", "3", "4", "5", 77}}});
    // The echoed defaults name the destination by code "8495" and give a caller name.
    AnswerAuthorizeEcho({0, 0, 0, "8495", "ИВАНОВ"_cp.data(), ""});
    SetTicketFields(5, saleDate, "PLACE");
    int32_t code = 0;
    ASSERT_TRUE(blank->AuthorizeAccount(1, code));
    // The session dropped the prefix; the look-up puts it back.
    ASSERT_EQ(tariff.RequestsOf(tar::kOpFindDestinations).size(), 1u);
    const auto find = tariff.RequestsOf(tar::kOpFindDestinations)[0].Record;
    EXPECT_STREQ(reinterpret_cast<const char*>(find.data() + offsetof(tSvcFindDestination, Key)), "8495");
    EXPECT_EQ(blank->DestCode, "495");
    // Of the comma-separated names only the first becomes DestPlace, and the four phone lists land
    // in order.
    EXPECT_EQ(blank->DestPlace, "МОСКВА"_cp);
    EXPECT_EQ(blank->PlacePhonesVrm + "|" + blank->PlacePhonesSpr + "|" + blank->PlacePhonesTeh + "|" +
                  blank->PlacePhonesNach,
              "1,2|3|4|5");
    EXPECT_EQ(blank->PlaceInfo, 77);
    EXPECT_EQ(blank->LocName, "ИВАНОВ"_cp);
    // A successful authorization clears TicketChanged.
    EXPECT_EQ(blank->TicketChanged, 0);

    // Once prefilled, a later authorization leaves the operator's changes.
    blank->LocName = "ПЕТРОВ"_cp.data();
    blank->DestCode.clear();
    ASSERT_TRUE(blank->AuthorizeAccount(1, code));
    EXPECT_EQ(blank->LocName, "ПЕТРОВ"_cp);
    EXPECT_EQ(blank->DestCode, "");
}

TEST_F(TicketTest, PrefillByNameTakesTheMatchingLine) {
    // The default names a destination with spaces around it. It is trimmed and matched against the
    // first name of each line, so the second line wins and gives code 495.
    tariff.AnswerDestinations({{"8812", "ПЕТЕРБУРГ"_cp.data(), {}}, {"8495", "МОСКВА,МОСКВА-2"_cp.data(), {}}});
    AnswerAuthorizeEcho({0, 0, 0, " МОСКВА "_cp.data(), "", ""});
    SetTicketFields(5, saleDate, "PLACE");
    Show();
    int32_t code = 0;
    ASSERT_TRUE(blank->AuthorizeAccount(1, code));
    EXPECT_EQ(blank->DestCode, "495");
    EXPECT_EQ(blank->DestPlace, "МОСКВА"_cp);
    // A match shows no message.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(TicketTest, PrefillThatFindsNothingSaysSoOnlyWhileShown) {
    struct Case {
        const char* what;
        std::string dest;
        bool shown;
        std::vector<std::string> messages;
    };
    // A code that finds nothing is reported with its prefix ("8495"), and a name that finds
    // nothing is quoted as given; either message appears only while the blank is shown.
    const Case cases[] = {
        {"code, hidden", "495", false, {}},
        {"code, shown", "495", true, {"Код \"8495\" не найден в базе данных!"_cp.data()}},
        {"name, hidden", "ТВЕРЬ"_cp.data(), false, {}},
        {"name, shown", "ТВЕРЬ"_cp.data(), true, {"Город \"ТВЕРЬ\" не найден в базе данных!"_cp.data()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh blank, so the prefill has not already run.
        blank = std::make_unique<TicketBlank>(kBlankHandle, 0, 1, 0);
        tariff.AnswerDestinations({{"8812", "ПЕТЕРБУРГ"_cp.data(), {}}});
        AnswerAuthorizeEcho({0, 0, 0, c.dest, "ИВАНОВ"_cp.data(), ""});
        SetTicketFields(5, saleDate, "PLACE");
        if (c.shown) Show();
        host.ClearRequests();
        int32_t code = 0;
        // The authorization still succeeds, and the rest is still filled in.
        EXPECT_TRUE(blank->AuthorizeAccount(1, code));
        EXPECT_EQ(Shown(), c.messages);
        EXPECT_EQ(blank->DestCode, "");
        EXPECT_EQ(blank->LocName, "ИВАНОВ"_cp);
        EXPECT_EQ(blank->TicketChanged, 0);
        // The window is dropped so the next case starts hidden.
        window.reset();
    }
}

TEST_F(TicketTest, BlankWithACodeAsksNoLookUp) {
    // The blank already has a code, so the default "495" is ignored and no lookup is made; the
    // caller name is still filled in.
    AnswerAuthorizeEcho({0, 0, 0, "495", "ИВАНОВ"_cp.data(), ""});
    SetTicketFields(5, saleDate, "PLACE");
    blank->DestCode = "812";
    int32_t code = 0;
    ASSERT_TRUE(blank->AuthorizeAccount(1, code));
    EXPECT_TRUE(tariff.RequestsOf(tar::kOpFindDestinations).empty());
    EXPECT_EQ(blank->DestCode, "812");
    EXPECT_EQ(blank->LocName, "ИВАНОВ"_cp);
}

TEST_F(TicketTest, FailedAuthorizationPrefillsNothingAndKeepsTheChange) {
    // The tariff refuses the authorization with this error code.
    tariff.Fail(tar::kOpAuthorizeTicket, 0x01000005);
    SetTicketFields(5, saleDate, "PLACE");
    int32_t code = 0;
    EXPECT_FALSE(blank->AuthorizeAccount(0, code));
    EXPECT_EQ(code, 0x01000005);
    // On failure the ticket stays marked changed and the account state stays none.
    EXPECT_EQ(blank->TicketChanged, 1);
    EXPECT_EQ(State(), tar::kAccountNone);
}

// --- services --------------------------------------------------------------------------------

TEST_F(TicketTest, ChangedServicesOrderTheLongestTalkTheAccountAllows) {
    Authorized(0);
    // The tariff reports 600 as the longest talk.
    tariff.AnswerMaxDuration(600);
    for (bool executable : {true, false}) {
        SCOPED_TRACE(executable);
        // Only while the blank can execute do changes to the services or notes set OrderedDuration
        // to the tariff's 600; otherwise it stays 100. The values alternate between passes so each
        // call is a real change.
        blank->Executable = executable;
        blank->OrderedDuration = 100;
        blank->SetOrderedServices(executable ? "X" : "Y");
        EXPECT_EQ(blank->OrderedDuration, executable ? 600 : 100);
        blank->OrderedDuration = 100;
        blank->SetSLNotes(executable ? "N" : "M");
        EXPECT_EQ(blank->OrderedDuration, executable ? 600 : 100);
    }
}

// --- SetTicket ----------------------------------------------------------------------------------

TEST_F(TicketTest, SetTicketWithoutAnySalePlaceChangesNothing) {
    CountingWindow& shown = Show();
    const tTicketData before = blank->GetTicket();
    // With an empty place the ticket is left alone: no tariff or host request and no refresh.
    blank->SetTicket({9, saleDate, ""});
    EXPECT_EQ(blank->GetTicket(), before);
    EXPECT_TRUE(tariff.Requests().empty());
    EXPECT_TRUE(host.Requests().empty());
    EXPECT_EQ(shown.Refreshes, 0);
}

TEST_F(TicketTest, SetTicketAuthorizesForViewingOrWithCallAActivating) {
    AnswerAuthorizeEcho();
    // A 40-character place is cut to 30. Without party A's call the ticket is authorized for
    // viewing, and the info text shows the balance, 12.50.
    blank->SetTicket({5, saleDate, std::string(40, 'P')});
    EXPECT_EQ(blank->SalePlace, std::string(30, 'P'));
    EXPECT_EQ(State(), tar::kAccountViewing);
    EXPECT_EQ(blank->InfoText, "12.50");

    // Viewing does not lock the ticket: another one is authorized, now
    // with party A's call attached.
    tRMTCall call(0x900);
    blank->CallA = &call;
    blank->TariffCache->Add("1_x=1,0");
    blank->TicketChanged = 0;
    blank->SetTicket({6, saleDate, "PLACE"});
    EXPECT_EQ(ModesAsked(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(State(), tar::kAccountActive);
    EXPECT_TRUE(blank->TariffCache->Empty());
    EXPECT_EQ(blank->TicketChanged, 0);  // raised, then cleared by the success
}

TEST_F(TicketTest, SetTicketIsLockedWhileTheAccountIsActiveOrBound) {
    struct Case {
        const char* what;
        int mode;
        bool bound;
    };
    // An active account, or a viewed one marked bound, keeps the ticket: no authorization is sent,
    // the number stays 5, and the window refreshes once.
    const Case cases[] = {{"active", 0, false}, {"viewed, bound", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank = std::make_unique<TicketBlank>(kBlankHandle, 0, 1, 0);
        Authorized(c.mode);
        blank->AccountBound = c.bound ? 1 : 0;
        CountingWindow& shown = Show();
        blank->SetTicket({9, saleDate, "OTHER"});
        EXPECT_EQ(blank->TicketNumber, 5);
        EXPECT_TRUE(tariff.RequestsOf(tar::kOpAuthorizeTicket).empty());
        EXPECT_EQ(shown.Refreshes, 1);
        window.reset();
    }
}

TEST_F(TicketTest, SetTicketShowsTheErrorWhenTheTicketIsRefused) {
    tariff.Fail(tar::kOpAuthorizeTicket, 0x01000005);
    // The error text is registered under base index 0.
    tariff.SetErrorText(0, 0x01000005, "Талон не найден"_cp.data());
    blank->SetTicket({5, saleDate, "PLACE"});
    // A refused ticket puts its error text into LastError and InfoText and shows it as a message.
    EXPECT_EQ(blank->LastError, "Талон не найден"_cp);
    EXPECT_EQ(blank->InfoText, "Талон не найден"_cp);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Талон не найден"_cp.data()});
}

// --- balance and adding money ----------------------------------------------------------------------

TEST_F(TicketTest, BalanceIsReadAfreshWhileThereIsAnAccount) {
    // Without an account the balance is -1 and nothing is asked.
    EXPECT_EQ(blank->GetTicketBalance(), -1);
    EXPECT_TRUE(tariff.Requests().empty());
    Authorized(1);
    // Each call sends its own read request. Once reading fails the balance is -1 again.
    EXPECT_EQ(blank->GetTicketBalance(), 125000);
    EXPECT_EQ(tariff.RequestsOf(tar::kOpReadAccount).size(), 1u);
    tariff.Fail(tar::kOpReadAccount, 3);
    EXPECT_EQ(blank->GetTicketBalance(), -1);
}

TEST_F(TicketTest, AddMoneyAsksTheOperatorAndAddsWhatWasEntered) {
    Authorized(0);
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    blank->AccountCurrId = kRub;
    // The dialog is offered the balance in units (125000 gives 12.5) with the currency name from
    // the blank's list. The 7.25 entered goes out as 72500 in kRub and the blank is saved once.
    dialogs->CashAnswer = 7.25;
    EXPECT_TRUE(blank->AddMoney(125000));
    ASSERT_EQ(dialogs->CashAsked.size(), 1u);
    EXPECT_EQ(dialogs->CashAsked[0], (std::pair<double, std::string>{12.5, "RUB"}));
    EXPECT_EQ(CashSent(), std::vector<int64_t>{72500});
    auto sent = tariff.RequestsOf(tar::kOpAddCash)[0].Record;
    EXPECT_EQ(RecordView(const_cast<uint8_t*>(sent.data()), uint32_t(sent.size())).I32(offsetof(tSvcAddCash, CurrencyId)),
              kRub);
    EXPECT_EQ(host.RequestsWithCode(VX_REQ_SAVE_BLANK).size(), 1u);

    // Declined: nothing is added or saved.
    tariff.ClearRequests();
    host.ClearRequests();
    // With no answer set the dialog declines: AddMoney returns false, no cash goes out and nothing
    // is saved.
    dialogs->CashAnswer.reset();
    EXPECT_FALSE(blank->AddMoney(0));
    EXPECT_TRUE(CashSent().empty());
    EXPECT_TRUE(host.RequestsWithCode(VX_REQ_SAVE_BLANK).empty());
}

TEST_F(TicketTest, AddCashActivatesTheAccountFirstAndReportsAFailure) {
    Authorized(1);
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    blank->TariffCache->Add("1_x=1,0");
    // On a viewed account the ticket is first activated with mode 0, then the amount goes out
    // unchanged. The tariff cache is emptied and the info text shows the balance.
    EXPECT_TRUE(blank->AddCashToTicket(5000));
    EXPECT_EQ(ModesAsked(), std::vector<int32_t>{0});
    EXPECT_EQ(CashSent(), std::vector<int64_t>{5000});
    EXPECT_TRUE(blank->TariffCache->Empty());
    EXPECT_EQ(blank->InfoText, "12.50");

    Show();
    tariff.ClearRequests();
    tariff.Fail(tar::kOpAddCash, 0x0300000D);
    // The host reports the failed operation's error code when asked, and that code is looked up in
    // the error texts under base index 0.
    host.On(VX_REQ_QUERY_SERVICE_ERROR, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 0x0300000D);
        return true;
    });
    tariff.SetErrorText(0, 0x0300000D, "Счёт закрыт"_cp.data());
    // Already active, so no authorization is repeated; the refused cash leaves the error text in
    // LastError, on screen, and the window shown again.
    EXPECT_FALSE(blank->AddCashToTicket(5000));
    EXPECT_TRUE(ModesAsked().empty());  // active already
    EXPECT_EQ(blank->LastError, "Счёт закрыт"_cp);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Счёт закрыт"_cp.data()});
    EXPECT_TRUE(blank->IsShown());  // the window is back
}

TEST_F(TicketTest, AddCashTakesAPlaceDifferingOnlyInCaseForTheTicketAuthorized) {
    // Authorized active for "PLACE"; the window committed it as "Place"
    // from another workstation's text, or in capitals: the same ticket.
    Authorized(0);
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    blank->SalePlace = "Place";
    EXPECT_TRUE(blank->AddCashToTicket(5000));
    EXPECT_TRUE(ModesAsked().empty());  // no second authorization
    EXPECT_EQ(CashSent(), std::vector<int64_t>{5000});
}

TEST_F(TicketTest, AddCashWithoutAnAccountStopsAtTheAuthorization) {
    // Activation is refused, so no cash request follows.
    tariff.Fail(tar::kOpAuthorizeTicket, 0x01000005);
    SetTicketFields(5, saleDate, "PLACE");
    EXPECT_FALSE(blank->AddCashToTicket(5000));
    EXPECT_EQ(ModesAsked(), std::vector<int32_t>{0});
    EXPECT_TRUE(CashSent().empty());
}

// --- closing the ticket --------------------------------------------------------------------------

TEST_F(TicketTest, ClosingLocallyTakesTheRestAfterTheOperatorConfirms) {
    Authorized(1);
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    blank->AccountCurrId = kRub;
    // After the operator confirms, the ticket is activated (mode 0), the whole balance goes out as
    // -125000, and Archive is called with false.
    EXPECT_TRUE(blank->CloseTicketLocally());
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    const auto& asked = dialogs->Messages[0];
    // Warning with OK and Cancel, answering Cancel on its own after 10000 seconds; the currency
    // name appears in lower case.
    EXPECT_EQ(asked.Text, "Остаток на талоне:12.50 (rub)\r\nЗакрыть талон?"_cp);
    EXPECT_EQ(asked.Kind, tDialogKind::Warning);
    EXPECT_EQ(asked.Buttons, dlg::kOK | dlg::kCancel);
    EXPECT_EQ(asked.TimeoutResult, dlg::kResultCancel);
    EXPECT_EQ(asked.TimeoutSeconds, 10000);
    EXPECT_EQ(ModesAsked(), std::vector<int32_t>{0});
    EXPECT_EQ(CashSent(), std::vector<int64_t>{-125000});
    EXPECT_EQ(blank->Archived, std::vector<bool>{false});
}

TEST_F(TicketTest, CloseQuestionShowsTheRestRoundedFromTheInteger) {
    const struct {
        int64_t balance;
        const char* shown;
    } cases[] = {{10050, "1.01"}, {123450, "12.35"}, {1250, "0.13"}, {10049, "1.00"}};
    blank->AccountCurrId = kRub;
    // The question is cancelled every time, so no cash is sent in any case.
    dialogs->MessageAnswer = dlg::kResultCancel;
    Authorized(1);
    for (const auto& c : cases) {
        account.Balance = c.balance;
        tariff.AnswerAccount(account);
        dialogs->Messages.clear();
        EXPECT_FALSE(blank->CloseTicketLocally());
        ASSERT_EQ(dialogs->Messages.size(), 1u);
        EXPECT_EQ(dialogs->Messages[0].Text,
                  std::string("Остаток на талоне:"_cp) + c.shown + std::string(" (rub)\r\nЗакрыть талон?"_cp));
    }
    EXPECT_TRUE(CashSent().empty());
}

TEST_F(TicketTest, ClosingLocallyStopsShortOfArchivingWhenItCannotTakeTheRest) {
    struct Case {
        const char* what;
        int64_t balance;
        int32_t answer;
        bool cashFails;
        std::vector<int64_t> cash;
        bool archived;
    };
    // A zero balance archives without sending cash, even though cash would fail. A cancelled
    // question or an unreadable balance (-1) stops before cash. A refused -5000 stops before
    // archiving.
    const Case cases[] = {
        {"empty ticket", 0, dlg::kResultOK, true, {}, true},
        {"declined", 5000, dlg::kResultCancel, false, {}, false},
        {"no balance", -1, dlg::kResultOK, false, {}, false},
        {"rest refused", 5000, dlg::kResultOK, true, {-5000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank = std::make_unique<TicketBlank>(kBlankHandle, 0, 1, 0);
        Authorized(0);
        account.Balance = c.balance;
        tariff.AnswerAccount(account);
        if (c.cashFails)
            tariff.Fail(tar::kOpAddCash, 0x0300000D);
        else
            tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
        dialogs->MessageAnswer = c.answer;
        EXPECT_EQ(blank->CloseTicketLocally(), c.archived);
        EXPECT_EQ(CashSent(), c.cash);
        EXPECT_EQ(blank->Archived.size(), c.archived ? 1u : 0u);
        // The account is already active in every case, so no authorization is sent.
        EXPECT_TRUE(ModesAsked().empty());
    }
}

TEST_F(TicketTest, ClosingExternallyArchivesThenSendsTheCloseRequest) {
    const TDateTime hostDate = EncodeDateTime(2024, 4, 1, 10, 0, 0);
    // The host answers a sale date different from the blank's. The close block must carry the
    // host's date, so the session's identity is what gets closed.
    AnswerAuthorize({5, hostDate, kPlaceId, "", "", ""});
    SetTicketFields(5, saleDate, "PLACE");
    EXPECT_TRUE(blank->CloseTicketExternal());
    EXPECT_EQ(ModesAsked(), std::vector<int32_t>{0});
    EXPECT_EQ(blank->Archived, std::vector<bool>{false});
    auto sent = host.RequestsWithCode(VX_REQ_CLOSE_TICKET);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Handle, 0u);
    // The close message has a fixed layout: its Size, the operation name, a one, and the block's
    // length and offset. The block holds its own size and the ticket identity; everything else is
    // zero.
    std::vector<uint8_t> expected(sizeof(tReqCloseTicket), 0);
    RecordView v(expected.data(), sizeof(tReqCloseTicket));
    v.SetI32(offsetof(tMsgHeader, Size), sizeof(tReqCloseTicket));
    v.SetCharArray(offsetof(tReqCloseTicket, Operation), sizeof(tReqCloseTicket::Operation), "CloseTicket");
    v.SetI32(offsetof(tReqCloseTicket, One), 1);
    v.SetI32(offsetof(tReqCloseTicket, BlockLength), sizeof(tCloseTicketBlock));
    v.SetI32(offsetof(tReqCloseTicket, BlockOffset), offsetof(tReqCloseTicket, Block));
    RecordView block = v.Sub(offsetof(tReqCloseTicket, Block), sizeof(tCloseTicketBlock));
    block.SetI32(offsetof(tCloseTicketBlock, Size), sizeof(tCloseTicketBlock));
    block.SetI32(offsetof(tCloseTicketBlock, Number), 5);
    block.SetDouble(offsetof(tCloseTicketBlock, SaleDate), hostDate);
    block.SetI32(offsetof(tCloseTicketBlock, SalePlaceId), kPlaceId);
    EXPECT_TRUE(test::SameRecord(sent[0].Record, expected));

    // Not archived: the host is not asked to close the ticket.
    host.ClearRequests();
    // When archiving fails, CloseTicketExternal returns false and no close request goes out.
    blank->ArchiveOk = false;
    EXPECT_FALSE(blank->CloseTicketExternal());
    EXPECT_TRUE(host.RequestsWithCode(VX_REQ_CLOSE_TICKET).empty());
}

// A failed authorization whose error leaves the account open keeps the
// previous ticket's account in the host while the session already
// remembers the new ticket (and sends its sale place id as unknown). Money
// must not move on that account in the new ticket's name.
TEST_F(TicketTest, NoMoneyMovesOnAnAccountLeftOpenByAFailedAuthorization) {
    using Operation = bool (tTicketMTF::*)();
    struct Case {
        const char* what;
        Operation op;
    };
    const Case cases[] = {
        {"add cash", nullptr},
        {"close locally", &tTicketMTF::CloseTicketLocally},
        {"close externally", &tTicketMTF::CloseTicketExternal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank = std::make_unique<TicketBlank>(kBlankHandle, 0, 1, 0);
        Authorized(0);
        tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
        // Another ticket is tried and refused; the account stays active.
        tariff.Fail(tar::kOpAuthorizeTicket, 0x01000005);
        SetTicketFields(6, saleDate, "PLACE");
        int32_t code = 0;
        ASSERT_FALSE(blank->AuthorizeAccount(1, code));
        ASSERT_EQ(State(), tar::kAccountActive);
        ASSERT_EQ(blank->TicketSession()->SalePlaceId, -1);
        tariff.ClearRequests();

        // Each operation first retries the typed ticket for activation. While that is refused,
        // nothing is paid, archived or closed.
        const bool done = c.op == nullptr ? blank->AddCashToTicket(5000) : (blank.get()->*c.op)();
        EXPECT_FALSE(done);
        // The typed ticket was tried once more, for activation.
        EXPECT_EQ(ModesAsked(), std::vector<int32_t>{0});
        EXPECT_TRUE(CashSent().empty());
        EXPECT_TRUE(blank->Archived.empty());
        EXPECT_TRUE(host.RequestsWithCode(VX_REQ_CLOSE_TICKET).empty());

        // Once the host takes the typed ticket, the operation goes ahead.
        AnswerAuthorizeEcho();
        tariff.ClearRequests();
        EXPECT_TRUE(c.op == nullptr ? blank->AddCashToTicket(5000) : (blank.get()->*c.op)());
    }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The same questions put to the plug-in's real dialogs, answered by the
// scripted operator: what the operator types and presses decides.
constexpr int32_t kCloseTimeoutSeconds = 10000;  // the close question's countdown

class TicketOperatorTest : public TicketTest {
protected:
    // Installs the real dialogs and keeps the scripted ones so the destructor can put them back
    // before the base fixture restores its own.
    TicketOperatorTest() { real = SetOrderDialogs(std::make_unique<tWindowDialogs>()); }
    ~TicketOperatorTest() override { SetOrderDialogs(std::move(real)); }
    ScopedScreen screen{1024, 768};
    test::ScriptedOperator op;
    std::unique_ptr<tOrderDialogs> real;
};

TEST_F(TicketOperatorTest, TheAmountTypedInTheAddCashDialogIsWhatIsAdded) {
    Authorized(0);
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    blank->AccountCurrId = kRub;
    // The dialog suggests 12.50; the operator types 7.25 over it.
    op.Key("End");
    for (int i = 0; i < 5; ++i) op.Key("BkSp");
    op.Type("7.25").Key("Enter");
    EXPECT_TRUE(blank->AddMoney(125000));
    EXPECT_EQ(CashSent(), std::vector<int64_t>{72500});
    EXPECT_EQ(op.opened, std::vector<std::string>{"Доплатить"});

    // Esc declines: nothing is added.
    tariff.ClearRequests();
    // A queued Esc closes the dialog as declined.
    op.Key("Esc");
    EXPECT_FALSE(blank->AddMoney(125000));
    EXPECT_TRUE(CashSent().empty());
}

TEST_F(TicketOperatorTest, ClosingLocallyWaitsForTheOperatorsOK) {
    Authorized(1);
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    // Left alone, the question answers Cancel after its countdown.
    EXPECT_FALSE(blank->CloseTicketLocally());
    EXPECT_TRUE(blank->Archived.empty());
    EXPECT_EQ(op.advancedMs, int64_t(kCloseTimeoutSeconds) * 1000);
    // With OK queued the second question is confirmed and the ticket is archived; two questions
    // were opened in all.
    op.Press("OK");
    EXPECT_TRUE(blank->CloseTicketLocally());
    EXPECT_EQ(blank->Archived.size(), 1u);
    EXPECT_EQ(op.opened.size(), 2u);
}

}  // namespace
}  // namespace vx
