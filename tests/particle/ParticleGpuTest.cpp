// ParticleBasic on the GLES device (llvmpipe), through the car pipeline's frames: the state targets are
// read back and compared with the emission rule and with the integration done on the CPU; the two
// ping-pong buffers hold the last two steps; a paused system keeps drawing its state without moving;
// the instanced billboards cover exactly the pixels of the live particles they are asked to draw.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "showroom/particle_gpu/DataCollections.h"
#include "showroom/particle_gpu/Variables.h"
#include "showroom/particle_gpu/basic/ExtendEmitByTime.h"

namespace ParticleTest {
namespace {

using namespace ParticleGPU;
using namespace ParticleGPU::Basic;

// Written as Dynamic variables, the way authored systems set their emitter.
std::shared_ptr<VariableSingle> vector4(const std::string& key, const glm::vec4& value) {
    auto v = std::make_shared<VariableSingle>();
    v->key = key;
    v->_format = VariableFormat::Float4;
    v->_value = value;
    v->valueUpdateType = ValueUpdateType::Dynamic;
    return v;
}

class ParticleGpu : public ParticleGlesScene {
protected:
    // The emitter of the numeric tests: particle i at center + i·step, one velocity, life 5 s.
    void emitter(BasicSystem& basic, const glm::vec4& gravity) {
        auto vars = std::make_shared<DataVariables>();
        vars->_variables = {vector4("emitCenter", center), vector4("emitStep", step), vector4("emitVelocity", velocity),
                            vector4("lifeTime", {5.0f, 5.0f, 0.0f, 0.0f}), vector4("gravity", gravity)};
        basic.system->datas.push_back(vars);
    }
    Platform::Gfx::Image read(const std::shared_ptr<Platform::RenderTexture>& target) {
        return Platform::Graphics::readPixels(Platform::RenderTargetIdentifier(target));
    }
    // Steps: frames until the system's step counter moves, with the step's interval.
    float stepOnce(AParticle& p, float dt) {
        const int before = p.indexFrame;
        frame(dt);
        EXPECT_EQ(p.indexFrame, before + 1);
        return p.deltaTime;
    }
    Platform::Gfx::Image readScreen() {
        return Platform::Graphics::readPixels(Platform::RenderTargetIdentifier::cameraTarget());
    }
    static int litPixels(const Platform::Gfx::Image& image, int* firstColumn = nullptr) {
        int lit = 0;
        int first = image.width;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.pixel(x, y).r > 0.5f) {
                    ++lit;
                    first = std::min(first, x);
                }
        if (firstColumn) *firstColumn = first;
        return lit;
    }

