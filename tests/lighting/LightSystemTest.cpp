// LightSystem's static access and the XLighting components' push into the lighting globals.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/Player.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture2D.h"
#include "platform/serialize/TypeRegistry.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/LightingCar.h"
#include "showroom/xrp/LightingRegistration.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/XPipeline.h"
#include "showroom/xrp/Const.h"
#include "LightingTestSupport.h"
#include "LogCapture.h"
#include "RuntimeTest.h"

using Platform::Color;
using Platform::Shader;
using Platform::ShaderGlobals;
using XRP::LightSystem;
using XRP::PropertyXRP;
using XRP::XPipeline;

namespace {

// The names skip SH7 and SH8, so a position in this list is not always the number in the name:
// position 7 is SH9 and position 9 is SH11.
const char* const shNames[] = {"SH0", "SH1", "SH2", "SH3", "SH4", "SH5", "SH6", "SH9", "SH10", "SH11"};

// Makes vectors that tell where they came from: x names the write through its base, y and z the
// position. Element 9 of vectors(12, 50) is (59, 9, -9, 1).
std::vector<glm::vec4> vectors(int count, float base) {
    std::vector<glm::vec4> v;
    for (int i = 0; i < count; ++i) v.emplace_back(base + float(i), float(i), -float(i), 1.0f);
    return v;
}

// Looks the value up by name rather than through PropertyXRP, so a wrong identifier there would
// show.
glm::vec4 global(const char* name) { return Shader::getGlobalVector(Platform::PropertyId::of(name)); }

std::shared_ptr<Platform::Texture> globalTexture(int id) { return ShaderGlobals::global().values().getTexture(id); }

class LightSystemTest : public TestSupport::RuntimeTest {};

}  // namespace

// The setters write XPipeline's static fields and the getters read them back, so code that writes
// those fields directly changes what LightSystem reports.
TEST_F(LightSystemTest, DirectionAndColourLiveInThePipelineStatics) {
    LightSystem::setDirDirect({0.6f, 0.8f, 0.0f});
    LightSystem::setColorDirect({1.0f, 0.5f, 0.25f, 1.0f});
    EXPECT_EQ(XPipeline::_WorldSpaceLightPos0, glm::vec3(0.6f, 0.8f, 0.0f));
    EXPECT_EQ(XPipeline::_LightColor0, Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(LightSystem::dirDirect(), glm::vec3(0.6f, 0.8f, 0.0f));
    EXPECT_EQ(LightSystem::colorDirect(), Color(1.0f, 0.5f, 0.25f, 1.0f));
    // Stored only: shaders get them when the next camera is recorded.
    EXPECT_FALSE(ShaderGlobals::global().values().has(PropertyXRP::_WorldSpaceLightPos0));
    EXPECT_FALSE(ShaderGlobals::global().values().has(PropertyXRP::_LightColor0));
}

// Unlike direction and colour, one ambient write lands in three places: the platform setting, the
// pipeline's static field and the shader global.
TEST_F(LightSystemTest, AmbientGoesThroughThePlatformSettingAndIsGlobalAtOnce) {
    const Color ambient(0.1f, 0.2f, 0.3f, 1.0f);
    LightSystem::setColorAmbient(ambient);
    EXPECT_EQ(Platform::RenderSettings::ambientLight(), ambient);
    EXPECT_EQ(XPipeline::_AmbientColor, ambient);
    EXPECT_EQ(LightSystem::colorAmbient(), ambient);
    EXPECT_EQ(global("_AmbientColor"), ambient.toVec4());
}

TEST_F(LightSystemTest, SHWritesSetTheNamedGlobalsInOrder) {
    struct Step {
        int count;
        float base;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        // Expected base per identifier after the steps; NaN: never set.
        std::vector<float> expected;
    } cases[] = {
        {"seven vectors set SH0 to SH6", {{7, 10}}, {10, 10, 10, 10, 10, 10, 10, NAN, NAN, NAN}},
        {"ten vectors also set SH9 to SH11", {{10, 20}}, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20}},
        {"seven after ten leave SH9 to SH11", {{10, 20}, {7, 30}}, {30, 30, 30, 30, 30, 30, 30, 20, 20, 20}},
        {"an empty write changes nothing", {{10, 20}, {0, 40}}, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20}},
    };
    for (const auto& c : cases) {
        // Globals outlive a case, so without this the "never set" entries would find the vectors
        // of an earlier one.
        ShaderGlobals::global().clear();
        for (const auto& s : c.steps) {
            const auto v = vectors(s.count, s.base);
            LightSystem::setSH(v);
        }
        for (int i = 0; i < 10; ++i) {
            // Ties the pipeline's identifier table to the names above, position by position,
            // before the values are compared.
            const int id = PropertyXRP::SH[static_cast<std::size_t>(i)];
            ASSERT_EQ(id, Platform::PropertyId::of(shNames[i]));
            // NaN is unequal even to itself, so it has to be recognised with isnan and can't go
            // through the comparison below.
            if (std::isnan(c.expected[static_cast<std::size_t>(i)])) {
                EXPECT_FALSE(ShaderGlobals::global().values().has(id)) << c.name << ": " << shNames[i];
            } else {
                EXPECT_EQ(global(shNames[i]), glm::vec4(c.expected[static_cast<std::size_t>(i)] + float(i), float(i), -float(i), 1))
                    << c.name << ": " << shNames[i];
            }
        }
    }
}

