/*
 * Plays the tariff service behind the host's service-operation request. FakeTariff installs two
 * replies on a FakeHost and unwraps the service record carried inside each request. It logs the
 * record's operation, object id, base index and bytes, then lets a per-operation handler fill
 * answer fields and set the header's error code and result. The Answer methods install handlers
 * that write fixed values; Fail installs one that writes only error code and result.
 * ExpectedTarRecord, ExpectedSlots and SameRecord build the bytes a test expects the plug-in to
 * send and compare them.
 */
#include "support/fake_tariff.h"

#include <algorithm>

#include "tariff/blank_tar_service.h"

namespace vx::test {

// Builds the header as the plug-in fills it before sending: Size, operation, timeout, object id
// from id.Low, base index from id.High, and the preset error code and result. Then fill writes the
// operation's own fields.
std::vector<uint8_t> ExpectedTarRecord(uint32_t size, int32_t operation, req::tServiceId id,
                                       const std::function<void(RecordView&)>& fill) {
    std::vector<uint8_t> rec(size, 0);
    RecordView view(rec.data(), size);
    view.SetU32(offsetof(tSvcHeader, Size), size);
    view.SetI32(offsetof(tSvcHeader, Operation), operation);
    view.SetI32(offsetof(tSvcHeader, Timeout), tar::kTimeoutValue);
    view.SetI32(offsetof(tSvcHeader, ObjectId), id.Low);
    view.SetI32(offsetof(tSvcHeader, BaseIndex), id.High);
    view.SetI32(offsetof(tSvcHeader, ErrorCode), tar::kErrorPreset);
    view.SetI32(offsetof(tSvcHeader, Result), tar::kResultPreset);
    if (fill) fill(view);
    return rec;
}

// Writes the asked count at countAt and the first slot's offset at offsetAt. It then stamps
// slotSize into the first int32 of each of the first `prepared` slots; first 64, slotSize 40 and
// prepared 2 write 40 at 64 and at 104.
void ExpectedSlots(RecordView& v, uint32_t countAt, uint32_t offsetAt, uint32_t first, uint32_t slotSize,
                   int32_t asked, uint32_t prepared) {
    v.SetI32(countAt, asked);
    v.SetI32(offsetAt, static_cast<int32_t>(first));
    for (uint32_t i = 0; i < prepared; ++i) v.SetI32(first + slotSize * i, static_cast<int32_t>(slotSize));
}

::testing::AssertionResult SameRecord(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
    // Sizes are compared first, because std::mismatch here reads the expected vector as far as the
    // actual one.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (diff.first == actual.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "first difference at offset " << (diff.first - actual.begin()) << ": "
                                         << int(*diff.first) << ", expected " << int(*diff.second);
}

// Both replies capture this, so the tariff must not outlive the host's use of them.
FakeTariff::FakeTariff(FakeHost& host) : host_(host) {
    host.On(VX_REQ_SERVICE_OPERATION,
            [this](vx_handle_t, RecordView* rec, int32_t*) { return ServiceOperation(rec); });
    host.On(VX_REQ_SERVICE_ERROR_TEXT, [this](vx_handle_t, RecordView* rec, int32_t*) { return ErrorText(rec); });
}

// The host outlives this object and its replies point at it. Replacing them with refusing ones
// keeps later service requests from reaching a destroyed FakeTariff.
FakeTariff::~FakeTariff() {
    auto refuse = [](vx_handle_t, RecordView*, int32_t*) { return false; };
    host_.On(VX_REQ_SERVICE_OPERATION, refuse);
    host_.On(VX_REQ_SERVICE_ERROR_TEXT, refuse);
}

// Filters the log in arrival order.
std::vector<FakeTariff::Request> FakeTariff::RequestsOf(int32_t operation) const {
    std::vector<Request> out;
    for (const auto& r : requests_)
        if (r.Operation == operation) out.push_back(r);
    return out;
}

// The handler writes no answer fields, only the given result and error code.
void FakeTariff::Fail(int32_t operation, int32_t errorCode, int32_t result) {
    On(operation, [errorCode, result](RecordView&) { return Reply{result, errorCode}; });
}

bool FakeTariff::ServiceOperation(RecordView* rec) {
    // The outer record must reach at least the start of the inner service record.
    if (rec == nullptr || rec->Size() < offsetof(tReqService, Record)) return false;
    const int32_t claimed = rec->I32(offsetof(tReqService, Length));
    const uint32_t room = rec->Size() - offsetof(tReqService, Record);
    // A non-positive claimed length gives 0, and a larger one is cut to the room left: claimed 500
    // with room 120 gives a 120-byte view. Anything shorter than the header is refused below.
    const uint32_t length = claimed <= 0 ? 0 : std::min(static_cast<uint32_t>(claimed), room);
    RecordView inner(rec->Data() + offsetof(tReqService, Record), length);
    if (length < sizeof(tSvcHeader)) return false;
    // Logged before delivered_ is checked, so a refused request still shows in RequestsOf.
    requests_.push_back({inner.I32(offsetof(tSvcHeader, Operation)), inner.I32(offsetof(tSvcHeader, ObjectId)), inner.I32(offsetof(tSvcHeader, BaseIndex)),
                         {inner.Data(), inner.Data() + length}});
    // When delivered_ is false the host refuses the request and the record is left unchanged.
    if (!delivered_) return false;
    auto it = handlers_.find(inner.I32(offsetof(tSvcHeader, Operation)));
    // With no handler the request succeeds untouched, so error code and result keep the plug-in's
    // presets.
    if (it == handlers_.end()) return true;
    Reply reply = it->second(inner);
    // The handler's own fields are written first, then its reply sets the header's error code and
    // result.
    inner.SetI32(offsetof(tSvcHeader, ErrorCode), reply.ErrorCode);
    inner.SetI32(offsetof(tSvcHeader, Result), reply.Result);
    return true;
}

bool FakeTariff::ErrorText(RecordView* rec) {
    if (rec == nullptr) return false;
    // Texts are keyed by (base index, error code); an unknown pair is refused.
    auto it = errorTexts_.find({rec->I32(offsetof(tReqErrorText, BaseIndex)), rec->I32(offsetof(tReqErrorText, ErrorCode))});
    if (it == errorTexts_.end()) return false;
    rec->SetCharArray(offsetof(tReqErrorText, Text), sizeof(tReqErrorText::Text), it->second);
    return true;
}

// Each Answer method installs a handler for one operation that writes the given values and returns
// a default Reply.
void FakeTariff::AnswerCreate(int32_t handle, int32_t updatePeriod, int32_t allowed, int32_t value16,
                              int32_t value20) {
    On(tar::kOpCreateService, [=](RecordView& rec) {
        rec.SetI32(offsetof(tSvcCreateService, Handle), handle);
        rec.SetI32(offsetof(tSvcCreateService, UpdatePeriod), updatePeriod);
        rec.SetI32(offsetof(tSvcCreateService, Value16), value16);
        rec.SetI32(offsetof(tSvcCreateService, Value20), value20);
        rec.SetI32(offsetof(tSvcCreateService, Allowed), allowed);
        return Reply{};
    });
}

void FakeTariff::AnswerStart(int32_t allowed, int32_t value16, int32_t value20) {
    On(tar::kOpStartService, [=](RecordView& rec) {
        using namespace tar::start_service;
        rec.SetI32(offsetof(tSvcStartService, Value16), value16);
        rec.SetI32(offsetof(tSvcStartService, Value20), value20);
        rec.SetI32(offsetof(tSvcStartService, Allowed), allowed);
        return Reply{};
    });
}

void FakeTariff::AnswerUpdate(int32_t allowed, int64_t cost, int32_t value64) {
    On(tar::kOpUpdateService, [=](RecordView& rec) {
        rec.SetI32(offsetof(tSvcUpdateService, Allowed), allowed);
        rec.SetI64(offsetof(tSvcUpdateService, Cost), cost);
        rec.SetI32(offsetof(tSvcUpdateService, Value64), value64);
        return Reply{};
    });
}

void FakeTariff::AnswerClose(int64_t cost, int32_t value64) {
    On(tar::kOpCloseService, [=](RecordView& rec) {
        rec.SetI64(offsetof(tSvcCloseService, Cost), cost);
        rec.SetI32(offsetof(tSvcCloseService, Value64), value64);
        return Reply{};
    });
}

void FakeTariff::AnswerOpenSession(int32_t zoneId, const std::string& numberA) {
    On(tar::kOpOpenSession, [=](RecordView& rec) {
        rec.SetI32(offsetof(tSvcOpenSession, ZoneId), zoneId);
        rec.SetCharArray(offsetof(tSvcOpenSession, NumberA), sizeof(tSvcOpenSession::NumberA), numberA);
        return Reply{};
    });
}

void FakeTariff::AnswerAccount(const tAccountRecord& a) {
    On(tar::kOpReadAccount, [=](RecordView& rec) {
        using namespace tar::account;
        rec.SetI64(offsetof(tSvcAccount, Balance), a.Balance);
        rec.SetI32(offsetof(tSvcAccount, CurrencyId), a.CurrencyId);
        rec.SetI32(offsetof(tSvcAccount, AccountType), a.AccountType);
        // The flag is stored as a byte, 1 or 0.
        rec.SetByte(offsetof(tSvcAccount, HasLastService), a.HasLastService ? 1 : 0);
        rec.SetI32(offsetof(tSvcAccount, LastServiceType), a.LastServiceType);
        rec.SetDouble(offsetof(tSvcAccount, LastServiceTime), a.LastServiceTime);
        rec.SetI64(offsetof(tSvcAccount, LastServiceCost), a.LastServiceCost);
        rec.SetI32(offsetof(tSvcAccount, LastServiceCurrency), a.LastServiceCurrency);
        return Reply{};
    });
}

void FakeTariff::AnswerServices(std::vector<Service> services) {
    On(tar::kOpListServices, [services = std::move(services)](RecordView& rec) {
        using namespace tar::list_services;
        // The count is capped at the slots asked: 3 services with 2 slots asked write the first
        // two and a count of 2.
        const auto count = static_cast<int32_t>(std::min<std::size_t>(services.size(), kSlots.Asked));
        for (int32_t i = 0; i < count; ++i) {
            RecordView entry = SlotView(rec, kSlots, i);
            entry.SetU16(offsetof(tSvcServiceEntry, Code), services[std::size_t(i)].Code);
            entry.SetCharArray(offsetof(tSvcServiceEntry, Name), sizeof(tSvcServiceEntry::Name), services[std::size_t(i)].Name);
            entry.SetCharArray(offsetof(tSvcServiceEntry, Control), sizeof(tSvcServiceEntry::Control), services[std::size_t(i)].Control);
        }
        rec.SetI32(kSlots.CountOff, count);
        return Reply{};
    });
}

void FakeTariff::AnswerMaxDuration(int32_t seconds) {
    On(tar::kOpQueryMaxDuration, [=](RecordView& rec) {
        rec.SetI32(offsetof(tSvcQueryMaxDuration, Duration), seconds);
        return Reply{};
    });
}

void FakeTariff::AnswerCost(int64_t cost) {
    On(tar::kOpQueryCost, [=](RecordView& rec) {
        rec.SetI64(offsetof(tSvcQueryCost, Cost), cost);
        return Reply{};
    });
}

void FakeTariff::AnswerServiceCost(int64_t cost) {
    On(tar::kOpQueryServiceCost, [=](RecordView& rec) {
        rec.SetI64(offsetof(tSvcQueryServiceCost, Cost), cost);
        return Reply{};
    });
}

void FakeTariff::AnswerDestinations(std::vector<Destination> destinations) {
    On(tar::kOpFindDestinations, [destinations = std::move(destinations)](RecordView& rec) {
        auto write = [&rec](const tTarSlots& slots, int32_t index, const Destination& dest) {
            RecordView slot = SlotView(rec, slots, index);
            slot.SetCharArray(offsetof(tSvcDestinationFull, Code), sizeof(tSvcDestinationFull::Code), dest.Code);
            slot.SetCharArray(offsetof(tSvcDestinationFull, Names), sizeof(tSvcDestinationFull::Names), dest.Names);
            // A slot smaller than the full destination record takes only the code and names.
            if (slots.SlotSize < sizeof(tSvcDestinationFull)) return;
            slot.SetCharArray(offsetof(tSvcDestinationFull, PhonesVrm), sizeof(tSvcDestinationFull::PhonesVrm), dest.Info.PhonesVrm);
            slot.SetCharArray(offsetof(tSvcDestinationFull, PhonesSpr), sizeof(tSvcDestinationFull::PhonesSpr), dest.Info.PhonesSpr);
            slot.SetCharArray(offsetof(tSvcDestinationFull, PhonesTeh), sizeof(tSvcDestinationFull::PhonesTeh), dest.Info.PhonesTeh);
            slot.SetCharArray(offsetof(tSvcDestinationFull, PhonesNach), sizeof(tSvcDestinationFull::PhonesNach), dest.Info.PhonesNach);
            slot.SetI32(offsetof(tSvcDestinationFull, Info), dest.Info.Info);
        };
        // By code, the first destination whose code equals the key fills slot 0 with a count of 1.
        // No match gives a count of 0 and Reply{1, 0}, result 1 and error code 0 in the order Fail
        // uses.
        if (rec.I32(offsetof(tSvcFindDestination, Mode)) == dir::find_destination::kByCode) {
            const auto& slots = dir::find_destination::kSlots;
            const std::string key = rec.CharArray(offsetof(tSvcFindDestination, Key), sizeof(tSvcFindDestination::Key));
            for (const auto& dest : destinations) {
                if (dest.Code != key) continue;
                write(slots, 0, dest);
                rec.SetI32(slots.CountOff, 1);
                return Reply{};
            }
            rec.SetI32(slots.CountOff, 0);
            return Reply{1, 0};
        }
        const auto& slots = dir::search_destinations::kSlots;
        // In search mode the destinations are listed in their given order, up to the slots asked.
        const auto count = static_cast<int32_t>(std::min<std::size_t>(destinations.size(), slots.Asked));
        for (int32_t i = 0; i < count; ++i) write(slots, i, destinations[std::size_t(i)]);
        rec.SetI32(slots.CountOff, count);
        return Reply{};
    });
}

void FakeTariff::AnswerAnalyse(const std::string& prefix, const std::string& formC, const std::string& formA,
                               const std::string& formB) {
    On(tar::kOpAnalyseNumber, [=](RecordView& rec) {
        // Each string goes into a fixed-size char field whose size is taken from that field.
        rec.SetCharArray(offsetof(tSvcAnalyseNumber, Prefix), sizeof(tSvcAnalyseNumber::Prefix), prefix);
        rec.SetCharArray(offsetof(tSvcAnalyseNumber, FormC), sizeof(tSvcAnalyseNumber::FormC), formC);
        rec.SetCharArray(offsetof(tSvcAnalyseNumber, FormA), sizeof(tSvcAnalyseNumber::FormA), formA);
        rec.SetCharArray(offsetof(tSvcAnalyseNumber, FormB), sizeof(tSvcAnalyseNumber::FormB), formB);
        return Reply{};
    });
}

}  // namespace vx::test
