#pragma once
// Drives the reflection system: a new source texture gets a new filter material and a rebuild; every
// update restarts the filtering, which process() advances one slice per frame.

#include <memory>

#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class Reflection : public AModule {
public:
    void update() override;
    void destroy() override {}
    void fields(Platform::FieldVisitor& v) override;

    // Called every frame; true while filtering work remains.
    bool process();

    const std::shared_ptr<Platform::Texture>& src() const { return _src; }
    // Nothing for the texture it already has; else marks this module dirty and sets up the reflection
    // system with the texture and a new material of `shader`.
    void setSrc(std::shared_ptr<Platform::Texture> texture);

    std::shared_ptr<Platform::Shader> shader;

private:
    std::shared_ptr<Platform::Texture> _src;
};

}  // namespace Environment