TEST_F(LightSystemTest, SHBeyondTenIsIgnoredWithAWarning) {
    // Has to exist before the call whose warning it collects.
    TestSupport::LogCapture log;
    const auto v = vectors(12, 50);
    LightSystem::setSH(v);
    // SH11 takes the tenth vector, x = 50 + 9. The last two are dropped, and a single warning
    // covers both.
    EXPECT_EQ(global("SH11"), glm::vec4(59, 9, -9, 1));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("12 vectors"), std::string::npos) << log.warnings()[0];
}

namespace {

class XLightingTest : public LightSystemTest {
protected:
    // The object is switched off before the component is added, so nothing is pushed until the
    // test has filled in the fields and activates it.
    template <class T>
    T* make(const glm::vec3& eulerDegrees) {
        auto* object = scene.createObject("Light");
        object->transform().setEulerAngles(eulerDegrees);
        object->setActive(false);
        return object->addComponent<T>();
    }
    Platform::Scene scene;
};

}  // namespace

TEST_F(XLightingTest, EnablingPushesTheAuthoredSetup) {
    auto* light = make<XRP::Lighting>({90, 0, 0});  // forward turned from +Z to -Y
    light->lightDirectional = {0.9f, 0.8f, 0.7f, 1.0f};
    light->colorAmbient = {0.3f, 0.2f, 0.1f, 1.0f};
    light->texReflect = std::make_shared<Platform::Texture2D>(4, 4);
    light->SH = vectors(7, 5);
    const Color marker(0.5f, 0.5f, 0.5f, 1.0f);
    // Gives the platform setting a known value that differs from the light's ambient colour, so a
    // write by the component would be noticed. Setting it this way doesn't create the
    // _AmbientColor global that is checked further down.
    Platform::RenderSettings::setAmbientLight(marker);
    light->sceneObject()->setActive(true);

    // The stored direction points toward the light, against the object's forward: a light shining
    // down to -Y gives +Y.
    const glm::vec3 dir = XPipeline::_WorldSpaceLightPos0;
    EXPECT_NEAR(dir.x, 0.0f, 1e-6f);
    EXPECT_NEAR(dir.y, 1.0f, 1e-6f);
    EXPECT_NEAR(dir.z, 0.0f, 1e-6f);
    EXPECT_EQ(XPipeline::_LightColor0, light->lightDirectional);
    EXPECT_EQ(XPipeline::_AmbientColor, light->colorAmbient);
    // The ambient colour is only stored: no platform setting and no global.
    EXPECT_EQ(Platform::RenderSettings::ambientLight(), marker);
    EXPECT_FALSE(ShaderGlobals::global().values().has(PropertyXRP::_AmbientColor));
    EXPECT_EQ(globalTexture(PropertyXRP::_ReflMapDefault), light->texReflect);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(global(shNames[i]), glm::vec4(5 + i, i, -i, 1)) << shNames[i];
    EXPECT_FALSE(ShaderGlobals::global().values().has(Platform::PropertyId::of("SH9")));
}

