// Rain, snow and stars made of the content's particle shaders, rendered on llvmpipe after a few seconds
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
#include "showroom/particle_gpu/DataCollections.h"
#include "showroom/particle_gpu/Variables.h"

namespace ParticleTest {
namespace {

using namespace ParticleGPU;
using namespace ParticleGPU::Basic;

struct Look {
    const char* name;
    int num;
    std::vector<std::pair<std::string, glm::vec4>> simulation;  // vectors of the basic shader
    std::vector<std::pair<std::string, float>> floats;
    glm::vec4 size;
    float stretch;
    float roundness;
    glm::vec4 color;
    float seconds;
    float sizeRandom;
    float brightnessRandom;
};

// Rain: fast streaks that stop on the floor; snow: slow swaying flakes that settle; stars: fixed points
// far away that twinkle in and out over their long lives.
const std::vector<Look>& looks() {
    static const std::vector<Look> all{
        {"rain", 4096,
         {{"emitCenter", {0.0f, 4.0f, 6.0f, 0.0f}}, {"emitSize", {5.0f, 4.0f, 5.0f, 0.0f}}, {"emitVelocity", {0.4f, -9.0f, 0.0f, 0.0f}},
          {"emitVelocityRandom", {0.1f, 1.5f, 0.1f, 0.0f}}, {"lifeTime", {0.5f, 1.2f, 0.0f, 0.0f}}},
         {{"floorY", 0.0f}, {"respawn", 1.0f}},
         {0.006f, 0.04f, 0.0f, 0.0f}, 0.03f, 0.6f, {0.75f, 0.8f, 0.9f, 0.55f}, 2.0f, 0.3f, 0.5f},
        {"snow", 4096,
         {{"emitCenter", {0.0f, 3.0f, 6.0f, 0.0f}}, {"emitSize", {6.0f, 3.0f, 5.0f, 0.0f}}, {"emitVelocity", {0.0f, -0.5f, 0.0f, 0.0f}},
          {"emitVelocityRandom", {0.15f, 0.15f, 0.15f, 0.0f}}, {"lifeTime", {6.0f, 10.0f, 0.0f, 0.0f}},
          {"drift", {0.35f, 0.0f, 0.25f, 1.3f}}},
         {{"floorY", 0.0f}, {"respawn", 1.0f}, {"drag", 0.8f}},
         {0.035f, 0.035f, 0.0f, 0.0f}, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f, 0.9f}, 4.0f, 0.6f, 0.3f},
        {"stars", 2048,
         {{"emitCenter", {0.0f, 22.0f, 60.0f, 0.0f}}, {"emitSize", {90.0f, 20.0f, 5.0f, 0.0f}}, {"lifeTime", {20.0f, 60.0f, 0.0f, 0.0f}}},
         {{"respawn", 1.0f}},
         {0.45f, 0.45f, 0.0f, 0.0f}, 0.0f, 1.0f, {0.9f, 0.93f, 1.0f, 1.0f}, 1.0f, 0.6f, 0.85f},
    };
    return all;
}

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
    for (const auto& look : looks()) {
        SCOPED_TRACE(look.name);
        BasicSystem basic(look.num, Platform::Gfx::Format::RGBA16F);
        auto vars = std::make_shared<DataVariables>();
        for (const auto& [key, value] : look.simulation) {
            auto v = std::make_shared<VariableSingle>();
            v->key = key;
            v->_format = VariableFormat::Float4;
            v->_value = value;
            v->valueUpdateType = ValueUpdateType::Static;
            vars->_variables.push_back(v);
        }
        for (const auto& [key, value] : look.floats) {
            auto v = std::make_shared<VariableSingle>();
            v->key = key;
            v->_value.x = value;
            v->valueUpdateType = ValueUpdateType::Static;
            vars->_variables.push_back(v);
        }
        basic.system->datas.push_back(vars);
        auto& mat = *basic.render->mat;
        mat.setVector("particleSize", look.size);
        mat.setFloat("stretch", look.stretch);
        mat.setFloat("roundness", look.roundness);
        mat.setColor("_Color", Platform::Color(look.color));
        mat.setFloat("fadeIn", 0.2f);
        mat.setFloat("sizeRandom", look.sizeRandom);
        mat.setFloat("brightnessRandom", look.brightnessRandom);
        frame(1.0f / 30.0f);
        basic.system->setPlaying(true);
        for (float t = 0.0f; t < look.seconds; t += 1.0f / 30.0f) frame(1.0f / 30.0f);
        const auto image = Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget());
        ASSERT_FALSE(image.empty());
        int bright = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) bright += image.pixel(x, y).g > 0.15f;
        const float share = static_cast<float>(bright) / static_cast<float>(image.width * image.height);
        // Particles show, and the dark sky and floor still dominate the frame.
        EXPECT_GT(share, 0.002f);
        EXPECT_LT(share, 0.35f);
        if (const char* dir = std::getenv("PARTICLE_FRAME_DIR")) {
            std::string error;
            EXPECT_TRUE(image.savePng(std::filesystem::path(dir) / (std::string("particles-") + look.name + ".png"), error)) << error;
        }
        basic.system->dispose();
    }
}

}  // namespace
}  // namespace ParticleTest
