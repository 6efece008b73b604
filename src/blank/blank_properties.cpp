// Blank properties the host reads (0x30002) and writes (0x30003).
#include <cstring>

#include "blank/rmt_blank.h"
#include "frame/records.h"

namespace vx {

namespace {

// GetProperty serves every id here except kPropSessionHandle; SetProperty accepts only talk
// duration, the two host values, the session handle and the party value.
enum PropertyId : int32_t {
    kPropOrderedTime = 2,
    kPropAttributes = 3,
    kPropTalkDuration = 4,
    kPropMaxDuration = 5,
    kPropIsShown = 6,
    kPropParties = 7,
    kPropHostValue1 = 8,
    kPropHostValue2 = 9,
    kPropSessionHandle = 10,
    kPropNumberB = 11,
    kPropNumberA = 12,
    kPropTotalCost = 13,
    kPropStatus = 14,
    kPropOrderedDuration = 15,
    kPropExecTime = 16,
    kPropPartyValue = 17,
    kPropPartyValue2 = 18,
};

// A party-valued property: int32 value, then the party letter.
template <class T>
std::string Bytes(T value) {
    // The value's bytes are copied as they lie in memory, so the host receives the value in its
    // native width and byte order.
    std::string s(sizeof value, '\0');
    std::memcpy(s.data(), &value, sizeof value);
    return s;
}

}  // namespace

bool tRMTBlank::GetProperty(void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgProperty), code)) return false;
    try {
        RecordView view = RecordView::OfRecord(rec);
        // The code starts as not handled, so an unknown id keeps that code when the default case
        // returns false.
        SetResultCode(code, VX_CODE_PROPERTY_NOT_HANDLED);
        const int32_t capacity = view.I32(offsetof(tMsgProperty, Length));
        const int32_t offset = view.I32(offsetof(tMsgProperty, ValueOffset));
        // The value area as the host describes it, when it lies inside the record.
        auto area = [&](int32_t n) { return offset > 0 ? view.Area(n, offset) : std::nullopt; };
        auto partyLetter = [&]() -> char {
            // When the record has no room for a party value, the letter reads as NUL.
            auto a = area(sizeof(tPropertyPartyValue));
            return a ? static_cast<char>((*a)[offsetof(tPropertyPartyValue, Letter)]) : '\0';
        };

        std::string value;
        bool isText = false;
        switch (view.I32(offsetof(tMsgProperty, PropertyId))) {
            case kPropOrderedTime: value = Bytes(GetOrderedTime()); break;
            case kPropAttributes: value = Bytes(GetAttributes()); break;
            case kPropTalkDuration: value = Bytes(GetTalkDuration()); break;
            case kPropMaxDuration: value = Bytes(GetMaxDuration()); break;
            case kPropIsShown: value = Bytes(int32_t(IsShown() ? 1 : 0)); break;
            case kPropParties: value = GetParties(), isText = true; break;
            case kPropHostValue1: value = Bytes(GetHostValue1()); break;
            case kPropHostValue2: value = Bytes(GetHostValue2()); break;
            case kPropNumberB: value = GetNumberB(), isText = true; break;
            case kPropNumberA: value = GetNumberA(), isText = true; break;
            // The stored cost is divided by 10000 and sent as floating point, so 123450 is sent as
            // 12.345.
            case kPropTotalCost: value = Bytes(GetTotalCost() / 10000.0); break;
            case kPropStatus: value = Bytes(GetStatus()); break;
            case kPropOrderedDuration: value = Bytes(GetOrderedDuration()); break;
            case kPropExecTime: value = Bytes(GetExecTime()); break;
            case kPropPartyValue:
            case kPropPartyValue2: {
                char letter = partyLetter();
                int32_t v = view.I32(offsetof(tMsgProperty, PropertyId)) == kPropPartyValue ? GetPartyValue(letter) : GetPartyValue2(letter);
                // The party value's four bytes plus its letter make five bytes, marked as text, so
                // a NUL is appended and six bytes are written to the area.
                value = Bytes(v) + letter;
                isText = true;
                break;
            }
            default: return false;
        }

        const auto length = static_cast<int32_t>(value.size());
        // Length is written back before the capacity check, so a caller whose area is too small
        // still learns the size it needs.
        view.SetI32(offsetof(tMsgProperty, Length), length);
        // A text needs room for its NUL as well.
        bool fits = isText ? length < capacity : length <= capacity;
        if (!fits) {
            SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
            return false;
        }
        // With no offset nothing is copied, and the call still reports success with the length
        // alone.
        if (offset > 0) {
            if (isText) value.push_back('\0');
            // The area is checked again at the final size, which for text includes the NUL.
            auto target = area(static_cast<int32_t>(value.size()));
            if (!target) {
                SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
                return false;
            }
            std::memcpy(target->data(), value.data(), value.size());
        }
        SetResultCode(code, VX_CODE_OK);
        return true;
    } catch (...) {
        // Any exception thrown inside the handler becomes a system error instead of leaving it.
        SetResultCode(code, VX_CODE_SYSTEM_ERROR);
        return false;
    }
}

bool tRMTBlank::SetProperty(void* rec, int32_t* code) {
    if (!CheckRecordSize(rec, sizeof(tMsgProperty), code)) return false;
    try {
        RecordView view = RecordView::OfRecord(rec);
        const int32_t offset = view.I32(offsetof(tMsgProperty, ValueOffset));
        // Unlike reading, writing needs a value area, and its absence is reported as a system
        // error.
        if (offset <= 0) {
            SetResultCode(code, VX_CODE_SYSTEM_ERROR);
            return false;
        }
        SetResultCode(code, VX_CODE_PROPERTY_NOT_HANDLED);
        const int32_t id = view.I32(offsetof(tMsgProperty, PropertyId));
        // Any id outside the five writable ones returns with the not-handled code set just above.
        if (id != kPropTalkDuration && id != kPropHostValue1 && id != kPropHostValue2 &&
            id != kPropSessionHandle && id != kPropPartyValue)
            return false;
        // Four bytes hold the int32 value; a party value also needs the letter that follows it in
        // the record.
        const uint32_t need = id == kPropPartyValue ? sizeof(tPropertyPartyValue) : 4;
        auto area = view.Area(static_cast<int32_t>(need), offset);
        if (!area) {
            SetResultCode(code, VX_CODE_INVALID_PARAMETERS);
            return false;
        }
        int32_t v;
        // memcpy reads the value without depending on the area's alignment.
        std::memcpy(&v, area->data(), sizeof v);
        switch (id) {
            case kPropTalkDuration: SetTalkDuration(v); break;
            case kPropHostValue1: SetHostValue1(v); break;
            case kPropHostValue2: SetHostValue2(v); break;
            case kPropSessionHandle: SessionHandle = static_cast<vx_handle_t>(v); break;
            // Only kPropPartyValue reaches this default branch, since it is the one writable id
            // the filter above leaves.
            default: SetPartyValue(static_cast<char>((*area)[offsetof(tPropertyPartyValue, Letter)]), v); break;
        }
        return false;
    } catch (...) {
        SetResultCode(code, VX_CODE_SYSTEM_ERROR);
        return false;
    }
}

}  // namespace vx
