/*
 * Registers itself as the owner's bounds and, at dispose, clears that pointer only if no other
 * extension has replaced it.
 */
#include "showroom/particle_gpu/basic/ExtendBounds.h"

#include "showroom/particle_gpu/AParticle.h"

namespace ParticleGPU::Basic {

void ExtendBounds::setup(AParticle* owner) {
    AExtend::setup(owner);
    owner->extendBounds = this;
}

void ExtendBounds::dispose() {
    if (particle && particle->extendBounds == this) particle->extendBounds = nullptr;
}

}  // namespace ParticleGPU::Basic
