// Message records crossing the host boundary: the header conventions, the
// result-code helpers every handler uses, and a bounds-checked view through
// which every field of a record is read and written.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vexorin/plugin_abi.h"

namespace vx {

// Stores value through codePtr when it is not null; answers codePtr.
int32_t* SetResultCode(int32_t* codePtr, int32_t value);

// Stores size in the first int32 of buffer (when not null); nothing else.
void InitRecord(void* buffer, uint32_t size);

// Null record: code 2, false. Size (unsigned) >= minSize: code 0, true.
// Otherwise code 7, false.
bool CheckRecordSize(const void* rec, uint32_t minSize, int32_t* codePtr);

// Inner records of the tariff and directory service: zero-filled, Size set.
void* InitServiceRecord(void* rec, uint32_t size);

// Service-layer numbering: 0 success (code 0); 1 bad record (code 4).
int32_t CheckServiceRecordSize(const void* rec, uint32_t minSize, int32_t* codePtr);

// Raised when code tries to touch a byte outside the record it was given.
class RecordBoundsError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A window of `size` bytes starting at `base`. Every access is checked against
// the size; integers are little-endian and unaligned.
class RecordView {
public:
    RecordView(void* base, uint32_t size) : base_(static_cast<uint8_t*>(base)), size_(size) {}

    // The view of an inbound record whose header has been checked: its Size.
    static RecordView OfRecord(void* rec);

    uint8_t* Data() const { return base_; }
    uint32_t Size() const { return size_; }
    bool Contains(uint64_t offset, uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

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
    void Fill(uint32_t off, uint32_t length, uint8_t value);

    // A data area given by two int32 fields of the record (length, offset):
    // empty when the fields do not name an area inside the record.
    std::optional<std::span<uint8_t>> Area(int32_t length, int32_t offset) const;

private:
    void Check(uint64_t off, uint64_t length) const {
        if (!Contains(off, length)) throw RecordBoundsError("record access out of bounds");
    }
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

// A record the plug-in builds to send: zero-filled, Size set, owned.
class OutRecord {
public:
    explicit OutRecord(uint32_t size) : bytes_(size, 0) { InitRecord(bytes_.data(), size); }
    void* Data() { return bytes_.data(); }
    RecordView View() { return {bytes_.data(), static_cast<uint32_t>(bytes_.size())}; }

private:
    std::vector<uint8_t> bytes_;
};

// Offsets of the header fields.
inline constexpr uint32_t kRecSize = 0;
inline constexpr uint32_t kRecCode = 4;
inline constexpr uint32_t kRecSuccess = 8;
inline constexpr uint32_t kRecBody = VX_MSG_HEADER_SIZE;

}  // namespace vx
