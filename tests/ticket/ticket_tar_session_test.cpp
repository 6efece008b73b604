/*
 * Tests the ticket session against a fake host and a fake tariff service. Each test scripts the
 * tariff's reply for an operation, drives the session, and then checks two things: the record
 * sent, compared byte for byte with one built field by field, and the session's public state. The
 * fixture builds the session lazily, so a test can script the sale-place reply before the
 * constructor asks for it. The session is then reused, so state carries from one call to the next
 * within a test. The tests cover loading and sorting sale places, authorizing a ticket and keeping
 * the host's answer, refreshing the account after a failed authorization, and adding cash.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/test_kind.h"
#include "ticket/ticket_tar_session.h"

namespace vx {
namespace {

using test::FakeTariff;
namespace at = tar::authorize_ticket;
namespace sp = tar::sale_places;
namespace ac = tar::account;

// Service id given to the blank as its Low and High halves; ExpectedTarRecord expects it in the
// header of every request.
constexpr req::tServiceId kId{7, 3};
// Sent in the authorize record's KindId field.
constexpr int32_t kTicketKind = 1;

// One sale place as the fake tariff writes it into a slot: the name text and the id that the
// session keeps as the list entry's object.
struct Place {
    std::string Name;
    int32_t Id;
};

// What the host writes into the ticket block of a successful authorization.
struct TicketAnswer {
    int32_t Number = 0;
    TDateTime SaleDate = 0;
    int32_t PlaceId = 0;
    // Raw destination before the long-distance prefix is removed; for example "8495" is kept as
    // "495" when the host answers no prefix setting.
    std::string Dest;
    int32_t Value = 0;
    std::string LocName;
    std::string Services;
};

// The clock is pinned to `now`, so every time the session sends can be predicted exactly.
class TicketTarSessionTest : public ::testing::Test {
protected:
    // Expected both in the authorize record's Now field and in the AddCash Time field, because
    // ScopedClock fixes the clock at this value.
    const TDateTime now = EncodeDateTime(2024, 5, 3, 17, 45, 10, 500);
    // Date passed to AuthorizeTicket; a successful answer replaces it with the host's sale date.
    const TDateTime saleDate = EncodeDateTime(2024, 4, 1, 0, 0, 0);

    // The session is made on first use, so that a test can script the sale
    // places the constructor loads.
    tTicketBlankTarSession& Session() {
        // Emplaced only on the first call, so the constructor's sale-place request sees whatever
        // handler the test has scripted before this point.
        if (!session_) session_.emplace(blank);
        return *session_;
    }

    // Entries written into the slots the record offers; the count claimed is
    // `count`, or the number of places.
    void AnswerSalePlaces(std::vector<Place> places, std::optional<int32_t> count = {}) {
        // The handler captures copies of the places and the count, so it can answer every later
        // request after this call returns.
        tariff.On(tar::kOpListSalePlaces, [places, count](RecordView& rec) {
            for (std::size_t i = 0; i < places.size(); ++i) {
                RecordView entry = SlotView(rec, sp::kSlots, static_cast<int32_t>(i));
                entry.SetI32(offsetof(tSvcSalePlace, Id), places[i].Id);
                entry.SetCharArray(offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name), places[i].Name);
            }
            // The claimed count is written separately from the entries, so a test can claim more
            // entries than were written, or a negative number.
            rec.SetI32(sp::kSlots.CountOff, count.value_or(static_cast<int32_t>(places.size())));
            // The default reply is treated as success; tests that use this helper expect the call
            // to succeed.
            return FakeTariff::Reply{};
        });
    }

    void AnswerAuthorize(const TicketAnswer& a) {
        tariff.On(tar::kOpAuthorizeTicket, [a](RecordView& rec) {
            // View over the ticket block embedded in the record, so the offsets below are relative
            // to the start of the block.
            RecordView block(rec.Bytes(offsetof(tSvcAuthorizeTicket, Block), sizeof(tSvcTicketBlock)).data(), sizeof(tSvcTicketBlock));
            block.SetI32(offsetof(tSvcTicketBlock, Number), a.Number);
            block.SetDouble(offsetof(tSvcTicketBlock, SaleDate), a.SaleDate);
            block.SetI32(offsetof(tSvcTicketBlock, SalePlaceId), a.PlaceId);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultDest), sizeof(tSvcTicketBlock::DefaultDest), a.Dest);
            block.SetI32(offsetof(tSvcTicketBlock, DefaultValue), a.Value);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultCallerName), sizeof(tSvcTicketBlock::DefaultCallerName), a.LocName);
            block.SetCharArray(offsetof(tSvcTicketBlock, DefaultServices), sizeof(tSvcTicketBlock::DefaultServices), a.Services);
            return FakeTariff::Reply{};
        });
    }

    // The host's text setting 111; without it the host refuses the request.
    void SetPrefixSetting(std::optional<std::string> prefix) {
        if (!prefix) {
            // Returning false refuses the request, as a host without the setting would.
            host.On(VX_REQ_GET_HOST_SETTING, [](vx_handle_t, RecordView*, int32_t*) { return false; });
            return;
        }
        host.On(VX_REQ_GET_HOST_SETTING, [prefix](vx_handle_t, RecordView* rec, int32_t*) {
            // Only the long-distance prefix setting is answered; a request for any other setting
            // number is refused.
            if (rec->I32(offsetof(tReqSettingText, Number)) != req::kSettingLongDistancePrefix.Number) return false;
            rec->SetCharArray(offsetof(tReqSettingText, Text), 64, *prefix);
            return true;
        });
    }

    // The defaults are ticket number 123456 and place "PLACE"; both are passed on unchanged,
    // together with the fixture's now, saleDate and kTicketKind.
    bool Authorize(int32_t mode, int32_t* code = nullptr, int32_t number = 123456,
                   std::string_view place = "PLACE") {
        return Session().AuthorizeTicket(number, place, now, saleDate, mode, kTicketKind, code);
    }

    // Returns an empty vector when nothing was sent, and SameRecord against an expected record
    // then fails.
    std::vector<uint8_t> LastRecord(int32_t operation) {
        auto sent = tariff.RequestsOf(operation);
        return sent.empty() ? std::vector<uint8_t>{} : sent.back().Record;
    }
    std::size_t Sent(int32_t operation) { return tariff.RequestsOf(operation).size(); }

    test::ScopedTestKind kind;
    // Declared before plugin and tariff, which are built from it. Members are built in declaration
    // order, so moving this line down would hand them an unbuilt host.
    test::FakeHost host;
    test::PluginSession plugin{host};
    FakeTariff tariff{host};
    ScopedClock clock{now};
    // The last two arguments carry the service id; the blank at the start of
    // BlankWithoutAccountSendsNothing passes -1 for both and gets a session that sends nothing.
    test::TestBlank blank{0x55, 0, kId.Low, kId.High};

private:
    std::optional<tTicketBlankTarSession> session_;
};

// Flattens a StringList into (text, object) pairs, so a whole list, order included, can be
// compared with one EXPECT_EQ.
std::vector<std::pair<std::string, int32_t>> Lines(const StringList& list) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i], list.GetObject(i));
    return out;
}

// --- sale places ----------------------------------------------------------------

TEST_F(TicketTarSessionTest, SalePlacesAreAskedOnceWithEverySlotPrepared) {
    AnswerSalePlaces({{"B", 2}, {"A", 1}});
    // Building the session is the only step; the request is therefore sent by the constructor.
    Session();
    ASSERT_EQ(Sent(tar::kOpListSalePlaces), 1u);
    auto expected = test::ExpectedTarRecord(sizeof(tSvcListSalePlaces), tar::kOpListSalePlaces, kId, [](RecordView& v) {
        v.SetI32(offsetof(tSvcListSalePlaces, Five), 5);
        // The slot header's numbers 1000 and 1001 agree with
        // SalePlacesAreBoundedByTheCountAskedAndTheRecord: 1000 entries are read, and one more
        // slot exists in the record but is never read.
        test::ExpectedSlots(v, offsetof(tSvcListSalePlaces, Count), offsetof(tSvcListSalePlaces, FirstOffset),
                            offsetof(tSvcListSalePlaces, Entries), sizeof(tSvcSalePlace), 1000, 1001);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpListSalePlaces), expected));
}

TEST_F(TicketTarSessionTest, SalePlacesAreSortedIgnoringCaseAndKeepDuplicates) {
    // The answer is deliberately unsorted. The expected order shows three things. Comparison
    // ignores case. The shorter "МИН" comes before "минск". The two equal names "минск"(3) and
    // "МИНСК"(2) stay in the order they were answered.
    AnswerSalePlaces({{std::string("минск"_cp), 3},
                      {std::string("Архангельск"_cp), 1},
                      {std::string("МИНСК"_cp), 2},
                      {std::string("Барнаул"_cp), 5},
                      {std::string("МИН"_cp), 4}});
    using L = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(Lines(Session().SalePlaces), (L{{std::string("Архангельск"_cp), 1},
                                              {std::string("Барнаул"_cp), 5},
                                              {std::string("МИН"_cp), 4},
                                              {std::string("минск"_cp), 3},
                                              {std::string("МИНСК"_cp), 2}}));
    // A name is found whatever its letter case; of equal names the first.
    EXPECT_EQ(Session().SalePlaceIdOf(std::string("Минск"_cp)), 3);
    EXPECT_EQ(Session().SalePlaceIdOf(std::string("барнаул"_cp)), 5);
    // Only whole names match; a prefix such as "Барнау" gives -1, as does the empty name.
    EXPECT_EQ(Session().SalePlaceIdOf(std::string("Барнау"_cp)), -1);
    EXPECT_EQ(Session().SalePlaceIdOf(""), -1);
}

TEST_F(TicketTarSessionTest, SalePlacesAreBoundedByTheCountAskedAndTheRecord) {
    // Names fill their whole array and the unused bytes after it, without a NUL.
    tariff.On(tar::kOpListSalePlaces, [](RecordView& rec) {
        // One entry more than the session reads, so reading past the bound would show up as
        // "P1000" in the list.
        for (int32_t i = 0; i < 1001; ++i) {
            RecordView entry = SlotView(rec, sp::kSlots, i);
            char name[8];
            std::snprintf(name, sizeof name, "P%04d", static_cast<int>(i));
            entry.SetCharArray(offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name), name);
            entry.SetI32(offsetof(tSvcSalePlace, Id), i);
        }
        RecordView last = SlotView(rec, sp::kSlots, 999);
        // Overwrites entry 999's name, and the bytes after it up to offset 145 of the entry, with
        // 'Z' and no terminator. The expectation below shows the read stops at 128 characters.
        last.Fill(offsetof(tSvcSalePlace, Name), 145 - offsetof(tSvcSalePlace, Name), 'Z');
        // Claims 1200, more than the session reads; the list is still capped at 1000 entries.
        rec.SetI32(sp::kSlots.CountOff, 1200);
        return FakeTariff::Reply{};
    });
    const StringList& places = Session().SalePlaces;
    ASSERT_EQ(places.Count(), 1000);
    EXPECT_EQ(places[0], "P0000");
    EXPECT_EQ(places[998], "P0998");
    EXPECT_EQ(places[999], std::string(128, 'Z'));
    // Ids travel with their names as list objects, so entry 999 still carries id 999 after its
    // name was overwritten.
    EXPECT_EQ(places.GetObject(999), 999);
    EXPECT_EQ(places.IndexOf("P1000"), -1);  // the spare slot is never read
}

TEST_F(TicketTarSessionTest, SalePlacesStayEmptyWhenTheHostGivesNone) {
    struct Case {
        const char* name;
        std::function<void(FakeTariff&)> script;
    };
    // Three ways of getting no list: a failed operation, an undelivered request, and a negative
    // count alongside a written entry. Each must leave the list empty.
    const Case cases[] = {
        {"failed", [](FakeTariff& t) { t.Fail(tar::kOpListSalePlaces, 0x03000009); }},
        {"not delivered", [](FakeTariff& t) { t.SetDelivered(false); }},
        {"negative count",
         [](FakeTariff& t) {
             t.On(tar::kOpListSalePlaces, [](RecordView& rec) {
                 SlotView(rec, sp::kSlots, 0).SetCharArray(offsetof(tSvcSalePlace, Name), sizeof(tSvcSalePlace::Name), "A");
                 rec.SetI32(sp::kSlots.CountOff, -3);
                 return FakeTariff::Reply{};
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(tariff);
        // A fresh session per case, because the fixture's session is built only once.
        tTicketBlankTarSession s{blank};
        EXPECT_TRUE(s.SalePlaces.Empty());
        // Delivery is restored so the next case starts with requests delivered again.
        tariff.SetDelivered(true);
    }
}

TEST_F(TicketTarSessionTest, GetSalePlacesReplacesTheListWithACopy) {
    AnswerSalePlaces({{"B", 2}, {"A", 1}});
    StringList list;
    list.Add("old", 9);
    // The list's old entry ("old", 9) is replaced, not appended to, and the copy arrives already
    // sorted.
    Session().GetSalePlaces(&list);
    using L = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(Lines(list), (L{{"A", 1}, {"B", 2}}));
    list.Clear();  // a copy: the session keeps its own
    EXPECT_EQ(Session().SalePlaces.Count(), 2);
    // A null list is accepted; the test only requires that the call returns.
    Session().GetSalePlaces(nullptr);
}

TEST_F(TicketTarSessionTest, BlankWithoutAccountSendsNothing) {
    // Service id halves of -1 give a blank without an account; its constructor sends no sale-place
    // request.
    test::TestBlank noAccount{0x56, 0, -1, -1};
    tTicketBlankTarSession s{noAccount};
    EXPECT_TRUE(s.SalePlaces.Empty());

    s.AccountState = tar::kAccountActive;  // whatever it was, the account is gone
    int32_t code = 0;
    // Fails with this code without sending anything, and resets the forced state to none.
    EXPECT_FALSE(s.AuthorizeTicket(42, "PLACE", now, saleDate, at::kModeActivate, kTicketKind, &code));
    EXPECT_EQ(code, 0x03000100);
    EXPECT_EQ(s.AccountState, tar::kAccountNone);
    // The ticket is remembered all the same.
    EXPECT_EQ(s.TicketNumber, 42);
    EXPECT_EQ(s.SalePlace, "PLACE");
    EXPECT_EQ(s.SaleDate, saleDate);
    // No places were loaded, so the remembered place has no id.
    EXPECT_EQ(s.SalePlaceId, -1);

    s.AccountState = tar::kAccountActive;
    // Refused even with the state forced back to active, because the blank has no account.
    EXPECT_FALSE(s.AddCash(643, 10000));
    // No request of any operation reached the tariff during this whole test.
    EXPECT_TRUE(tariff.Requests().empty());
}

// --- AuthorizeTicket --------------------------------------------------------------

TEST_F(TicketTarSessionTest, AuthorizeSendsTheTicketBlockAndKeepsTheHostsAnswer) {
    AnswerSalePlaces({{std::string("Касса 1"_cp), 11}, {std::string("Касса 2"_cp), 12}});
    const TDateTime hostDate = EncodeDateTime(2024, 4, 1, 9, 30, 0);
    // Fields in TicketAnswer order: number 654321, the host's date, place id 12, destination
    // "8495", value 77, name, and services.
    AnswerAuthorize({654321, hostDate, 12, "8495", 77, std::string("Иванов"_cp), "SRV1,SRV2"});
    int32_t code = -1;
    // The place is given in lower case and still resolves to id 12, because the lookup ignores
    // case.
    ASSERT_TRUE(Session().AuthorizeTicket(123456, std::string("касса 2"_cp), now, saleDate,
                                          at::kModeActivate, kTicketKind, &code));
    EXPECT_EQ(code, 0);

    auto expected = test::ExpectedTarRecord(sizeof(tSvcAuthorizeTicket), tar::kOpAuthorizeTicket, kId, [&](RecordView& v) {
        v.SetDouble(offsetof(tSvcAuthorizeTicket, Now), now);
        // kModeActivate is sent in Mode as 0; ModeDecidesBetweenViewingAndActive shows 0 leading
        // to the active state.
        v.SetI32(offsetof(tSvcAuthorizeTicket, Mode), 0);
        v.SetI32(offsetof(tSvcAuthorizeTicket, KindId), kTicketKind);
        v.SetI32(offsetof(tSvcAuthorizeTicket, Five), 5);
        // Length and offset describe the block embedded in the same record, so the host can locate
        // it.
        v.SetI32(offsetof(tSvcAuthorizeTicket, BlockLength), sizeof(tSvcTicketBlock));
        v.SetI32(offsetof(tSvcAuthorizeTicket, BlockOffset), offsetof(tSvcAuthorizeTicket, Block));
        RecordView block = v.Sub(offsetof(tSvcAuthorizeTicket, Block), sizeof(tSvcTicketBlock));
        block.SetI32(offsetof(tSvcTicketBlock, Number), 123456);
        block.SetDouble(offsetof(tSvcTicketBlock, SaleDate), saleDate);
        block.SetI32(offsetof(tSvcTicketBlock, SalePlaceId), 12);
        // The request carries -1 as the default value; the block's text fields stay zeroed.
        block.SetI32(offsetof(tSvcTicketBlock, DefaultValue), -1);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpAuthorizeTicket), expected));

    const auto& s = Session();
    EXPECT_EQ(s.AccountState, tar::kAccountActive);
    // Number and date are taken from the answer, not from what was sent.
    EXPECT_EQ(s.TicketNumber, 654321);
    EXPECT_EQ(s.SaleDate, hostDate);
    EXPECT_EQ(s.SalePlaceId, 12);
    EXPECT_EQ(s.SalePlace, std::string("касса 2"_cp));  // as given, not as listed
    // With no prefix setting answered, the leading "8" is removed.
    EXPECT_EQ(s.DefaultDest, "495");
    EXPECT_EQ(s.DefaultValue, 77);
    EXPECT_EQ(s.DefaultLocName, std::string("Иванов"_cp));
    EXPECT_EQ(s.DefaultServices, "SRV1,SRV2");
}

TEST_F(TicketTarSessionTest, UnknownSalePlaceIsSentWithIdMinusOne) {
    AnswerSalePlaces({{"KNOWN", 11}});
    AnswerAuthorize({});
    // The trailing space is not trimmed, so "KNOWN " matches nothing and goes out with id -1.
    ASSERT_TRUE(Authorize(at::kModeView, nullptr, 5, "KNOWN "));
    auto rec = LastRecord(tar::kOpAuthorizeTicket);
    EXPECT_EQ(RecordView(rec.data(), sizeof(tSvcAuthorizeTicket)).I32(offsetof(tSvcAuthorizeTicket, Block) + offsetof(tSvcTicketBlock, SalePlaceId)), -1);
}

TEST_F(TicketTarSessionTest, ModeDecidesBetweenViewingAndActive) {
    AnswerAuthorize({});
    struct Step {
        int32_t mode;
        uint8_t state;
    };
    // Modes 0 and 2 give active (2); modes 1, 3 and -1 give viewing (1). The state follows each
    // mode whatever came before: for example, 1 after 0 drops back to viewing. The mode is always
    // sent exactly as given.
    for (const Step s : {Step{1, 1}, Step{0, 2}, Step{1, 1}, Step{3, 1}, Step{2, 2}, Step{-1, 1}}) {
        ASSERT_TRUE(Authorize(s.mode)) << s.mode;
        EXPECT_EQ(Session().AccountState, s.state) << s.mode;
        auto rec = LastRecord(tar::kOpAuthorizeTicket);
        EXPECT_EQ(RecordView(rec.data(), sizeof(tSvcAuthorizeTicket)).I32(offsetof(tSvcAuthorizeTicket, Mode)), s.mode);
    }
}

TEST_F(TicketTarSessionTest, DefaultDestinationLosesTheLongDistancePrefix) {
    struct Case {
        std::optional<std::string> setting;  // none: the host has no setting 111
        std::string answered;
        std::string kept;
    };
    const std::string city = std::string("Москва"_cp);
    // Surrounding spaces are trimmed only after a prefix is removed: "8 495 " gives "495", while "
    // 8495" and, under an empty prefix, " 8495 " stay untouched. A destination of just "8" becomes
    // empty, and with prefix "+7" an "8" is not removed.
    const Case cases[] = {
        {std::nullopt, "8495", "495"},
        {std::nullopt, "8 495 ", "495"},
        {std::nullopt, " 8495", " 8495"},  // does not begin with the prefix
        {std::nullopt, "8", ""},
        {std::nullopt, city, city},
        {std::nullopt, "", ""},
        {std::string("+7"), "+7 343", "343"},
        {std::string("+7"), "8495", "8495"},
        {std::string(""), " 8495 ", " 8495 "},  // an empty prefix removes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.answered + "\"");
        // The setting handler is replaced each case while the same session is reused.
        SetPrefixSetting(c.setting);
        AnswerAuthorize({1, saleDate, 1, c.answered, 0, "", ""});
        ASSERT_TRUE(Authorize(at::kModeView));
        EXPECT_EQ(Session().DefaultDest, c.kept);
    }
}

TEST_F(TicketTarSessionTest, AnsweredTextsWithoutNulStayInsideTheirFields) {
    tariff.On(tar::kOpAuthorizeTicket, [](RecordView& rec) {
        // Everything after the sale place id is filled with letters.
        rec.Fill(offsetof(tSvcAuthorizeTicket, Block) + offsetof(tSvcTicketBlock, Zero1), sizeof(tSvcTicketBlock) - offsetof(tSvcTicketBlock, Zero1), 'X');
        return FakeTariff::Reply{};
    });
    ASSERT_TRUE(Authorize(at::kModeView));
    // Each text is capped at its field: 128, 64 and 1024 characters.
    EXPECT_EQ(Session().DefaultDest, std::string(128, 'X'));
    EXPECT_EQ(Session().DefaultLocName, std::string(64, 'X'));
    EXPECT_EQ(Session().DefaultServices, std::string(1024, 'X'));
}

TEST_F(TicketTarSessionTest, FailedAuthorizationRemembersTheTicketButKeepsTheDefaults) {
    AnswerSalePlaces({{"KNOWN", 11}});
    AnswerAuthorize({1, saleDate, 11, "8495", 3, "NAME", "SRV"});
    // A first success fills in the defaults that the failed call below must leave alone.
    ASSERT_TRUE(Authorize(at::kModeActivate, nullptr, 1, "KNOWN"));

    tariff.Fail(tar::kOpAuthorizeTicket, 0x05000042);
    int32_t code = 0;
    const TDateTime otherDate = EncodeDateTime(2023, 12, 31, 0, 0, 0);
    EXPECT_FALSE(Session().AuthorizeTicket(2, "KNOWN", now, otherDate, at::kModeActivate, kTicketKind, &code));
    EXPECT_EQ(code, 0x05000042);
    const auto& s = Session();
    EXPECT_EQ(s.TicketNumber, 2);
    EXPECT_EQ(s.SaleDate, otherDate);
    EXPECT_EQ(s.SalePlace, "KNOWN");
    // The id is not kept after the failure: it reads -1 although KNOWN is listed with id 11.
    EXPECT_EQ(s.SalePlaceId, -1);
    // Defaults from the earlier success survive the failure unchanged.
    EXPECT_EQ(s.DefaultDest, "495");
    EXPECT_EQ(s.DefaultLocName, "NAME");
    EXPECT_EQ(s.DefaultServices, "SRV");
    EXPECT_EQ(s.DefaultValue, 3);
}

TEST_F(TicketTarSessionTest, FailedAuthorizationRefreshesTheAccountByTheCodesTopByte) {
    struct Case {
        const char* name;
        int32_t code;
        uint8_t stateBefore;
        bool readSucceeds;
        bool read;  // ReadAccount sent
        uint8_t stateAfter;
    };
    // A top byte of 3 always reads the account; 255 (including -1) reads it unless the state is
    // none. A failed read drops the state to none, and a successful read keeps it. Other top bytes
    // (5, 0, 2) send no read and keep the state.
    const Case cases[] = {
        {"3, none, read ok", 0x03000001, 0, true, true, 0},
        {"3, viewing, read ok", 0x03000001, 1, true, true, 1},
        {"3, active, read fails", 0x03FFFFFF, 2, false, true, 0},
        {"255, none", static_cast<int32_t>(0xFF000001u), 0, false, false, 0},
        {"255, active, read ok", static_cast<int32_t>(0xFF000001u), 2, true, true, 2},
        {"255, viewing, read fails", -1, 1, false, true, 0},
        {"5, active", 0x05000001, 2, false, false, 2},
        {"0, active", 7, 2, false, false, 2},
        {"2 (not 3), viewing", 0x02000000, 1, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous read left a balance in the record.
        tariff.AnswerAccount({5000000, 643, ac::kTypeDebit, false, 0, 0, 0, 0});
        ASSERT_TRUE(Session().ReadAccount({}));
        if (c.readSucceeds)
            tariff.AnswerAccount({123, 810, ac::kTypeCredit, false, 0, 0, 0, 0});
        else
            tariff.Fail(tar::kOpReadAccount, 0x03000006);
        tariff.Fail(tar::kOpAuthorizeTicket, c.code);
        // Cleared so that only a read triggered by the authorization is counted below.
        tariff.ClearRequests();
        // Forces the starting state directly instead of reaching it through an authorization.
        Session().AccountState = c.stateBefore;

        int32_t code = 0;
        EXPECT_FALSE(Authorize(at::kModeActivate, &code));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Session().AccountState, c.stateAfter);
        ASSERT_EQ(Sent(tar::kOpReadAccount), c.read ? 1u : 0u);
        RecordView data = Session().AccountView();
        if (!c.read) {
            EXPECT_EQ(data.I64(offsetof(tSvcAccount, Balance)), 5000000);
            continue;
        }
        // The read goes out from a zeroed record.
        EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpReadAccount),
                                     test::ExpectedTarRecord(sizeof(tSvcAccount), tar::kOpReadAccount, kId)));
        // A failed read leaves balance 0, because the record is zeroed before it is sent.
        EXPECT_EQ(data.I64(offsetof(tSvcAccount, Balance)), c.readSucceeds ? 123 : 0);
    }
}

TEST_F(TicketTarSessionTest, UndeliveredAuthorizationChangesNoAccount) {
    Session().AccountState = tar::kAccountActive;
    tariff.SetDelivered(false);
    int32_t code = 0;
    EXPECT_FALSE(Authorize(at::kModeView, &code));
    // An undelivered request reports kErrTransport, keeps the active state and sends no account
    // read.
    EXPECT_EQ(code, tar::kErrTransport);
    EXPECT_EQ(Session().AccountState, tar::kAccountActive);
    EXPECT_EQ(Sent(tar::kOpReadAccount), 0u);
}

// --- AddCash --------------------------------------------------------------------

TEST_F(TicketTarSessionTest, AddCashSendsAmountCurrencyAndTime) {
    AnswerAuthorize({});
    ASSERT_TRUE(Authorize(at::kModeActivate));
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    // A negative amount is sent unchanged; AddCash does not reject it.
    EXPECT_TRUE(Session().AddCash(643, -1234567));
    auto expected = test::ExpectedTarRecord(sizeof(tSvcAddCash), tar::kOpAddCash, kId, [&](RecordView& v) {
        v.SetI64(offsetof(tSvcAddCash, Amount), -1234567);
        v.SetI32(offsetof(tSvcAddCash, CurrencyId), 643);
        v.SetDouble(offsetof(tSvcAddCash, Time), now);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpAddCash), expected));

    tariff.Fail(tar::kOpAddCash, 0x03000011);
    // The failed call still sent its request, so two AddCash records went out in total.
    EXPECT_FALSE(Session().AddCash(643, 10000));
    EXPECT_EQ(Sent(tar::kOpAddCash), 2u);
}

TEST_F(TicketTarSessionTest, AddCashNeedsAnActiveAccount) {
    AnswerAuthorize({});
    tariff.On(tar::kOpAddCash, [](RecordView&) { return FakeTariff::Reply{}; });
    // Refused before any authorization and again after a view; neither attempt sends a request.
    // Only an activated account lets AddCash through.
    EXPECT_FALSE(Session().AddCash(643, 10000));  // nothing authorized
    ASSERT_TRUE(Authorize(at::kModeView));
    EXPECT_FALSE(Session().AddCash(643, 10000));
    EXPECT_EQ(Sent(tar::kOpAddCash), 0u);
    ASSERT_TRUE(Authorize(at::kModeActivate));
    EXPECT_TRUE(Session().AddCash(643, 10000));
}

}  // namespace
}  // namespace vx
