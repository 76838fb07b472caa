/*
 * Turns each kind of variable into one write on the material property block, under the variable's
 * propertyID. Single values pick their setter through writeOf, while the two periodic variables
 * compute their value from the owning system's step counter or timer at the moment of the write.
 */
#include "showroom/particle_gpu/Variables.h"

#include <algorithm>
#include <cmath>

#include "showroom/particle_gpu/AParticle.h"

namespace ParticleGPU {

VariableWrite writeOf(VariableFormat format) {
    switch (format) {
    case VariableFormat::Float:
    case VariableFormat::Bool:
    case VariableFormat::Real:
        return VariableWrite::Float;
    case VariableFormat::Uint:
    case VariableFormat::Int:
        return VariableWrite::Integer;
    case VariableFormat::Float2: case VariableFormat::Float3: case VariableFormat::Float4:
    case VariableFormat::Uint2: case VariableFormat::Uint3: case VariableFormat::Uint4:
    case VariableFormat::Int2: case VariableFormat::Int3: case VariableFormat::Int4:
    case VariableFormat::Bool2: case VariableFormat::Bool3: case VariableFormat::Bool4:
    case VariableFormat::Real2: case VariableFormat::Real3: case VariableFormat::Real4:
        return VariableWrite::Vector;
    }
    // Reached by a number outside the enumeration, such as one read from content; process then
    // leaves the block untouched.
    return VariableWrite::Nothing;
}

void VariableSingle::process(Platform::MaterialPropertyBlock& block) {
    switch (writeOf(_format)) {
    case VariableWrite::Float: block.setFloat(propertyID, _value.x); break;
    // The cast drops the fraction toward zero, so 2.9 is written as 2.
    case VariableWrite::Integer: block.setInt(propertyID, static_cast<int>(_value.x)); break;
    case VariableWrite::Vector: block.setVector(propertyID, _value); break;
    case VariableWrite::Nothing: break;
    }
}

void VariableArray::process(Platform::MaterialPropertyBlock& block) { block.setVectorArray(propertyID, _value); }

void VariableColor::process(Platform::MaterialPropertyBlock& block) { block.setVector(propertyID, value()); }

void VariableMatrix::process(Platform::MaterialPropertyBlock& block) { block.setMatrix(propertyID, _value); }

int VariableIndexFramePeriod::value() const {
    // A zero period must leave here, since an integer modulo by zero is undefined.
    if (!particle || period == 0) return 0;
    // With period 2, frame 5 gives 1. A negative remainder or a negative period ends as 0 through
    // the clamp.
    return std::clamp(particle->indexFrame % period, 0, std::max(period, 0));
}

void VariableIndexFramePeriod::process(Platform::MaterialPropertyBlock& block) { block.setInt(propertyID, value()); }

glm::vec4 VariableTimePeriod::value() const {
    if (!particle) return glm::vec4(0.0f);
    glm::vec4 out(0.0f);
    for (int i = 0; i < 4; ++i) {
        const float p = period[i];
        if (p == 0.0f) continue;
        // Floored modulo: timer 7.5 with period 2 gives 7.5 - 3 * 2 = 1.5. With period -2 it gives
        // 7.5 - 8 = -0.5, which is why the clamp below orders its limits by the sign of p.
        const float m = particle->timer - std::floor(particle->timer / p) * p;
        out[i] = std::clamp(m, std::min(0.0f, p), std::max(0.0f, p));
    }
    return out;
}

void VariableTimePeriod::process(Platform::MaterialPropertyBlock& block) { block.setVector(propertyID, value()); }

}  // namespace ParticleGPU
