/*
 * Bounds-checked reads and writes on a message record whose first four bytes hold its size. Of
 * builds a view from a raw record pointer. Every accessor passes through Check before touching
 * memory, so an offset or length outside the record raises RecordError instead of reading or
 * writing beyond it. RecordBuffer owns a zero-filled record whose size field is already set.
 */
#include "record.h"

#include <algorithm>
#include <cstring>

namespace hostsim {

Record Record::Of(void* rec) {
    if (rec == nullptr) throw RecordError("no record");
    uint32_t size = 0;
    // The size is read in the machine's byte order, as the first four bytes of the record; a size
    // below 4 cannot even cover that field, so it is refused.
    std::memcpy(&size, rec, sizeof size);
    if (size < 4) throw RecordError("record of " + std::to_string(size) + " bytes");
    return Record(rec, size);
}

void Record::Need(uint32_t size) const {
    if (size_ < size)
        throw RecordError("record of " + std::to_string(size_) + " bytes, " + std::to_string(size) + " needed");
}

// Offsets are taken as 64-bit so that off + length cannot wrap around before Has compares it with
// the size.
void Record::Check(uint64_t off, uint64_t length) const {
    if (!Has(off, length))
        throw RecordError("bytes " + std::to_string(off) + ".." + std::to_string(off + length) +
                          " outside a record of " + std::to_string(size_));
}

// Checks the whole capacity, then stops at the first NUL; with no NUL in the area, all capacity
// bytes are returned.
std::string Record::Chars(uint32_t off, uint32_t capacity) const {
    Check(off, capacity);
    const char* p = reinterpret_cast<const char*>(base_ + off);
    return std::string(p, static_cast<std::size_t>(std::find(p, p + capacity, '\0') - p));
}

// Truncates to capacity - 1 bytes and always writes a terminating NUL: with capacity 4, "hello" is
// stored as "hel" followed by a zero.
void Record::SetChars(uint32_t off, uint32_t capacity, std::string_view text) {
    if (capacity == 0) return;
    Check(off, capacity);
    std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(base_ + off, text.data(), n);
    base_[off + n] = 0;
}

// Reads a length-prefixed string. The length byte is clipped to maxLen, so a stored length of 40
// with maxLen 20 yields 20 bytes.
std::string Record::Short(uint32_t off, uint32_t maxLen) const {
    Check(off, 1);
    uint32_t n = std::min<uint32_t>(base_[off], maxLen);
    Check(off + 1, n);
    return std::string(reinterpret_cast<const char*>(base_ + off + 1), n);
}

void Record::SetShort(uint32_t off, uint32_t maxLen, std::string_view text) {
    // The length must fit in the one prefix byte, so text longer than both maxLen and 255 is cut
    // to the smaller of the two.
    std::size_t n = std::min<std::size_t>({text.size(), maxLen, 255});
    Check(off, 1 + n);
    base_[off] = static_cast<uint8_t>(n);
    std::memcpy(base_ + off + 1, text.data(), n);
}

std::string Record::Bytes(uint32_t off, uint32_t length) const {
    Check(off, length);
    return std::string(reinterpret_cast<const char*>(base_ + off), length);
}

void Record::SetBytes(uint32_t off, std::string_view bytes) {
    Check(off, bytes.size());
    std::memcpy(base_ + off, bytes.data(), bytes.size());
}

Record Record::Sub(uint32_t off, uint32_t length) const {
    Check(off, length);
    return Record(base_ + off, length);
}

// A request below 4 still gets a 4-byte buffer, but the size field records the number asked for.
RecordBuffer::RecordBuffer(uint32_t size) : bytes_(std::max<uint32_t>(size, 4), 0) {
    std::memcpy(bytes_.data(), &size, sizeof size);
}

}  // namespace hostsim
