#pragma once
// Base of a particle system's renderers: each draws the system's instances every frame with the
// system's shared property block, so that its vertex stage reads the state buffers by instance index
// (gl_InstanceID + "instOffset"). Owned by its system; `particle` is the owner. Main thread only.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace Platform {
class CommandBuffer;
}

namespace ParticleGPU {

class AParticle;

class ARender : public Platform::Object {
public:
    std::string typeName() const override { return "ARender"; }
    void fields(Platform::FieldVisitor& v) override;

    // `count` when 0 or more, else the system's num − first (0 without a system).
    int numInstance() const;

    virtual void setup(AParticle* owner) { particle = owner; }
    // This frame's draw; the base sets the material's "instOffset" to the first instance.
    virtual void process();
    // The same recorded into a command list.
    virtual void process(Platform::CommandBuffer& cmd);

    int layer = 0;
    bool enable = true;
    std::shared_ptr<Platform::Material> mat;
    // (first, count); a negative count draws every instance from first to the end.
    glm::ivec2 rangeInstance{0, -1};
    // Kept for authored content; the forward pipeline draws no shadow maps.
    int shadowCastingMode = 0;
    bool receiveShadows = false;
    AParticle* particle = nullptr;
};

}  // namespace ParticleGPU
