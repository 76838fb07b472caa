/*
 * Keeps a small table of object references in two parallel lists, where position i of ids_ belongs
 * to position i of values_.
 */
#include "showroom/particle_gpu/ParticleReference.h"

#include <algorithm>

namespace ParticleGPU {

void ParticleReference::SetReferenceValue(int id, Platform::Object* value) {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it != ids_.end()) {
        // Replacing in place keeps each id unique, so the first match of a search is the only one.
        values_[static_cast<std::size_t>(it - ids_.begin())] = Platform::Ref<Platform::Object>(value);
        return;
    }
    ids_.push_back(id);
    values_.emplace_back(value);
}

std::pair<Platform::Object*, bool> ParticleReference::GetReferenceValue(int id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end()) return {nullptr, false};
    // The flag tells a stored null, which gives nullptr and true, from an absent id.
    return {values_[static_cast<std::size_t>(it - ids_.begin())].get(), true};
}

void ParticleReference::ClearReferenceValue(int id) {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end()) return;
    // The position is taken before the erase, which invalidates the iterator; both lists must then
    // lose the same position.
    const auto index = it - ids_.begin();
    ids_.erase(it);
    values_.erase(values_.begin() + index);
}

}  // namespace ParticleGPU
