#include "support/fake_tariff.h"

#include <algorithm>

#include "tariff/blank_tar_service.h"

namespace vx::test {

std::vector<uint8_t> ExpectedTarRecord(uint32_t size, int32_t operation, req::tServiceId id,
                                       const std::function<void(RecordView&)>& fill) {
    std::vector<uint8_t> rec(size, 0);
    RecordView view(rec.data(), size);
    view.SetU32(tar::kSize, size);
    view.SetI32(tar::kOperation, operation);
    view.SetI32(tar::kTimeout, tar::kTimeoutValue);
    view.SetI32(tar::kObjectId, id.Low);
    view.SetI32(tar::kBaseIndex, id.High);
    view.SetI32(tar::kErrorCode, tar::kErrorPreset);
    view.SetI32(tar::kResult, tar::kResultPreset);
    if (fill) fill(view);
    return rec;
}

::testing::AssertionResult SameRecord(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (diff.first == actual.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "first difference at offset " << (diff.first - actual.begin()) << ": "
                                         << int(*diff.first) << ", expected " << int(*diff.second);
}

FakeTariff::FakeTariff(FakeHost& host) : host_(host) {
    host.On(VX_REQ_SERVICE_OPERATION,
            [this](vx_handle_t, RecordView* rec, int32_t*) { return ServiceOperation(rec); });
    host.On(VX_REQ_SERVICE_ERROR_TEXT, [this](vx_handle_t, RecordView* rec, int32_t*) { return ErrorText(rec); });
}

FakeTariff::~FakeTariff() {
    auto refuse = [](vx_handle_t, RecordView*, int32_t*) { return false; };
    host_.On(VX_REQ_SERVICE_OPERATION, refuse);
    host_.On(VX_REQ_SERVICE_ERROR_TEXT, refuse);
}

std::vector<FakeTariff::Request> FakeTariff::RequestsOf(int32_t operation) const {
    std::vector<Request> out;
    for (const auto& r : requests_)
        if (r.Operation == operation) out.push_back(r);
    return out;
}

void FakeTariff::Fail(int32_t operation, int32_t errorCode, int32_t result) {
    On(operation, [errorCode, result](RecordView&) { return Reply{result, errorCode}; });
}

bool FakeTariff::ServiceOperation(RecordView* rec) {
    if (rec == nullptr || rec->Size() < tar::kWrapperRecord) return false;
    const int32_t claimed = rec->I32(tar::kWrapperLength);
    const uint32_t room = rec->Size() - tar::kWrapperRecord;
    const uint32_t length = claimed <= 0 ? 0 : std::min(static_cast<uint32_t>(claimed), room);
    RecordView inner(rec->Data() + tar::kWrapperRecord, length);
    if (length < tar::kHeaderSize) return false;
    requests_.push_back({inner.I32(tar::kOperation), inner.I32(tar::kObjectId), inner.I32(tar::kBaseIndex),
                         {inner.Data(), inner.Data() + length}});
    if (!delivered_) return false;
    auto it = handlers_.find(inner.I32(tar::kOperation));
    if (it == handlers_.end()) return true;
    Reply reply = it->second(inner);
    inner.SetI32(tar::kErrorCode, reply.ErrorCode);
    inner.SetI32(tar::kResult, reply.Result);
    return true;
}

bool FakeTariff::ErrorText(RecordView* rec) {
    if (rec == nullptr) return false;
    auto it = errorTexts_.find({rec->I32(tar::kErrorTextBaseIndex), rec->I32(tar::kErrorTextCode)});
    if (it == errorTexts_.end()) return false;
    rec->SetCharArray(tar::kErrorTextText, tar::kErrorTextTextSize, it->second);
    return true;
}

void FakeTariff::AnswerCreate(int32_t handle, int32_t updatePeriod, int32_t allowed, int32_t value16,
                              int32_t value20) {
    On(tar::kOpCreateService, [=](RecordView& rec) {
        using namespace tar::create_service;
        rec.SetI32(kHandle, handle);
        rec.SetI32(kUpdatePeriod, updatePeriod);
        rec.SetI32(kValue16, value16);
        rec.SetI32(kValue20, value20);
        rec.SetI32(kAllowed, allowed);
        return Reply{};
    });
}

void FakeTariff::AnswerStart(int32_t allowed, int32_t value16, int32_t value20) {
    On(tar::kOpStartService, [=](RecordView& rec) {
        using namespace tar::start_service;
        rec.SetI32(kValue16, value16);
        rec.SetI32(kValue20, value20);
        rec.SetI32(kAllowed, allowed);
        return Reply{};
    });
}

void FakeTariff::AnswerUpdate(int32_t allowed, int64_t cost, int32_t value64) {
    On(tar::kOpUpdateService, [=](RecordView& rec) {
        using namespace tar::update_service;
        rec.SetI32(kAllowed, allowed);
        rec.SetI64(kCost, cost);
        rec.SetI32(kValue64, value64);
        return Reply{};
    });
}

void FakeTariff::AnswerClose(int64_t cost, int32_t value64) {
    On(tar::kOpCloseService, [=](RecordView& rec) {
        using namespace tar::close_service;
        rec.SetI64(kCost, cost);
        rec.SetI32(kValue64, value64);
        return Reply{};
    });
}

void FakeTariff::AnswerOpenSession(int32_t zoneId, const std::string& numberA) {
    On(tar::kOpOpenSession, [=](RecordView& rec) {
        using namespace tar::open_session;
        rec.SetI32(kZoneId, zoneId);
        rec.SetCharArray(kNumberA, tar::kNumberSize, numberA);
        return Reply{};
    });
}

void FakeTariff::AnswerAccount(const tAccountRecord& a) {
    On(tar::kOpReadAccount, [=](RecordView& rec) {
        using namespace tar::account;
        rec.SetI64(kBalance, a.Balance);
        rec.SetI32(kCurrencyId, a.CurrencyId);
        rec.SetI32(kAccountType, a.AccountType);
        rec.SetByte(kHasLastService, a.HasLastService ? 1 : 0);
        rec.SetI32(kLastServiceType, a.LastServiceType);
        rec.SetDouble(kLastServiceTime, a.LastServiceTime);
        rec.SetI64(kLastServiceCost, a.LastServiceCost);
        rec.SetI32(kLastServiceCurrency, a.LastServiceCurrency);
        return Reply{};
    });
}

void FakeTariff::AnswerServices(std::vector<Service> services) {
    On(tar::kOpListServices, [services = std::move(services)](RecordView& rec) {
        using namespace tar::list_services;
        const auto count = static_cast<int32_t>(std::min<std::size_t>(services.size(), kSlots.Asked));
        for (int32_t i = 0; i < count; ++i) {
            RecordView entry = SlotView(rec, kSlots, i);
            entry.SetU16(kCode, services[std::size_t(i)].Code);
            entry.SetCharArray(kName, kNameSize, services[std::size_t(i)].Name);
            entry.SetCharArray(kControl, kControlSize, services[std::size_t(i)].Control);
        }
        rec.SetI32(kSlots.CountOff, count);
        return Reply{};
    });
}

void FakeTariff::AnswerMaxDuration(int32_t seconds) {
    On(tar::kOpQueryMaxDuration, [=](RecordView& rec) {
        rec.SetI32(tar::max_duration::kDuration, seconds);
        return Reply{};
    });
}

void FakeTariff::AnswerCost(int64_t cost) {
    On(tar::kOpQueryCost, [=](RecordView& rec) {
        rec.SetI64(tar::query_cost::kCost, cost);
        return Reply{};
    });
}

void FakeTariff::AnswerServiceCost(int64_t cost) {
    On(tar::kOpQueryServiceCost, [=](RecordView& rec) {
        rec.SetI64(tar::service_cost::kCost, cost);
        return Reply{};
    });
}

void FakeTariff::AnswerDestinations(std::vector<Destination> destinations) {
    On(tar::kOpFindDestinations, [destinations = std::move(destinations)](RecordView& rec) {
        namespace d = dir::destination;
        auto write = [&rec](const tTarSlots& slots, int32_t index, const Destination& dest) {
            RecordView slot = SlotView(rec, slots, index);
            slot.SetCharArray(d::kCode, d::kCodeSize, dest.Code);
            slot.SetCharArray(d::kNames, d::kNamesSize, dest.Names);
            if (slots.SlotSize < d::kFullSize) return;
            slot.SetCharArray(d::kPhonesVrm, d::kPhonesSize, dest.Info.PhonesVrm);
            slot.SetCharArray(d::kPhonesSpr, d::kPhonesSize, dest.Info.PhonesSpr);
            slot.SetCharArray(d::kPhonesTeh, d::kPhonesSize, dest.Info.PhonesTeh);
            slot.SetCharArray(d::kPhonesNach, d::kPhonesSize, dest.Info.PhonesNach);
            slot.SetI32(d::kInfo, dest.Info.Info);
        };
        if (rec.I32(dir::find_destination::kMode) == dir::find_destination::kByCode) {
            const auto& slots = dir::find_destination::kSlots;
            const std::string key = rec.CharArray(dir::find_destination::kKey, dir::find_destination::kKeySize);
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
        const auto count = static_cast<int32_t>(std::min<std::size_t>(destinations.size(), slots.Asked));
        for (int32_t i = 0; i < count; ++i) write(slots, i, destinations[std::size_t(i)]);
        rec.SetI32(slots.CountOff, count);
        return Reply{};
    });
}

void FakeTariff::AnswerAnalyse(const std::string& prefix, const std::string& formC, const std::string& formA,
                               const std::string& formB) {
    On(tar::kOpAnalyseNumber, [=](RecordView& rec) {
        using namespace dir::analyse_number;
        rec.SetCharArray(kPrefix, tar::kNumberSize, prefix);
        rec.SetCharArray(kFormC, tar::kNumberSize, formC);
        rec.SetCharArray(kFormA, tar::kNumberSize, formA);
        rec.SetCharArray(kFormB, tar::kNumberSize, formB);
        return Reply{};
    });
}

}  // namespace vx::test
