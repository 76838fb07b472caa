// With lazy rendering on, the sky system keeps the car pipeline live only while it changes: after a
// time or weather change the pipeline goes still again once the requests have run out, a shooting
// star in flight keeps it live while it flies, and so does precipitation while its system plays.

#include <memory>

#include <gtest/gtest.h>

#include "RuntimeTest.h"

#include "EnvironmentFixture.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"

namespace EnvironmentTest {
namespace {

class LiveFramesTest : public SkyFixture {
protected:
    void SetUp() override {
        SkyFixture::SetUp();
        scene.createObject(Platform::Camera::mainCameraName)->addComponent<Platform::Camera>();
        auto asset = std::make_shared<CarRP::CarPipelineAsset>();
        asset->isLazyRender = true;
        asset->shaderFillCache = TestSupport::contentShader("pipeline/FillCache.shader");
        Platform::RenderPipelineManager::setActiveAsset(asset);
    }
    void pipelineFrame(float dt) {
        player->step(dt);
        Platform::RenderPipelineManager::renderFrame(device);
    }
    CarRP::ERenderState state() const {
        auto* pipeline = CarRP::CarPipeline::Instance();
        return pipeline ? pipeline->renderState() : CarRP::ERenderState::Dynamic;
    }
    // Frames of `dt` until the pipeline is still; the seconds it took, or -1 after `limit` seconds.
    float secondsUntilStill(float dt = 0.1f, float limit = 20.0f) {
        for (float t = 0.0f; t < limit; t += dt) {
            pipelineFrame(dt);
            if (state() == CarRP::ERenderState::Still) return t + dt;
        }
        return -1.0f;
    }
};

TEST_F(LiveFramesTest, ChangesEndInTheStillPicture) {
    sky->setTime(0.5f);
    show();
    ASSERT_GT(secondsUntilStill(), 0.0f) << "after the first set-up";
    sky->setTime(0.45f);
    pipelineFrame(0.1f);
    EXPECT_NE(state(), CarRP::ERenderState::Still) << "a time change renders live";
    const float afterTime = secondsUntilStill();
    EXPECT_GT(afterTime, 0.8f) << "the cloud and reflection modules ask for a second";
    EXPECT_LT(afterTime, 2.0f);
    sky->cloud.setDensity(0.5f);
    pipelineFrame(0.1f);
    EXPECT_NE(state(), CarRP::ERenderState::Still);
    EXPECT_GT(secondsUntilStill(), 0.0f) << "a weather change ends too";
    for (int i = 0; i < 30; ++i) {
        pipelineFrame(0.1f);
        EXPECT_EQ(state(), CarRP::ERenderState::Still) << "nothing changes: still, frame " << i;
    }
}

TEST_F(LiveFramesTest, AShootingStarInFlightKeepsThePipelineLive) {
    sky->setTime(0.5f);
    show();
    ASSERT_GT(secondsUntilStill(), 0.0f);
    sky->setTime(0.0f);
    pipelineFrame(0.1f);
    ASSERT_TRUE(shootingStars->playing);
    // The first flight starts 2 s after the stars began; the time change's requests end before it.
    bool stillBeforeFlight = false;
    const float deadline = Platform::Time::time() + 5.0f;
    while (sky->planet.timerShootingStar == 0.0f && Platform::Time::time() < deadline) {
        pipelineFrame(0.1f);
        stillBeforeFlight = stillBeforeFlight || state() == CarRP::ERenderState::Still;
    }
    ASSERT_GT(sky->planet.timerShootingStar, 0.0f);
    EXPECT_TRUE(stillBeforeFlight) << "a starry sky without a flight lets the picture go still";
    int liveFrames = 0;
    while (sky->planet.timerShootingStar > 0.0f) {
        pipelineFrame(0.1f);
        if (sky->planet.timerShootingStar > 0.0f && state() == CarRP::ERenderState::Dynamic) ++liveFrames;
    }
    EXPECT_GE(liveFrames, 12) << "live for the whole flight";
    EXPECT_GT(secondsUntilStill(), 0.0f) << "still again in the gap";
}

TEST_F(LiveFramesTest, FallingRainKeepsThePipelineLiveUntilItsSystemStops) {
    sky->setTime(0.5f);
    show();
    ASSERT_GT(secondsUntilStill(), 0.0f);
    sky->rain.duration = 1.0f;
    sky->rain.setDensity(1.0f);
    for (int i = 0; i < 50; ++i) {
        pipelineFrame(0.1f);
        EXPECT_EQ(state(), CarRP::ERenderState::Dynamic) << "rain falls: live, frame " << i;
    }
    sky->rain.setDensity(0.0f);
    for (int i = 0; i < 9; ++i) {
        pipelineFrame(0.1f);
        EXPECT_EQ(state(), CarRP::ERenderState::Dynamic) << "the last drops fall, frame " << i;
    }
    const float still = secondsUntilStill();
    EXPECT_GT(still, 0.0f) << "still once the system is disposed";
    EXPECT_LT(still, 1.5f);
    EXPECT_EQ(rain->disposals, 1);
    EXPECT_FALSE(rain->playing);
}

}  // namespace
}  // namespace EnvironmentTest
