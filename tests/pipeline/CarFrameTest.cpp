// What one live or cache frame of the car pipeline draws, in order, on the recording device: the
// extra-layer pass, the effect stack with and without the overlay queue, the scaled cache frame, the
// stack switch per camera, and cameras that cannot cull.

#include <string>
#include <vector>

#include "PipelineFixture.h"
#include "TestModules.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/render/RenderTexture.h"

namespace PipelineTest {
namespace {

using CarRP::CarPipeline;
using CarRP::ERenderState;
using Names = std::vector<std::string>;

constexpr const char* screen = Platform::Gfx::RecordingDevice::screenName;

// A scene shader that reads "_GSAA_Scale", to see what the cache frame's draws were given.
std::shared_ptr<Platform::Shader> gsaaShader() {
    // The header names the vertex part "v" and the fragment part "f", which are the sections
    // opened by the @@ lines below. The fragment part uses _GSAA_Scale in its output, so the
    // uniform is in real use.
    const std::string text = R"({ "name": "Test/GSAA", "queue": "Geometry",
      "passes": [ { "name": "Forward", "tags": { "LightMode": "ForwardBase" }, "vertex": "v", "fragment": "f" } ] }
@@ v
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0); }
@@ f
precision highp float;
uniform float _GSAA_Scale;
out vec4 fragColor;
void main() { fragColor = vec4(_GSAA_Scale); }
)";
    std::string error;
    auto shader = Platform::Shader::parse(text, "GSAA.shader", error);
    // A non-fatal check, because ASSERT macros can only be used in functions returning void. The
    // parser's message is printed if no shader comes back.
    EXPECT_TRUE(shader) << error;
    return shader;
}

class CarFrames : public PipelineFixture {
protected:
    // Builds the smallest stack that can draw: the uber material, the copy shader and whatever
    // modules the test passes in. Without modules the uber draw is the only effect step.
    std::shared_ptr<FX::PostProcessingAsset> stack(std::vector<std::shared_ptr<FX::AModule>> modules = {}) {
        auto fx = std::make_shared<FX::PostProcessingAsset>();
        fx->matUber = std::make_shared<Platform::Material>(TestSupport::contentShader("pipeline/FXUber.shader"), "Uber");
        fx->shaderCopy = TestSupport::contentShader("pipeline/FXCopy.shader");
        fx->modules = std::move(modules);
        return fx;
    }
    // Gives the copy shader a name of the test's choosing, since draws are told apart by material
    // name.
    std::shared_ptr<Platform::Material> copyMaterial(const std::string& name) {
        return std::make_shared<Platform::Material>(TestSupport::contentShader("pipeline/FXCopy.shader"), name);
    }
    // Test modules write here through a pointer, one entry per call, and the drawing steps add
    // their source and target as "source>target".
    std::vector<std::string> log;
};

struct ExtraCase {
    const char* name;
    std::uint32_t mask, maskExtra;
    bool withMaterial;
    Names drawn;
};
void PrintTo(const ExtraCase& c, std::ostream* os) { *os << c.name; }

class ExtraLayers : public CarFrames, public ::testing::WithParamInterface<ExtraCase> {};

// When the extra pass runs, the finished colour is first copied to rtExtra, the objects of the
// second mask are drawn over the frame, and the Extra material then blends with the saved copy
// using ratioExtra.
TEST_P(ExtraLayers, DrawTheSecondObjectPassAndBlendIt) {
    const ExtraCase& c = GetParam();
    // Layer bit 2 puts this cube outside mask 1, so it appears only through the extra mask or a
    // mask with all bits.
    place("ExtraCube", {1.5f, 0.0f, 5.0f}, material("ExtraMat"))->setRenderingLayerMask(2u);
    asset->renderingLayerMask = c.mask;
    asset->renderingLayerMaskExtra = c.maskExtra;
    asset->ratioExtra = 0.25f;
    if (c.withMaterial)
        asset->matExtra =
            std::make_shared<Platform::Material>(TestSupport::contentShader("pipeline/ExtraComposite.shader"), "Extra");
    activate();
    frame(0.1f);
    EXPECT_EQ(drawList(), c.drawn) << dump();
    auto* config = dynamic_cast<CarRP::CameraConfig*>(pipeline()->cameraConfig(*camera));
    ASSERT_NE(config, nullptr);
    // Two conditions have to hold: a composite material, and masks that differ.
    EXPECT_EQ(config->isRenderExtra(), c.withMaterial && c.mask != c.maskExtra);
    if (!config->isRenderExtra()) return;
    const auto it = std::find_if(device.draws().begin(), device.draws().end(), [](const auto& d) { return d.material == "Extra"; });
    ASSERT_NE(it, device.draws().end());
    EXPECT_FLOAT_EQ(*it->floatValue("alphaExtra"), 0.25f);
    // The material property and the render target share the name rtExtra; the map gives the target
    // that was bound to the property at the time of the draw.
    EXPECT_EQ(it->textures.at("rtExtra"), "rtExtra");
    EXPECT_EQ(config->rtDesc.memoryless, Platform::Gfx::MemorylessMSAA) << "the extra pass reloads the depth";
    // The extra pass loads colour and depth of the frame it draws over.
    bool reloaded = false;
    // One matching pass is enough. The tests for an empty colour list and a missing depth come
    // before their use, so passes without either are skipped.
    for (const auto& pass : device.passes())
        if (!pass.colors.empty() && pass.colors[0].name == "_CameraColorTexture" && pass.colors[0].load == Platform::Gfx::LoadAction::Load &&
            pass.depth && pass.depth->load == Platform::Gfx::LoadAction::Load)
            reloaded = true;
    EXPECT_TRUE(reloaded) << dump();
}

