#include "tariff/tar_request.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "blank/conversions.h"
#include "frame/host_channel.h"

namespace vx {

tTarRequest::tTarRequest(uint32_t size)
    : size_(std::max<uint32_t>(size, sizeof(int32_t))),
      bytes_(std::make_unique<uint8_t[]>(std::size_t(size_) + tar::kWrapperExtra)) {  // zero-filled
    InitRecord(Data(), size);
}

namespace {

// The checks before anything is sent; kOk with the record's Size in `size`.
int32_t CheckTarRecord(RecordView rec, int32_t* errorCode, uint32_t& size) {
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
    if (int32_t check = CheckServiceRecordSize(rec.Data(), sizeof(tSvcHeader), errorCode); check != kOk) return check;
    size = rec.U32(offsetof(tSvcHeader, Size));
    if (size > rec.Size()) {
        // The record claims bytes it does not have: sending it would read
        // past its end.
        SetResultCode(errorCode, kErrTransport);
        return kFailed;
    }
    return kOk;
}

void WriteTarHeader(RecordView inner, int32_t operation, req::tServiceId id) {
    using namespace tar;
    inner.SetI32(offsetof(tSvcHeader, Operation), operation);
    inner.SetI32(offsetof(tSvcHeader, Timeout), kTimeoutValue);
    inner.SetI32(offsetof(tSvcHeader, ObjectId), id.Low);
    inner.SetI32(offsetof(tSvcHeader, BaseIndex), id.High);
    inner.SetI32(offsetof(tSvcHeader, ErrorCode), kErrorPreset);
    inner.SetI32(offsetof(tSvcHeader, Result), kResultPreset);
}

// The host message's own fields around a record of `size` bytes at
// kWrapperRecord: Size, the record's length, the spare zero byte.
void WriteWrapper(uint8_t* message, uint32_t size) {
    using namespace tar;
    RecordView wrapper(message, size + kWrapperExtra);
    wrapper.Fill(0, offsetof(tReqService, Record), 0);
    wrapper.SetU32(offsetof(tMsgHeader, Size), size + kWrapperExtra);
    wrapper.SetU32(offsetof(tReqService, Length), size);
    wrapper.SetByte(offsetof(tReqService, Record) + size, 0);
}

// How much of the record the host hands back: the length it left at +9,
// never more than the record holds.
uint32_t AnsweredLength(uint8_t* message, uint32_t size) {
    const int32_t answered = RecordView(message, size + tar::kWrapperExtra).I32(offsetof(tReqService, Length));
    return answered <= 0 ? 0 : std::min(static_cast<uint32_t>(answered), size);
}

int32_t TarResult(RecordView inner, uint32_t size, int32_t* errorCode) {
    inner.SetU32(offsetof(tSvcHeader, Size), size);
    SetResultCode(errorCode, inner.I32(offsetof(tSvcHeader, ErrorCode)));
    return inner.I32(offsetof(tSvcHeader, Result));
}

}  // namespace

int32_t SendTarRequest(int32_t operation, RecordView rec, req::tServiceId id, int32_t* errorCode) {
    using namespace tar;
    uint32_t size = 0;
    if (int32_t check = CheckTarRecord(rec, errorCode, size); check != kOk) return check;
    RecordView inner(rec.Data(), size);
    WriteTarHeader(inner, operation, id);

    std::vector<uint8_t> message(std::size_t(size) + kWrapperExtra);
    WriteWrapper(message.data(), size);
    std::memcpy(message.data() + offsetof(tReqService, Record), inner.Data(), size);

    if (!SendHostRequest(0, VX_REQ_SERVICE_OPERATION, message.data())) {
        SetResultCode(errorCode, kErrTransport);
        return kFailed;
    }
    // The host says how much it hands back; never more than the record holds,
    // and the record keeps the Size the plug-in gave it.
    std::memcpy(inner.Data(), message.data() + offsetof(tReqService, Record), AnsweredLength(message.data(), size));
    return TarResult(inner, size, errorCode);
}

int32_t SendTarRequest(int32_t operation, tTarRequest& rec, req::tServiceId id, int32_t* errorCode) {
    using namespace tar;
    uint32_t size = 0;
    if (int32_t check = CheckTarRecord(rec.View(), errorCode, size); check != kOk) return check;
    if (size != rec.Size()) return SendTarRequest(operation, rec.View(), id, errorCode);
    RecordView inner = rec.View();
    WriteTarHeader(inner, operation, id);
    uint8_t sent[sizeof(tSvcHeader)];
    std::memcpy(sent, inner.Data(), sizeof(tSvcHeader));
    WriteWrapper(rec.Message(), size);

    const bool delivered = SendHostRequest(0, VX_REQ_SERVICE_OPERATION, rec.Message());
    // The header past what the host hands back stays as it was sent (all of
    // it when the host did not take the request).
    const uint32_t length = delivered ? AnsweredLength(rec.Message(), size) : 0;
    if (length < sizeof(tSvcHeader)) std::memcpy(inner.Data() + length, sent + length, sizeof(tSvcHeader) - length);
    if (!delivered) {
        inner.SetU32(offsetof(tSvcHeader, Size), size);
        SetResultCode(errorCode, kErrTransport);
        return kFailed;
    }
    return TarResult(inner, size, errorCode);
}

std::string GetTarErrorText(int32_t baseIndex, int32_t errorCode) {
    using namespace tar;
    OutRecord rec(sizeof(tReqErrorText));
    RecordView view = rec.View();
    view.SetI32(offsetof(tReqErrorText, BaseIndex), baseIndex);
    view.SetI32(offsetof(tReqErrorText, ErrorCode), errorCode);
    view.SetCharArray(offsetof(tReqErrorText, Text), sizeof(tReqErrorText::Text), "");
    view.SetI32(offsetof(tReqErrorText, Zero), 0);
    if (!SendHostRequest(0, VX_REQ_SERVICE_ERROR_TEXT, rec.Data())) return {};
    return TarText(view, offsetof(tReqErrorText, Text), sizeof(tReqErrorText::Text));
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
    // Records are made zero-filled: zeroing a thousand slots again would
    // cost as much as making the record. The slots that fit are counted
    // once and their sizes stored without a check each (a thousand checked
    // stores cost as much as the rest of a ticket's creation); the first
    // slot outside the record then raises.
    if (slots.Prepared <= 0) return;
    const uint64_t fits = rec.Size() > slots.First && slots.SlotSize >= sizeof(uint32_t)
                              ? (uint64_t(rec.Size()) - slots.First) / slots.SlotSize : 0;
    const int32_t count = static_cast<int32_t>(std::min<uint64_t>(fits, uint64_t(slots.Prepared)));
    uint8_t size[sizeof(uint32_t)];
    RecordView(size, sizeof size).SetU32(0, slots.SlotSize);
    uint8_t* slot = rec.Data() + slots.First;
    for (int32_t i = 0; i < count; ++i, slot += slots.SlotSize) std::memcpy(slot, size, sizeof size);
    if (count < slots.Prepared) throw RecordBoundsError("slot outside the record");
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
