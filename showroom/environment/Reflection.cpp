/*
 * Feeds the reflection system with a source texture, either one given through setSrc() or a cube
 * map of the live sky drawn here. Both ways end in use(), which sets the system up again only when
 * the texture object changes. A dirty update() redraws the sky if it is the source and restarts
 * the filtering, and process() then carries that on frame by frame.
 */
#include "showroom/environment/Reflection.h"

#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/environment/Property.h"
#include "showroom/xrp/ReflectionSystem.h"

namespace Environment {

void Reflection::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "shader", shader);
    Platform::field(v, "matSky", matSky);
    Platform::field(v, "cubeSize", cubeSize);
}

void Reflection::setSrc(std::shared_ptr<Platform::Texture> texture) {
    // Passing none clears the flag, so the next update() with a matSky draws the sky and makes it
    // the source again.
    fromLightingSet_ = texture != nullptr;
    if (fromLightingSet_ && skyCube_) {
        skyCube_->release();
        skyCube_.reset();
    }
    use(std::move(texture));
}

void Reflection::use(std::shared_ptr<Platform::Texture> texture) {
    if (texture == _src) return;
    _src = std::move(texture);
    isDirty = true;
    if (_src)
        XRP::ReflectionSystem::setup(_src, shader ? std::make_shared<Platform::Material>(shader, "Reflection") : nullptr);
}

void Reflection::renderSky() {
    if (!Platform::Graphics::device()) return;
    // Created on first need and then reused; after a failed create() the pointer is cleared, so
    // the next update tries again.
    if (!skyCube_) {
        Platform::RenderTextureDescriptor desc(cubeSize, cubeSize, Platform::TextureFormat::RGBA16F, 0);
        desc.dimension = Platform::TextureDimension::Cube;
        skyCube_ = std::make_shared<Platform::RenderTexture>(desc, "rtSkyCube");
        skyCube_->setFilterMode(Platform::FilterMode::Bilinear);
        skyCube_->setWrapMode(Platform::WrapMode::Clamp);
        if (!skyCube_->create()) {
            skyCube_.reset();
            return;
        }
    }
    Platform::CommandBuffer cmd("SkyCube");
    // One block per face, because the draws are recorded with a pointer to their block and
    // executed together later; the array has to outlive that execution.
    std::array<Platform::MaterialPropertyBlock, 6> faces;
    for (int face = 0; face < 6; ++face) {
        faces[static_cast<std::size_t>(face)].setInt(Property::face, face);
        cmd.setRenderTarget(Platform::RenderTargetIdentifier(skyCube_, 0, face), Platform::RenderBufferLoadAction::DontCare,
                            Platform::RenderBufferStoreAction::Store);
        cmd.drawFullscreen(matSky, 0, Platform::FullscreenMesh::Triangle, &faces[static_cast<std::size_t>(face)]);
    }
    Platform::Graphics::executeCommandBuffer(cmd);
    // From the second call on this is the same object and use() returns early, keeping the filter
    // material while the texels are new.
    use(skyCube_);
}

void Reflection::update() {
    if (!fromLightingSet_ && matSky) renderSky();
    // Comes after renderSky() so that the filtering starts from the sky just drawn.
    XRP::ReflectionSystem::update();
    CarRP::CarPipeline::startRender(1.0f);
}

bool Reflection::process() { return XRP::ReflectionSystem::process(); }

void Reflection::destroy() {
    if (!skyCube_) return;
    // The reflection map filtered from the sky goes with it; a lighting set's stays.
    if (XRP::ReflectionSystem::src() == skyCube_) {
        if (const auto& map = XRP::ReflectionSystem::rt()) map->release();
        XRP::ReflectionSystem::reset();
    }
    skyCube_->release();
    skyCube_.reset();
    // Without this, use() would take a later source equal to the old one for already set up.
    _src.reset();
}

}  // namespace Environment