    const glm::vec4 center{1.0f, 2.0f, 3.0f, 0.0f};
    const glm::vec4 step{0.01f, -0.02f, 0.005f, 0.0f};
    const glm::vec4 velocity{0.5f, 1.0f, -0.25f, 0.0f};
};

TEST_F(ParticleGpu, EmittedStateMatchesTheRuleAndStepsIntegrateIt) {
    constexpr int num = 1000;  // 32x32 buffers, 24 entries unused
    BasicSystem basic(num);
    const glm::vec3 gravity(0.0f, -2.0f, 0.0f);
    emitter(basic, glm::vec4(gravity, 0.0f));
    frame(1.0f / 30.0f);
    basic.system->setPlaying(true);
    auto& p = *basic.system;
    ASSERT_EQ(p.size, glm::ivec2(32, 32));

    // Semi-implicit Euler on the CPU with the intervals the steps had; the first step emits, then
    // integrates once.
    std::vector<float> deltas;
    std::vector<glm::vec3> positions(num), velocities(num, glm::vec3(velocity));
    for (int i = 0; i < num; ++i) positions[i] = glm::vec3(center) + static_cast<float>(i) * glm::vec3(step);
    std::vector<glm::vec3> previous;
    const int steps = 6;
    for (int k = 0; k < steps; ++k) {
        previous = positions;
        const float dt = stepOnce(p, 1.0f / 20.0f);
        deltas.push_back(dt);
        for (int i = 0; i < num; ++i) {
            velocities[i] += gravity * dt;
            positions[i] += velocities[i] * dt;
        }
    }
    float age = 0.0f;
    for (float dt : deltas) age += dt;

    const auto src = read(p.channelRTs[0].bufferSrc());
    const auto vel = read(p.channelRTs[1].bufferSrc());
    const auto old = read(p.channelRTs[0].bufferDst());
    ASSERT_FALSE(src.empty());
    ASSERT_EQ(src.format, Platform::Gfx::Format::RGBA32F);
    ASSERT_EQ(src.width, 32);
    // 32-bit float state, six steps of additions of values below 10: errors stay far below 1e-4.
    const float tolerance = 1e-4f;
    int mismatches = 0;
    for (int i = 0; i < num; ++i) {
        const int x = i % 32, y = i / 32;
        const glm::vec4 s = src.pixel(x, y);
        const glm::vec4 v = vel.pixel(x, y);
        const glm::vec4 o = old.pixel(x, y);
        const bool ok = glm::all(glm::lessThan(glm::abs(glm::vec3(s) - positions[i]), glm::vec3(tolerance))) &&
                        glm::all(glm::lessThan(glm::abs(glm::vec3(v) - velocities[i]), glm::vec3(tolerance))) &&
                        std::abs(s.w - age) < tolerance && std::abs(v.w - 5.0f) < tolerance &&
                        // The other buffer of the pair holds the step before: the swap is real.
                        glm::all(glm::lessThan(glm::abs(glm::vec3(o) - previous[i]), glm::vec3(tolerance)));
        if (!ok && ++mismatches <= 3)
            ADD_FAILURE() << "particle " << i << ": position (" << s.x << ", " << s.y << ", " << s.z << ") expected ("
                          << positions[i].x << ", " << positions[i].y << ", " << positions[i].z << "), age " << s.w << " of "
                          << age << ", previous y " << o.y << " expected " << previous[i].y;
    }
    EXPECT_EQ(mismatches, 0);
    // Entries past num were never emitted: no life span.
    EXPECT_EQ(vel.pixel(31, 31).w, 0.0f);
    p.dispose();
}

TEST_F(ParticleGpu, EmissionByTimeInTheUpdatePassBringsExactlyItsRangeToLife) {
    BasicSystem basic(512);
    emitter(basic, {0.0f, 0.0f, 0.0f, 0.0f});
    basic.system->extends.clear();
    auto byTime = std::make_shared<ExtendEmitByTime>();  // in the update pass, as authored by default
    byTime->rateNum = 300;
    byTime->startDelay = 0.0f;
    basic.system->extends.push_back(byTime);
    auto& p = *basic.system;
    frame(1.0f / 30.0f);
    p.setPlaying(true);
    for (int k = 0; k < 3; ++k) stepOnce(p, 0.1f);
    // The update shader emitted [0, floor(start)) over the three steps, and nothing after it.
    const int end = static_cast<int>(byTime->start);
    EXPECT_NEAR(byTime->start, 300.0f * (1.0f / 30.0f + 0.2f), 0.5f);
    const auto life = read(p.channelRTs[1].bufferSrc());
    const auto state = read(p.channelRTs[0].bufferSrc());
    int wrong = 0;
    for (int i = 0; i < 512; ++i) {
        const float span = life.pixel(i % 32, i / 32).w;
        const float age = state.pixel(i % 32, i / 32).w;
        const bool ok = i < end ? span == 5.0f && age < 0.25f : span == 0.0f;
        if (!ok && ++wrong <= 3) ADD_FAILURE() << "particle " << i << ": life span " << span << ", age " << age << ", emitted up to " << end;
    }
    EXPECT_EQ(wrong, 0);
    p.dispose();
}

TEST_F(ParticleGpu, APausedSystemKeepsItsStateAndKeepsDrawing) {
    BasicSystem basic(64);
    emitter(basic, {0.0f, 0.0f, 0.0f, 0.0f});
    basic.render->mat->setVector("particleSize", {0.6f, 0.6f, 0.0f, 0.0f});
    basic.render->mat->setFloat("roundness", 0.0f);
    auto& p = *basic.system;
    camera->transform()->setPosition({1.0f, 2.0f, -2.0f});
    frame(1.0f / 30.0f);
    p.setPlaying(true);
    stepOnce(p, 0.05f);
    stepOnce(p, 0.05f);
    p.setPause(true);
    const auto before = read(p.channelRTs[0].bufferSrc());
    const int litBefore = litPixels(readScreen());
    for (int i = 0; i < 3; ++i) frame(0.05f);
    const auto after = read(p.channelRTs[0].bufferSrc());
    EXPECT_EQ(p.indexFrame, 2);
    EXPECT_EQ(before.pixels, after.pixels);
    EXPECT_GT(litBefore, 0);
    EXPECT_EQ(litPixels(readScreen()), litBefore);
    p.dispose();
}

TEST_F(ParticleGpu, BillboardsCoverExactlyTheLiveParticlesDrawn) {
    // 20 particles in a row at z = 5, one unit apart, seen by an orthographic camera of 10 pixels per
    // unit: each is a 6x6 pixel square whose edges fall on pixel boundaries (centres at 65 + 10 i, 90).
    BasicSystem basic(20);
    auto vars = std::make_shared<DataVariables>();
    vars->_variables = {vector4("emitCenter", {-9.5f, 0.0f, 5.0f, 0.0f}), vector4("emitStep", {1.0f, 0.0f, 0.0f, 0.0f}),
                        vector4("lifeTime", {0.5f, 0.5f, 0.0f, 0.0f})};
    basic.system->datas.push_back(vars);
    basic.render->mat->setVector("particleSize", {0.6f, 0.6f, 0.0f, 0.0f});
    basic.render->mat->setFloat("roundness", 0.0f);
    camera->setOrthographic(true);
    camera->setOrthographicSize(9.0f);
    auto& p = *basic.system;
    frame(1.0f / 30.0f);
    p.setPlaying(true);
    stepOnce(p, 0.05f);
    int first = 0;
    EXPECT_EQ(litPixels(readScreen(), &first), 20 * 36);
    EXPECT_EQ(first, 62);
    // Eight from the fifth on: "instOffset" 4.
    basic.render->rangeInstance = {4, 8};
    frame(0.05f);
    EXPECT_EQ(litPixels(readScreen(), &first), 8 * 36);
    EXPECT_EQ(first, 62 + 40);
    basic.render->rangeInstance = {0, 0};
    frame(0.05f);
    EXPECT_EQ(litPixels(readScreen()), 0);
    // Past their half-second life the particles are not drawn, though the renderer asks for all.
    basic.render->rangeInstance = {0, -1};
    for (int i = 0; i < 10; ++i) frame(0.05f);
    EXPECT_GT(p.timer, 0.5f);
    EXPECT_EQ(litPixels(readScreen()), 0);
    p.dispose();
}

}  // namespace
}  // namespace ParticleTest
