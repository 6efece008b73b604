/*
 * Checks the base blank through the test kind of blank against a fake host. The tests cover
 * saved-text keys and their defaults, the history round trip, type codes, talk-limit warnings,
 * archiving, printing, service ids, the window and column texts. The fixture fixes the clock at
 * 2017-06-02 16:23:34 and makes the host answer setting 1 with 7. That keeps the times and
 * operator ids in the expected strings predictable. The fake host records every request the blank
 * sends, and the tests pick them out by code.
 */
#include <gtest/gtest.h>

#include "blank/blank_class.h"
#include "blank/rmt_blank.h"
#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeHost;
using test::TestBlank;

// A blank whose talk figures a test can set.
class TalkBlank : public TestBlank {
public:
    using TestBlank::TestBlank;
    // TalkBlank lets a test set the talk and maximum durations the warning is computed from.
    int32_t GetTalkDuration() override { return talk; }
    int32_t GetMaxDuration() override { return max; }
    int32_t talk = 0;
    int32_t max = 0;
};

class BlankBase : public ::testing::Test {
protected:
    BlankBase() {
        // The host answers setting 1 (the operator) with 7.
        host.On(VX_REQ_GET_HOST_SETTING, [](vx_handle_t, RecordView* rec, int32_t*) {
            if (rec->I32(offsetof(tReqSetting, Number)) != 1) return false;
            rec->SetI32(offsetof(tReqSetting, Value), 7);
            return true;
        });
    }
    // Members are built in declaration order, so the clock is fixed before the host and session
    // exist and stays fixed until after they are gone.
    ScopedClock clock{EncodeDateTime(2017, 6, 2, 16, 23, 34)};
    test::ScopedTestKind kind;
    FakeHost host;
    test::PluginSession session{host};
};

TEST_F(BlankBase, NewBlankWithoutHostHandleSavesItsDefaults) {
    TestBlank blank(0, 0, -1, -1);
    // Key 2 is now and key 3 is now with the seconds cut to 00. Unset times write as the zero
    // stamp 18991230000000, and 99.-10 carries the operator 7 that the host gave for setting 1.
    EXPECT_EQ(blank.SaveToText(),
              "0=0\r\n1=-1\r\n2=20170602162334\r\n3=20170602162300\r\n50=18991230000000\r\n"
              "99.-1=-1\r\n99.-10=7\r\n99.-11=-1\r\n99.-12=18991230000000\r\n14=-1\r\n");
}

TEST_F(BlankBase, LoadTakesDefaultsForMissingOrMalformedKeys) {
    TestBlank blank(0, 0, -1, -1);
    // Each value that is missing or cannot be read takes its default: "abc" gives Attributes 0,
    // and a ten-digit stamp for key 2 gives now. Key 14 sets OrderedDuration to 90, and the old
    // key ExecTime is still read when key 50 is absent.
    blank.LoadFromText("0=abc\r\n1=12\r\n2=2017060216\r\n99.-10=x\r\n14=90\r\nExecTime=20170101120000\r\n");
    EXPECT_EQ(blank.Attributes, 0);
    EXPECT_EQ(blank.OrderNumber, 12);
    EXPECT_DOUBLE_EQ(blank.CreationTime, Now());  // 10 digits only: now
    EXPECT_EQ(blank.Status, kStatusInService);
    EXPECT_EQ(blank.FirstOperator, -1);
    EXPECT_EQ(blank.OrderedDuration, 90);
    EXPECT_DOUBLE_EQ(blank.ExecTime, EncodeDateTime(2017, 1, 1, 12, 0, 0));

    // With both keys present, key 50's value is used and ExecTime is ignored.
    blank.LoadFromText("50=20180101120000\r\nExecTime=20170101120000\r\n");  // the new key wins
    EXPECT_DOUBLE_EQ(blank.ExecTime, EncodeDateTime(2018, 1, 1, 12, 0, 0));
}

