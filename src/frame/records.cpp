/*
 * Helpers for records whose first four bytes hold their size. InitRecord and InitServiceRecord
 * write that size, and the two checks read it back and compare it with a minimum, reporting
 * through an optional result-code pointer. CheckRecordSize answers with the VX_CODE constants;
 * CheckServiceRecordSize answers 0 or 1, with codes 0 or 4.
 */
#include "frame/records.h"

#include <cstring>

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
    // memcpy rather than a cast, so the record needs no particular alignment.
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

}  // namespace vx
