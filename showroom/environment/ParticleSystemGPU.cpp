/*
 * Adapts a GPU particle system to the interface the environment modules use, looking up the
 * emitter, variable or renderer on each call. A part that the system lacks turns a setter into a
 * no-op.
 */
#include "showroom/environment/ParticleSystemGPU.h"

#include <string>

#include "showroom/particle_gpu/Variables.h"
#include "showroom/particle_gpu/basic/ExtendEmitByTime.h"

namespace Environment {

void ParticleSystemGPU::setEmitRate(int rate) {
    if (auto emitter = system_->getExtend<ParticleGPU::Basic::ExtendEmitByTime>()) emitter->rateNum = rate;
}

void ParticleSystemGPU::setVariable(std::string_view key, float value) {
    if (auto variable = system_->getVariable<ParticleGPU::VariableSingle>(key)) variable->setValue(value);
}

void ParticleSystemGPU::setVariableMatrix(std::string_view key, const glm::mat4& value) {
    if (auto variable = system_->getVariable<ParticleGPU::VariableMatrix>(key)) variable->setValue(value);
}

std::shared_ptr<Platform::Material> ParticleSystemGPU::rendererMaterial() {
    // The list may be empty or its first entry null, and both count as having no renderer.
    if (system_->renders.empty() || !system_->renders.front()) return nullptr;
    return system_->renders.front()->mat;
}

void ParticleSystemGPU::setInstanceRange(int start, int count) {
    if (system_->renders.empty() || !system_->renders.front()) return;
    // The whole range is replaced, start and count together.
    system_->renders.front()->rangeInstance = {start, count};
}

}  // namespace Environment