// The push happens on enabling, not per frame. Whatever is written afterwards stays until the
// component is enabled again, even while it remains active.
TEST_F(XLightingTest, AppliesEachTimeItIsEnabledAndNeverByItself) {
    auto* light = make<XRP::XLighting>({0, 0, 0});
    light->lightDirectional = Color::red;
    light->sceneObject()->setActive(true);
    EXPECT_EQ(XPipeline::_LightColor0, Color::red);

    XPipeline::_LightColor0 = Color::blue;  // a later writer wins
    // A whole frame passes with the light active and must leave the blue alone.
    Platform::Player(scene).step(0.1f);
    EXPECT_EQ(XPipeline::_LightColor0, Color::blue);

    light->setEnabled(false);
    light->setEnabled(true);
    EXPECT_EQ(XPipeline::_LightColor0, Color::red);
}

// The two empty fields behave differently: a missing texture is still written and clears the
// binding, while an empty SH list writes nothing and leaves the ten earlier vectors in force.
TEST_F(XLightingTest, NoTextureUnbindsAndNoSHKeepsEarlierVectors) {
    Shader::setGlobalTexture(PropertyXRP::_ReflMapDefault, std::make_shared<Platform::Texture2D>(2, 2));
    const auto earlier = vectors(10, 70);
    LightSystem::setSH(earlier);

    auto* light = make<XRP::XLighting>({0, 0, 0});
    light->sceneObject()->setActive(true);

    EXPECT_EQ(globalTexture(PropertyXRP::_ReflMapDefault), nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(global(shNames[i]), earlier[static_cast<std::size_t>(i)]) << shNames[i];
}

TEST_F(XLightingTest, LightingCarAlsoBindsTheGlassMap) {
    const int glass = Platform::PropertyId::of("_ReflMapGlass");
    struct Case {
        const char* name;
        bool withGlass;
    };
    for (const Case c : {Case{"with a glass map", true}, Case{"without one", false}}) {
        // Binds some other map first, so the case without a glass map proves that the old binding
        // is cleared and not merely that none existed.
        Shader::setGlobalTexture(glass, std::make_shared<Platform::Texture2D>(2, 2));
        // The light of the first case is still active when the second is enabled; the one enabled
        // later decides the globals.
        auto* light = make<XRP::LightingCar>({0, 0, 0});
        light->texReflect = std::make_shared<Platform::Texture2D>(4, 4);
        if (c.withGlass) light->texReflectGlass = std::make_shared<Platform::Texture2D>(8, 8);
        light->sceneObject()->setActive(true);
        EXPECT_EQ(globalTexture(PropertyXRP::_ReflMapDefault), light->texReflect) << c.name;
        EXPECT_EQ(globalTexture(glass), light->texReflectGlass) << c.name;
        // The light shines along +Z: the direction toward it is -Z.
        EXPECT_NEAR(XPipeline::_WorldSpaceLightPos0.z, -1.0f, 1e-6f) << c.name;
    }
}

// The component passes its list through the same limit as a direct setSH() call: the eleventh
// vector is dropped and SH11 is 80 + 9.
TEST_F(XLightingTest, MoreThanTenSHVectorsSetTheFirstTenWithAWarning) {
    TestSupport::LogCapture log;
    auto* light = make<XRP::XLighting>({0, 0, 0});
    light->SH = vectors(11, 80);
    light->sceneObject()->setActive(true);
    EXPECT_EQ(global("SH11"), glm::vec4(89, 9, -9, 1));
    EXPECT_EQ(log.warnings().size(), 1u);
}

// Registration has to come first, since create() finds the types by name. The cast checks that
// Lighting and LightingCar can also be used as an XLighting.
TEST(LightingTypes, ComponentsAreMadeByTheirNames) {
    XRP::registerLightingTypes();
    for (const char* name : {"XLighting", "Lighting", "LightingCar"}) {
        auto object = Platform::TypeRegistry::create(name);
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object->typeName(), name);
        EXPECT_TRUE(dynamic_cast<XRP::XLighting*>(object.get())) << name;
    }
}

