// Drives PT_ProcessMessage with random message codes, handles and records,
// against a host that answers requests at random. Whatever arrives, the
// plug-in must neither crash nor touch memory outside the records.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vexorin/plugin_abi.h"

namespace {

FuzzedDataProvider* g_input = nullptr;

// An int32 for a field that holds a size, capacity, offset, length or count:
// one of the values where sums and conversions break, or any value.
int32_t FieldValue(FuzzedDataProvider& in, uint32_t recordSize) {
    const int32_t extremes[] = {0,
                                -1,
                                INT32_MIN,
                                INT32_MAX,
                                static_cast<int32_t>(recordSize - 1),
                                static_cast<int32_t>(recordSize),
                                1};
    return in.ConsumeBool() ? in.PickValueInArray(extremes) : in.ConsumeIntegral<int32_t>();
}

void PutI32(uint8_t* rec, uint32_t size, uint32_t at, int32_t value) {
    if (uint64_t(at) + sizeof value <= size) std::memcpy(rec + at, &value, sizeof value);
}

// A host that keeps its promises (it writes only inside the record's Size)
// but answers anything: random success, codes and answer bytes, and int32
// fields (the lengths, counts and offsets of its answers among them) set to
// extreme values.
vx_bool_t VX_STDCALL RandomHost(int32_t, vx_handle_t, int32_t, void* rec, int32_t* code) {
    FuzzedDataProvider& in = *g_input;
    if (code != nullptr) *code = in.ConsumeIntegral<int32_t>();
    if (rec != nullptr && in.ConsumeBool()) {
        uint32_t size;
        std::memcpy(&size, rec, sizeof size);
        auto* bytes = static_cast<uint8_t*>(rec);
        auto random = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<uint32_t>(0, 64));
        if (size > 9 && !random.empty()) {
            uint32_t at = in.ConsumeIntegralInRange<uint32_t>(9, size - 1);
            std::size_t n = std::min<std::size_t>(random.size(), size - at);
            std::memcpy(bytes + at, random.data(), n);
        }
        for (int fields = in.ConsumeIntegralInRange<int>(0, 4); fields > 0 && size >= 13; --fields)
            PutI32(bytes, size, in.ConsumeIntegralInRange<uint32_t>(9, size - 4), FieldValue(in, size));
    }
    return in.ConsumeBool() ? 1 : 0;
}

// The int32 fields of inbound messages that give a size, capacity, offset,
// length or count (and the indexes and kinds the blanks switch on).
struct SizedFields {
    uint32_t code;
    uint32_t offsets[2];
};
const SizedFields kSizedFields[] = {
    {2, {25, 29}},           {3, {54, 58}},           {4, {9, 9}},             {5, {13, 17}},
    {0x30001, {9, 9}},       {0x30002, {13, 17}},     {0x30003, {17, 9}},      {0x3002A, {9, 9}},
    {0x3002B, {9, 9}},       {0x30027, {9, 9}},       {0x30028, {9, 9}},       {0x30040, {14, 9}},
    {0x50001, {13, 17}},     {0x50004, {1038, 1042}},
};

// Sets the sized fields of the message (when the record has them) to
// extreme or random values.
void SetSizedFields(FuzzedDataProvider& in, uint32_t msg, std::vector<uint8_t>& rec, uint32_t size) {
    for (const SizedFields& f : kSizedFields) {
        if (f.code != msg) continue;
        for (uint32_t at : f.offsets)
            if (in.ConsumeBool()) PutI32(rec.data(), size, at, FieldValue(in, size));
    }
}

const uint32_t kKnownCodes[] = {
    1, 2, 3, 4, 5, 6, 7,
    0x30001, 0x30002, 0x30003, 0x3000F, 0x30010, 0x30011, 0x30012, 0x30014, 0x30015, 0x30016,
    0x30017, 0x30018, 0x30019, 0x3001A, 0x3001B, 0x3001C, 0x3001D, 0x3001E, 0x3001F, 0x30020,
    0x30021, 0x30022, 0x30023, 0x30024, 0x30025, 0x30026, 0x30027, 0x30028, 0x30029, 0x3002A,
    0x3002B, 0x3002C, 0x3002D, 0x3002E, 0x30033, 0x30034, 0x30035, 0x3003D, 0x3003E, 0x3003F,
    0x30040, 0x30041, 0x30042, 0x50001, 0x50002, 0x50003, 0x50004};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    g_input = &in;
    int32_t kindId = 0;
    const char* kindName = nullptr;
    int32_t code = 0;
    PT_Initialize(nullptr, &kindId, &kindName, &RandomHost, &code);

    std::vector<vx_handle_t> blanks;
    while (in.remaining_bytes() > 0) {
        uint32_t msg = in.ConsumeBool() ? in.PickValueInArray(kKnownCodes) : in.ConsumeIntegral<uint32_t>();
        vx_handle_t handle = 0;
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0: handle = blanks.empty() ? 0 : blanks[in.ConsumeIntegralInRange<std::size_t>(0, blanks.size() - 1)]; break;
            case 1: handle = in.ConsumeIntegral<vx_handle_t>(); break;
            default: break;
        }
        // A record of random bytes whose Size never claims more than the buffer.
        std::vector<uint8_t> rec = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 6000));
        uint8_t* recPtr = nullptr;
        if (rec.size() >= 4) {
            uint32_t claimed = in.ConsumeIntegralInRange<uint32_t>(0, static_cast<uint32_t>(rec.size()));
            std::memcpy(rec.data(), &claimed, sizeof claimed);
            SetSizedFields(in, msg, rec, claimed);
            recPtr = rec.data();
        }
        PT_ProcessMessage(handle, msg, recPtr, in.ConsumeBool() ? &code : nullptr);
        if (msg == VX_MSG_CREATE_BLANK && recPtr != nullptr && rec.size() >= 37) {
            vx_handle_t h;
            std::memcpy(&h, rec.data() + 33, sizeof h);
            if (h != 0) blanks.push_back(h);
        }
    }
    PT_Finalize(&code);
    g_input = nullptr;
    return 0;
}
