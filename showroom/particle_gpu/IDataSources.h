#pragma once
// The two kinds of data source the typed look-ups search: those that provide textures and those that
// provide variables, each in list order.

#include <memory>
#include <vector>

#include "showroom/particle_gpu/ATexture.h"
#include "showroom/particle_gpu/AVariable.h"

namespace ParticleGPU {

class IDataTextures {
public:
    virtual ~IDataTextures() = default;
    virtual const std::vector<std::shared_ptr<ATexture>>& textures() const = 0;
};

class IDataVariables {
public:
    virtual ~IDataVariables() = default;
    virtual const std::vector<std::shared_ptr<AVariable>>& variables() const = 0;
};

}  // namespace ParticleGPU