namespace {

// Frames of a running base pipeline on the recording device: two cameras, A before B, both seeing one
// lit triangle.
class LightingFrameTest : public LightSystemTest {
protected:
    void SetUp() override {
        LightSystemTest::SetUp();
        // The device is made current before the pipeline is run with it.
        Platform::Graphics::setDevice(&device);
        LightingTest::runPipelineWith(device, XRP::ReflectionType::CUBEMAP_REFLECTION);
        // Drops what starting the pipeline recorded, so that the tests count their own draws
        // alone.
        device.clearRecords();
        // The material's name "Lit" is what litDirections() filters the recorded draws by.
        lit = std::make_shared<Platform::Material>(
            Shader::loadFile(LightingTest::contentDir() / "shaders" / "Lit.shader"), "Lit");
        auto* triangle = scene.createObject("Triangle")->addComponent<Platform::MeshRenderer>();
        triangle->setMesh(XRP::Const::fullscreenTriangle());
        triangle->setSharedMaterial(lit);
        for (const char* name : {"A", "B"}) {
            auto* object = scene.createObject(name);
            // Five units behind the triangle, so that both cameras, looking along +Z, have it in
            // front of them.
            object->transform().setPosition({0, 0, -5});
            cameras.push_back(object->addComponent<Platform::Camera>());
            // The size is read after the push, so A gets depth 1 and B depth 2, which fixes the
            // order in which they are rendered.
            cameras.back()->setDepth(float(cameras.size()));
        }
    }
    // "_WorldSpaceLightPos0" of each lit draw of the last frame, in draw order.
    std::vector<glm::vec4> litDirections() const {
        std::vector<glm::vec4> out;
        // A lit draw without the vector is returned as -9 in all components instead of being
        // skipped, so the count of draws stays right and the comparison fails visibly.
        for (const auto& d : device.draws())
            if (d.material == "Lit") out.push_back(d.vectorValue("_WorldSpaceLightPos0").value_or(glm::vec4(-9)));
        return out;
    }

    // Declared first and so destroyed last, after the scene and the material that were used with
    // it.
    Platform::Gfx::RecordingDevice device;
    Platform::Scene scene;
    std::vector<Platform::Camera*> cameras;
    std::shared_ptr<Platform::Material> lit;
};

}  // namespace

// The direction is stored until a camera is recorded, and each camera picks up the value in force
// at its turn. A change made just before B therefore reaches B and leaves A's draw as it was.
TEST_F(LightingFrameTest, DirectionWrittenBetweenTwoCamerasReachesTheSecond) {
    LightSystem::setDirDirect({0, 1, 0});
    auto& begin = Platform::RenderPipelineManager::beginCameraRendering();
    const auto hook = begin.add([this](Platform::RenderContext&, Platform::Camera& camera) {
        // Acts for the second camera alone; the callback also runs for A, which must keep (0, 1,
        // 0).
        if (&camera == cameras[1]) LightSystem::setDirDirect({1, 0, 0});
    });
    Platform::RenderPipelineManager::renderFrame(device);
    // The callback list is static and the lambda holds a pointer to this fixture, so it must be
    // removed before the test ends.
    begin.remove(hook);
    const auto directions = litDirections();
    ASSERT_EQ(directions.size(), 2u) << "one lit draw per camera";
    // The three-component direction arrives in the shader with w = 0.
    EXPECT_EQ(directions[0], glm::vec4(0, 1, 0, 0)) << "camera A";
    EXPECT_EQ(directions[1], glm::vec4(1, 0, 0, 0)) << "camera B";
}

TEST_F(LightingFrameTest, AmbientIsInForceForDrawsOutsideThePipeline) {
    const Color ambient(0.25f, 0.5f, 0.75f, 1.0f);
    // Sets the shader global right away, so the draw below sees the colour without any camera
    // having been rendered.
    LightSystem::setColorAmbient(ambient);
    // A command buffer run at once, outside any frame of the pipeline.
    Platform::CommandBuffer cmd("Outside");
    cmd.setRenderTarget(Platform::RenderTargetIdentifier::cameraTarget());
    cmd.drawMesh(XRP::Const::fullscreenTriangle(), glm::mat4(1.0f), lit);
    Platform::Graphics::executeCommandBuffer(cmd);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].vectorValue("_AmbientColor"), ambient.toVec4());

    // A stored-only write (XLighting's) is not: it reaches shaders with the next camera.
    XPipeline::_AmbientColor = Color::red;
    // Clears the first run's draw, so that index 0 below is the draw of the second run of the same
    // buffer.
    device.clearRecords();
    Platform::Graphics::executeCommandBuffer(cmd);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].vectorValue("_AmbientColor"), ambient.toVec4());
}
