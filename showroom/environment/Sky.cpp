/*
 * Builds the sky gradient on the CPU and blits it into the target that shaders read as a global
 * texture. The CPU texture is refilled only at setup or when the theme changes, whereas each
 * update() blits again to take in the current overcast mix. SkyColor samples the CPU texture, not
 * the target, so it has to be updated after this module.
 */
#include "showroom/environment/Sky.h"

#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "showroom/environment/GradientEx.h"
#include "showroom/environment/Property.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

void Sky::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "shaderRT", shaderRT);
    Platform::field(v, "gradientsBright", gradientsBright);
    Platform::field(v, "gradientsDark", gradientsDark);
}

void Sky::setup(SkySystem& owner) {
    AModule::setup(owner);
    matRT = shaderRT ? std::make_shared<Platform::Material>(shaderRT, "SkyGradientBlit") : nullptr;
    tex = GradientEx::makeTexture("texSkyGradient");
    Platform::RenderTextureDescriptor desc(GradientEx::width, GradientEx::height, Platform::TextureFormat::RGBA16F, 0);
    rt = std::make_shared<Platform::RenderTexture>(desc, "rtSkyGradient");
    rt->setFilterMode(Platform::FilterMode::Bilinear);
    rt->setWrapMode(Platform::WrapMode::Clamp);
    rt->create();
    // Last, because it fills the texture made above; it also records the theme that update()
    // compares against.
    updateTheme();
}

void Sky::updateTheme() {
    isDarkTheme = skySystem->isDarkTheme();
    const auto& list = isDarkTheme ? gradientsDark : gradientsBright;
    if (!list.empty() && tex) GradientEx::fill(*tex, list);
}

void Sky::update() {
    if (skySystem->isDarkTheme() != isDarkTheme) updateTheme();
    // After destroy() there is no target, and nothing is bound or drawn until the next setup.
    if (!rt) return;
    Platform::Shader::setGlobalTexture(Property::skyTex, rt);
    if (matRT) {
        matRT->setTexture(Property::skyTexOverride, skySystem->yin.skyTexOverride);
        matRT->setFloat(Property::skyTexOverrideRatio, skySystem->yin.density());
    }
    // Nothing to draw into without a device (the values above still hold for the next one).
    if (!Platform::Graphics::device()) return;
    Platform::CommandBuffer cmd("SkyGradient");
    // Pass 0 of the blit material does the mixing; without a material there is no pass to choose,
    // hence -1.
    cmd.blit(tex, rt, matRT, matRT ? 0 : -1);
    Platform::Graphics::executeCommandBuffer(cmd);
}

void Sky::destroy() {
    tex.reset();
    if (rt) rt->release();
    rt.reset();
    matRT.reset();
}

}  // namespace Environment
