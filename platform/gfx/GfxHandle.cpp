/*
 * Hands out resource slots, taking freed ones before growing the table, and walks the slots that
 * are alive.
 */
#include "platform/gfx/GfxHandle.h"

namespace Platform::Gfx {

std::uint32_t HandleAllocator::reserve(std::string name) {
    std::uint32_t index;
    if (!free_.empty()) {
        // free() already raised this slot's generation, so it stays untouched here and old handles
        // to the index remain stale.
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    auto& slot = slots_[index];
    slot.state = State::Reserved;
    slot.temporary = false;
    slot.name = std::move(name);
    return index;
}

void HandleAllocator::forEachAlive(const std::function<void(std::uint32_t index, Slot&)>& visit) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].state == State::Alive) visit(i, slots_[i]);
}

}  // namespace Platform::Gfx
