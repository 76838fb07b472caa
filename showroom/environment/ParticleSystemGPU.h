#pragma once
// The environment's particle seam over a GPU particle system: play state and disposal go to the system,
// the emission rate to its first `ExtendEmitByTime` and its "rateNum" `VariableSingle`, values to its
// `VariableSingle` or `VariableMatrix` of the key (each skipped when the system has none), the material
// and instance range to its first renderer. The parts are looked up at every call, so a system
// re-authored or re-initialised keeps working. Main thread only.

#include <memory>

#include "showroom/environment/IParticleSystem.h"
#include "showroom/particle_gpu/AParticle.h"

namespace Environment {

class ParticleSystemGPU : public IParticleSystem {
public:
    explicit ParticleSystemGPU(std::shared_ptr<ParticleGPU::AParticle> system) : system_(std::move(system)) {}

    bool isPlaying() const override { return system_->isPlaying(); }
    void setPlaying(bool playing) override { system_->setPlaying(playing); }
    void dispose() override { system_->dispose(); }
    void setEmitRate(int rate) override;
    void setVariable(std::string_view key, float value) override;
    void setVariableMatrix(std::string_view key, const glm::mat4& value) override;
    std::shared_ptr<Platform::Material> rendererMaterial() override;
    void setInstanceRange(int start, int count) override;

    ParticleGPU::AParticle& system() const { return *system_; }

private:
    std::shared_ptr<ParticleGPU::AParticle> system_;
};

}  // namespace Environment
