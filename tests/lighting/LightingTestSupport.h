#pragma once
// Shared by the lighting suites: the shipped reflection filter, source cube maps, a running base
// pipeline whose asset chooses the reflection layout, and a collector of logged errors.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "showroom/xrp/CubeFaceDirection.h"
#include "showroom/xrp/ReflectionType.h"
#include "showroom/xrp/XPipelineAsset.h"

namespace LightingTest {

inline std::filesystem::path contentDir() {
    const char* dir = std::getenv("SHOWROOM_CONTENT_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("content");
}

// A material of the shipped "ReflectionFilter.shader".
inline std::shared_ptr<Platform::Material> filterMaterial() {
    auto shader = Platform::Shader::loadFile(contentDir() / "shaders" / "ReflectionFilter.shader");
    EXPECT_TRUE(shader) << "ReflectionFilter.shader";
    return shader ? std::make_shared<Platform::Material>(shader, "ReflectionFilter") : nullptr;
}

// A float cube map whose every texel holds radiance(direction of the texel's centre).
inline std::shared_ptr<Platform::Cubemap> cube(int size,
                                               const std::function<glm::vec3(const glm::vec3&)>& radiance = nullptr,
                                               const std::string& name = "Sky") {
    auto c = std::make_shared<Platform::Cubemap>(size, Platform::TextureFormat::RGBA16F, false, name);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto face = static_cast<Platform::CubemapFace>(f);
                const glm::vec3 v = radiance ? radiance(XRP::cubeTexelDirection(face, x, y, size)) : glm::vec3(0.5f);
                c->setPixel(face, x, y, Platform::Color(v.r, v.g, v.b, 1.0f));
            }
    return c;
}

// Makes a base pipeline whose asset has `type` the active and running one (one frame without cameras
// on `device`).
inline void runPipelineWith(Platform::Gfx::GfxDevice& device, XRP::ReflectionType type) {
    auto asset = std::make_shared<XRP::XPipelineAsset>();
    asset->reflectionType = type;
    Platform::RenderPipelineManager::setActiveAsset(asset);
    Platform::RenderPipelineManager::renderFrame(device, {});
}

}  // namespace LightingTest
