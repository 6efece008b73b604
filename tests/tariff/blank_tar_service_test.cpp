/*
 * Checks tBlankTarService, a single charge held against a blank, by running it against a
 * FakeTariff that records every request record and answers with scripted values. Constructing the
 * service sends the create request. Open() scripts that answer first, and Running() then starts
 * the service and clears the recorded requests. Each test builds the byte record the service
 * should send with ExpectedTarRecord, compares it with the last one sent, and then checks the
 * fields the answer left behind. The clock is pinned to now, so stamps taken from the current time
 * are predictable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/test_kind.h"
#include "tariff/blank_tar_service.h"

namespace vx {
namespace {

using test::FakeTariff;
using State = tBlankTarService::tState;

// The blank is built from these two halves, so every expected record carries this identity.
constexpr req::tServiceId kId{7, 3};
// The handle the fake returns to a create; the start, update and close records must carry it back.
constexpr int32_t kHandle = 4242;

class TarServiceTest : public ::testing::Test {
protected:
    // The time the test stands at, and the time a charge starts.
    const TDateTime now = EncodeDateTime(2024, 3, 15, 12, 30, 10, 700);
    // Both times have milliseconds, so a test can see whether a stamp was cut to whole seconds or
    // sent as it is.
    const TDateTime start = EncodeDateTime(2024, 3, 15, 12, 29, 0, 600);

    // The create answer must be scripted before construction, because the constructor sends the
    // request at once. The answer gives update period 10, allowed duration 600 and values 16 and
    // 20.
    std::unique_ptr<tBlankTarService> Open() {
        tariff.AnswerCreate(kHandle, 10, 600, 16, 20);
        return std::make_unique<tBlankTarService>(blank, tar::kPartyModeB, tar::kTariffKindOrder, start,
                                                  "84951234567", "1234567", "SRV", 5);
    }
    // Clearing the requests after the start means Sent() in the calling test counts only requests
    // the test itself causes.
    std::unique_ptr<tBlankTarService> Running() {
        auto service = Open();
        tariff.AnswerStart(600);
        EXPECT_TRUE(service->Start(5, 0, start, "84951234567", "SRV", false));
        tariff.ClearRequests();
        return service;
    }
    // This is empty when nothing was sent for the operation, so a comparison with an expected
    // record then fails instead of reading past a record.
    std::vector<uint8_t> LastRecord(int32_t operation) {
        auto sent = tariff.RequestsOf(operation);
        return sent.empty() ? std::vector<uint8_t>{} : sent.back().Record;
    }
    // A date-time field of the last record sent for the operation.
    TDateTime SentTime(int32_t operation, uint32_t off) {
        auto rec = LastRecord(operation);
        return RecordView(rec.data(), uint32_t(rec.size())).Double(off);
    }
    std::size_t Sent(int32_t operation) { return tariff.RequestsOf(operation).size(); }

    // Members are built in declaration order, so host exists before session and tariff, which take
    // it.
    test::ScopedTestKind kind;
    test::FakeHost host;
    test::PluginSession session{host};
    FakeTariff tariff{host};
    ScopedClock clock{now};
    test::TestBlank blank{0x55, 0, kId.Low, kId.High};
};

TEST_F(TarServiceTest, CreateSendsTheOpeningAndTakesTheAnswer) {
    // The 70 and 1100 characters exceed the 64 and 1024 that fit before the NUL of the 65- and
    // 1025-byte arrays, so the record must carry them cut.
    const std::string longNumber(70, '9');
    const std::string longServices(1100, 'S');
    tariff.AnswerCreate(kHandle, 10, 600, 16, 20);
    tBlankTarService service(blank, tar::kPartyModeA, tar::kTariffKindOrder, start, longNumber, "7654321",
                             longServices, 5);

    // The record is expected to carry 2 for party mode A and 12 for the order kind, not the names
    // of the constants.
    auto expected = test::ExpectedTarRecord(sizeof(tSvcCreateService), tar::kOpCreateService, kId, [&](RecordView& v) {
        v.SetI32(offsetof(tSvcCreateService, PartyMode), 2);
        v.SetI32(offsetof(tSvcCreateService, Kind), 12);
        v.SetDouble(offsetof(tSvcCreateService, StartTime), CutToSeconds(start));
        v.SetCharArray(offsetof(tSvcCreateService, Number), 65, longNumber.substr(0, 64));
        v.SetCharArray(offsetof(tSvcCreateService, Services), 1025, longServices.substr(0, 1024));
        v.SetI32(offsetof(tSvcCreateService, Channel), 5);
        v.SetCharArray(offsetof(tSvcCreateService, CallNumber), 65, "7654321");
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpCreateService), expected));

    EXPECT_EQ(service.State, State::Opened);
    EXPECT_EQ(service.Blank, &blank);
    EXPECT_EQ(service.ServiceHandle, kHandle);
    EXPECT_EQ(service.UpdatePeriod, 10);
    EXPECT_EQ(service.Value16, 16);
    EXPECT_EQ(service.Value20, 20);
    EXPECT_EQ(service.AllowedDuration, 600);
    EXPECT_DOUBLE_EQ(service.TimeStamp, EncodeDateTime(2024, 3, 15, 12, 29, 0));  // 12:29:00.6 cut
    // LastSuccess takes the pinned clock uncut, 12:30:10.700, unlike TimeStamp.
    EXPECT_EQ(service.LastSuccess, now);
    EXPECT_EQ(service.Cost, 0);
    // Value64 and LastElapsed start at -1 and stay there until an update or a close sets them.
    EXPECT_EQ(service.Value64, -1);
    EXPECT_EQ(service.LastElapsed, -1);
    EXPECT_EQ(service.LastText, "");
}

// A failed create clears everything the constructor would have filled, including Blank, so the
// service no longer refers to the blank.
TEST_F(TarServiceTest, FailedCreateLeavesTheServiceInNone) {
    tariff.Fail(tar::kOpCreateService, 0x03000001);
    tBlankTarService service(blank, tar::kPartyModeB, tar::kTariffKindOrder, start, "1", "", "", 5);
    EXPECT_EQ(service.State, State::None);
    EXPECT_EQ(service.Blank, nullptr);
    EXPECT_EQ(service.ServiceHandle, 0);
    EXPECT_EQ(service.LastSuccess, 0);
    EXPECT_FALSE(service.IsActive());
    // A charge that never opened is neither started nor updated.
    EXPECT_FALSE(service.Start(5, 0, start, "1", "", false));
    EXPECT_FALSE(service.Update(1, false, "", 0, true));
    // Only the create went out; neither refused call reached the tariff.
    EXPECT_EQ(tariff.Requests().size(), 1u);
}

TEST_F(TarServiceTest, StartSendsNowOrTheWaitingMarkAndRuns) {
    // Each pass uses a fresh service. A waiting start sends -1.0 as NowStamp; otherwise it sends
    // now cut to seconds.
    for (bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "waiting" : "not waiting");
        auto service = Open();
        // The start answer replaces the allowed duration and both values that the create had set.
        tariff.AnswerStart(300, 61, 62);
        EXPECT_TRUE(service->Start(9, 4, start, "495", "SRV2", waiting));
        auto expected = test::ExpectedTarRecord(sizeof(tSvcStartService), tar::kOpStartService, kId, [&](RecordView& v) {
            v.SetI32(offsetof(tSvcStartService, Handle), kHandle);
            v.SetDouble(offsetof(tSvcStartService, NowStamp), waiting ? -1.0 : CutToSeconds(now));
            v.SetI32(offsetof(tSvcStartService, Channel), 9);
            v.SetDouble(offsetof(tSvcStartService, StartTime), CutToSeconds(start));
            v.SetI32(offsetof(tSvcStartService, Param), 4);
            v.SetCharArray(offsetof(tSvcStartService, Number), 65, "495");
            v.SetCharArray(offsetof(tSvcStartService, Services), 1025, "SRV2");
        });
        EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpStartService), expected));
        EXPECT_EQ(service->State, State::Running);
        EXPECT_EQ(service->AllowedDuration, 300);
        EXPECT_EQ(service->Value16, 61);
        EXPECT_EQ(service->Value20, 62);
        EXPECT_EQ(service->LastText, "SRV2");
    }
    // 12:30:10.700 cut to seconds is 12:30:10, the stamp a start that is not waiting sends.
    EXPECT_DOUBLE_EQ(CutToSeconds(now), EncodeDateTime(2024, 3, 15, 12, 30, 10));
}

TEST_F(TarServiceTest, StartOnlyFromOpened) {
    // A running service refuses a second start and sends nothing.
    auto service = Running();
    EXPECT_FALSE(service->Start(5, 0, start, "1", "", false));
    EXPECT_EQ(Sent(tar::kOpStartService), 0u);

    auto opened = Open();
    // A failed start leaves the service Opened and LastText empty, so the services text is kept
    // only on success.
    tariff.Fail(tar::kOpStartService, 0x0300000B);
    EXPECT_FALSE(opened->Start(5, 0, start, "1", "X", false));
    EXPECT_EQ(opened->State, State::Opened);
    EXPECT_EQ(opened->LastText, "");
}

TEST_F(TarServiceTest, UpdateOnlyWhileActive) {
    // Opened but not started is not active, so the update is refused before any request.
    auto service = Open();
    EXPECT_FALSE(service->Update(10, false, "SRV", 0, true));
    EXPECT_EQ(Sent(tar::kOpUpdateService), 0u);
}

TEST_F(TarServiceTest, UpdateReportsProgressAndTakesTheHostsStamp) {
    auto service = Running();
    const TDateTime hostStamp = EncodeDateTime(2024, 3, 15, 12, 30, 11);
    // The handler writes the answer into the request record, and the service reads the values back
    // from it; an allowed duration of -5 is taken as it stands.
    tariff.On(tar::kOpUpdateService, [&](RecordView& rec) {
        rec.SetDouble(offsetof(tSvcUpdateService, Stamp), hostStamp);
        rec.SetI32(offsetof(tSvcUpdateService, Value16), 1);
        rec.SetI32(offsetof(tSvcUpdateService, Value20), 2);
        rec.SetI32(offsetof(tSvcUpdateService, Allowed), -5);
        rec.SetI64(offsetof(tSvcUpdateService, Cost), 123456);
        rec.SetI32(offsetof(tSvcUpdateService, Value64), 64);
        return FakeTariff::Reply{};
    });
    // PrevStamp must be the TimeStamp held before this update, not the one the answer brings.
    const TDateTime previous = service->TimeStamp;
    EXPECT_TRUE(service->Update(70, true, "SRV", 3, false));

    auto expected = test::ExpectedTarRecord(sizeof(tSvcUpdateService), tar::kOpUpdateService, kId, [&](RecordView& v) {
        v.SetI32(offsetof(tSvcUpdateService, Handle), kHandle);
        v.SetI32(offsetof(tSvcUpdateService, Elapsed), 70);
        v.SetDouble(offsetof(tSvcUpdateService, Stamp), CutToSeconds(now));
        v.SetByte(offsetof(tSvcUpdateService, Waiting), 1);
        v.SetDouble(offsetof(tSvcUpdateService, PrevStamp), previous);
        v.SetCharArray(offsetof(tSvcUpdateService, Services), 1025, "SRV");
        v.SetI32(offsetof(tSvcUpdateService, Param), 3);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpUpdateService), expected));
    // A waiting report moves the state to Waiting; the next report that is not waiting returns it
    // to Running.
    EXPECT_EQ(service->State, State::Waiting);
    EXPECT_EQ(service->TimeStamp, hostStamp);
    EXPECT_EQ(service->AllowedDuration, -5);  // not a failure of the request
    EXPECT_EQ(service->Cost, 123456);
    EXPECT_EQ(service->Value64, 64);
    EXPECT_EQ(service->Value16, 1);
    EXPECT_EQ(service->Value20, 2);

    EXPECT_TRUE(service->Update(80, false, "SRV", 3, false));
    EXPECT_EQ(service->State, State::Running);
    // The next report's PrevStamp is the host's stamp from the previous answer, so the host's
    // stamps, not the local clock, chain the reports.
    EXPECT_EQ(SentTime(tar::kOpUpdateService, offsetof(tSvcUpdateService, PrevStamp)), hostStamp);
}

// The Last* fields keep the failed report, while Cost and State keep what the last successful
// update left.
TEST_F(TarServiceTest, FailedUpdateKeepsStateAndCostButRecordsTheReport) {
    auto service = Running();
    tariff.AnswerUpdate(600, 5000);
    ASSERT_TRUE(service->Update(10, false, "SRV", 0, false));
    tariff.Fail(tar::kOpUpdateService, 0x0300000C);
    EXPECT_FALSE(service->Update(20, true, "NEW", 1, false));
    EXPECT_EQ(service->State, State::Running);
    EXPECT_EQ(service->Cost, 5000);
    EXPECT_EQ(service->LastElapsed, 20);
    EXPECT_EQ(service->LastWaiting, 1);
    EXPECT_EQ(service->LastText, "NEW");
    EXPECT_EQ(service->LastParam, 1);
    EXPECT_EQ(service->LastUpdateOk, 0);
}

// A report equal to the previous one is not sent again unless forced or
// waiting; every difference sends it.
TEST_F(TarServiceTest, RepeatedReportIsSentOnce) {
    struct Report {
        int32_t elapsed;
        bool waiting;
        const char* text;
        int32_t param;
        bool force;
    };
    struct Case {
        const char* name;
        Report second;
        std::size_t requests;
    };
    const Report first{30, false, "SRV", 0, false};
    // Each case differs from the first report in one field, except the first case, which repeats
    // it exactly and expects no second request.
    const Case cases[] = {
        {"same report", first, 1},
        {"forced", {30, false, "SRV", 0, true}, 2},
        {"waiting", {30, true, "SRV", 0, false}, 2},
        {"other elapsed", {31, false, "SRV", 0, false}, 2},
        {"other services", {30, false, "SRV,X", 0, false}, 2},
        {"other param", {30, false, "SRV", 1, false}, 2},
    };
    // With a failing host the exact repeat is still not sent, and the call returns false, the
    // outcome of the report it repeats.
    for (bool ok : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ok ? ", host answers" : ", host fails"));
            // Each case starts from a fresh running service, so request counts begin at zero.
            auto service = Running();
            if (ok)
                tariff.AnswerUpdate(600, 100);
            else
                tariff.Fail(tar::kOpUpdateService, 0x03000002);
            EXPECT_EQ(service->Update(first.elapsed, first.waiting, first.text, first.param, first.force), ok);
            const Report& s = c.second;
            bool second = service->Update(s.elapsed, s.waiting, s.text, s.param, s.force);
            EXPECT_EQ(Sent(tar::kOpUpdateService), c.requests);
            EXPECT_EQ(second, ok);
        }
    }
}

TEST_F(TarServiceTest, CloseSendsTheLastStampOnlyForTheLastElapsedSeconds) {
    const TDateTime hostStamp = EncodeDateTime(2024, 3, 15, 12, 30, 5);
    // Close reuses the host's stamp from the last update only when it reports the same elapsed
    // seconds, 45, as that update. With 46 it sends now cut to seconds.
    for (int32_t elapsed : {45, 46}) {
        SCOPED_TRACE(elapsed);
        auto service = Running();
        tariff.On(tar::kOpUpdateService, [&](RecordView& rec) {
            rec.SetDouble(offsetof(tSvcUpdateService, Stamp), hostStamp);
            return FakeTariff::Reply{};
        });
        ASSERT_TRUE(service->Update(45, false, "SRV", 0, false));
        tariff.AnswerClose(777, 8);
        EXPECT_TRUE(service->Close(elapsed, 3, "SRV", 0));
        EXPECT_EQ(SentTime(tar::kOpCloseService, offsetof(tSvcCloseService, Stamp)), elapsed == 45 ? hostStamp : CutToSeconds(now));
    }
}

TEST_F(TarServiceTest, CloseCarriesTheConnectionData) {
    auto service = Running();
    service->SetConnectionData(req::tCallConnectionData{11, 22, 33, 44, EncodeDateTime(2024, 3, 15, 12, 0, 0)});
    tariff.AnswerClose(98765, 8);
    EXPECT_TRUE(service->Close(60, 501, "SRV", 2));

    // The five connection values land as follows: 33 and 44 as the two halves at ConnValueLow, 22
    // as ConnNumber and the time as ConnTime.
    auto expected = test::ExpectedTarRecord(sizeof(tSvcCloseService), tar::kOpCloseService, kId, [&](RecordView& v) {
        v.SetI32(offsetof(tSvcCloseService, Handle), kHandle);
        v.SetI32(offsetof(tSvcCloseService, Elapsed), 60);
        v.SetDouble(offsetof(tSvcCloseService, Stamp), CutToSeconds(now));
        v.SetI32(offsetof(tSvcCloseService, CloseCode), 501);
        v.SetI32(offsetof(tSvcCloseService, Param), 2);
        v.SetCharArray(offsetof(tSvcCloseService, Services), 1025, "SRV");
        v.SetI32(offsetof(tSvcCloseService, ConnValueLow), 33);
        v.SetI32(offsetof(tSvcCloseService, ConnValueLow) + 4, 44);
        v.SetDouble(offsetof(tSvcCloseService, ConnTime), EncodeDateTime(2024, 3, 15, 12, 0, 0));
        v.SetI32(offsetof(tSvcCloseService, ConnNumber), 22);  // ConnNumber2 (11) is never sent
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpCloseService), expected));
    // Cost and Value64 come from the close answer.
    EXPECT_EQ(service->Cost, 98765);
    EXPECT_EQ(service->Value64, 8);
    EXPECT_EQ(service->State, State::Running);  // the owner frees it
}

TEST_F(TarServiceTest, UnknownConnectionTimeIsSentAsTheCurrentTimeUncut) {
    // Close is sent even from an opened service that never started. With no connection data set,
    // ConnTime carries the clock with its milliseconds, unlike the Stamp, which is cut. The failed
    // close leaves Cost at 0.
    auto service = Open();
    tariff.Fail(tar::kOpCloseService, 0x03000003);
    EXPECT_FALSE(service->Close(0, 0, "", 0));
    EXPECT_EQ(SentTime(tar::kOpCloseService, offsetof(tSvcCloseService, ConnTime)), now);
    EXPECT_EQ(service->Cost, 0);
}

}  // namespace
}  // namespace vx
