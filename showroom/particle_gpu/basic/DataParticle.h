#pragma once
// A data source that exposes another ParticleBasic's state to this system: "w" + key + "RT" (buffer
// width), "num" + key, "num" + key + "Buffer" and key + "BufferRT" + i for each channel's source buffer
// (with the default key "ParticleExBufferRT0" …), at every pass (Dynamic only).

#include <array>
#include <memory>
#include <string>

#include "showroom/particle_gpu/AData.h"

namespace ParticleGPU::Basic {

class ParticleBasic;

class DataParticle : public AData {
public:
    std::string typeName() const override { return "DataParticle"; }
    void fields(Platform::FieldVisitor& v) override;
    void setup(AParticle* owner) override;
    void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) override;
    const std::shared_ptr<ParticleBasic>& particleDependency() const { return particleEx; }

    std::string key = "ParticleEx";
    std::shared_ptr<ParticleBasic> particleEx;

private:
    void resolve();
    std::string resolvedKey_;
    int propertyW_ = -1;
    int propertyNum_ = -1;
    int propertyNumBuffer_ = -1;
    std::array<int, 8> propertyBuffers_{};
};

}  // namespace ParticleGPU::Basic
