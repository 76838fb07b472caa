/*
 * Writes baked textures in the Static pass only; the property block keeps them for the steps that
 * follow.
 */
#include "showroom/particle_gpu/DataMeshPoints.h"

#include "platform/core/PropertyId.h"

namespace ParticleGPU {

void ADataMeshPoints::process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) {
    if (type != ValueUpdateType::Static) return;
    // The name uses the channel's index: with key "Pos", channel 1 becomes "tex1Pos". An empty
    // channel is skipped without renumbering the rest.
    for (std::size_t j = 0; j < channels.size(); ++j)
        if (channels[j].texture)
            block.setTexture(Platform::PropertyId::of("tex" + std::to_string(j) + key), std::static_pointer_cast<Platform::Texture>(channels[j].texture));
}

void DataSkinnedAnim::process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) {
    if (type != ValueUpdateType::Static || !texture) return;
    block.setTexture(Platform::PropertyId::of("tex" + key), texture);
}

}  // namespace ParticleGPU
