/*
 * Groups shader inputs into data sources that a particle system both processes and searches. Each
 * collection takes its write path from AData and its look-up path from the provider interfaces,
 * which AParticle::getVariable and getTexture find by dynamic_cast. Both paths use the same shared
 * objects, so a value changed on a found variable is what the next matching pass writes.
 */
#pragma once
// The collection data sources: variables, textures, both, and an empty include list. A variable is
// written when its valueUpdateType equals the pass's type (so Const variables never are); a texture at
// every pass.

#include <memory>
#include <string>
#include <vector>

#include "showroom/particle_gpu/AData.h"
#include "showroom/particle_gpu/IDataSources.h"

namespace ParticleGPU {

class DataVariables : public AData, public IDataVariables {
public:
    std::string typeName() const override { return "DataVariables"; }
    void fields(Platform::FieldVisitor& v) override;
    const std::vector<std::shared_ptr<AVariable>>& variables() const override { return _variables; }
    void setup(AParticle* owner) override;
    void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) override;

    // Order matters to look-ups: of two variables with the same key and type, the first is found,
    // though both are written.
    std::vector<std::shared_ptr<AVariable>> _variables;
};

class DataTextures : public AData, public IDataTextures {
public:
    std::string typeName() const override { return "DataTextures"; }
    void fields(Platform::FieldVisitor& v) override;
    const std::vector<std::shared_ptr<ATexture>>& textures() const override { return _textures; }
    void setup(AParticle* owner) override;
    void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) override;

    std::vector<std::shared_ptr<ATexture>> _textures;
};

// Answers both look-ups, since it implements both interfaces; a variable and a texture may
// therefore carry equal keys without hiding each other.
class DataCollection : public AData, public IDataVariables, public IDataTextures {
public:
    std::string typeName() const override { return "DataCollection"; }
    void fields(Platform::FieldVisitor& v) override;
    const std::vector<std::shared_ptr<AVariable>>& variables() const override { return _variables; }
    const std::vector<std::shared_ptr<ATexture>>& textures() const override { return _textures; }
    void setup(AParticle* owner) override;
    void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) override;

    std::vector<std::shared_ptr<AVariable>> _variables;
    std::vector<std::shared_ptr<ATexture>> _textures;
};

// Processes nothing.
class DataIncludes : public AData {
public:
    std::string typeName() const override { return "DataIncludes"; }
    void process(ValueUpdateType, Platform::MaterialPropertyBlock&) override {}
};

}  // namespace ParticleGPU
