// The car pipeline's render states frame by frame on the recording device: which state each frame ends
// in, what it draws, the platform frame rate it leaves, and the effect clock with its frame events.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PipelineFixture.h"
#include "showroom/car_rp/DrawerOverlay.h"

namespace PipelineTest {
namespace {

using CarRP::CarPipeline;
using CarRP::ERenderState;

// What one frame drew.
enum class Drawn {
    Nothing,    // no pass and no draw at all
    Scene,      // the cube, and the frame copied to the screen
    Composite,  // only the still composite onto the screen
};

struct FrameRow {
    float dt;                      // the clock moves this far before the frame
    std::optional<float> request;  // startRender(seconds) just before the clock moves
    ERenderState after;            // state at the end of the frame
    Drawn drawn;
    int fps;                       // the platform's target frame rate afterwards
    std::optional<float> ratioMix = std::nullopt;  // composite: "ratioMix" the draw saw (MIX on)
    bool endRender = false;                        // endRender() just before the clock moves
};

struct StateCase {
    const char* name;
    bool lazy, mix, overlay;
    std::vector<FrameRow> frames;
    float extraTime = 0.0f;
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

constexpr auto D = ERenderState::Dynamic;
constexpr auto CS = ERenderState::CacheStill;
constexpr auto S = ERenderState::Still;

// The pipeline is made in the first frame (t = 0.5) and asks for 2 s: the timer fires in the first frame
// after t = 2.5.
const StateCase stateCases[] = {
    {"LazyOffStaysLive", false, false, false,
     {{0.5f, {}, D, Drawn::Scene, 60}, {1.0f, {}, D, Drawn::Scene, 60}, {1.5f, {}, D, Drawn::Scene, 60},
      {2.0f, {}, D, Drawn::Scene, 60}}},
    {"MixOffOneCacheFrameThenNothing", true, false, false,
     {{0.5f, {}, D, Drawn::Scene, 60},
      {0.5f, {}, D, Drawn::Scene, 60},
      {0.5f, {}, D, Drawn::Scene, 60},
      {0.5f, {}, D, Drawn::Scene, 60},
      {0.5f, {}, D, Drawn::Scene, 60},  // t = 2.5: the delay itself is not enough
      {0.5f, {}, S, Drawn::Scene, 15},  // the cache frame (CacheStill), then Still
      {0.5f, {}, S, Drawn::Nothing, 15},
      {0.5f, {}, S, Drawn::Nothing, 15}}},
    {"MixOnTwoCacheFramesThenTheCrossFade", true, true, false,
     {{0.5f, {}, D, Drawn::Scene, 60},
      {2.0f, {}, D, Drawn::Scene, 60},
      {0.5f, {}, CS, Drawn::Scene, 60},  // CacheDynamic drawn at t = 3.0, then CacheStill
      {0.5f, {}, S, Drawn::Scene, 15},   // CacheStill drawn, then Still
      {0.5f, {}, S, Drawn::Composite, 15, 0.5f},  // the first composite already uses one frame delta
      {0.5f, {}, S, Drawn::Composite, 15, 1.0f},
      {0.5f, {}, S, Drawn::Nothing, 15}}},
    {"OverlayKeepsCompositingAtThirty", true, false, true,
     {{0.5f, {}, D, Drawn::Scene, 60},
      {2.5f, {}, S, Drawn::Scene, 30},
      {0.5f, {}, S, Drawn::Composite, 30},
      {0.5f, {}, S, Drawn::Composite, 30}}},
    {"ARequestReturnsToLiveAtOnce", true, false, false,
     {{0.5f, {}, D, Drawn::Scene, 60},
      {2.5f, {}, S, Drawn::Scene, 15},
      {0.5f, {}, S, Drawn::Nothing, 15},
      {0.05f, 0.2f, D, Drawn::Scene, 60},
      {0.1f, {}, D, Drawn::Scene, 60},
      {0.1f, {}, S, Drawn::Scene, 15},  // 0.25 s after the request: the cache frame
      {0.1f, {}, S, Drawn::Nothing, 15}}},
    {"EndRenderGoesStillAtOnceUntilTheNextRequest", true, false, false,
     {{0.5f, {}, D, Drawn::Scene, 60},
      {0.1f, {}, S, Drawn::Nothing, 15, std::nullopt, true},  // 1.9 s were still pending: no cache frame
      {2.0f, {}, S, Drawn::Nothing, 15},                      // the disarmed timer brings none later either
      {0.1f, 0.2f, D, Drawn::Scene, 60},
      {0.3f, {}, S, Drawn::Scene, 15}}},
    {"EndRenderWithMixGoesThroughTheCacheFrames", true, true, false,
     {{0.5f, {}, D, Drawn::Scene, 60},
      {0.1f, {}, CS, Drawn::Scene, 60, std::nullopt, true},  // CacheDynamic drawn, then CacheStill
      {0.1f, {}, S, Drawn::Scene, 15}}},
    {"ExtraTimeKeepsItLiveLonger", true, false, false,
     {{0.5f, {}, D, Drawn::Scene, 60},
      {2.5f, {}, D, Drawn::Scene, 60},  // with 1 s of extra time the timer fires after t = 3.5
      {1.0f, {}, S, Drawn::Scene, 15}},
     1.0f},
};

class RenderStates : public PipelineFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(RenderStates, FrameByFrame) {
    const StateCase& c = GetParam();
    asset->isLazyRender = c.lazy;
    asset->isLazyRenderMix = c.mix;
    asset->shaderFillCache = TestSupport::contentShader("pipeline/FillCache.shader");
    CarPipeline::enableOverlay = c.overlay;
    CarPipeline::setRenderExtraTime(c.extraTime);
    activate();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        const FrameRow& row = c.frames[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        if (row.request) CarPipeline::startRender(*row.request);
        if (row.endRender) CarPipeline::endRender();
        frame(row.dt);
        ASSERT_NE(pipeline(), nullptr);
        EXPECT_EQ(pipeline()->renderState(), row.after);
        EXPECT_EQ(Platform::Application::targetFrameRate(), row.fps);
        const auto names = device.commandNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "Present"), row.drawn == Drawn::Nothing ? 0 : 1)
            << "a frame that drew nothing is not presented: the last picture stays on screen";
        switch (row.drawn) {
            case Drawn::Nothing:
                EXPECT_TRUE(device.draws().empty()) << dump();
                EXPECT_TRUE(device.passes().empty()) << "the still picture records no pass at all\n" << dump();
                break;
            case Drawn::Scene:
                EXPECT_GE(drawsInto("_CameraColorTexture"), 1u) << dump();
                EXPECT_EQ(drawsInto(Platform::Gfx::RecordingDevice::screenName), 1u) << dump();
                break;
            case Drawn::Composite: {
                ASSERT_EQ(drawCount(), 1u) << dump();
                const auto& d = device.draws()[0];
                EXPECT_EQ(d.shader, "Showroom/FillCache");
                EXPECT_EQ(d.target, Platform::Gfx::RecordingDevice::screenName);
                EXPECT_EQ(d.textures.at("_MainTex"), "rtCacheStill");
                EXPECT_EQ(d.hasKeyword("MIX"), row.ratioMix.has_value());
                if (row.ratioMix) {
                    EXPECT_NEAR(*d.floatValue("ratioMix"), *row.ratioMix, 1e-5f);
                    EXPECT_EQ(d.textures.at("_BaseTex"), "rtCacheDynamic");
                }
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderStates, ::testing::ValuesIn(stateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the effect clock ------------------------------------------------------------------------------

struct ClockRow {
    float dt;  // 0: a second render at the same platform time
    std::optional<float> request;
    float time, timeDelta;
    bool frameEvents;  // begin- and end-of-frame events raised
};

struct ClockCase {
    const char* name;
    bool mix;
    std::vector<ClockRow> frames;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

const ClockCase clockCases[] = {
    {"LiveStepsCacheStandsStillResumeWithoutAJump", false,
     {{0.5f, {}, 0.0f, 0.5f, true},      // t = 0.5: the first step
      {0.5f, {}, 0.5f, 0.5f, true},      // time moves by the previous step
      {0.0f, {}, 0.5f, 0.5f, false},     // same platform time: drawn, but no step and no events
      {1.5f, {}, 1.0f, 1.5f, true},      // t = 2.5
      {0.5f, {}, 1.0f, 0.0f, true},      // t = 3.0: the cache frame, step 0
      {0.5f, {}, 1.0f, 0.0f, true},      // still: step 0
      {0.1f, 1.0f, 1.0f, 0.1f, true}}},  // live again: the first step is one frame delta, not the 1.1 s since
    {"StillWithMixMeasuresTheStepButTimeStands", true,
     {{0.5f, {}, 0.0f, 0.5f, true},
      {2.5f, {}, 0.0f, 0.0f, true},      // t = 3.0: CacheDynamic, step 0
      {0.5f, {}, 0.0f, 0.0f, true},      // CacheStill
      {0.5f, {}, 0.0f, 3.5f, true},      // Still with mix: the step since the last measured frame (t = 0.5)
      {0.25f, {}, 0.0f, 0.25f, true}}},
};

class EffectClock : public PipelineFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(EffectClock, FrameByFrame) {
    const ClockCase& c = GetParam();
    asset->isLazyRender = true;
    asset->isLazyRenderMix = c.mix;
    int begins = 0;
    int ends = 0;
    Platform::RenderPipelineManager::beginFrameRendering().add([&](auto&, const auto&) { ++begins; });
    Platform::RenderPipelineManager::endFrameRendering().add([&](auto&, const auto&) { ++ends; });
    activate();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        const ClockRow& row = c.frames[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        if (row.request) CarPipeline::startRender(*row.request);
        const int beginsBefore = begins;
        const int endsBefore = ends;
        if (row.dt > 0.0f) {
            frame(row.dt);
        } else {
            device.clearRecords();
            Platform::RenderPipelineManager::renderFrame(device);
        }
        EXPECT_NEAR(XRP::XPipeline::time, row.time, 1e-5f);
        EXPECT_NEAR(XRP::XPipeline::timeDelta, row.timeDelta, 1e-5f);
        EXPECT_EQ(begins - beginsBefore, row.frameEvents ? 1 : 0);
        EXPECT_EQ(ends - endsBefore, row.frameEvents ? 1 : 0);
        if (pipeline()->renderState() != ERenderState::Still) {
            EXPECT_GE(drawCount(), 1u) << "cameras are drawn whether or not the clock advanced";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectClock, ::testing::ValuesIn(clockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PipelineTest

namespace PipelineTest {
namespace {

// --- transition effects of a state write ------------------------------------------------------------

struct EffectCase {
    const char* name;
    ERenderState state;
    bool overlay;
    int fps;               // the platform's target frame rate after the write (42 before)
    float ratioMix;        // after the write (0.7 before)
    bool dropsCacheDynamic, dropsCacheStill;
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class StateEffects : public PipelineFixture, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(StateEffects, RunOnEveryWriteEvenOfTheSameState) {
    const EffectCase& c = GetParam();
    asset->isLazyRender = true;
    asset->isLazyRenderMix = true;
    asset->setTargetFrameRate(50);
    activate();
    frame(0.1f);
    ASSERT_TRUE(pipeline()->rtCacheDynamic() && pipeline()->rtCacheStill()) << "mix makes both cache targets";
    CarPipeline::enableOverlay = c.overlay;
    for (int write = 0; write < 2; ++write) {
        SCOPED_TRACE("write " + std::to_string(write));
        Platform::Application::setTargetFrameRate(42);
        CarPipeline::ratioMix = 0.7f;
        pipeline()->rtCacheDynamic()->create();
        pipeline()->rtCacheStill()->create();
        pipeline()->setRenderState(c.state);
        EXPECT_EQ(pipeline()->renderState(), c.state);
        EXPECT_EQ(Platform::Application::targetFrameRate(), c.fps);
        EXPECT_FLOAT_EQ(CarPipeline::ratioMix, c.ratioMix);
        EXPECT_EQ(!pipeline()->rtCacheDynamic()->isCreated(), c.dropsCacheDynamic);
        EXPECT_EQ(!pipeline()->rtCacheStill()->isCreated(), c.dropsCacheStill);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateEffects,
    ::testing::Values(EffectCase{"DynamicRestoresTheAssetRate", ERenderState::Dynamic, false, 50, 0.7f, false, false},
                      EffectCase{"CacheDynamicDropsItsTarget", ERenderState::CacheDynamic, false, 42, 0.7f, true, false},
                      EffectCase{"CacheStillDropsItsTargetAndRestartsTheFade", ERenderState::CacheStill, false, 42, 0.0f,
                                 false, true},
                      EffectCase{"StillIsFifteen", ERenderState::Still, false, 15, 0.7f, false, false},
                      EffectCase{"StillWithOverlayIsThirty", ERenderState::Still, true, 30, 0.7f, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineFixture, TheSampleCountWrittenBetweenFramesIsUsedFromTheNextUpdate) {
    activate();
    frame(0.1f);
    const auto* config = pipeline()->cameraConfig(*camera);
    EXPECT_EQ(config->rtDesc.msaaSamples, 4);
    asset->setMSAA(XRP::EMSAASamples::MSAA2x);
    EXPECT_EQ(config->rtDesc.msaaSamples, 4);
    frame(0.1f);
    EXPECT_EQ(config->rtDesc.msaaSamples, 2);
    asset->setMSAA(XRP::EMSAASamples::None);
    asset->formatDefault = Platform::Gfx::Format::None;
    frame(0.1f);
    EXPECT_FALSE(config->isUseRT);
    EXPECT_EQ(drawList(), (std::vector<std::string>{"CubeMat>" + std::string(Platform::Gfx::RecordingDevice::screenName)}));
}

}  // namespace
}  // namespace PipelineTest
