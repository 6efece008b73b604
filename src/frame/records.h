// Message records crossing the host boundary: the header conventions and the
// result-code helpers every handler uses. Every field of a record is read and
// written through the bounds-checked RecordView (platform/record_view.h) at
// the offset of its field in the public layouts (vexorin/messages.h,
// requests.h, service.h): offsetof(record, field).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/record_view.h"
#include "vexorin/messages.h"
#include "vexorin/plugin_abi.h"
#include "vexorin/requests.h"
#include "vexorin/service.h"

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

}  // namespace vx
