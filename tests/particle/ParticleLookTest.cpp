// The authored rain, snow, stars and shooting stars (content/assets/particles), rendered on llvmpipe after a few seconds
// of simulation in a small scene (a floor, a dark sky): each covers a plausible share of the frame and
// is brighter than the background where it falls. With PARTICLE_FRAME_DIR set the frames are also
// written there as PNG (the pictures in docs/images come from it, at PARTICLE_FRAME_SIZE, e.g. 1280x720).

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "platform/core/PropertyId.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/ContentLibrary.h"
#include "showroom/particle_gpu/ParticleGPURegistration.h"
#include "showroom/particle_gpu/Variables.h"

namespace ParticleTest {
namespace {

using namespace ParticleGPU;
using namespace ParticleGPU::Basic;

// The authored systems and how long each runs before its frame.
struct Look {
    const char* name;
    float seconds;
    // Systems drawn with it.
    std::vector<std::string> with;
    // Where the camera stands and looks (Euler angles), and the least share of bright pixels.
    glm::vec3 position{0.0f, 1.4f, 0.0f};
    glm::vec3 angles{-4.0f, 0.0f, 0.0f};
    float share = 0.002f;
};
const std::vector<Look> looks{
    {"rain", 2.0f, {}, {0.0f, 1.4f, -6.0f}, {6.0f, 0.0f, 0.0f}}, {"snow", 6.0f, {}},
    // The stars fill the sky dome above the scene.
    {"stars", 1.0f, {}, {0.0f, 1.4f, 0.0f}, {-30.0f, 0.0f, 0.0f}, 0.0005f},
    {"shootingstars", 0.5f, {}, {0.0f, 1.4f, 0.0f}, {-4.0f, 0.0f, 0.0f}, 0.0f},  // three thin streaks
    // The software-update presentation rises around the car's footprint at the origin.
    {"ota", 3.0f, {}, {0.0f, 1.6f, -6.5f}, {8.0f, 0.0f, 0.0f}},
    // Fireworks placed by the festival scene's matrices (here: the camera's own).
    {"festival", 3.0f, {}, {0.0f, 1.4f, 0.0f}, {-10.0f, 0.0f, 0.0f}, 0.001f},
};

glm::ivec2 frameSize() {
    int w = 320, h = 180;
    if (const char* s = std::getenv("PARTICLE_FRAME_SIZE")) std::sscanf(s, "%dx%d", &w, &h);
    return {w, h};
}

class ParticleLook : public ParticleGlesScene {
protected:
    glm::ivec2 screenSize() const override { return frameSize(); }
    void SetUp() override {
        ParticleGlesScene::SetUp();
        if (!device) return;
        camera->setBackgroundColor(Platform::Color(0.015f, 0.02f, 0.04f, 1.0f));
        camera->setFieldOfView(50.0f);
        camera->transform()->setPosition({0.0f, 1.4f, 0.0f});
        camera->transform()->setEulerAngles({-4.0f, 0.0f, 0.0f});
        auto floor = scene.createObject("Floor");
        floor->transform().setPosition({0.0f, -0.01f, 8.0f});
        floor->transform().setLocalScale({30.0f, 0.02f, 30.0f});
        auto* renderer = floor->addComponent<Platform::MeshRenderer>();
        renderer->setMesh(Platform::Primitives::cube());
        auto mat = std::make_shared<Platform::Material>(Platform::Shader::loadFile(contentDir() / "shaders" / "Unlit.shader"), "Floor");
        mat->setColor("_Color", Platform::Color(0.05f, 0.055f, 0.06f, 1.0f));
        renderer->setSharedMaterial(mat);
    }
};

TEST_F(ParticleLook, RainSnowAndStars) {
    ParticleGPU::registerParticleGPUTypes();
    Platform::registerRenderTypes();
    Platform::ContentLibrary library(contentDir());
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        std::vector<std::shared_ptr<ParticleBasic>> systems;
        std::vector<std::string> files{look.name};
        files.insert(files.end(), look.with.begin(), look.with.end());
        for (const auto& file : files) {
            std::string error;
            auto system = library.loadAs<ParticleBasic>("assets/particles/" + file + ".json", &error);
            ASSERT_TRUE(system) << error;
            // The environment's systems name their shaders; the code that plays the others sets them.
            if (!system->shader) system->shader = particleShader("ParticleBasic.shader");
            for (const auto& render : system->renders)
                if (!render->mat) render->mat = std::make_shared<Platform::Material>(particleShader("ParticleBillboard.shader"), file);
            // What the environment writes for a shooting star in mid-flight.
            if (file == "shootingstars")
                for (const auto& render : system->renders) {
                    render->mat->setFloat(Platform::PropertyId::of("timeShootingStar"), 0.45f);
                    render->mat->setFloatArray(Platform::PropertyId::of("angleShootingStars"), {0.6f, 0.9f, 1.1f});
                    render->rangeInstance = {0, 3};
                }
            // What the festival scene writes: the projection here, the model-view below.
            if (auto proj = system->getVariable<VariableMatrix>("mtxP"))
                proj->setValue(Platform::Camera::deviceProjectionMatrix(camera->projectionMatrix(), true));
            systems.push_back(system);
        }
        camera->transform()->setPosition(look.position);
        camera->transform()->setEulerAngles(look.angles);
        for (const auto& system : systems)
            if (auto mv = system->getVariable<VariableMatrix>("mtxMV")) mv->setValue(camera->worldToCameraMatrix());
        frame(1.0f / 30.0f);
        for (const auto& system : systems) system->setPlaying(true);
        for (float t = 0.0f; t < look.seconds; t += 1.0f / 30.0f) frame(1.0f / 30.0f);
        const auto image = Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget());
        ASSERT_FALSE(image.empty());
        int bright = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) bright += image.pixel(x, y).g > 0.15f;
        const float share = static_cast<float>(bright) / static_cast<float>(image.width * image.height);
        // Particles show, and the dark sky and floor still dominate the frame.
        EXPECT_GT(share, look.share);
        EXPECT_LT(share, 0.35f);
        if (const char* dir = std::getenv("PARTICLE_FRAME_DIR")) {
            std::string error;
            EXPECT_TRUE(image.savePng(std::filesystem::path(dir) / (std::string("particles-") + look.name + ".png"), error)) << error;
        }
        for (const auto& system : systems) system->dispose();
    }
}

}  // namespace
}  // namespace ParticleTest
