// The registry's index from a 32-bit handle to its object: one flat table,
// open addressing with linear probing, at most half full. Handles come in
// runs (the plug-in issues blank handles in order, hosts number their
// objects), and a run fills neighbouring slots, so a look-up costs one or two
// reads of memory close to the last one, however many entries there are.
#pragma once

#include <cstddef>
#include <vector>

#include "vexorin/plugin_abi.h"

namespace vx {

class tInternalClass;

class tHandleIndex {
public:
    tInternalClass* Find(vx_handle_t handle) const {
        if (handle == 0 || slots_.empty()) return nullptr;
        for (std::size_t i = Home(handle);; i = Next(i)) {
            if (slots_[i].handle == handle) return slots_[i].object;
            if (slots_[i].handle == 0) return nullptr;
        }
    }
    // `handle` is not 0 and not in the index yet.
    void Insert(vx_handle_t handle, tInternalClass* object);
    void Erase(vx_handle_t handle);

private:
    struct tSlot {
        vx_handle_t handle = 0;  // 0: empty
        tInternalClass* object = nullptr;
    };
    // Runs of handles stay together; the high half is folded in so that
    // handles apart by multiples of 65536 do not all meet.
    std::size_t Home(vx_handle_t h) const { return (h ^ (h >> 16)) & (slots_.size() - 1); }
    std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void Grow();

    std::vector<tSlot> slots_;
    std::size_t count_ = 0;
};

}  // namespace vx
