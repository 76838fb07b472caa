/*
 * Forwards a system's setup and data passes to the variables and textures in each collection.
 * Setup must come first, because it resolves the property ids that the writes use; an entry added
 * later needs its own setup. Null entries are skipped throughout.
 */
#include "showroom/particle_gpu/DataCollections.h"

namespace ParticleGPU {
namespace {

void setupAll(const std::vector<std::shared_ptr<AVariable>>& variables, AParticle* owner) {
    for (const auto& v : variables)
        if (v) v->setup(owner);
}
void setupAll(const std::vector<std::shared_ptr<ATexture>>& textures, AParticle* owner) {
    for (const auto& t : textures)
        if (t) t->setup(owner);
}
void writeVariables(const std::vector<std::shared_ptr<AVariable>>& variables, ValueUpdateType type, AParticle* owner,
                    Platform::MaterialPropertyBlock& block) {
    for (const auto& v : variables) {
        if (!v || v->valueUpdateType != type) continue;
        // Set again before each write: an entry listed by two systems would otherwise keep the
        // owner of the last setup.
        v->particle = owner;
        v->process(block);
    }
}
void writeTextures(const std::vector<std::shared_ptr<ATexture>>& textures, AParticle* owner,
                   Platform::MaterialPropertyBlock& block) {
    for (const auto& t : textures) {
        if (!t) continue;
        t->particle = owner;
        t->process(block);
    }
}

}  // namespace

void DataVariables::setup(AParticle* owner) {
    AData::setup(owner);
    setupAll(_variables, owner);
}
void DataVariables::process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) {
    writeVariables(_variables, type, particle, block);
}

void DataTextures::setup(AParticle* owner) {
    AData::setup(owner);
    setupAll(_textures, owner);
}
// The type is ignored, so at the first step after init the textures are written twice, in the
// Static pass and again in the Dynamic one.
void DataTextures::process(ValueUpdateType, Platform::MaterialPropertyBlock& block) { writeTextures(_textures, particle, block); }

void DataCollection::setup(AParticle* owner) {
    AData::setup(owner);
    setupAll(_variables, owner);
    setupAll(_textures, owner);
}
void DataCollection::process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) {
    writeVariables(_variables, type, particle, block);
    writeTextures(_textures, particle, block);
}

}  // namespace ParticleGPU
