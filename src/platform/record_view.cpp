/*
 * Implements RecordView's checked accessors. Each one goes through Check, which calls Fail to
 * raise RecordBoundsError when the byte range leaves the window, and otherwise copies with memcpy,
 * so alignment never matters. OutRecord supplies an owned, zero-filled buffer whose first four
 * bytes hold the size it was given.
 */
#include "platform/record_view.h"

#include <algorithm>

namespace vx {

RecordView RecordView::OfRecord(void* rec) {
    if (rec == nullptr) throw RecordBoundsError("no record");
    uint32_t size = 0;
    // Size is read before anything can be checked, since the window is not yet known, so the
    // caller must give at least four readable bytes.
    std::memcpy(&size, rec, sizeof size);
    if (size < sizeof size) throw RecordBoundsError("record of " + std::to_string(size) + " bytes");
    return {rec, size};
}

void RecordView::Need(uint32_t size) const {
    if (size_ < size)
        throw RecordBoundsError("record of " + std::to_string(size_) + " bytes, " + std::to_string(size) +
                                " needed");
}

void RecordView::Fail(uint64_t off, uint64_t length) const {
    throw RecordBoundsError("bytes " + std::to_string(off) + ".." + std::to_string(off + length) +
                            " outside a record of " + std::to_string(size_));
}

std::string RecordView::CharArray(uint32_t off, uint32_t capacity) const {
    auto bytes = Bytes(off, capacity);
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(end - bytes.begin())};
}

void RecordView::SetCharArray(uint32_t off, uint32_t capacity, std::string_view text) {
    if (capacity == 0) return;
    // At most capacity-1 bytes leave room for the NUL: capacity 8 with "ABCDEFGHIJ" writes
    // "ABCDEFG" and puts a 0 at off+7.
    auto n = static_cast<uint32_t>(std::min<std::size_t>(text.size(), capacity - 1));
    auto bytes = Bytes(off, n + 1);
    if (n > 0) std::memcpy(bytes.data(), text.data(), n);
    bytes[n] = 0;
}

std::string RecordView::ShortString(uint32_t off, uint32_t maxLen) const {
    // The stored length byte is capped at maxLen, so a length byte of 200 with maxLen 30 reads 30
    // bytes; the text bytes are then checked on their own.
    uint32_t n = std::min<uint32_t>(Byte(off), maxLen);
    Check(uint64_t(off) + 1, n);
    return {reinterpret_cast<const char*>(base_ + off + 1), n};
}

void RecordView::SetShortString(uint32_t off, uint32_t maxLen, std::string_view text) {
    // The cap of 255 keeps the length within its single byte.
    auto n = static_cast<uint32_t>(std::min<std::size_t>({text.size(), maxLen, 255}));
    auto bytes = Bytes(off, n + 1);
    bytes[0] = static_cast<uint8_t>(n);
    if (n > 0) std::memcpy(bytes.data() + 1, text.data(), n);
}

std::span<uint8_t> RecordView::Bytes(uint32_t off, uint32_t length) const {
    Check(off, length);
    return {base_ + off, length};
}

std::string RecordView::CopyBytes(uint32_t off, uint32_t length) const {
    auto bytes = Bytes(off, length);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void RecordView::SetBytes(uint32_t off, std::string_view bytes) {
    Check(off, bytes.size());
    if (!bytes.empty()) std::memcpy(base_ + off, bytes.data(), bytes.size());
}

void RecordView::Fill(uint32_t off, uint32_t length, uint8_t value) {
    auto bytes = Bytes(off, length);
    std::fill(bytes.begin(), bytes.end(), value);
}

RecordView RecordView::Sub(uint32_t off, uint32_t length) const {
    Check(off, length);
    return {base_ + off, length};
}

std::optional<std::span<uint8_t>> RecordView::Area(int64_t length, int64_t offset) const {
    // Negative values are refused before the casts to unsigned, which would otherwise turn them
    // into huge offsets that Contains compares as positive numbers.
    if (length < 0 || offset < 0 || !Contains(uint64_t(offset), uint64_t(length))) return std::nullopt;
    return std::span<uint8_t>{base_ + offset, static_cast<std::size_t>(length)};
}

OutRecord::OutRecord(uint32_t size) : bytes_(std::max<std::size_t>(size, sizeof size), 0) {
    std::memcpy(bytes_.data(), &size, sizeof size);
}

}  // namespace vx
