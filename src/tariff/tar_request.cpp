#include "tariff/tar_request.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "blank/conversions.h"
#include "frame/host_channel.h"

namespace vx {

tTarRequest::tTarRequest(uint32_t size) : bytes_(std::max<uint32_t>(size, sizeof(int32_t)), 0) {
    InitServiceRecord(bytes_.data(), size);
}

int32_t SendTarRequest(int32_t operation, RecordView rec, req::tServiceId id, int32_t* errorCode) {
    using namespace tar;
    if (rec.Data() == nullptr) {
        SetResultCode(errorCode, kErrRecord);
        return kBadRecord;
    }
    if (rec.Size() < sizeof(int32_t)) {
        // Not even the Size field is there to examine.
        SetResultCode(errorCode, kErrTransport);
        return kFailed;
    }
    if (int32_t check = CheckServiceRecordSize(rec.Data(), kHeaderSize, errorCode); check != kOk)
        return check;
    const uint32_t size = rec.U32(kSize);
    if (size > rec.Size()) {
        // The record claims bytes it does not have: sending it would read
        // past its end.
        SetResultCode(errorCode, kErrTransport);
        return kFailed;
    }
    RecordView inner(rec.Data(), size);
    inner.SetI32(kOperation, operation);
    inner.SetI32(kTimeout, kTimeoutValue);
    inner.SetI32(kObjectId, id.Low);
    inner.SetI32(kBaseIndex, id.High);
    inner.SetI32(kErrorCode, kErrorPreset);
    inner.SetI32(kResult, kResultPreset);

    std::vector<uint8_t> message(std::size_t(size) + kWrapperExtra, 0);
    RecordView wrapper(message.data(), static_cast<uint32_t>(message.size()));
    wrapper.SetU32(kRecSize, size + kWrapperExtra);
    wrapper.SetU32(kWrapperLength, size);
    std::memcpy(message.data() + kWrapperRecord, inner.Data(), size);

    if (!SendHostRequest(0, VX_REQ_SERVICE_OPERATION, message.data())) {
        SetResultCode(errorCode, kErrTransport);
        return kFailed;
    }
    // The host says how much it hands back; never more than the record holds,
    // and the record keeps the Size the plug-in gave it.
    const int32_t answered = wrapper.I32(kWrapperLength);
    const uint32_t length = answered <= 0 ? 0 : std::min(static_cast<uint32_t>(answered), size);
    std::memcpy(inner.Data(), message.data() + kWrapperRecord, length);
    inner.SetU32(kSize, size);
    SetResultCode(errorCode, inner.I32(kErrorCode));
    return inner.I32(kResult);
}

std::string GetTarErrorText(int32_t baseIndex, int32_t errorCode) {
    using namespace tar;
    OutRecord rec(kErrorTextRecSize);
    RecordView view = rec.View();
    view.SetI32(kErrorTextBaseIndex, baseIndex);
    view.SetI32(kErrorTextCode, errorCode);
    view.SetCharArray(kErrorTextText, kErrorTextTextSize, "");
    view.SetI32(kErrorTextTail, 0);
    if (!SendHostRequest(0, VX_REQ_SERVICE_ERROR_TEXT, rec.Data())) return {};
    return TarText(view, kErrorTextText, kErrorTextTextSize);
}

req::tServiceId LookUpServiceId(int32_t baseIndex) {
    const auto packed = static_cast<uint64_t>(PackServiceId(kNoObjectId, baseIndex));
    return {static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFFu)),
            static_cast<int32_t>(static_cast<uint32_t>(packed >> 32))};
}

TDateTime CutToSeconds(TDateTime t) { return std::trunc(t * kSecondsPerDay) / kSecondsPerDay; }

TDateTime MinuteMiddle(TDateTime t) {
    constexpr double kMinutesPerDay = 1440.0;
    return (std::trunc(t * kMinutesPerDay) + 0.5) / kMinutesPerDay;
}

std::string TarText(const RecordView& rec, uint32_t off, uint32_t size) {
    if (size == 0 || off >= rec.Size()) return {};
    std::string text = rec.CharArray(off, std::min(size, rec.Size() - off));
    if (text.size() > size - 1) text.resize(size - 1);
    return text;
}

void PrepareSlots(RecordView rec, const tTarSlots& slots) {
    rec.SetI32(slots.CountOff, slots.Asked);
    rec.SetI32(slots.OffsetOff, static_cast<int32_t>(slots.First));
    for (int32_t i = 0; i < slots.Prepared; ++i) InitServiceRecord(SlotView(rec, slots, i).Data(), slots.SlotSize);
}

int32_t FilledSlots(const RecordView& rec, const tTarSlots& slots) {
    int32_t filled = std::clamp(rec.I32(slots.CountOff), 0, std::max(slots.Asked, 0));
    uint32_t room = rec.Size() > slots.First && slots.SlotSize > 0 ? (rec.Size() - slots.First) / slots.SlotSize : 0;
    return static_cast<int32_t>(std::min<int64_t>(filled, room));
}

RecordView SlotView(const RecordView& rec, const tTarSlots& slots, int32_t index) {
    const uint64_t off = uint64_t(slots.First) + uint64_t(slots.SlotSize) * uint64_t(std::max(index, 0));
    if (index < 0 || !rec.Contains(off, slots.SlotSize)) throw RecordBoundsError("slot outside the record");
    return {rec.Data() + off, slots.SlotSize};
}

}  // namespace vx
