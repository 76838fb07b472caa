#pragma once
// Base of a particle system's named texture inputs, and TextureRaw, which holds its texture directly. A
// texture writes itself into the property block under `key` when it exists, else nothing (the property
// keeps the value of the previous pass). Main thread only.

#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/particle_gpu/State.h"

namespace ParticleGPU {

class AParticle;

class ATexture : public Platform::Object {
public:
    std::string typeName() const override { return "ATexture"; }
    void fields(Platform::FieldVisitor& v) override;

    virtual std::shared_ptr<Platform::Texture> texture() const = 0;
    virtual void setTexture(std::shared_ptr<Platform::Texture> texture) = 0;
    // Stores the back reference and resolves propertyID from key.
    virtual void setup(AParticle* owner);
    virtual void process(Platform::MaterialPropertyBlock& block);

    ParamState state = ParamState::All;
    std::string key;
    int propertyID = -1;
    AParticle* particle = nullptr;
};

class TextureRaw : public ATexture {
public:
    std::string typeName() const override { return "TextureRaw"; }
    void fields(Platform::FieldVisitor& v) override;
    std::shared_ptr<Platform::Texture> texture() const override { return _texture; }
    void setTexture(std::shared_ptr<Platform::Texture> texture) override { _texture = std::move(texture); }

    std::shared_ptr<Platform::Texture> _texture;
};

// One channel of baked mesh-point data.
struct TextureDataChannel {
    Platform::Gfx::Format format = Platform::Gfx::Format::RGBA32F;
    std::shared_ptr<Platform::Texture2D> texture;
    void fields(Platform::FieldVisitor& v);
};

}  // namespace ParticleGPU
