#include "frame/handle_index.h"

#include <utility>

namespace vx {

void tHandleIndex::Insert(vx_handle_t handle, tInternalClass* object) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = Home(handle);
    while (slots_[i].handle != 0) i = Next(i);
    slots_[i] = {handle, object};
    ++count_;
}

void tHandleIndex::Erase(vx_handle_t handle) {
    if (handle == 0 || slots_.empty()) return;
    std::size_t i = Home(handle);
    while (slots_[i].handle != handle) {
        if (slots_[i].handle == 0) return;
        i = Next(i);
    }
    // Close the gap: an entry further on moves back into it unless its home
    // lies between the gap and where it is now.
    for (std::size_t j = Next(i); slots_[j].handle != 0; j = Next(j)) {
        const std::size_t home = Home(slots_[j].handle);
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = {};
    --count_;
}

void tHandleIndex::Grow() {
    std::vector<tSlot> old = std::exchange(slots_, std::vector<tSlot>(slots_.empty() ? 16 : slots_.size() * 2));
    count_ = 0;
    for (const tSlot& s : old)
        if (s.handle != 0) Insert(s.handle, s.object);
}

}  // namespace vx