TEST_F(BlankBase, SaveLoadRoundTripKeepsEveryKeyAndTheHistory) {
    TestBlank a(0, 0, -1, -1);
    a.Attributes = 0x30005;
    a.OrderNumber = 41;
    a.Status = kStatusArchived;
    a.LastOperator = 9;
    a.CloseTime = EncodeDateTime(2017, 6, 2, 17, 0, 1);
    a.OrderedDuration = 300;
    a.History().AddEntry("Взят оператором 7"_cp, EncodeDateTime(2017, 6, 2, 16, 59, 59));
    a.History().AddEntry("a|b", EncodeDateTime(2017, 6, 2, 17, 0, 0));
    std::string text = a.SaveToText();

    TestBlank b(0, 0, -1, -1);
    b.LoadFromText(text);
    // Saving the loaded copy must give byte-for-byte the same text, so no key is lost or changed
    // on the way. The history keeps its Cyrillic and its bar as well.
    EXPECT_EQ(b.SaveToText(), text);
    EXPECT_EQ(b.History().Lines(), a.History().Lines());
}

TEST_F(BlankBase, TypeCodesAlwaysCountOne) {
    test::TestBlankClass kind77;
    int32_t codes[2] = {0, 0};
    int32_t count = 0;
    // With count 0 there is no room: the call fails and reports 1 as the number of codes it needs.
    EXPECT_FALSE(kind77.GetTypeCodes(codes, count));
    EXPECT_EQ(count, 1);
    count = 2;
    EXPECT_TRUE(kind77.GetTypeCodes(codes, count));
    // The test kind is 77, so its one code is 1000+100*77 = 8700.
    EXPECT_EQ(codes[0], 1000 + 100 * 77);
    EXPECT_EQ(count, 1);
}

TEST_F(BlankBase, CanAttachPartyOnlyForAOrBWithoutCall) {
    TestBlank blank(5, 0, -1, -1);
    // A blank with no call takes a party only for 'A' and 'B'.
    EXPECT_TRUE(blank.CanAttachParty('A'));
    EXPECT_TRUE(blank.CanAttachParty('B'));
    EXPECT_FALSE(blank.CanAttachParty('C'));
}

TEST_F(BlankBase, CheckTalkLimitWarnsInsideTheMargin) {
    host.On(VX_REQ_GET_BLANK_CONNECTION, [](vx_handle_t, RecordView* rec, int32_t*) {
        // The host hands back connection 0x500, and the warning must be addressed to that handle.
        rec->SetU32(offsetof(tReqValue, Value), 0x500);
        return true;
    });
    struct Case {
        int32_t talk, max, warn;
    };
    // With maximum 100, a talk of 71 warns (1) and a talk of 70 does not (0). A maximum of -1
    // sends 0. Every case sends exactly one warning request.
    for (Case c : {Case{71, 100, 1}, Case{70, 100, 0}, Case{5, -1, 0}}) {
        TalkBlank blank(5, 0, -1, -1);
        blank.talk = c.talk;
        blank.max = c.max;
        host.ClearRequests();
        EXPECT_TRUE(blank.CheckTalkLimit());
        auto sent = host.RequestsWithCode(VX_REQ_WARN_TALK_LIMIT);
        ASSERT_EQ(sent.size(), 1u) << c.talk;
        EXPECT_EQ(sent[0].Handle, 0x500u);
        EXPECT_EQ(RecordView(sent[0].Record.data(), sizeof(tReqValue)).I32(offsetof(tReqValue, Value)), c.warn) << c.talk << "/" << c.max;
    }
}

// No handler answers the connection query, so the blank sends no warning, yet it still reports
// true.
TEST_F(BlankBase, CheckTalkLimitWithoutConnectionSendsNothing) {
    TalkBlank blank(5, 0, -1, -1);
    blank.talk = 99;
    blank.max = 100;
    EXPECT_TRUE(blank.CheckTalkLimit());
    EXPECT_TRUE(host.RequestsWithCode(VX_REQ_WARN_TALK_LIMIT).empty());
}

