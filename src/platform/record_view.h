// Records exchanged between the host and the plug-in: a bounds-checked view
// of a window of bytes through which every field is read and written. Both
// sides use it: the plug-in for the records it receives and sends, the
// simulated host for the records it answers.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Raised when code tries to touch a byte outside the record it was given.
class RecordBoundsError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A window of `size` bytes starting at `base`. Every access is checked against
// the size; integers are little-endian and unaligned. Offsets and lengths are
// checked in 64 bits, so no sum of them wraps.
class RecordView {
public:
    RecordView(void* base, uint32_t size) : base_(static_cast<uint8_t*>(base)), size_(size) {}

    // The record at `rec` with the size its first int32 (Size) gives. A null
    // record, or one whose Size cannot even hold that field, raises.
    static RecordView OfRecord(void* rec);

    uint8_t* Data() const { return base_; }
    uint32_t Size() const { return size_; }
    bool Contains(uint64_t offset, uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    // Raises unless the record holds at least `size` bytes.
    void Need(uint32_t size) const;

    int32_t I32(uint32_t off) const { return Read<int32_t>(off); }
    uint32_t U32(uint32_t off) const { return Read<uint32_t>(off); }
    int64_t I64(uint32_t off) const { return Read<int64_t>(off); }
    uint16_t U16(uint32_t off) const { return Read<uint16_t>(off); }
    uint8_t Byte(uint32_t off) const { return Read<uint8_t>(off); }
    double Double(uint32_t off) const { return Read<double>(off); }

    void SetI32(uint32_t off, int32_t v) { Write(off, v); }
    void SetU32(uint32_t off, uint32_t v) { Write(off, v); }
    void SetI64(uint32_t off, int64_t v) { Write(off, v); }
    void SetU16(uint32_t off, uint16_t v) { Write(off, v); }
    void SetByte(uint32_t off, uint8_t v) { Write(off, v); }
    void SetDouble(uint32_t off, double v) { Write(off, v); }

    // char[capacity]: the text up to its first NUL inside the array.
    std::string CharArray(uint32_t off, uint32_t capacity) const;
    // Writes at most capacity-1 characters and a NUL; the rest is untouched.
    void SetCharArray(uint32_t off, uint32_t capacity, std::string_view text);

    // Short string of maxLen: one length byte (taken as at most maxLen), then text.
    std::string ShortString(uint32_t off, uint32_t maxLen) const;
    // Writes the text cut to maxLen characters; the bytes after it are untouched.
    void SetShortString(uint32_t off, uint32_t maxLen, std::string_view text);

    std::span<uint8_t> Bytes(uint32_t off, uint32_t length) const;
    // The bytes as a string of the same length.
    std::string CopyBytes(uint32_t off, uint32_t length) const;
    void SetBytes(uint32_t off, std::string_view bytes);
    void Fill(uint32_t off, uint32_t length, uint8_t value);

    // A part of this record seen as a record of its own.
    RecordView Sub(uint32_t off, uint32_t length) const;

    // A data area given by two int32 fields of a record (length, offset), or
    // by a length computed from one (a capacity plus its NUL): empty when the
    // area is not inside the record, a negative length or offset included.
    std::optional<std::span<uint8_t>> Area(int64_t length, int64_t offset) const;

private:
    void Check(uint64_t off, uint64_t length) const {
        if (!Contains(off, length)) Fail(off, length);
    }
    [[noreturn]] void Fail(uint64_t off, uint64_t length) const;
    template <class T>
    T Read(uint32_t off) const {
        Check(off, sizeof(T));
        T v;
        std::memcpy(&v, base_ + off, sizeof(T));
        return v;
    }
    template <class T>
    void Write(uint32_t off, T v) {
        Check(off, sizeof(T));
        std::memcpy(base_ + off, &v, sizeof(T));
    }

    uint8_t* base_;
    uint32_t size_;
};

// A record built to be sent: zero-filled, its Size field set, owned. It has
// room for the Size field whatever size it is given.
class OutRecord {
public:
    explicit OutRecord(uint32_t size);
    void* Data() { return bytes_.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
    RecordView View() { return {bytes_.data(), Size()}; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace vx
