// Host threads request live frames while the main thread steps the clock and runs the pipeline's
// timer poll and cache-state advance, as a lazily rendering pipeline does every frame.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FrameClock.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"
#include "RuntimeTest.h"

namespace {

using CarRP::CarPipeline;
using CarRP::ERenderState;

// The main thread's part of one lazily rendered frame.
void renderFrame(TestSupport::TestPipeline& pipeline) {
    if (pipeline.pollTimer(ERenderState::CacheStill)) return;
    pipeline.advanceRenderState(ERenderState::CacheStill, ERenderState::Still);
}

// Only a request arms the timer, and it switches to Dynamic in the same step; so whenever a delay is
// pending the pipeline must be live. Read the timer first: the other threads can only make it live.
bool pendingImpliesLive(const TestSupport::TestPipeline& pipeline) {
    const bool armed = CarPipeline::timerCallback().duration() > 0.0f;
    return !armed || pipeline.renderState() == ERenderState::Dynamic;
}

class LiveRenderThreads : public TestSupport::RuntimeTest {};

TEST_F(LiveRenderThreads, RequestsFromHostThreadsAreNeverLost) {
    TestSupport::FrameClock clock;
    TestSupport::TestPipeline pipeline;

    // Each frame advances the clock past the longest request, so the timer keeps firing between bursts
    // of requests and the host threads keep switching the pipeline back.
    std::atomic<bool> stop{false};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t) {
        hosts.emplace_back([t, &stop] {
            for (int i = 0; !stop.load(); ++i) {
                CarPipeline::startRender(0.01f * static_cast<float>(i % 5));
                if (i % 97 == 0) CarPipeline::setRenderExtraTime(t == 0 ? 0.0f : 0.005f);
                std::this_thread::yield();
            }
        });
    }

    // At least 3000 frames, and on until a request has switched the pipeline back from a host thread
    // (a machine with few cores may run many frames before a host thread gets its turn).
    int violations = 0;
    int firings = 0;
    for (int frame = 0; frame < 3000 || (pipeline.foreignDynamicWrites() == 0 && frame < 1000000); ++frame) {
        clock.step(0.05f);
        if (pipeline.pollTimer(ERenderState::CacheStill)) {
            ++firings;
        } else {
            pipeline.advanceRenderState(ERenderState::CacheStill, ERenderState::Still);
        }
        if (!pendingImpliesLive(pipeline)) ++violations;
        std::this_thread::yield();
    }
    stop.store(true);
    for (auto& h : hosts) h.join();

    // Settle: the last request runs out, one cache frame, then still.
    for (int frame = 0; frame < 10 && pipeline.renderState() != ERenderState::Still; ++frame) {
        clock.step(0.05f);
        renderFrame(pipeline);
    }
    EXPECT_EQ(violations, 0);
    EXPECT_GT(firings, 0);
    EXPECT_EQ(pipeline.renderState(), ERenderState::Still);

    EXPECT_GT(pipeline.foreignDynamicWrites(), 0) << "requests switch the pipeline back from their own threads";
}

TEST_F(LiveRenderThreads, PipelinesComeAndGoWhileHostsRequest) {
    TestSupport::FrameClock clock;
    std::atomic<bool> stop{false};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 3; ++t) {
        hosts.emplace_back([&stop] {
            while (!stop.load()) CarPipeline::startRender(0.05f);
        });
    }
    for (int round = 0; round < 300; ++round) {
        auto pipeline = std::make_unique<TestSupport::TestPipeline>();
        pipeline->setRenderState(ERenderState::Still);
        clock.step(0.01f);
        renderFrame(*pipeline);
        ASSERT_EQ(CarPipeline::Instance(), pipeline.get());
        pipeline.reset();
        ASSERT_EQ(CarPipeline::Instance(), nullptr);
    }
    stop.store(true);
    for (auto& h : hosts) h.join();
}

}  // namespace
