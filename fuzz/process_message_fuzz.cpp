// Drives PT_ProcessMessage with random message codes, handles and records,
// against a host that answers requests at random. Whatever arrives, the
// plug-in must neither crash nor touch memory outside the records.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vexorin/plugin_abi.h"

namespace {

FuzzedDataProvider* g_input = nullptr;

// A host that keeps its promises (it writes only inside the record's Size)
// but answers anything: random success, codes and answer bytes.
vx_bool_t VX_STDCALL RandomHost(int32_t, vx_handle_t, int32_t, void* rec, int32_t* code) {
    FuzzedDataProvider& in = *g_input;
    if (code != nullptr) *code = in.ConsumeIntegral<int32_t>();
    if (rec != nullptr && in.ConsumeBool()) {
        uint32_t size;
        std::memcpy(&size, rec, sizeof size);
        auto bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<uint32_t>(0, 64));
        if (size > 9 && !bytes.empty()) {
            uint32_t at = in.ConsumeIntegralInRange<uint32_t>(9, size - 1);
            std::size_t n = std::min<std::size_t>(bytes.size(), size - at);
            std::memcpy(static_cast<uint8_t*>(rec) + at, bytes.data(), n);
        }
    }
    return in.ConsumeBool() ? 1 : 0;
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
