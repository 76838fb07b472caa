#pragma once
// Data sources of pre-baked textures, pushed once per play (Static): the points of one or several meshes
// ("tex" + channel index + key per channel) and a skinned animation ("tex" + key). DataSkinnedAnimCPU
// keeps baked bone data for authored content; nothing here reads it.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "showroom/particle_gpu/AData.h"
#include "showroom/particle_gpu/ATexture.h"

namespace ParticleGPU {

class ADataMeshPoints : public AData {
public:
    std::string typeName() const override { return "ADataMeshPoints"; }
    void fields(Platform::FieldVisitor& v) override;
    void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) override;

    std::string key = "Mesh";
    std::vector<TextureDataChannel> channels;
};

class DataMeshPoints : public ADataMeshPoints {
public:
    std::string typeName() const override { return "DataMeshPoints"; }
};

class DataMeshesPoints : public ADataMeshPoints {
public:
    std::string typeName() const override { return "DataMeshesPoints"; }
    void fields(Platform::FieldVisitor& v) override;
    std::vector<int> nums;
};

class DataSkinnedAnim : public AData {
public:
    std::string typeName() const override { return "DataSkinnedAnim"; }
    void fields(Platform::FieldVisitor& v) override;
    void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) override;

    std::string key = "SkinnedAnim";
    std::shared_ptr<Platform::Texture> texture;
    int numBone = 0;
    int numFrame = 0;
    std::vector<glm::ivec2> clipFrames;
};

class DataSkinnedAnimCPU : public Platform::Object {
public:
    std::string typeName() const override { return "DataSkinnedAnimCPU"; }
    void fields(Platform::FieldVisitor& v) override;
    int numBone = 0;
    int numFrame = 0;
    std::vector<float> data;
};

}  // namespace ParticleGPU
