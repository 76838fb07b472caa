#pragma once
// Drives the reflection system: a new source texture gets a new filter material and a rebuild; every
// update restarts the filtering, which process() advances one slice per frame. Until a lighting set
// gives a source, the source is the live sky: with `matSky` authored, every update first renders the
// sky of the hour into the module's own cube map, so the car reflects the current time and weather.

#include <array>
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class Reflection : public AModule {
public:
    void update() override;
    // Releases the sky cube map and the reflection map filtered from it (made again at the next update).
    void destroy() override;
    void fields(Platform::FieldVisitor& v) override;

    // Called every frame; true while filtering work remains.
    bool process();

    const std::shared_ptr<Platform::Texture>& src() const { return _src; }
    // Nothing for the texture it already has; else marks this module dirty and sets up the reflection
    // system with the texture and a new material of `shader`. A texture set here (the lighting set's)
    // replaces the live sky for good; none gives the source back to the sky.
    void setSrc(std::shared_ptr<Platform::Texture> texture);

    // The live sky's cube map while it is the source, else none.
    const std::shared_ptr<Platform::RenderTexture>& skyCube() const { return skyCube_; }

    std::shared_ptr<Platform::Shader> shader;
    // The sky material whose first pass writes one face (int "face") of the sky as a full-screen pass
    // (the sky shader with SKY_CUBE); none: no live sky.
    std::shared_ptr<Platform::Material> matSky;
    // Edge of the sky cube map in texels.
    int cubeSize = 64;

private:
    void use(std::shared_ptr<Platform::Texture> texture);
    void renderSky();

    std::shared_ptr<Platform::Texture> _src;
    std::shared_ptr<Platform::RenderTexture> skyCube_;
    bool fromLightingSet_ = false;
};

}  // namespace Environment
