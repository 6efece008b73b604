// The registry's index from a 32-bit handle to its object: one flat table,
// open addressing with linear probing. Handles come in runs (the plug-in
// issues blank handles in order, hosts number their objects), and a run
// fills neighbouring slots, so a look-up costs one or two reads of memory
// close to the last one, however many entries there are.
//
// An erased entry leaves a marker in its slot (a look-up walks over it, an
// insertion may take it), so erasing costs the same wherever the entry
// stands in a long run. Live entries and markers together fill at most half
// the table; when markers take a quarter of it, the table is made again
// from the live entries alone, at the size they need.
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
            if (slots_[i].handle == handle && slots_[i].object != nullptr) return slots_[i].object;
            if (slots_[i].handle == 0) return nullptr;
        }
    }
    // `handle` is not 0 and not in the index yet; `object` is not null.
    void Insert(vx_handle_t handle, tInternalClass* object);
    void Erase(vx_handle_t handle);

    std::size_t Count() const { return count_; }
    std::size_t Capacity() const { return slots_.size(); }

private:
    // Empty: handle 0. Erased: the handle kept, no object (a marker).
    struct tSlot {
        vx_handle_t handle = 0;
        tInternalClass* object = nullptr;
    };
    // Runs of handles stay together; the high half is folded in so that
    // handles apart by multiples of 65536 do not all meet.
    std::size_t Home(vx_handle_t h) const { return (h ^ (h >> 16)) & (slots_.size() - 1); }
    std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    // Makes the table again with room for `entries` live entries.
    void Rebuild(std::size_t entries);

    std::vector<tSlot> slots_;
    std::size_t count_ = 0;
    std::size_t erased_ = 0;  // markers
};

}  // namespace vx
