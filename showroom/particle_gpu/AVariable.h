#pragma once
// Base of a particle system's named shader inputs: a variable writes itself into the system's property
// block under `key`. The collections decide when (by valueUpdateType); code outside finds a variable by
// key and type (AParticle::getVariable) and changes its value at run time. Main thread only.

#include <string>

#include "platform/core/Object.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "showroom/particle_gpu/State.h"

namespace ParticleGPU {

class AParticle;

class AVariable : public Platform::Object {
public:
    std::string typeName() const override { return "AVariable"; }
    void fields(Platform::FieldVisitor& v) override;

    // Stores the back reference and resolves propertyID from key.
    virtual void setup(AParticle* owner);
    // A direct property write, no caching.
    virtual void process(Platform::MaterialPropertyBlock& block) = 0;

    // Passes the variable belongs to (not consulted by the data sources).
    ParamState state = ParamState::All;
    std::string key = "variable";
    ValueUpdateType valueUpdateType = ValueUpdateType::Const;
    int propertyID = -1;
    AParticle* particle = nullptr;
};

}  // namespace ParticleGPU
