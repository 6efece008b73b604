#include "frame/records.h"

#include <algorithm>

namespace vx {

int32_t* SetResultCode(int32_t* codePtr, int32_t value) {
    if (codePtr != nullptr) *codePtr = value;
    return codePtr;
}

void InitRecord(void* buffer, uint32_t size) {
    if (buffer != nullptr) std::memcpy(buffer, &size, sizeof size);
}

namespace {
uint32_t ReadSize(const void* rec) {
    uint32_t size;
    std::memcpy(&size, rec, sizeof size);
    return size;
}
}  // namespace

bool CheckRecordSize(const void* rec, uint32_t minSize, int32_t* codePtr) {
    if (rec == nullptr) {
        SetResultCode(codePtr, VX_CODE_SYSTEM_ERROR);
        return false;
    }
    if (ReadSize(rec) >= minSize) {
        SetResultCode(codePtr, VX_CODE_OK);
        return true;
    }
    SetResultCode(codePtr, VX_CODE_INVALID_PARAMETERS);
    return false;
}

void* InitServiceRecord(void* rec, uint32_t size) {
    if (rec == nullptr) return nullptr;
    std::memset(rec, 0, size);
    InitRecord(rec, size);
    return rec;
}

int32_t CheckServiceRecordSize(const void* rec, uint32_t minSize, int32_t* codePtr) {
    if (rec != nullptr && ReadSize(rec) >= minSize) {
        SetResultCode(codePtr, 0);
        return 0;
    }
    SetResultCode(codePtr, 4);
    return 1;
}

RecordView RecordView::OfRecord(void* rec) { return {rec, ReadSize(rec)}; }

std::string RecordView::CharArray(uint32_t off, uint32_t capacity) const {
    auto bytes = Bytes(off, capacity);
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(end - bytes.begin())};
}

void RecordView::SetCharArray(uint32_t off, uint32_t capacity, std::string_view text) {
    if (capacity == 0) return;
    auto n = static_cast<uint32_t>(std::min<std::size_t>(text.size(), capacity - 1));
    auto bytes = Bytes(off, n + 1);
    if (n > 0) std::memcpy(bytes.data(), text.data(), n);
    bytes[n] = 0;
}

std::string RecordView::ShortString(uint32_t off, uint32_t maxLen) const {
    uint32_t n = std::min<uint32_t>(Byte(off), maxLen);
    auto bytes = Bytes(off + 1, n);
    return {reinterpret_cast<const char*>(bytes.data()), n};
}

void RecordView::SetShortString(uint32_t off, uint32_t maxLen, std::string_view text) {
    auto n = static_cast<uint32_t>(std::min<std::size_t>({text.size(), maxLen, 255}));
    auto bytes = Bytes(off, n + 1);
    bytes[0] = static_cast<uint8_t>(n);
    if (n > 0) std::memcpy(bytes.data() + 1, text.data(), n);
}

std::span<uint8_t> RecordView::Bytes(uint32_t off, uint32_t length) const {
    Check(off, length);
    return {base_ + off, length};
}

void RecordView::Fill(uint32_t off, uint32_t length, uint8_t value) {
    auto bytes = Bytes(off, length);
    std::fill(bytes.begin(), bytes.end(), value);
}

std::optional<std::span<uint8_t>> RecordView::Area(int32_t length, int32_t offset) const {
    if (length < 0 || offset < 0 || !Contains(uint32_t(offset), uint32_t(length))) return std::nullopt;
    return std::span<uint8_t>{base_ + offset, static_cast<std::size_t>(length)};
}

}  // namespace vx
