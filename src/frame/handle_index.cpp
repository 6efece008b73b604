#include "frame/handle_index.h"

#include <utility>

namespace vx {

void tHandleIndex::Insert(vx_handle_t handle, tInternalClass* object) {
    if ((count_ + erased_ + 1) * 2 > slots_.size()) Rebuild(count_ + 1);
    std::size_t i = Home(handle);
    // The handle is not held, so the first marker on the way is free to take.
    while (slots_[i].object != nullptr) i = Next(i);
    if (slots_[i].handle != 0) --erased_;
    slots_[i] = {handle, object};
    ++count_;
}

void tHandleIndex::Erase(vx_handle_t handle) {
    if (handle == 0 || slots_.empty()) return;
    std::size_t i = Home(handle);
    while (slots_[i].handle != handle || slots_[i].object == nullptr) {
        if (slots_[i].handle == 0) return;
        i = Next(i);
    }
    slots_[i].object = nullptr;
    --count_;
    ++erased_;
    if (count_ == 0) {
        slots_.clear();
        erased_ = 0;
    } else if (erased_ * 4 > slots_.size()) {
        Rebuild(count_);
    }
}

void tHandleIndex::Rebuild(std::size_t entries) {
    // Live entries fill at most a quarter of the new table, so at least as
    // many insertions or erasures as it has entries come before the next
    // rebuild: each costs a constant share of it.
    std::size_t size = 16;
    while (size < entries * 4) size *= 2;
    std::vector<tSlot> old = std::exchange(slots_, std::vector<tSlot>(size));
    count_ = 0;
    erased_ = 0;
    for (const tSlot& s : old)
        if (s.object != nullptr) {
            std::size_t i = Home(s.handle);
            while (slots_[i].handle != 0) i = Next(i);
            slots_[i] = s;
            ++count_;
        }
}

}  // namespace vx
