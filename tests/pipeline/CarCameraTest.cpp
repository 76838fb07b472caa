// The car pipeline's cameras on the recording device: several game cameras in a cache state, helper
// cameras that are always drawn live, the render scale with its size cap, and the resize requests.

#include <string>
#include <vector>

#include "PipelineFixture.h"
#include "platform/render/RenderTexture.h"

namespace PipelineTest {
namespace {

using CarRP::CarPipeline;
using CarRP::ERenderState;

// Adds extra cameras and a fixed walk through time. The lazy-render tests here depend on the timer
// set at creation, so the frame lengths they pass matter as much as the settings.
class CarCameras : public PipelineFixture {
protected:
    // A second camera drawing into its own texture, so that its draws are told apart by target.
    Platform::Camera* addCamera(const std::string& name, Platform::CameraType type, float depth) {
        auto* cam = scene.createObject(name)->addComponent<Platform::Camera>();
        cam->setCameraType(type);
        // Decides the order within a frame: the tests pass 1 to come after the main camera and -1
        // to come before it.
        cam->setDepth(depth);
        cam->setClearFlags(Platform::CameraClearFlags::SolidColor);
        // The texture's name is what drawsInto() looks for, so a camera called "Second" is found
        // as "SecondTarget".
        cam->setTargetTexture(std::make_shared<Platform::RenderTexture>(160, 90, 24, Platform::Gfx::Format::RGBA8, name + "Target"));
        return cam;
    }
    // Frames until the one in which the timer fires (the pipeline asks for 2 s when it is made at t = 0.5).
    void runUntilTheTimerFires() {
        // The times add up to 0.5, 2.5 and 3.0. The request ends at 2.5, and at exactly that
        // moment the state is still Dynamic, so the timer fires only in the third frame. Drawing
        // checks after this call therefore see the cache frame.
        frame(0.5f);
        frame(2.0f);
        ASSERT_EQ(pipeline()->renderState(), ERenderState::Dynamic);
        frame(0.5f);
    }
};

struct TwoCameraCase {
    const char* name;
    bool mix;
    bool secondDrawn;  // the second game camera draws a cache frame in the same frame
};
void PrintTo(const TwoCameraCase& c, std::ostream* os) { *os << c.name; }

class TwoGameCameras : public CarCameras, public ::testing::WithParamInterface<TwoCameraCase> {};

// The first camera draws the cache frame and moves the state on; the second is drawn in the next state.
TEST_P(TwoGameCameras, TheSecondIsDrawnInTheNextState) {
    // Without lazy rendering there would be no cache or still state to reach.
    asset->isLazyRender = true;
    asset->isLazyRenderMix = GetParam().mix;
    addCamera("Second", Platform::CameraType::Game, 1.0f);
    activate();
    runUntilTheTimerFires();
    EXPECT_EQ(pipeline()->renderState(), ERenderState::Still);
    // The single draw into the screen is the main camera's copy out. With mix off the state is
    // already Still when the second camera's turn comes, so it draws nothing; with mix on one more
    // cache state lies between, and it draws once. Both ways end in Still.
    EXPECT_EQ(drawsInto(Platform::Gfx::RecordingDevice::screenName), 1u) << dump();
    EXPECT_EQ(drawsInto("SecondTarget"), GetParam().secondDrawn ? 1u : 0u) << dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoGameCameras,
                         ::testing::Values(TwoCameraCase{"MixOffSecondSeesStill", false, false},
                                           TwoCameraCase{"MixOnSecondDrawsCacheStill", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class HelperCameras : public CarCameras, public ::testing::WithParamInterface<Platform::CameraType> {};

// In the Still state the main camera draws nothing, so every draw counted here belongs to the
// helper: the cube into the intermediate target, then the copy into its own texture. Three frames
// show that this goes on, and that live helpers do not wake the pipeline from Still.
TEST_P(HelperCameras, AreDrawnLiveInEveryState) {
    asset->isLazyRender = true;
    auto* helper = addCamera("Helper", GetParam(), -1.0f);
    activate();
    runUntilTheTimerFires();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("still frame " + std::to_string(i));
        frame(0.5f);
        ASSERT_EQ(pipeline()->renderState(), ERenderState::Still);
        EXPECT_EQ(drawsInto(Platform::Gfx::RecordingDevice::screenName), 0u);
        EXPECT_EQ(drawsInto("_CameraColorTexture"), 1u) << "the cube\n" << dump();
        EXPECT_EQ(drawsInto("HelperTarget"), 1u) << "the copy out\n" << dump();
    }
    EXPECT_FALSE(pipeline()->cameraConfig(*helper)->isGameView());
}

INSTANTIATE_TEST_SUITE_P(Types, HelperCameras,
                         ::testing::Values(Platform::CameraType::SceneView, Platform::CameraType::Preview,
                                           Platform::CameraType::Reflection),
                         [](const auto& info) {
                             // Uses the enumerator's own name as the test name. googletest
                             // requires these names to be unique within a suite, so two types
                             // falling through to "Unknown" would clash.
                             for (const auto& n : Platform::enumNames(info.param))
                                 if (n.value == static_cast<int>(info.param)) return std::string(n.name);
                             return std::string("Unknown");
                         });

// --- scale, cap and resize --------------------------------------------------------------------------

struct SizeCase {
    const char* name;
    float scale;
    // Zero means no limit. Otherwise each side is capped separately and the aspect ratio is not
    // kept: 1920x1080 with a cap of 512 becomes 512x512.
    int maxSize;
    XRP::EMSAASamples msaa;
    Platform::Gfx::Format formatDefault;
    // The target is the size expected from the second frame on; the first frame still has the full
    // screen size.
    glm::ivec2 screen, target;
    bool useRT;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// Scaled sizes are rounded down: 1001 x 0.3 = 300.3 gives 300, and 333 x 0.3 = 99.9 gives 99. A
// side that would become zero is raised to one pixel, as with 320 x 0.001 = 0.32. The last two
// rows differ in screen-relative scale only, which shows that scaling by itself calls for the
// intermediate target.
const SizeCase sizeCases[] = {
    {"HalfScale", 0.5f, 4096, XRP::EMSAASamples::MSAA4x, Platform::Gfx::Format::R11G11B10F, {1920, 1080}, {960, 540}, true},
    {"CapAtFullScale", 1.0f, 512, XRP::EMSAASamples::MSAA4x, Platform::Gfx::Format::R11G11B10F, {1920, 1080}, {512, 512}, true},
    {"NoCapAtZero", 1.0f, 0, XRP::EMSAASamples::MSAA4x, Platform::Gfx::Format::R11G11B10F, {5000, 100}, {5000, 100}, true},
    {"ScaledSizeIsFloored", 0.3f, 4096, XRP::EMSAASamples::MSAA4x, Platform::Gfx::Format::R11G11B10F, {1001, 333}, {300, 99}, true},
    {"AtLeastOnePixel", 0.001f, 4096, XRP::EMSAASamples::MSAA4x, Platform::Gfx::Format::R11G11B10F, {320, 180}, {1, 1}, true},
    {"NoIntermediateWithoutSamplesFormatOrScale", 1.0f, 4096, XRP::EMSAASamples::None, Platform::Gfx::Format::None,
     {320, 180}, {320, 180}, false},
    {"ScaleAloneNeedsTheIntermediate", 0.5f, 4096, XRP::EMSAASamples::None, Platform::Gfx::Format::None, {320, 180},
     {160, 90}, true},
};

class ScaleAndCap : public CarCameras, public ::testing::WithParamInterface<SizeCase> {};

// Follows one camera over three frames: creation at full size, the scale and cap taking effect,
// and then rest. The screen size is set before activation so that creation already sees it.
TEST_P(ScaleAndCap, TakeEffectAtTheUpdateAfterCreation) {
    const SizeCase& c = GetParam();
    asset->scaleUpdate = c.scale;
    asset->maxSize = c.maxSize;
    asset->setMSAA(c.msaa);
    asset->formatDefault = c.formatDefault;
    Platform::Screen::setSize(c.screen.x, c.screen.y);
    std::vector<Platform::Camera*> resized;
    const auto handler = XRP::XPipeline::onResize.add([&](Platform::Camera* cam) { resized.push_back(cam); });
    activate();

    frame(0.1f);
    // The lookup returns the base type, so the cast also confirms that the car pipeline made its
    // own kind of config. The pointer is read again after the next frame, which relies on the
    // pipeline keeping one config per camera.
    const auto* config = dynamic_cast<CarRP::CameraConfig*>(pipeline()->cameraConfig(*camera));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->rtDesc.width, c.screen.x) << "the creation's update runs before the scale is known";
    EXPECT_EQ(resized, std::vector<Platform::Camera*>{camera}) << "creation raises onResize once";

    frame(0.1f);
    EXPECT_EQ(glm::ivec2(config->rtDesc.width, config->rtDesc.height), c.target);
    EXPECT_EQ(config->isUseRT, c.useRT);
    // If the target equals the screen size, as with NoCapAtZero, nothing changes at the second
    // update and the raise from creation stays the only one.
    const std::size_t expectedRaises = c.target == c.screen ? 1u : 2u;
    EXPECT_EQ(resized.size(), expectedRaises) << "a changed size raises onResize at the next update, once";

    frame(0.1f);
    EXPECT_EQ(resized.size(), expectedRaises) << "an unchanged size raises nothing";
    XRP::XPipeline::onResize.remove(handler);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleAndCap, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResizeCase {
    const char* name;
    bool mainCamera;
    bool requests;
};
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizeRequests : public CarCameras, public ::testing::WithParamInterface<ResizeCase> {};

// Starts from rest at 6.0 s, changes one camera's size and looks at the timer after the frame at
// 6.5 s. For the main camera the request runs from 6.5 s for one second and the state returns to
// Dynamic; for the other no time is pending and the state stays Still.
TEST_P(ResizeRequests, OnlyTheMainCameraAsksForOneSecond) {
    asset->isLazyRender = true;
    auto* second = addCamera("Second", Platform::CameraType::Game, 1.0f);
    activate();
    frame(0.5f);
    frame(5.0f);  // long past the creation's 2 s: the pipeline is still
    frame(0.5f);
    ASSERT_EQ(pipeline()->renderState(), ERenderState::Still);
    if (GetParam().mainCamera) {
        Platform::Screen::setSize(640, 360);
    } else {
        // The new texture is 80x40 instead of 160x90, so this camera really does change size; the
        // missing request is due to which camera it is.
        second->setTargetTexture(std::make_shared<Platform::RenderTexture>(80, 40, 24));
    }
    frame(0.5f);
    const auto timer = CarPipeline::timerCallback();
    if (GetParam().requests) {
        EXPECT_FLOAT_EQ(timer.origin(), static_cast<float>(player->time()));
        EXPECT_FLOAT_EQ(timer.duration(), 1.0f);
        EXPECT_EQ(pipeline()->renderState(), ERenderState::Dynamic);
        // A lower bound is enough here: the point is that the frame noticing the new size already
        // draws, without waiting for the next one.
        EXPECT_GE(drawsInto(Platform::Gfx::RecordingDevice::screenName), 1u) << "live within the same frame";
    } else {
        EXPECT_LE(timer.duration(), 0.0f);
        EXPECT_EQ(pipeline()->renderState(), ERenderState::Still);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeRequests,
                         ::testing::Values(ResizeCase{"MainCamera", true, true}, ResizeCase{"OtherCamera", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Creation also raises onResize, and a resize asks for only one second. If that replaced the first
// request, the end would be 0.5 + 1 = 1.5 s; the expected 2.5 s shows that the longer one stays.
TEST_F(CarCameras, CreationAsksForTwoSecondsAndTheFirstResizeDoesNotShortenThem) {
    activate();
    frame(0.5f);
    const auto timer = CarPipeline::timerCallback();
    EXPECT_FLOAT_EQ(timer.origin() + timer.duration(), 2.5f);
    EXPECT_EQ(CarPipeline::Instance(), pipeline());
    EXPECT_EQ(Platform::Application::vSyncCount(), 0);
    EXPECT_FLOAT_EQ(Platform::Shader::getGlobalFloat(CarRP::PropertyCarRP::_GSAA_Scale), 1.0f);
}

}  // namespace
}  // namespace PipelineTest
