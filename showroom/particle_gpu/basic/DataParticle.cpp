/*
 * Copies the size, counts and channel source buffers of another particle system into this system's
 * property block, using identifiers cached from the key.
 */
#include "showroom/particle_gpu/basic/DataParticle.h"

#include "platform/core/PropertyId.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace ParticleGPU::Basic {

void DataParticle::resolve() {
    // The names are rebuilt only after key changes; the initial -1 forces the first build.
    if (resolvedKey_ == key && propertyW_ >= 0) return;
    resolvedKey_ = key;
    propertyW_ = Platform::PropertyId::of("w" + key + "RT");
    propertyNum_ = Platform::PropertyId::of("num" + key);
    propertyNumBuffer_ = Platform::PropertyId::of("num" + key + "Buffer");
    for (std::size_t i = 0; i < propertyBuffers_.size(); ++i)
        propertyBuffers_[i] = Platform::PropertyId::of(key + "BufferRT" + std::to_string(i));
}

void DataParticle::setup(AParticle* owner) {
    AData::setup(owner);
    resolve();
}

void DataParticle::process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) {
    if (type != ValueUpdateType::Dynamic || !particleEx) return;
    resolve();
    block.setInt(propertyW_, particleEx->size.x);
    block.setInt(propertyNum_, particleEx->num);
    block.setInt(propertyNumBuffer_, particleEx->num2D);
    // Stops at the shorter of the channel list and the eight cached identifiers. A channel with no
    // source buffer is skipped, leaving its property as it was.
    for (std::size_t i = 0; i < particleEx->channelRTs.size() && i < propertyBuffers_.size(); ++i)
        if (const auto& src = particleEx->channelRTs[i].bufferSrc()) block.setTexture(propertyBuffers_[i], std::static_pointer_cast<Platform::Texture>(src));
}

}  // namespace ParticleGPU::Basic
