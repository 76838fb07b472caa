#pragma once
// Base of a particle system's extensions: GPU work that joins the emit, update or render pass of each
// simulation step (emitters, history, grid fill, bounds). Owned by its system; `particle` is the owner.
// Main thread only.

#include <string>

#include "platform/core/Object.h"
#include "showroom/particle_gpu/State.h"

namespace ParticleGPU {

class AParticle;

class AExtend : public Platform::Object {
public:
    std::string typeName() const override { return "AExtend"; }

    // The passes this extension runs in.
    virtual ParamState state() const = 0;
    virtual void setup(AParticle* owner) { particle = owner; }
    // Runs in `pass`, recording into the system's current command list.
    virtual void process(ParamState pass) = 0;
    virtual void dispose() {}

    AParticle* particle = nullptr;
};

}  // namespace ParticleGPU
