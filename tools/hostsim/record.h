// Records as the host reads and writes them: a window of bytes with
// bounds-checked little-endian fields. Every field the host touches goes
// through it, so a record that is too short for its request is refused with
// an error instead of being overrun.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Record {
public:
    Record(void* base, uint32_t size) : base_(static_cast<uint8_t*>(base)), size_(size) {}

    // The record at rec with the size its header says; throws on null.
    static Record Of(void* rec);

    uint8_t* Base() const { return base_; }
    uint32_t Size() const { return size_; }
    bool Has(uint64_t off, uint64_t length) const { return off <= size_ && length <= size_ - off; }
    // Throws unless the record holds `size` bytes.
    void Need(uint32_t size) const;

    int32_t I32(uint32_t off) const { return Read<int32_t>(off); }
    uint32_t U32(uint32_t off) const { return Read<uint32_t>(off); }
    int64_t I64(uint32_t off) const { return Read<int64_t>(off); }
    uint16_t U16(uint32_t off) const { return Read<uint16_t>(off); }
    uint8_t U8(uint32_t off) const { return Read<uint8_t>(off); }
    double F64(uint32_t off) const { return Read<double>(off); }
    void SetI32(uint32_t off, int32_t v) { Write(off, v); }
    void SetU32(uint32_t off, uint32_t v) { Write(off, v); }
    void SetI64(uint32_t off, int64_t v) { Write(off, v); }
    void SetU16(uint32_t off, uint16_t v) { Write(off, v); }
    void SetU8(uint32_t off, uint8_t v) { Write(off, v); }
    void SetF64(uint32_t off, double v) { Write(off, v); }

    // char[capacity]: the text up to its first NUL inside the array.
    std::string Chars(uint32_t off, uint32_t capacity) const;
    // At most capacity-1 characters and a NUL.
    void SetChars(uint32_t off, uint32_t capacity, std::string_view text);
    // Short string of maxLen: a length byte, then the characters.
    std::string Short(uint32_t off, uint32_t maxLen) const;
    void SetShort(uint32_t off, uint32_t maxLen, std::string_view text);
    // Raw bytes.
    std::string Bytes(uint32_t off, uint32_t length) const;
    void SetBytes(uint32_t off, std::string_view bytes);

    // A part of this record seen as a record of its own.
    Record Sub(uint32_t off, uint32_t length) const;

private:
    void Check(uint64_t off, uint64_t length) const;

    template <typename T>
    T Read(uint32_t off) const {
        Check(off, sizeof(T));
        T v;
        std::memcpy(&v, base_ + off, sizeof v);
        return v;
    }
    template <typename T>
    void Write(uint32_t off, T v) {
        Check(off, sizeof(T));
        std::memcpy(base_ + off, &v, sizeof v);
    }

    uint8_t* base_;
    uint32_t size_;
};

// A record the host builds to send: zero-filled, its Size field set.
class RecordBuffer {
public:
    explicit RecordBuffer(uint32_t size);
    Record View() { return Record(bytes_.data(), static_cast<uint32_t>(bytes_.size())); }
    void* Data() { return bytes_.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
};

// Header fields of every record.
inline constexpr uint32_t kHeaderSize = 9;
inline constexpr uint32_t kHeaderCode = 4;
inline constexpr uint32_t kHeaderSuccess = 8;

}  // namespace hostsim
