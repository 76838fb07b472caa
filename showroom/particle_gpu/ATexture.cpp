/*
 * Resolves the property ids of textures and variables at setup, so later writes need no name
 * look-up; a key changed afterwards takes effect only at another setup.
 */
#include "showroom/particle_gpu/ATexture.h"

#include "platform/core/PropertyId.h"
#include "showroom/particle_gpu/AVariable.h"

namespace ParticleGPU {

void ATexture::setup(AParticle* owner) {
    particle = owner;
    propertyID = Platform::PropertyId::of(key);
}

void ATexture::process(Platform::MaterialPropertyBlock& block) {
    if (auto t = texture()) block.setTexture(propertyID, std::move(t));
}

void AVariable::setup(AParticle* owner) {
    particle = owner;
    propertyID = Platform::PropertyId::of(key);
}

}  // namespace ParticleGPU