TEST_F(BlankBase, ArchiveStampsOperatorAndTimeThenAsksTheHost) {
    host.On(VX_REQ_ARCHIVE_BLANK, [](vx_handle_t, RecordView*, int32_t*) { return true; });
    TestBlank blank(5, 0, -1, -1);
    // Archive writes the operator from setting 1 (7) and the current time onto the blank, then
    // sends the request, which the handler accepts.
    EXPECT_TRUE(blank.Archive(false));
    EXPECT_EQ(blank.LastOperator, 7);
    EXPECT_DOUBLE_EQ(blank.CloseTime, Now());
    // No handler answers annul, so the host refuses and Annul returns false.
    EXPECT_FALSE(blank.Annul(false));  // the host refuses
}

TEST_F(BlankBase, PrintIsBracketedBySessionNoticesEvenWhenTheHostRefuses) {
    TestBlank blank(5, 0x600, -1, -1);
    // No print handler is set, so the host refuses the print, but the session begin and end are
    // still sent around it.
    blank.Print();
    std::vector<int32_t> codes;
    // Setting lookups may come at any point, so they are left out before the order is compared.
    for (const auto& r : host.Requests())
        if (r.Code != VX_REQ_GET_HOST_SETTING) codes.push_back(r.Code);
    EXPECT_EQ(codes, (std::vector<int32_t>{VX_REQ_SESSION_BEGIN, VX_REQ_PRINT_BLANK, VX_REQ_SESSION_END}));
    auto print = host.RequestsWithCode(VX_REQ_PRINT_BLANK)[0];
    // The print record carries the type code 8700.
    EXPECT_EQ(RecordView(print.Record.data(), sizeof(tReqBlankValue)).I32(offsetof(tReqBlankValue, Value)), 1000 + 100 * 77);
}

TEST_F(BlankBase, GetServiceIdAsksTheHostOnlyOnceTheCreationIdIsGone) {
    host.On(VX_REQ_QUERY_SERVICE_ID, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqServiceId, Low), 44);
        rec->SetI32(offsetof(tReqServiceId, High), 15);
        return true;
    });
    TestBlank blank(5, 0, 3, 2);
    // While the ids given at creation (3, 2) are set, they are returned without any query to the
    // host.
    EXPECT_EQ(blank.GetServiceId(), (req::tServiceId{3, 2}));
    EXPECT_EQ(blank.GetBaseIndex(), 2);
    blank.SetServiceId(-1, -1);
    // After SetServiceId(-1, -1) the host is asked and answers Low 44 and High 15. High 15 is the
    // no-base value, so GetBaseIndex gives -1.
    EXPECT_EQ(blank.GetServiceId(), (req::tServiceId{44, 15}));
    EXPECT_EQ(blank.GetBaseIndex(), -1);
}

TEST_F(BlankBase, ShowInWindowAndReleaseWindow) {
    // CreateBlank registers the blank with the object manager, which finds it by handle.
    vx_handle_t h = test::CreateBlank(5);
    auto* blank = dynamic_cast<tRMTBlank*>(ObjectManager()->FindObject(h));
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->ShowInWindow(1));
    EXPECT_TRUE(blank->IsShown());
    // Showing makes the blank the one the plug-in window displays, and ReleaseWindow empties the
    // window again.
    EXPECT_EQ(PluginInfo().Window->ShownBlank(), blank);
    blank->ReleaseWindow();
    EXPECT_FALSE(blank->IsShown());
    EXPECT_EQ(PluginInfo().Window->ShownBlank(), nullptr);
}

TEST_F(BlankBase, ColumnTexts) {
    TestBlank blank(5, 0, -1, -1);
    // The test kind answers column 0 with "Test", column 1 with nothing and column 7 with three
    // NUL characters.
    EXPECT_EQ(blank.GetColumnText(0), "Test");
    EXPECT_EQ(blank.GetColumnText(1), "");
    EXPECT_EQ(blank.GetColumnText(7), std::string(3, '\0'));
}

}  // namespace
}  // namespace vx
