#pragma once
// Base of a particle system's data sources: each puts values or textures into the system's shared
// property block when the core processes its data (Dynamic at every pass, Static once after play).
// Owned by its system; `particle` is the owner, set at setup and again before every process. GLES 3.0
// has no compute shaders, so only the property-block form exists. Main thread only.

#include <string>

#include "platform/core/Object.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "showroom/particle_gpu/State.h"

namespace ParticleGPU {

class AParticle;

class AData : public Platform::Object {
public:
    std::string typeName() const override { return "AData"; }

    virtual void setup(AParticle* owner) { particle = owner; }
    virtual void dispose() {}
    virtual void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) = 0;

    AParticle* particle = nullptr;
};

}  // namespace ParticleGPU
