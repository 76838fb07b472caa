#pragma once
// What the environment needs of a GPU particle system (the rain drops, snow flakes, stars and shooting
// stars): play state, disposal, the emission rate of its time-based emitter and its "rateNum" variable,
// and the first renderer's material and instance range. The particle subsystem provides the
// implementation over its own systems; a module without one skips the particle work. Main thread only.

#include <memory>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "platform/render/Material.h"

namespace Environment {

class IParticleSystem {
public:
    virtual ~IParticleSystem() = default;

    // Playing or paused. Starting initialises a system that is not ready (first use or after dispose).
    virtual bool isPlaying() const = 0;
    virtual void setPlaying(bool playing) = 0;
    // State None, GPU resources freed; a later play starts from scratch.
    virtual void dispose() = 0;

    // The time-based emitter's particles per second (ExtendEmitByTime.rateNum); nothing without one.
    virtual void setEmitRate(int rate) = 0;
    // The single-value variable `key` (VariableSingle); nothing without one.
    virtual void setVariable(std::string_view key, float value) = 0;
    // The matrix variable `key` (VariableMatrix); nothing without one.
    virtual void setVariableMatrix(std::string_view, const glm::mat4&) {}

    // The first renderer's material, or none.
    virtual std::shared_ptr<Platform::Material> rendererMaterial() = 0;
    // The first renderer's instance range.
    virtual void setInstanceRange(int start, int count) = 0;
};

}  // namespace Environment
