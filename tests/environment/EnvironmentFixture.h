/*
 * Lets sky tests run without a GPU or real particles and compare results with numbers worked out
 * by hand. SetUp builds the scene, adds the sky system to an inactive object and fills in its
 * authored values; a test then calls show() and advances time with frame(). What the modules do
 * can be read back from shader globals, from the recording device and from the counters in the
 * fake particle systems, which the fixture and the sky system share. TearDown hides the object and
 * turns each device diagnostic into a test failure.
 */
#pragma once
// A sky system in a scene on the recording device with a manual frame clock, authored with small
// gradients and curves whose values the tests can compute by hand, and stand-in particle systems that
// record what the modules ask of them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"

#include "TestPipeline.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderGlobals.h"
#include "showroom/environment/IParticleSystem.h"
#include "showroom/environment/SkySystem.h"
#include "showroom/xrp/ReflectionSystem.h"
#include "tests/render/RenderTestSupport.h"

namespace EnvironmentTest {

using Platform::Color;
using Platform::Gradient;

// Passes an empty list of alpha keys, so the alpha of the given colours does not become an alpha
// key; gradientWithAlpha() is the helper for that.
inline Gradient gradient(std::vector<std::pair<Color, float>> keys) {
    std::vector<Platform::GradientColorKey> colorKeys;
    for (const auto& [color, time] : keys) colorKeys.push_back({color, time});
    return Gradient(colorKeys, {});
}

// Alpha is keyed separately from colour, so each end's alpha is passed a second time as its own
// key at time 0 or 1.
inline Gradient gradientWithAlpha(Color from, Color to) {
    return Gradient({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

// Records the calls of the modules; plays and disposes like a particle system's state machine.
class FakeParticles : public Environment::IParticleSystem {
public:
    // The material has no shader, yet rendererMaterial() still returns a real object whose
    // properties can be set and inspected.
    FakeParticles() : material(std::make_shared<Platform::Material>(nullptr, "Particles")) {}
    bool isPlaying() const override { return playing; }
    void setPlaying(bool value) override {
        // Counts only the change from stopped to playing: setPlaying(true) twice in a row gives
        // one start, and a stop in between gives two.
        if (value && !playing) ++starts;
        playing = value;
    }
    // Counts every call, even when nothing was playing, so a redundant dispose shows up in the
    // number. Starts and the recorded settings are kept.
    void dispose() override {
        playing = false;
        ++disposals;
    }
    void setEmitRate(int value) override { rate = value; }
    void setVariable(std::string_view key, float value) override { variables[std::string(key)] = value; }
    std::shared_ptr<Platform::Material> rendererMaterial() override { return material; }
    void setInstanceRange(int start, int count) override {
        instanceStart = start;
        instanceCount = count;
    }

    bool playing = false;
    int starts = 0;
    int disposals = 0;
    // The -1 here and in the instance range means that no call has arrived yet, which keeps it
    // distinct from a requested 0.
    int rate = -1;
    std::map<std::string, float> variables;
    std::shared_ptr<Platform::Material> material;
    int instanceStart = -1;
    int instanceCount = -1;
};

class SkyFixture : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        Platform::Graphics::setDevice(&device);
        player = std::make_unique<Platform::Player>(scene);
        object = scene.createObject("SkySystem");
        // Inactive before the component is added, so that author() has filled in every gradient,
        // curve and particle system by the time show() activates it.
        object->setActive(false);
        sky = object->addComponent<Environment::SkySystem>();
        author(*sky);
    }
    void TearDown() override {
        // Hidden before the diagnostics are read, so that anything the device reports during
        // deactivation fails the test too.
        if (object) object->setActive(false);
        for (const auto& d : device.diagnostics()) ADD_FAILURE() << Platform::Gfx::toString(d.kind) << ": " << d.message;
        RuntimeTest::TearDown();
    }

    // Authored values: a sky from black at midnight to blue at noon, grey overcast, light gradients
    // that read the time of day directly, and curves that switch at dawn and dusk.
    void author(Environment::SkySystem& s) {
        s.sky.gradientsBright = {gradient({{Color(0.0f, 0.0f, 0.0f), 0.0f}, {Color(0.0f, 0.0f, 0.1f), 0.5f}, {Color(0.0f, 0.0f, 0.2f), 1.0f}}),
                                 gradient({{Color(0.2f, 0.3f, 0.4f), 0.0f}, {Color(0.3f, 0.4f, 0.5f), 0.5f}, {Color(0.4f, 0.5f, 0.6f), 1.0f}}),
                                 gradient({{Color(0.1f, 0.3f, 0.9f), 0.0f}, {Color(0.3f, 0.5f, 0.9f), 0.5f}, {Color(0.6f, 0.7f, 0.9f), 1.0f}})};
        s.sky.gradientsDark = {gradient({{Color(0.0f, 0.0f, 0.0f), 0.0f}, {Color(0.0f, 0.0f, 0.0f), 0.5f}, {Color(0.01f, 0.01f, 0.01f), 1.0f}}),
                               gradient({{Color(0.02f, 0.02f, 0.03f), 0.0f}, {Color(0.03f, 0.03f, 0.04f), 0.5f}, {Color(0.05f, 0.05f, 0.06f), 1.0f}})};
        const Gradient grey = gradient({{Color(0.3f, 0.3f, 0.3f), 0.0f}, {Color(0.4f, 0.4f, 0.4f), 0.5f}, {Color(0.5f, 0.5f, 0.5f), 1.0f}});
        // Both themes and both entries of each list share one grey, so the overcast colour does
        // not depend on the theme.
        s.yin.gradientsBright = {grey, grey};
        s.yin.gradientsDark = {grey, grey};
        s.yin.ratioByTime = Platform::AnimationCurve::constant(0.0f, 1.0f, 1.0f);
        s.yin.colorLightDirect = gradient({{Color(0.9f, 0.9f, 0.9f), 0.0f}, {Color(0.1f, 0.1f, 0.1f), 1.0f}});
        s.yin.colorLightAmbient = gradient({{Color(0.8f, 0.8f, 0.8f), 0.0f}, {Color(0.4f, 0.4f, 0.4f), 1.0f}});
        // Runs up to 2 while the ambient gradient below stops at 1, so the direct light is twice
        // the ambient at the same time and a mix-up of the two shows.
        s.lightDirect.gradient = gradient({{Color(0.0f, 0.0f, 0.0f), 0.0f}, {Color(2.0f, 2.0f, 2.0f), 1.0f}});
        s.lightAmbient.gradient = gradient({{Color(0.0f, 0.0f, 0.0f), 0.0f}, {Color(1.0f, 1.0f, 1.0f), 1.0f}});
        s.skyColor.gradientSunBright = gradientWithAlpha(Color(1.0f, 0.9f, 0.8f, 0.0f), Color(1.0f, 0.9f, 0.8f, 1.0f));
        s.skyColor.gradientSunDark = gradientWithAlpha(Color(0.5f, 0.5f, 0.5f, 0.0f), Color(0.5f, 0.5f, 0.5f, 1.0f));
        // The two curves mirror each other over the first half of the day: at 0 day is 0 and night
        // is 1, at 0.25 both are 0.5, at 0.5 day is 1 and night is 0.
        s.planet.curveDay = Platform::AnimationCurve::linear(0.0f, 0.0f, 0.5f, 1.0f);
        s.planet.curveNight = Platform::AnimationCurve::linear(0.0f, 1.0f, 0.5f, 0.0f);
        s.rain.particleSystem = rain;
        s.snow.particleSystem = snow;
        s.planet.star = stars;
        s.planet.shootingStar = shootingStars;
        s.reflection.shader = TestSupport::contentShader("ReflectionFilter.shader");
        s.reflection.matSky = std::make_shared<Platform::Material>(TestSupport::contentShader("environment/Sky.shader"), "SkyCube");
        s.reflection.matSky->enableKeyword("SKY_CUBE");
        // Rain and snow get different counts, so a value that reaches the wrong system is noticed.
        s.rain.rainDropNum = 5;
        s.snow.snowDropNum = 7;
    }

    void show() { object->setActive(true); }
    void hide() { object->setActive(false); }
    // One frame: the clock advances, the sky system updates, and the device ends its frame (deferred
    // releases run).
    void frame(float dt = 0.1f) {
        // Pre-increment makes the first frame number 1, and the counter stays equal to the number
        // of the latest frame begun.
        const std::uint64_t n = ++frames;
        device.submit(std::vector<Platform::Gfx::GfxCommand>{Platform::Gfx::cmd::BeginFrame{n}});
        player->step(dt);
        device.submit(std::vector<Platform::Gfx::GfxCommand>{Platform::Gfx::cmd::EndFrame{}});
    }
    static float global(int id) { return Platform::Shader::getGlobalFloat(id); }
    static glm::vec4 globalVector(int id) { return Platform::Shader::getGlobalVector(id); }

    // Members are destroyed in reverse order, so the device outlives the scene, and the scene
    // outlives the player that was built on it.
    Platform::Gfx::RecordingDevice device;
    Platform::Scene scene;
    std::unique_ptr<Platform::Player> player;
    Platform::SceneObject* object = nullptr;
    Environment::SkySystem* sky = nullptr;
    std::uint64_t frames = 0;
    // Created with the fixture, before SetUp runs, because author() hands these same objects to
    // the sky system.
    std::shared_ptr<FakeParticles> rain = std::make_shared<FakeParticles>();
    std::shared_ptr<FakeParticles> snow = std::make_shared<FakeParticles>();
    std::shared_ptr<FakeParticles> stars = std::make_shared<FakeParticles>();
    std::shared_ptr<FakeParticles> shootingStars = std::make_shared<FakeParticles>();
};

}  // namespace EnvironmentTest
