/*
 * Checks the call, connection and session wrappers the object registry hands out. Each operation
 * must send exactly one host request, with its own request code and the wrapper's own host handle.
 * The session operations must put the call's handle, not the session's, into their record. The
 * dial-address tests show how the call keeps a copy of its entry in DialAddress, when an answer
 * replaces that copy, and how setting an entry asks the host for the end cause and channel. A
 * FakeHost records every request and lets a test answer each request code with its own handler.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "platform/cp1251.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeHost;

// Members are built in declaration order, so the fake host exists before the session that uses it,
// and the three wrappers are fetched from the registry after both; dynamic_cast to a reference
// throws std::bad_cast if the registry gives an object of another kind.
class HostObjects : public ::testing::Test {
protected:
    test::ScopedTestKind kind;
    FakeHost host;
    test::PluginSession session{host};
    tRMTCall& call = dynamic_cast<tRMTCall&>(*ObjectManager()->GetCallObject(0x101));
    tRMTConn& conn = dynamic_cast<tRMTConn&>(*ObjectManager()->GetConnectionObject(0x202));
    tRMTSession& ses = dynamic_cast<tRMTSession&>(*ObjectManager()->GetSessionObject(0x303));
};

TEST_F(HostObjects, EveryOperationAsksItsOwnRequestAboutItsOwnHandle) {
    struct Case {
        std::function<void()> op;
        int32_t code;
        vx_handle_t handle;
    };
    // Declared outside the table because the lambdas capture it by reference and run later, inside
    // the loop.
    req::tCallConnectionData data;
    const Case cases[] = {
        {[&] { call.GetCallEndCause(); }, VX_REQ_GET_CALL_END_CAUSE, 0x101},
        {[&] { call.GetCallState(); }, VX_REQ_GET_CALL_STATE, 0x101},
        {[&] { call.GetCallFlag(); }, VX_REQ_GET_CALL_FLAG, 0x101},
        {[&] { call.GetCallParty(); }, VX_REQ_GET_CALL_PARTY, 0x101},
        {[&] { call.GetCallValue0B(); }, VX_REQ_GET_CALL_VALUE_0B, 0x101},
        {[&] { call.GetCallTime(); }, VX_REQ_GET_CALL_TIME, 0x101},
        {[&] { call.GetCallChannel(); }, VX_REQ_GET_CALL_CHANNEL, 0x101},
        {[&] { call.GetCallNumber(); }, VX_REQ_GET_CALL_NUMBER, 0x101},
        {[&] { call.GetCallValue0F(); }, VX_REQ_GET_CALL_VALUE_0F, 0x101},
        {[&] { call.GetCallValue10(); }, VX_REQ_GET_CALL_VALUE_10, 0x101},
        {[&] { call.GetCallValue13(); }, VX_REQ_GET_CALL_VALUE_13, 0x101},
        {[&] { call.SetCallValue14(1); }, VX_REQ_SET_CALL_VALUE_14, 0x101},
        {[&] { call.GetCallDialAddress(); }, VX_REQ_GET_CALL_DIAL_ADDRESS, 0x101},
        {[&] { call.SetCallDialAddress(nullptr); }, VX_REQ_SET_CALL_DIAL_ADDRESS, 0x101},
        {[&] { call.SetCallValue18(0); }, VX_REQ_SET_CALL_VALUE_18, 0x101},
        {[&] { call.IsIncomingCall(); }, VX_REQ_IS_INCOMING_CALL, 0x101},
        {[&] { call.SetCallValue1C(4); }, VX_REQ_SET_CALL_VALUE_1C, 0x101},
        {[&] { call.SetCallDialMode(0); }, VX_REQ_SET_CALL_DIAL_MODE, 0x101},
        {[&] { call.SendCallRelease(); }, VX_REQ_SEND_CALL_RELEASE, 0x101},
        {[&] { call.DropCall(); }, VX_REQ_DROP_CALL, 0x101},
        {[&] { call.GetCallText22(); }, VX_REQ_GET_CALL_TEXT_22, 0x101},
        {[&] { call.GetCallValue23(); }, VX_REQ_GET_CALL_VALUE_23, 0x101},
        {[&] { call.GetCallCallerNumber(); }, VX_REQ_GET_CALL_CALLER_NUMBER, 0x101},
        {[&] { call.GetCallConnectionData(data); }, VX_REQ_GET_CALL_CONNECTION_DATA, 0x101},
        {[&] { call.GetCallInfo(); }, VX_REQ_GET_CALL_INFO, 0x101},
        {[&] { conn.GetConnectionState(); }, VX_REQ_GET_CONNECTION_STATE, 0x202},
        {[&] { conn.WarnTalkLimit(true); }, VX_REQ_WARN_TALK_LIMIT, 0x202},
        {[&] { conn.ReleaseConnection(); }, VX_REQ_RELEASE_CONNECTION, 0x202},
        {[&] { ses.HandOverCall(&call); }, VX_REQ_HAND_OVER_CALL, 0x303},
        {[&] { ses.QuerySessionCall(); }, VX_REQ_QUERY_SESSION_CALL, 0x303},
        {[&] { ses.GetSelectedCall(); }, VX_REQ_GET_SELECTED_CALL, 0x303},
        {[&] { ses.SessionBegin(); }, VX_REQ_SESSION_BEGIN, 0x303},
        {[&] { ses.SessionEnd(); }, VX_REQ_SESSION_END, 0x303},
        {[&] { ses.ReturnToQueue(); }, VX_REQ_RETURN_TO_QUEUE, 0x303},
        {[&] { ses.AttachCall(&call, 'B'); }, VX_REQ_ATTACH_CALL, 0x303},
        {[&] { ses.SessionDuplicated(); }, VX_REQ_SESSION_DUPLICATED, 0x303},
    };
    // Clearing before each operation makes the size check count only that operation's requests;
    // ASSERT_EQ ends the case before Requests()[0] is read from an empty list.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "request 0x" << std::hex << c.code);
        host.ClearRequests();
        c.op();
        ASSERT_EQ(host.Requests().size(), 1u);
        EXPECT_EQ(host.Requests()[0].Code, c.code);
        EXPECT_EQ(host.Requests()[0].Handle, c.handle);
    }
}

TEST_F(HostObjects, SessionOperationsNameTheCallsHostHandle) {
    // Every request is answered true, so a false result further down can only come from the
    // operation itself.
    host.SetDefaultAnswer(true);
    EXPECT_TRUE(ses.HandOverCall(&call));
    EXPECT_TRUE(ses.AttachCall(&call, 'B'));
    auto sent = host.Requests();
    ASSERT_EQ(sent.size(), 2u);
    // Each recorded record is viewed with the size of its request struct so fields can be read by
    // offsetof; 0x101 is the handle the fixture gave the call.
    RecordView handOver(sent[0].Record.data(), sizeof(tReqValue));
    RecordView attach(sent[1].Record.data(), sizeof(tReqPartyCall));
    EXPECT_EQ(handOver.U32(offsetof(tReqValue, Value)), 0x101u);
    EXPECT_EQ(attach.Byte(offsetof(tReqPartyCall, Letter)), 'B');
    EXPECT_EQ(attach.U32(offsetof(tReqPartyCall, Call)), 0x101u);

    host.ClearRequests();
    // A null call gives false and sends nothing, as the empty list after the clear shows.
    EXPECT_FALSE(ses.HandOverCall(nullptr));
    EXPECT_FALSE(ses.AttachCall(nullptr, 'A'));
    EXPECT_TRUE(host.Requests().empty());
}

// A known entry whose bytes the dial-address tests compare; the _cp literal stores the caption in
// the cp1251 code page.
tDialAddress SampleEntry() {
    tDialAddress entry;
    entry.SetChannel(99);
    entry.SetNumber("84951234567");
    entry.SetCaption("Москва, справочная"_cp);
    entry.SetServicePhone(true);
    return entry;
}

TEST_F(HostObjects, GetCallDialAddressKeepsThePresentEntry) {
    tDialAddress sample = SampleEntry();
    uint8_t presence = 0;
    // The handler writes the presence byte and then the sample's bytes ten bytes into the record;
    // a zero presence byte marks an entry as present.
    host.On(VX_REQ_GET_CALL_DIAL_ADDRESS, [&](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetByte(offsetof(tReqDialAddress, Flag), presence);
        std::copy(sample.Bytes().begin(), sample.Bytes().end(), rec->Data() + 10);
        return true;
    });
    const tDialAddress* got = call.GetCallDialAddress();
    // With an entry present the result is the address of the call's own DialAddress, which now
    // holds the answered bytes; the request record is 411 bytes long.
    ASSERT_EQ(got, &call.DialAddress);
    EXPECT_EQ(call.DialAddress, sample);
    EXPECT_EQ(host.Requests()[0].Record.size(), 411u);

    // No address (+9 not 0), or no answer: null, and the kept entry stays.
    presence = 1;
    // Changing the sample's number means a copy taken from the next answer would show "000", so
    // the number check at the end proves the kept entry was not overwritten.
    sample.SetNumber("000");
    EXPECT_EQ(call.GetCallDialAddress(), nullptr);
    // A handler returning false stands for a host that refuses.
    host.On(VX_REQ_GET_CALL_DIAL_ADDRESS, [](vx_handle_t, RecordView*, int32_t*) { return false; });
    EXPECT_EQ(call.GetCallDialAddress(), nullptr);
    EXPECT_EQ(call.DialAddress.Number(), "84951234567");
}

TEST_F(HostObjects, SetCallDialAddressGivesTheEntryTheCallsChannelUnlessTheCallHasEnded) {
    struct Case {
        bool causeAnswered;
        int32_t endCause;
        int32_t expectedChannel;
    };
    // Of these end causes only 5 and 13 let the entry take the call's channel 17; causes 0, 11 and
    // 12, and an unanswered request, set it to -1 instead of keeping the sample's 99.
    const Case cases[] = {
        {true, 0, -1}, {true, 11, -1}, {true, 12, -1}, {true, 5, 17}, {true, 13, 17},
        {false, 5, -1},  // no answer counts as no end cause
    };
    // Every case gets channel 17 from the host, so an expected 17 shows the value came from this
    // request.
    host.On(VX_REQ_GET_CALL_CHANNEL, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 17);
        return true;
    });
    host.On(VX_REQ_SET_CALL_DIAL_ADDRESS, [](vx_handle_t, RecordView*, int32_t*) { return true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endCause);
        host.ClearRequests();
        // Registered again on each pass, replacing the previous handler for this code; it captures
        // the current case by reference.
        host.On(VX_REQ_GET_CALL_END_CAUSE, [&c](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetI32(offsetof(tReqValue, Value), c.endCause);
            return c.causeAnswered;
        });
        // A fresh entry on each pass, because SetCallDialAddress writes the channel into the
        // caller's entry.
        tDialAddress entry = SampleEntry();
        EXPECT_TRUE(call.SetCallDialAddress(&entry));
        EXPECT_EQ(entry.Channel(), c.expectedChannel);  // the caller's entry is changed
        EXPECT_EQ(call.DialAddress, entry);

        // The end-cause and channel requests are recorded too, so only the set request is picked
        // out by its code.
        auto sent = host.RequestsWithCode(VX_REQ_SET_CALL_DIAL_ADDRESS);
        ASSERT_EQ(sent.size(), 1u);
        // The expected record is zero-filled, with the header Size set and the entry's bytes at
        // Entry; Flag stays zero, marking an entry as present.
        std::vector<uint8_t> expected(sizeof(tReqDialAddress), 0);
        RecordView view(expected.data(), sizeof(tReqDialAddress));
        view.SetI32(offsetof(tMsgHeader, Size), sizeof(tReqDialAddress));
        std::copy(entry.Bytes().begin(), entry.Bytes().end(), expected.begin() + offsetof(tReqDialAddress, Entry));
        EXPECT_EQ(sent[0].Record, expected);
    }
}

TEST_F(HostObjects, SetCallDialAddressWithoutAnEntryTellsTheHostThereIsNone) {
    tDialAddress kept = SampleEntry();
    call.DialAddress = kept;
    call.SetCallDialAddress(nullptr);
    ASSERT_EQ(host.Requests().size(), 1u);  // no end cause or channel asked
    std::vector<uint8_t> expected(sizeof(tReqDialAddress), 0);
    RecordView view(expected.data(), sizeof(tReqDialAddress));
    view.SetI32(offsetof(tMsgHeader, Size), sizeof(tReqDialAddress));
    // Flag 1 marks that there is no entry, the same value GetCallDialAddress reads as no address.
    view.SetByte(offsetof(tReqDialAddress, Flag), 1);
    EXPECT_EQ(host.Requests()[0].Record, expected);
    // Sending no entry leaves the call's kept copy as it was.
    EXPECT_EQ(call.DialAddress, kept);
}

}  // namespace
}  // namespace vx
