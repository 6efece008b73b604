// A scriptable tariff and directory service on top of FakeHost. It answers
// host request 0x50001 by reading the inner record out of the host message,
// handing it to the handler the test set for its operation and copying the
// answer back; and request 0x50002 from a table of error texts.
//
//   test::FakeTariff tariff{host};
//   tariff.AnswerCost(25 * tar::kMoneyUnit);
//   tariff.Fail(tar::kOpQueryMaxDuration, 0x03000007);
//   tariff.On(tar::kOpOpenSession, [](RecordView& rec) { ...; return test::FakeTariff::Reply{}; });
//
// An operation without a handler is taken by the host but left unprocessed
// (result 3 and error code 1 stay as the plug-in preset them).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frame/directory.h"
#include "frame/records.h"
#include "support/fake_host.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"

namespace vx::test {

// The inner record a request should carry: zeroed, Size set, the header the
// transport writes (operation, timeout, identity, error code 1, result 3),
// then the operation fields by `fill`.
std::vector<uint8_t> ExpectedTarRecord(uint32_t size, int32_t operation, req::tServiceId id,
                                       const std::function<void(RecordView&)>& fill = {});

// The slot array of an expected record: `asked` in the count field at
// countAt, the offset `first` of the first slot at offsetAt, and the size word
// of each of the `prepared` slots of slotSize bytes.
void ExpectedSlots(RecordView& v, uint32_t countAt, uint32_t offsetAt, uint32_t first, uint32_t slotSize,
                   int32_t asked, uint32_t prepared);

// Equal bytes; otherwise names the first offset that differs.
::testing::AssertionResult SameRecord(const std::vector<uint8_t>& actual,
                                      const std::vector<uint8_t>& expected);

class FakeTariff {
public:
    // What the service answers besides the fields the handler wrote.
    struct Reply {
        int32_t Result = tar::kOk;
        int32_t ErrorCode = 0;
    };
    // Gets the inner record as the host received it (the view spans its Size)
    // and writes the answer fields into it.
    using Handler = std::function<Reply(RecordView& rec)>;

    struct Request {
        int32_t Operation;
        int32_t ObjectId;
        int32_t BaseIndex;
        std::vector<uint8_t> Record;  // the inner record as sent
    };

    explicit FakeTariff(FakeHost& host);
    // The host refuses both requests from then on.
    ~FakeTariff();
    FakeTariff(const FakeTariff&) = delete;
    FakeTariff& operator=(const FakeTariff&) = delete;

    void On(int32_t operation, Handler handler) { handlers_[operation] = std::move(handler); }
    // The operation fails with this error code and result.
    void Fail(int32_t operation, int32_t errorCode, int32_t result = 1);
    // The host refuses request 0x50001 altogether (or takes it again).
    void SetDelivered(bool delivered) { delivered_ = delivered; }

    // Words of request 0x50002; pairs without words make the host refuse.
    void SetErrorText(int32_t baseIndex, int32_t errorCode, std::string text) {
        errorTexts_[{baseIndex, errorCode}] = std::move(text);
    }

    const std::vector<Request>& Requests() const { return requests_; }
    std::vector<Request> RequestsOf(int32_t operation) const;
    void ClearRequests() { requests_.clear(); }

    // --- typed answers: each sets the handler of one operation ------------------
    void AnswerCreate(int32_t handle, int32_t updatePeriod, int32_t allowed, int32_t value16 = 0,
                      int32_t value20 = 0);
    void AnswerStart(int32_t allowed, int32_t value16 = 0, int32_t value20 = 0);
    // The stamp of the request is handed back as the new stamp.
    void AnswerUpdate(int32_t allowed, int64_t cost, int32_t value64 = 0);
    void AnswerClose(int64_t cost, int32_t value64 = 0);
    void AnswerOpenSession(int32_t zoneId, const std::string& numberA);
    void AnswerAccount(const tAccountRecord& account);
    struct Service {
        uint16_t Code;
        std::string Name;
        std::string Control;
    };
    void AnswerServices(std::vector<Service> services);
    void AnswerMaxDuration(int32_t seconds);
    void AnswerCost(int64_t cost);
    void AnswerServiceCost(int64_t cost);
    struct Destination {
        std::string Code;
        std::string Names;  // comma-separated
        tDestinationInfo Info;
    };
    // Operation 300 answers these, by code and by name alike (the plug-in
    // filters the names).
    void AnswerDestinations(std::vector<Destination> destinations);
    // Operation 25: prefix and the forms at +194, +263, +332.
    void AnswerAnalyse(const std::string& prefix, const std::string& formC, const std::string& formA,
                       const std::string& formB);

private:
    bool ServiceOperation(RecordView* rec);
    bool ErrorText(RecordView* rec);

    FakeHost& host_;
    std::map<int32_t, Handler> handlers_;
    std::map<std::pair<int32_t, int32_t>, std::string> errorTexts_;
    std::vector<Request> requests_;
    bool delivered_ = true;
};

}  // namespace vx::test
