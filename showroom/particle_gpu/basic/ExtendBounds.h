#pragma once
// Gives its system bounds for culling the renderers' draws: registers itself as the system's
// extendBounds at setup and does nothing per pass.

#include <string>

#include "platform/core/Bounds.h"
#include "showroom/particle_gpu/AExtend.h"

namespace ParticleGPU::Basic {

class ExtendBounds : public AExtend {
public:
    std::string typeName() const override { return "ExtendBounds"; }
    void fields(Platform::FieldVisitor& v) override;
    ParamState state() const override { return ParamState::Render; }
    void setup(AParticle* owner) override;
    void process(ParamState) override {}
    void dispose() override;

    Platform::Bounds bounds{glm::vec3(0.0f), glm::vec3(10.0f)};
};

}  // namespace ParticleGPU::Basic