// With equal masks the second cube is already drawn by the ordinary object pass, directly after
// the first. Without the material it is missing altogether, because mask 1 leaves it out and no
// second pass follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtraLayers,
    ::testing::Values(
        ExtraCase{"SeparateMasks", 1u, 2u, true,
                  {"CubeMat>_CameraColorTexture", "Hidden/Copy>rtExtra", "ExtraMat>_CameraColorTexture",
                   "Extra>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)}},
        ExtraCase{"EqualMasksSkipThePass", ~0u, ~0u, true,
                  {"CubeMat>_CameraColorTexture", "ExtraMat>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)}},
        ExtraCase{"NoMaterialSkipsThePass", 1u, 2u, false,
                  {"CubeMat>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stack runs before the overlay queue, so its result has to return to _CameraColorTexture for
// the overlay to be drawn on top without being affected. Uber writes to _UberTex, since it cannot
// read and write the same texture, and the module brings the image back.
TEST_F(CarFrames, WithTheOverlayQueueTheStackWritesBackAndTheCopyComesLast) {
    asset->isOverlay = true;
    place("OverlayCube", {0.0f, 0.0f, 4.0f}, material("OverlayMat", 4500));
    auto writer = std::make_shared<TestModule>("W", true, &log, copyMaterial("WMat"));
    asset->postProcessingAsset = stack({writer});
    activate();
    frame(0.1f);
    EXPECT_EQ(drawList(), (Names{"CubeMat>_CameraColorTexture", "Uber>_UberTex", "WMat>_CameraColorTexture",
                                 "OverlayMat>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)}))
        << dump();
    // The step before uber has the camera texture as both source and target; after uber the source
    // has become _UberTex. The setup entry comes ahead of both.
    EXPECT_EQ(log, (Names{"W.setup", "W.before _CameraColorTexture>_CameraColorTexture",
                          "W.after _UberTex>_CameraColorTexture"}));
    EXPECT_EQ(device.drawsIn("OverlayAfter").size(), 1u);
}

// With no effects the image is already where the overlay needs it, so the write-back is left out
// and only the copy to the screen remains.
TEST_F(CarFrames, WithTheOverlayQueueAndNoStackNothingIsCopiedOntoItself) {
    asset->isOverlay = true;
    activate();
    frame(0.1f);
    EXPECT_EQ(drawList(), (Names{"CubeMat>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)})) << dump();
}

struct StackSwitchCase {
    const char* name;
    bool stackEnabled;
    bool mainDrawsUber, otherDrawsUber;
};
void PrintTo(const StackSwitchCase& c, std::ostream* os) { *os << c.name; }

class StackSwitch : public CarFrames, public ::testing::WithParamInterface<StackSwitchCase> {};

// Both cameras share one asset and one stack, and each has its own final target, so the material
// of the draw into that target tells which path the camera took.
TEST_P(StackSwitch, OnlyTheMainGameCameraRunsTheStack) {
    auto fx = stack();
    fx->enable = GetParam().stackEnabled;
    asset->postProcessingAsset = fx;
    auto* other = scene.createObject("Other")->addComponent<Platform::Camera>();
    other->setDepth(1.0f);
    other->setTargetTexture(std::make_shared<Platform::RenderTexture>(160, 90, 24, Platform::Gfx::Format::RGBA8, "OtherTarget"));
    activate();
    frame(0.1f);
    // Returns the first material drawn into a target. That is enough because objects go to the
    // intermediate texture and the final target receives just the closing draw; "none" marks a
    // target that was never drawn to.
    const auto material = [&](const std::string& target) {
        for (const auto& d : device.draws())
            if (d.target == target) return d.material;
        return std::string("none");
    };
    EXPECT_EQ(material(screen), GetParam().mainDrawsUber ? "Uber" : "Hidden/Copy") << dump();
    EXPECT_EQ(material("OtherTarget"), GetParam().otherDrawsUber ? "Uber" : "Hidden/Copy") << dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, StackSwitch,
                         ::testing::Values(StackSwitchCase{"Enabled", true, true, false},
                                           StackSwitchCase{"DisabledIsAPlainCopy", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// At a scale of 0.5 the objects are drawn into a separate Still texture, copied to the normal
// camera texture and from there to the screen. Shaders receive 0.5 x 0.5 = 0.25.
TEST_F(CarFrames, AScaledCacheFrameDrawsIntoItsOwnTargetWithTheSquaredScale) {
    asset->isLazyRender = true;
    asset->scaleStill = 0.5f;
    place("GsaaCube", {-1.5f, 0.0f, 5.0f}, std::make_shared<Platform::Material>(gsaaShader(), "GsaaMat"));
    activate();
    frame(0.5f);
    // Creation at 0.5 s asks for two seconds, so the jump to 3.0 s passes the end at 2.5 s and the
    // cache frame comes in this very call.
    frame(2.5f);  // the timer fires: one CacheStill frame
    ASSERT_EQ(pipeline()->renderState(), ERenderState::Still);
    EXPECT_EQ(drawList(), (Names{"CubeMat>_CameraColorTextureStill", "GsaaMat>_CameraColorTextureStill",
                                 "Hidden/Copy>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)}))
        << dump();
    // Index 1 is the GsaaMat draw, as the list above has just confirmed. The value was recorded
    // with the draw, whereas the next line reads the global left behind after the frame.
    EXPECT_FLOAT_EQ(*device.draws()[1].floatValue("_GSAA_Scale"), 0.25f);
    EXPECT_FLOAT_EQ(Platform::Shader::getGlobalFloat(CarRP::PropertyCarRP::_GSAA_Scale), 1.0f) << "set back after";
}

// With neither samples nor a format there is no reason for an intermediate target in live frames.
// The cache frame uses _CameraColorTexture all the same and adds a copy to the screen.
TEST_F(CarFrames, ACacheFrameIsPresentedEvenWithoutTheIntermediateTarget) {
    asset->isLazyRender = true;
    asset->setMSAA(XRP::EMSAASamples::None);
    asset->formatDefault = Platform::Gfx::Format::None;
    activate();
    frame(0.5f);
    EXPECT_EQ(drawList(), (Names{"CubeMat>" + std::string(screen)})) << "live frames draw straight to the screen";
    frame(2.5f);
    ASSERT_EQ(pipeline()->renderState(), ERenderState::Still);
    EXPECT_EQ(drawList(), (Names{"CubeMat>_CameraColorTexture", "Hidden/Copy>" + std::string(screen)})) << dump();
}

struct NoCullCase {
    const char* name;
    bool lazy;
    // Length of the second frame, which decides whether the creation's timer has run out: 0.5 s
    // reaches 1.0 s, while 2.5 s reaches 3.0 s and passes the end at 2.5 s.
    float dt;
    ERenderState after;
};
void PrintTo(const NoCullCase& c, std::ostream* os) { *os << c.name; }

class CameraThatCannotCull : public CarFrames, public ::testing::WithParamInterface<NoCullCase> {};

TEST_P(CameraThatCannotCull, DrawsOnlyItsClearAndLeavesNoTarget) {
    // A near plane beyond the far plane leaves no valid view volume, which is how the test makes
    // culling fail.
    camera->setNearClipPlane(10.0f);
    camera->setFarClipPlane(5.0f);
    asset->isLazyRender = GetParam().lazy;
    activate();
    frame(0.5f);
    frame(GetParam().dt);
    EXPECT_TRUE(device.draws().empty()) << dump();
    const auto names = device.commandNames();
    // Exactly one clear is expected, so the frame is neither left untouched nor cleared again for
    // a further target.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Clear"), 1) << dump();
    EXPECT_EQ(pipeline()->renderState(), GetParam().after) << "a cache state moves on all the same";
}

// The live case stays Dynamic because lazy rendering is off. In the other case the cache frame
// falls due and the state reaches Still, so a camera with nothing to draw cannot hold the pipeline
// back.
INSTANTIATE_TEST_SUITE_P(Cases, CameraThatCannotCull,
                         ::testing::Values(NoCullCase{"Live", false, 0.5f, ERenderState::Dynamic},
                                           NoCullCase{"CacheFrame", true, 2.5f, ERenderState::Still}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PipelineTest
