/*
 * Checks the req:: functions, each of which sends one host request with a code, an object handle
 * and a fixed record layout, then decodes the answer or gives a fallback. FakeHost records each
 * request's code, handle, kind id and record bytes, and runs a per-code handler the test installs.
 * Expected rebuilds the exact zero-filled record a request must carry. ExpectFallback repeats an
 * operation under a refusing host, a cleared host callback and a throwing host. Answers that are
 * handles are looked up in, or added to, the registry ObjectManager returns, and a failed request
 * must never add to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "blank/rmt_blank.h"
#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeHost;

constexpr vx_handle_t kObject = 0x2A2A;  // the object a request is about
// Written by a refusing host over every answer field, so an operation that reads its record after
// a failure returns this pattern instead of its fallback.
constexpr uint8_t kScribble = 0x5A;

// The ways a request can fail. A refusing host scribbles over every answer
// field first, so an operation that reads the record after a failure shows it.
enum class Failure { Refused, NoHost, HostThrows };
// Iterated by ExpectFallback so every operation meets each failure in turn.
constexpr Failure kFailures[] = {Failure::Refused, Failure::NoHost, Failure::HostThrows};
const char* Name(Failure f) {
    switch (f) {
        case Failure::Refused: return "host refuses";
        case Failure::NoHost: return "no host";
        case Failure::HostThrows: return "host throws";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

// Sets up one kind of failure for one request code for as long as it lives; for NoHost it clears
// the plug-in's host callback and the destructor puts it back, and copying is deleted so that
// restore runs only once.
class FailingRequest {
public:
    FailingRequest(FakeHost& host, int32_t code, Failure failure) : failure_(failure) {
        switch (failure) {
            case Failure::Refused:
                // The null checks let this handler answer requests sent without a record too; it
                // sets the result code to VX_CODE_ERROR whenever a code pointer is given.
                host.On(code, [](vx_handle_t, RecordView* rec, int32_t* c) {
                    // Everything after the header is scribbled, e.g. the Value field of a
                    // tReqValue record.
                    if (rec != nullptr) rec->Fill(sizeof(tMsgHeader), rec->Size() - sizeof(tMsgHeader), kScribble);
                    if (c != nullptr) *c = VX_CODE_ERROR;
                    return false;
                });
                break;
            case Failure::NoHost:
                saved_ = PluginInfo().HostCallback;
                // With the callback cleared the request never reaches the fake host, which
                // ExpectFallback checks as zero recorded requests.
                PluginInfo().HostCallback = nullptr;
                break;
            case Failure::HostThrows:
                // The operation must catch this and give its fallback; an exception escaping it
                // fails the test.
                host.On(code, [](vx_handle_t, RecordView*, int32_t*) -> bool {
                    throw std::runtime_error("host failed");
                });
                break;
        }
    }
    ~FailingRequest() {
        // Only NoHost changes the plug-in's state, so only it is undone here.
        if (failure_ == Failure::NoHost) PluginInfo().HostCallback = saved_;
    }
    FailingRequest(const FailingRequest&) = delete;
    FailingRequest& operator=(const FailingRequest&) = delete;

private:
    Failure failure_;
    tHostCallback saved_ = nullptr;
};

// The record a request should carry: zero-filled, Size set, fields by `fill`.
std::vector<uint8_t> Expected(uint32_t size, const std::function<void(RecordView&)>& fill = {}) {
    auto rec = test::MakeRecord(size);
    RecordView view(rec.data(), size);
    // Without fill the record is returned as MakeRecord made it.
    if (fill) fill(view);
    return rec;
}

class HostRequests : public ::testing::Test {
protected:
    // The single request sent with `code`.
    FakeHost::Request Sent(int32_t code) {
        // Returns the last matching request; with none it returns an empty Request, so the
        // comparisons that follow fail instead of reading from an empty list.
        auto requests = host.RequestsWithCode(code);
        EXPECT_EQ(requests.size(), 1u) << "request 0x" << std::hex << code;
        return requests.empty() ? FakeHost::Request{} : requests.back();
    }

    // Runs `op` under every kind of failure and expects `fallback` each time;
    // without a host the callback must not be reached.
    template <class Op, class T>
    void ExpectFallback(int32_t code, Op op, const T& fallback) {
        for (Failure f : kFailures) {
            SCOPED_TRACE(Name(f));
            host.ClearRequests();
            // Counted before the failure so that a failed request which registers an object shows
            // up as a grown registry.
            std::size_t entries = ObjectManager()->Count();
            {
                FailingRequest failing(host, code, f);
                EXPECT_EQ(op(), fallback);
            }
            // Without a host no request is recorded; a refusing or throwing host still receives
            // exactly one.
            EXPECT_EQ(host.RequestsWithCode(code).size(), f == Failure::NoHost ? 0u : 1u);
            EXPECT_EQ(ObjectManager()->Count(), entries);
        }
    }

    test::ScopedTestKind kind;
    FakeHost host;
    test::PluginSession session{host};
    // Fixes the current time at 45000.75, the value some time requests fall back to when the host
    // does not answer.
    ScopedClock clock{45000.75};
};

// ---------------------------------------------------------------------------
// Record forms

struct ValueCase {
    const char* name;
    int32_t code;
    vx_handle_t handle;
    std::function<int64_t()> op;
    bool byteForm;  // byte-out rather than int-out
    // answer is what the handler writes, expected is what the operation must return from it, and
    // fallback is what it returns on any failure.
    int32_t answer;
    int64_t expected;
    int64_t fallback;
};

// Each value request sends a tReqValue record with Value zero and reads the answer from Value.
// IsHostBusy and IsIncomingCall turn a non-zero answer into 1, e.g. 7 and 2 both give 1.
// IsHostBusy is the one request here sent with handle 0, and GetCallParty falls back to a space.
TEST_F(HostRequests, IntAndByteOutReadTheValueAtNineOrFallBack) {
    using namespace req;
    const ValueCase cases[] = {
        {"IsHostBusy", VX_REQ_IS_HOST_BUSY, 0, [] { return IsHostBusy(); }, false, 7, 1, 0},
        {"QueryOrderNumber", VX_REQ_QUERY_ORDER_NUMBER, kObject, [] { return QueryOrderNumber(kObject); }, false, 123456, 123456, -1},
        {"QueryServiceError", VX_REQ_QUERY_SERVICE_ERROR, kObject, [] { return QueryServiceError(kObject); }, false, 31, 31, 0},
        {"QueryInputZone", VX_REQ_QUERY_INPUT_ZONE, kObject, [] { return QueryInputZone(kObject); }, false, 4, 4, -1},
        {"GetCallEndCause", VX_REQ_GET_CALL_END_CAUSE, kObject, [] { return GetCallEndCause(kObject); }, false, 11, 11, 0},
        {"GetCallValue0B", VX_REQ_GET_CALL_VALUE_0B, kObject, [] { return GetCallValue0B(kObject); }, false, 0, 0, -1},
        {"GetCallChannel", VX_REQ_GET_CALL_CHANNEL, kObject, [] { return GetCallChannel(kObject); }, false, 17, 17, -1},
        {"GetCallValue0F", VX_REQ_GET_CALL_VALUE_0F, kObject, [] { return GetCallValue0F(kObject); }, false, 15, 15, -1},
        {"GetCallValue10", VX_REQ_GET_CALL_VALUE_10, kObject, [] { return GetCallValue10(kObject); }, false, 16, 16, -1},
        {"GetCallValue13", VX_REQ_GET_CALL_VALUE_13, kObject, [] { return GetCallValue13(kObject); }, false, 19, 19, -1},
        {"IsIncomingCall", VX_REQ_IS_INCOMING_CALL, kObject, [] { return IsIncomingCall(kObject); }, false, 2, 1, 0},
        {"GetCallValue23", VX_REQ_GET_CALL_VALUE_23, kObject, [] { return GetCallValue23(kObject); }, false, -5, -5, -1},
        {"GetConnectionState", VX_REQ_GET_CONNECTION_STATE, kObject, [] { return GetConnectionState(kObject); }, false, 1, 1, -1},
        {"GetCallState", VX_REQ_GET_CALL_STATE, kObject, [] { return GetCallState(kObject); }, true, 2, 2, 0},
        {"GetCallFlag", VX_REQ_GET_CALL_FLAG, kObject, [] { return GetCallFlag(kObject); }, true, 1, 1, 0},
        {"GetCallParty", VX_REQ_GET_CALL_PARTY, kObject, [] { return GetCallParty(kObject); }, true, 'B', 'B', ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearRequests();
        // The handler captures the case by reference; the case array outlives every request made
        // in this test.
        host.On(c.code, [&c](vx_handle_t, RecordView* rec, int32_t*) {
            if (c.byteForm) {
                // Scribbling the whole Value first means a byte-form operation that read four
                // bytes would return the scribble mixed with the answer.
                rec->Fill(sizeof(tMsgHeader), 4, kScribble);  // only the first byte of Value is the answer
                rec->SetByte(offsetof(tReqValue, Value), static_cast<uint8_t>(c.answer));
            } else {
                rec->SetI32(offsetof(tReqValue, Value), c.answer);
            }
            return true;
        });
        EXPECT_EQ(c.op(), c.expected);
        auto sent = Sent(c.code);
        EXPECT_EQ(sent.Handle, c.handle);
        // Every request carries the kind id of test::TestBlankClass().
        EXPECT_EQ(sent.KindId, test::TestBlankClass().GetKindId());
        // Nothing is preset: the request goes out as a header plus a zero Value.
        EXPECT_EQ(sent.Record, Expected(sizeof(tReqValue)));
        ExpectFallback(c.code, c.op, c.fallback);
    }
}

TEST_F(HostRequests, TimeOutReadsTheDateTimeOrFallsBack) {
    struct Case {
        const char* name;
        int32_t code;
        std::function<TDateTime()> op;
        TDateTime fallback;
    };
    // Creation and host time fall back to the fixture's clock, 45000.75, and call time to -1.0;
    // the host's 44927.5 is read from Time.
    const Case cases[] = {
        {"QueryCreationTime", VX_REQ_QUERY_CREATION_TIME, [] { return req::QueryCreationTime(kObject); }, 45000.75},
        {"QueryHostTime", VX_REQ_QUERY_HOST_TIME, [] { return req::QueryHostTime(kObject); }, 45000.75},
        {"GetCallTime", VX_REQ_GET_CALL_TIME, [] { return req::GetCallTime(kObject); }, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearRequests();
        host.On(c.code, [](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetDouble(offsetof(tReqTime, Time), 44927.5);
            return true;
        });
        EXPECT_EQ(c.op(), 44927.5);
        auto sent = Sent(c.code);
        EXPECT_EQ(sent.Handle, kObject);
        EXPECT_EQ(sent.Record, Expected(sizeof(tReqTime)));
        ExpectFallback(c.code, c.op, c.fallback);
    }
}

TEST_F(HostRequests, TextOutSendsCapacityAndZeroGuardAndReadsAtMost128Characters) {
    struct Case {
        const char* name;
        int32_t code;
        std::function<std::string()> op;
    };
    const Case cases[] = {
        {"GetCallNumber", VX_REQ_GET_CALL_NUMBER, [] { return req::GetCallNumber(kObject); }},
        {"GetCallText22", VX_REQ_GET_CALL_TEXT_22, [] { return req::GetCallText22(kObject); }},
        {"GetCallCallerNumber", VX_REQ_GET_CALL_CALLER_NUMBER, [] { return req::GetCallCallerNumber(kObject); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearRequests();
        // Each text request sends tReqText with Capacity 128 and the rest zero, and reads Text up
        // to its first NUL.
        host.On(c.code, [](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetCharArray(offsetof(tReqText, Text), sizeof(tReqText::Text), "8495 Иванов"_cp);
            return true;
        });
        EXPECT_EQ(c.op(), "8495 Иванов"_cp);
        auto sent = Sent(c.code);
        EXPECT_EQ(sent.Handle, kObject);
        EXPECT_EQ(sent.Record, Expected(sizeof(tReqText), [](RecordView& v) { v.SetI32(offsetof(tReqText, Capacity), 128); }));

        // A host that writes past the capacity and over the guard bytes.
        host.On(c.code, [](vx_handle_t, RecordView* rec, int32_t*) {
            // Text and every byte after it, the guard included, become 'x'; a result of exactly
            // 128 'x' shows the read stops at the capacity even with no NUL.
            rec->Fill(offsetof(tReqText, Text), sizeof(tReqText) - offsetof(tReqText, Text), 'x');
            return true;
        });
        EXPECT_EQ(c.op(), std::string(128, 'x'));
        ExpectFallback(c.code, c.op, std::string());
    }
}

TEST_F(HostRequests, IntInSendsTheValueAtNineAndAnswersTheHostsAnswer) {
    struct Case {
        const char* name;
        int32_t code;
        std::function<bool()> op;
        int32_t sentValue;
    };
    // Each value goes out at Value as given: WarnTalkLimit sends true as 1, and HandOverCall sends
    // the call handle 0x8123. The result is the host's answer, and false on any failure.
    const Case cases[] = {
        {"SetCallValue14", VX_REQ_SET_CALL_VALUE_14, [] { return req::SetCallValue14(kObject, -7); }, -7},
        {"SetCallValue18", VX_REQ_SET_CALL_VALUE_18, [] { return req::SetCallValue18(kObject, 200); }, 200},
        {"SetCallValue1C", VX_REQ_SET_CALL_VALUE_1C, [] { return req::SetCallValue1C(kObject, 9); }, 9},
        {"SetCallDialMode", VX_REQ_SET_CALL_DIAL_MODE, [] { return req::SetCallDialMode(kObject, 3); }, 3},
        {"WarnTalkLimit", VX_REQ_WARN_TALK_LIMIT, [] { return req::WarnTalkLimit(kObject, true); }, 1},
        {"HandOverCall", VX_REQ_HAND_OVER_CALL, [] { return req::HandOverCall(kObject, 0x8123); }, 0x8123},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearRequests();
        host.On(c.code, [](vx_handle_t, RecordView*, int32_t*) { return true; });
        EXPECT_TRUE(c.op());
        auto sent = Sent(c.code);
        EXPECT_EQ(sent.Handle, kObject);
        EXPECT_EQ(sent.Record, Expected(sizeof(tReqValue), [&c](RecordView& v) { v.SetI32(offsetof(tReqValue, Value), c.sentValue); }));
        ExpectFallback(c.code, c.op, false);
    }
}

TEST_F(HostRequests, RequestsWithoutARecordSendNoneAndAnswerTheHostsAnswer) {
    struct Case {
        const char* name;
        int32_t code;
        vx_handle_t handle;
        std::function<bool()> op;
    };
    const Case cases[] = {
        {"WindowShown", VX_REQ_WINDOW_SHOWN, 0, [] { return req::WindowShown(); }},
        {"WindowHidden", VX_REQ_WINDOW_HIDDEN, 0, [] { return req::WindowHidden(); }},
        {"SaveBlank", VX_REQ_SAVE_BLANK, kObject, [] { return req::SaveBlank(kObject); }},
        {"ArchiveBlank", VX_REQ_ARCHIVE_BLANK, kObject, [] { return req::ArchiveBlank(kObject); }},
        {"AnnulBlank", VX_REQ_ANNUL_BLANK, kObject, [] { return req::AnnulBlank(kObject); }},
        {"PostponeBlank", VX_REQ_POSTPONE_BLANK, kObject, [] { return req::PostponeBlank(kObject); }},
        {"ExecuteBlank", VX_REQ_EXECUTE_BLANK, kObject, [] { return req::ExecuteBlank(kObject); }},
        {"ReleaseSession", VX_REQ_RELEASE_SESSION, kObject, [] { return req::ReleaseSession(kObject); }},
        {"SessionBegin", VX_REQ_SESSION_BEGIN, kObject, [] { return req::SessionBegin(kObject); }},
        {"SessionEnd", VX_REQ_SESSION_END, kObject, [] { return req::SessionEnd(kObject); }},
        {"ReturnToQueue", VX_REQ_RETURN_TO_QUEUE, kObject, [] { return req::ReturnToQueue(kObject); }},
        {"SessionDuplicated", VX_REQ_SESSION_DUPLICATED, kObject, [] { return req::SessionDuplicated(kObject); }},
        {"SendCallRelease", VX_REQ_SEND_CALL_RELEASE, kObject, [] { return req::SendCallRelease(kObject); }},
        {"DropCall", VX_REQ_DROP_CALL, kObject, [] { return req::DropCall(kObject); }},
        {"ReleaseConnection", VX_REQ_RELEASE_CONNECTION, kObject, [] { return req::ReleaseConnection(kObject); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearRequests();
        // Answering true only when no record is passed makes a true result prove the request
        // carried none; WindowShown and WindowHidden go out with handle 0.
        host.On(c.code, [](vx_handle_t, RecordView* rec, int32_t*) { return rec == nullptr; });
        EXPECT_TRUE(c.op());
        auto sent = Sent(c.code);
        EXPECT_EQ(sent.Handle, c.handle);
        EXPECT_TRUE(sent.Record.empty());
        ExpectFallback(c.code, c.op, false);
    }
}

// ---------------------------------------------------------------------------
// Answers that are handles become registry objects

TEST_F(HostRequests, HandleAnswersBecomeRegistryObjectsOfTheirKind) {
    struct Case {
        const char* name;
        int32_t code;
        vx_handle_t handle;
        std::function<tInternalClass*()> op;
        std::function<bool(tInternalClass*)> isKind;
    };
    auto isCall = [](tInternalClass* o) { return dynamic_cast<tRMTCall*>(o) != nullptr; };
    const Case cases[] = {
        {"GetCurrentSession", VX_REQ_GET_CURRENT_SESSION, 0, [] { return req::GetCurrentSession(); },
         [](tInternalClass* o) { return dynamic_cast<tRMTSession*>(o) != nullptr; }},
        {"GetBlankConnection", VX_REQ_GET_BLANK_CONNECTION, kObject, [] { return req::GetBlankConnection(kObject); },
         [](tInternalClass* o) { return dynamic_cast<tRMTConn*>(o) != nullptr; }},
        {"QuerySessionCall", VX_REQ_QUERY_SESSION_CALL, kObject, [] { return req::QuerySessionCall(kObject); }, isCall},
        {"GetSelectedCall", VX_REQ_GET_SELECTED_CALL, kObject, [] { return req::GetSelectedCall(kObject); }, isCall},
    };
    auto& registry = *ObjectManager();
    // Each case gets the next handle, 0x9001 upward, so a later case cannot find an object made by
    // an earlier one.
    vx_handle_t answer = 0x9000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++answer;
        host.ClearRequests();
        host.On(c.code, [&answer](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetU32(offsetof(tReqValue, Value), answer);
            return true;
        });
        // The answered handle is looked up in the registry; when absent, an object of the
        // request's kind is registered under it with that HostHandle.
        tInternalClass* object = c.op();
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(c.isKind(object));
        EXPECT_EQ(object->HostHandle, answer);
        EXPECT_EQ(registry.FindObject(answer), object);
        EXPECT_EQ(c.op(), object);  // found again, not made twice
        auto sent = host.RequestsWithCode(c.code);
        // Both calls reach the host; only the object is reused, the request is sent again.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].Handle, c.handle);
        EXPECT_EQ(sent[0].Record, Expected(sizeof(tReqValue)));

        // The host's null handle means none: nothing is registered.
        std::size_t entries = registry.Count();
        host.On(c.code, [](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetU32(offsetof(tReqValue, Value), 0);
            return true;
        });
        EXPECT_EQ(c.op(), nullptr);
        EXPECT_EQ(registry.Count(), entries);
        // Failures give null too, and ExpectFallback checks that they register nothing.
        ExpectFallback(c.code, c.op, nullptr);
    }
}

TEST_F(HostRequests, AHandleRegisteredAsAnotherKindGivesNoObject) {
    // 0x77 is registered as a connection, so the answered handle exists but is not a call; the
    // count of 1 shows no call was added beside it.
    ObjectManager()->GetConnectionObject(0x77);
    host.On(VX_REQ_GET_SELECTED_CALL, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetU32(offsetof(tReqValue, Value), 0x77);
        return true;
    });
    EXPECT_EQ(req::GetSelectedCall(kObject), nullptr);
    EXPECT_EQ(ObjectManager()->Count(), 1u);
}

TEST_F(HostRequests, GetPartyCallSendsTheLetterWithAZeroHandleAndFindsTheCall) {
    // The handler answers 0x4242 only for letter B and the null handle otherwise, so party A finds
    // no call.
    host.On(VX_REQ_GET_PARTY_CALL, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetU32(offsetof(tReqPartyCall, Call), rec->Byte(offsetof(tReqPartyCall, Letter)) == 'B' ? 0x4242 : 0);
        return true;
    });
    tRMTCall* call = req::GetPartyCall(kObject, req::kPartyB);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->HostHandle, 0x4242u);
    EXPECT_EQ(ObjectManager()->FindObject(0x4242), call);
    auto sent = Sent(VX_REQ_GET_PARTY_CALL);
    EXPECT_EQ(sent.Handle, kObject);
    // The record carries the letter, with the Call field zero for the host to fill; the request
    // itself goes out with kObject.
    EXPECT_EQ(sent.Record, Expected(sizeof(tReqPartyCall), [](RecordView& v) { v.SetByte(offsetof(tReqPartyCall, Letter), 'B'); }));

    // Party A has no call: the host answers True with a null handle.
    std::size_t entries = ObjectManager()->Count();
    EXPECT_EQ(req::GetPartyCall(kObject, req::kPartyA), nullptr);
    EXPECT_EQ(ObjectManager()->Count(), entries);
    // 'A' is the same letter kPartyA puts in a record, as the AttachCall test shows.
    ExpectFallback(VX_REQ_GET_PARTY_CALL, [] { return req::GetPartyCall(kObject, 'A'); },
                   static_cast<tRMTCall*>(nullptr));
}

TEST_F(HostRequests, DuplicateBlankFindsTheRegisteredDuplicateAndRegistersNothing) {
    // CreateBlank registers a blank whose host handle is 600 and returns the handle under which
    // the registry finds it.
    vx_handle_t duplicate = test::CreateBlank(600);
    ASSERT_NE(duplicate, 0u);
    vx_handle_t answer = duplicate;
    host.On(VX_REQ_DUPLICATE_BLANK, [&answer](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetU32(offsetof(tReqValue, Value), answer);
        return true;
    });
    // DuplicateBlank only looks the answered handle up; unlike the call and session requests it
    // never registers a new object.
    tRMTBlank* blank = req::DuplicateBlank(kObject);
    EXPECT_EQ(blank, ObjectManager()->FindObject(duplicate));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->HostHandle, 600u);
    EXPECT_EQ(Sent(VX_REQ_DUPLICATE_BLANK).Record, Expected(sizeof(tReqValue)));

    answer = 0x5555;  // not a blank the plug-in knows
    EXPECT_EQ(req::DuplicateBlank(kObject), nullptr);
    // Only the blank from CreateBlank is in the registry.
    EXPECT_EQ(ObjectManager()->Count(), 1u);
    ExpectFallback(VX_REQ_DUPLICATE_BLANK, [] { return req::DuplicateBlank(kObject); },
                   static_cast<tRMTBlank*>(nullptr));
}

// ---------------------------------------------------------------------------
// Requests about no object

TEST_F(HostRequests, KeyPressedTakesTheHostsKeyOnlyWhenItAnswers) {
    // The host answers Handled 1 with a new key: the operation returns true and replaces the
    // caller's key with 0x74.
    host.On(VX_REQ_KEY_PRESSED, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetU16(offsetof(tReqKeyPressed, Key), 0x74);
        rec->SetByte(offsetof(tReqKeyPressed, Handled), 1);
        return true;
    });
    uint16_t key = 0x0D;
    EXPECT_TRUE(req::KeyPressed(key, req::kShiftCtrl | req::kShiftKey));
    EXPECT_EQ(key, 0x74);
    auto sent = Sent(VX_REQ_KEY_PRESSED);
    EXPECT_EQ(sent.Handle, 0u);
    EXPECT_EQ(sent.Record, Expected(sizeof(tReqKeyPressed), [](RecordView& v) {
                  v.SetU16(offsetof(tReqKeyPressed, Key), 0x0D);
                  // kShiftCtrl | kShiftKey goes out as Shift 5, beside the caller's key 0x0D.
                  v.SetI32(offsetof(tReqKeyPressed, Shift), 5);
              }));

    key = 0x0D;
    ExpectFallback(VX_REQ_KEY_PRESSED, [&key] { return req::KeyPressed(key, 0); }, false);
    // A failed request leaves the caller's key untouched.
    EXPECT_EQ(key, 0x0D);
}

// kChannelLineType goes out as Kind 2, beside the channel and a Capacity of 32768; the later call
// passes the raw kind 3.
TEST_F(HostRequests, GetChannelTextSendsChannelKindAndCapacity) {
    host.On(VX_REQ_GET_CHANNEL_TEXT, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetCharArray(offsetof(tReqChannelText, Text), sizeof(tReqChannelText::Text), "АДАСЭ(д)"_cp);
        return true;
    });
    EXPECT_EQ(req::GetChannelText(12, req::kChannelLineType), "АДАСЭ(д)"_cp);
    auto sent = Sent(VX_REQ_GET_CHANNEL_TEXT);
    EXPECT_EQ(sent.Handle, 0u);
    EXPECT_EQ(sent.Record, Expected(sizeof(tReqChannelText), [](RecordView& v) {
                  v.SetI32(offsetof(tReqChannelText, Channel), 12);
                  v.SetI32(offsetof(tReqChannelText, Kind), 2);
                  v.SetI32(offsetof(tReqChannelText, Capacity), 32768);
              }));

    host.On(VX_REQ_GET_CHANNEL_TEXT, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->Fill(offsetof(tReqChannelText, Text), rec->Size() - offsetof(tReqChannelText, Text), 'x');  // no NUL anywhere
        return true;
    });
    // A text with no NUL is cut at the capacity, 32768 characters.
    EXPECT_EQ(req::GetChannelText(12, 3), std::string(32768, 'x'));
    // Failure gives an empty optional, not an empty string, so callers can tell it apart from a
    // blank text.
    ExpectFallback(VX_REQ_GET_CHANNEL_TEXT, [] { return req::GetChannelText(1, 2); },
                   std::optional<std::string>());
}

TEST_F(HostRequests, GetHostSettingSendsNumberAndAnswerSize) {
    host.On(VX_REQ_GET_HOST_SETTING, [](vx_handle_t, RecordView* rec, int32_t*) {
        // The answer doubles the number asked, so 21 gives 42, showing Value is what is read back.
        rec->SetI32(offsetof(tReqSetting, Value), rec->I32(offsetof(tReqSetting, Number)) * 2);
        return true;
    });
    // The second argument is the default: it is not sent, only returned when the request fails.
    EXPECT_EQ(req::GetHostSetting(21, -3), 42);
    EXPECT_EQ(Sent(VX_REQ_GET_HOST_SETTING).Record, Expected(sizeof(tReqSetting), [](RecordView& v) {
                  v.SetI32(offsetof(tReqSetting, Number), 21);
                  v.SetI32(offsetof(tReqSetting, AnswerSize), 4);
              }));
    ExpectFallback(VX_REQ_GET_HOST_SETTING, [] { return req::GetHostSetting(21, -3); }, -3);
}

TEST_F(HostRequests, NamedSettingsAskTheirNumberAndKnowTheirDefault) {
    // Each setting maps to its setting number and its default, e.g. kSettingTalkWarningMargin asks
    // number 101 and gives 30 when refused.
    const std::pair<req::tIntSetting, std::pair<int32_t, int32_t>> cases[] = {
        {req::kSettingOperatorId, {1, -1}},          {req::kSetting3, {3, -1}},
        {req::kSettingSessionValue, {4, 0}},         {req::kSettingTalkWarningMargin, {101, 30}},
        {req::kSettingCallAUnconnected, {102, -1}},  {req::kSettingCallBUnconnected, {103, -1}},
        {req::kSettingArchiveOnCallAEnd, {104, 0}},  {req::kSettingAddIncomingNumberA, {105, 1}},
        {req::kSettingDropSlmCallA, {108, 0}},       {req::kSettingDropSlmCallB, {109, 0}},
    };
    for (const auto& [setting, numberAndDefault] : cases) {
        SCOPED_TRACE(numberAndDefault.first);
        host.ClearRequests();
        EXPECT_EQ(req::GetHostSetting(setting), numberAndDefault.second);  // the host refuses
        EXPECT_EQ(RecordView(Sent(VX_REQ_GET_HOST_SETTING).Record.data(), sizeof(tReqSetting)).I32(offsetof(tReqSetting, Number)),
                  numberAndDefault.first);
    }
}

TEST_F(HostRequests, GetHostSettingTextSendsCapacityAndFallsBackToTheDefaultText) {
    host.On(VX_REQ_GET_HOST_SETTING, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetCharArray(offsetof(tReqSettingText, Text), sizeof(tReqSettingText::Text), "810");
        return true;
    });
    // kSettingLongDistancePrefix asks number 111 with a text Capacity of 32768 and falls back to
    // "8".
    EXPECT_EQ(req::GetHostSettingText(req::kSettingLongDistancePrefix), "810");
    EXPECT_EQ(Sent(VX_REQ_GET_HOST_SETTING).Record, Expected(sizeof(tReqSettingText), [](RecordView& v) {
                  v.SetI32(offsetof(tReqSettingText, Number), 111);
                  v.SetI32(offsetof(tReqSettingText, Capacity), 32768);
              }));
    ExpectFallback(VX_REQ_GET_HOST_SETTING,
                   [] { return req::GetHostSettingText(req::kSettingLongDistancePrefix); },
                   std::string("8"));
}

// The text setting's record is used again: each request still finds it as a
// new zero-filled one, whatever text the last answer left, and a request
// made while another is in progress has a record of its own.
TEST_F(HostRequests, GetHostSettingTextFindsAFreshRecordEachTime) {
    // The first answer fills the whole text with no NUL, and the third writes nothing; a reused
    // record would make the third request return the leftover "abc".
    const std::vector<std::string> answers = {std::string(32768, 'x'), "abc", "", "9"};
    std::size_t next = 0;
    bool nest = false;
    std::string nested;
    host.On(VX_REQ_GET_HOST_SETTING, [&](vx_handle_t, RecordView* rec, int32_t*) {
        if (nest) {
            nest = false;
            nested = req::GetHostSettingText(req::kSettingLongDistancePrefix);
        }
        // An empty answer writes nothing at all.
        if (!answers[next].empty()) rec->SetCharArray(offsetof(tReqSettingText, Text), sizeof(tReqSettingText::Text), answers[next]);
        ++next;
        return true;
    });
    const auto fresh = Expected(sizeof(tReqSettingText), [](RecordView& v) {
        v.SetI32(offsetof(tReqSettingText, Number), 111);
        v.SetI32(offsetof(tReqSettingText, Capacity), 32768);
    });
    // Each record must go out exactly as the fresh one, whatever the previous answer left.
    for (std::size_t i = 0; i < 3; ++i) {
        host.ClearRequests();
        EXPECT_EQ(req::GetHostSettingText(req::kSettingLongDistancePrefix), answers[i]);
        EXPECT_EQ(Sent(VX_REQ_GET_HOST_SETTING).Record, fresh) << "request " << i;
    }
    // The nested request is answered first ("abc"), the outer one then
    // writes nothing into its own record.
    nest = true;
    // Starting at answer 1 lets the nested request take "abc" and leaves the empty answer for the
    // outer one.
    next = 1;
    // A shared record would let the outer request read the nested answer's "abc" instead of an
    // empty text.
    EXPECT_EQ(req::GetHostSettingText(req::kSettingLongDistancePrefix), "");
    EXPECT_EQ(nested, "abc");
    // The last answer shows requests work as before after the nested one.
    EXPECT_EQ(req::GetHostSettingText(req::kSettingLongDistancePrefix), "9");
}

TEST_F(HostRequests, GetNumberCodeSendsAtMost64Characters) {
    host.On(VX_REQ_GET_NUMBER_CODE, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqNumberCode, Code), 3);
        return true;
    });
    // A 70-digit number goes out cut to its first 64 digits; the answered Code 3 is the result,
    // and -1 is the fallback.
    EXPECT_EQ(req::GetNumberCode(std::string(70, '7')), 3);
    EXPECT_EQ(Sent(VX_REQ_GET_NUMBER_CODE).Record, Expected(sizeof(tReqNumberCode), [](RecordView& v) {
                  v.SetCharArray(offsetof(tReqNumberCode, Number), sizeof(tReqNumberCode::Number), std::string(64, '7'));
              }));
    ExpectFallback(VX_REQ_GET_NUMBER_CODE, [] { return req::GetNumberCode("8495"); }, -1);
}

// ---------------------------------------------------------------------------
// Requests about a blank

TEST_F(HostRequests, PrintAndSendValueCarryTheBlanksOwnHandle) {
    // PrintBlank's argument 1 goes out as Value 1100, while SendBlankValue sends -9 unchanged;
    // both put the blank handle 0x40000001 in the record and use kObject as the request handle.
    host.SetDefaultAnswer(true);
    EXPECT_TRUE(req::PrintBlank(kObject, 0x40000001, 1));
    EXPECT_TRUE(req::SendBlankValue(kObject, 0x40000001, -9));
    auto print = Sent(VX_REQ_PRINT_BLANK);
    EXPECT_EQ(print.Handle, kObject);
    EXPECT_EQ(print.Record, Expected(sizeof(tReqBlankValue), [](RecordView& v) {
                  v.SetU32(offsetof(tReqBlankValue, BlankHandle), 0x40000001);
                  v.SetI32(offsetof(tReqBlankValue, Value), 1100);
              }));
    EXPECT_EQ(Sent(VX_REQ_SEND_BLANK_VALUE).Record, Expected(sizeof(tReqBlankValue), [](RecordView& v) {
                  v.SetU32(offsetof(tReqBlankValue, BlankHandle), 0x40000001);
                  v.SetI32(offsetof(tReqBlankValue, Value), -9);
              }));
}

TEST_F(HostRequests, LoadBlankTakesTheAnsweredLengthWithinItsBuffer) {
    int32_t length = 5;
    host.On(VX_REQ_LOAD_BLANK, [&length](vx_handle_t, RecordView* rec, int32_t*) {
        // The handler fills one byte past Text, so a read of the whole buffer finds no NUL; the
        // record goes out with Length 2.
        rec->Fill(offsetof(tReqLoadBlank, Text), sizeof(tReqLoadBlank::Text) + 1, 'k');
        rec->SetI32(offsetof(tReqLoadBlank, Length), length);
        return true;
    });
    EXPECT_EQ(req::LoadBlank(kObject), std::string(5, 'k'));
    EXPECT_EQ(Sent(VX_REQ_LOAD_BLANK).Record, Expected(sizeof(tReqLoadBlank), [](RecordView& v) { v.SetI32(offsetof(tReqLoadBlank, Length), 2); }));
    // An answered Length beyond the buffer is clamped to its 8192 characters, and a negative one
    // gives an empty text.
    length = 100000;
    EXPECT_EQ(req::LoadBlank(kObject), std::string(8192, 'k'));
    length = -4;
    EXPECT_EQ(req::LoadBlank(kObject), std::string());
    // Failure gives an empty optional, distinct from the empty text a negative Length gives.
    ExpectFallback(VX_REQ_LOAD_BLANK, [] { return req::LoadBlank(kObject); },
                   std::optional<std::string>());
}

TEST_F(HostRequests, ShowMessageSendsTheTextWithItsLength) {
    host.SetDefaultAnswer(true);
    // Length counts one more than the characters: the nine-character text goes out with Length 10.
    EXPECT_TRUE(req::ShowMessage(kObject, "Нет денег"_cp));
    auto sent = Sent(VX_REQ_SHOW_MESSAGE);
    EXPECT_EQ(sent.Handle, kObject);
    EXPECT_EQ(sent.Record, Expected(sizeof(tReqShowMessage), [](RecordView& v) {
                  v.SetI32(offsetof(tReqShowMessage, Length), 10);
                  v.SetCharArray(offsetof(tReqShowMessage, Text), sizeof(tReqShowMessage::Text), "Нет денег"_cp);
              }));
}

TEST_F(HostRequests, ShowMessageCutsALongTextTo256Characters) {
    std::string text(256, 'a');
    text += std::string(44, 'b');
    // 300 characters are cut to the first 256, and Length is 257 by the same one-more rule.
    req::ShowMessage(kObject, text);
    EXPECT_EQ(Sent(VX_REQ_SHOW_MESSAGE).Record, Expected(sizeof(tReqShowMessage), [](RecordView& v) {
                  v.SetI32(offsetof(tReqShowMessage, Length), 257);
                  v.Fill(offsetof(tReqShowMessage, Text), 256, 'a');
              }));
}

TEST_F(HostRequests, QueryNumberAReadsAtMost64Characters) {
    host.On(VX_REQ_QUERY_NUMBER_A, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetCharArray(offsetof(tReqNumberA, Text), sizeof(tReqNumberA::Text), "4951234567");
        return true;
    });
    EXPECT_EQ(req::QueryNumberA(kObject), "4951234567");
    // QueryNumberA sends Capacity 64 and reads Text up to its first NUL.
    EXPECT_EQ(Sent(VX_REQ_QUERY_NUMBER_A).Record, Expected(sizeof(tReqNumberA), [](RecordView& v) { v.SetI32(offsetof(tReqNumberA, Capacity), 64); }));

    host.On(VX_REQ_QUERY_NUMBER_A, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->Fill(offsetof(tReqNumberA, Text), sizeof(tReqNumberA) - offsetof(tReqNumberA, Text), '5');  // over the guard, no NUL
        return true;
    });
    // With no NUL the read stops at 64 characters.
    EXPECT_EQ(req::QueryNumberA(kObject), std::string(64, '5'));
    ExpectFallback(VX_REQ_QUERY_NUMBER_A, [] { return req::QueryNumberA(kObject); }, std::string());
}

TEST_F(HostRequests, QueryServiceIdPresetsBothHalvesToMinusOne) {
    host.On(VX_REQ_QUERY_SERVICE_ID, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqServiceId, Low), 5);  // the high half is left as preset
        return true;
    });
    EXPECT_EQ(req::QueryServiceId(kObject), (req::tServiceId{5, -1}));
    // Both halves are preset to -1 with AnswerSize 8, so a half the host leaves alone reads back
    // as -1.
    EXPECT_EQ(Sent(VX_REQ_QUERY_SERVICE_ID).Record, Expected(sizeof(tReqServiceId), [](RecordView& v) {
                  v.SetI32(offsetof(tReqServiceId, AnswerSize), 8);
                  v.SetI32(offsetof(tReqServiceId, Low), -1);
                  v.SetI32(offsetof(tReqServiceId, High), -1);
              }));
    ExpectFallback(VX_REQ_QUERY_SERVICE_ID, [] { return req::QueryServiceId(kObject); },
                   req::tServiceId{-1, -1});
}

// ---------------------------------------------------------------------------
// Requests about a session or a call

TEST_F(HostRequests, AttachCallSendsLetterAndCallHandle) {
    host.SetDefaultAnswer(true);
    EXPECT_TRUE(req::AttachCall(kObject, 0x8123, req::kPartyA));
    // The letter and the call handle sit in the same tReqPartyCall layout that GetPartyCall uses.
    EXPECT_EQ(Sent(VX_REQ_ATTACH_CALL).Record, Expected(sizeof(tReqPartyCall), [](RecordView& v) {
                  v.SetByte(offsetof(tReqPartyCall, Letter), 'A');
                  v.SetU32(offsetof(tReqPartyCall, Call), 0x8123);
              }));
}

TEST_F(HostRequests, GetCallConnectionDataReadsFourValuesOrGivesZeros) {
    host.On(VX_REQ_GET_CALL_CONNECTION_DATA, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqConnectionData, Number2), 1);
        rec->SetI32(offsetof(tReqConnectionData, Number), 2);
        rec->SetI32(offsetof(tReqConnectionData, ValueLow), 3);
        rec->SetI32(offsetof(tReqConnectionData, ValueHigh), 4);
        rec->SetDouble(offsetof(tReqConnectionData, Time), 44927.25);
        return true;
    });
    req::tCallConnectionData data;
    EXPECT_TRUE(req::GetCallConnectionData(kObject, data));
    // The fields come back in the order Number2, Number, ValueLow, ValueHigh, Time.
    EXPECT_EQ(data, (req::tCallConnectionData{1, 2, 3, 4, 44927.25}));
    EXPECT_EQ(Sent(VX_REQ_GET_CALL_CONNECTION_DATA).Record, Expected(sizeof(tReqConnectionData)));

    ExpectFallback(VX_REQ_GET_CALL_CONNECTION_DATA, [&data] {
        // Presetting every field to 9 lets the check see that a failed request returns false and
        // resets data to all zeros.
        data = {9, 9, 9, 9, 9.0};
        bool answered = req::GetCallConnectionData(kObject, data);
        return answered || data != req::tCallConnectionData{};
    }, false);
}

TEST_F(HostRequests, GetCallInfoOffersItsWholeBufferAndReadsTheAnsweredLength) {
    // The host fills the text area behind the 14 bytes the record's Size names.
    std::string text;
    int32_t length = 0;
    host.On(VX_REQ_GET_CALL_INFO, [&](vx_handle_t, RecordView* rec, int32_t*) {
        // The view spans the Text offset plus the Length the request offered, so the handler
        // writes over the whole buffer, past the record's Size.
        RecordView buffer(rec->Data(), offsetof(tReqCallInfo, Text) + static_cast<uint32_t>(rec->I32(offsetof(tReqCallInfo, Length))));
        buffer.Fill(offsetof(tReqCallInfo, Text), buffer.Size() - offsetof(tReqCallInfo, Text), 'z');
        std::copy(text.begin(), text.end(), buffer.Data() + offsetof(tReqCallInfo, Text));
        buffer.SetI32(offsetof(tReqCallInfo, Length), length);
        return true;
    });
    struct Case {
        std::string text;
        int32_t length;
        std::string expected;
    };
    // An embedded NUL ends the text before the answered length; a length of 5 keeps the first five
    // cp1251 bytes; an oversized length is clamped to the buffer's 32769 characters; a negative
    // length gives an empty text.
    const Case cases[] = {
        {std::string("ab\0xy", 5), 5, "ab"},
        {std::string("Канал 12"_cp), 5, std::string("Канал"_cp)},
        {"", 100000, std::string(32769, 'z')},  // never past the buffer
        {"abc", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        host.ClearRequests();
        text = c.text;
        length = c.length;
        EXPECT_EQ(req::GetCallInfo(kObject), c.expected);
        // Each request offers the whole text buffer in Length, in a record of
        // VX_CALL_INFO_RECORD_SIZE bytes.
        EXPECT_EQ(Sent(VX_REQ_GET_CALL_INFO).Record, Expected(VX_CALL_INFO_RECORD_SIZE, [](RecordView& v) { v.SetI32(offsetof(tReqCallInfo, Length), sizeof(tReqCallInfo::Text)); }));
    }
    ExpectFallback(VX_REQ_GET_CALL_INFO, [] { return req::GetCallInfo(kObject); }, std::string());
}

}  // namespace
}  // namespace vx
