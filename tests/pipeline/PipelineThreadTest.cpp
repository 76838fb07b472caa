// Host threads request live frames while the main thread renders the car pipeline through all its
// states on the recording device: requests switch it back from their own threads, frames stay
// consistent, and once the requests stop the pipeline settles into the still picture.

#include <atomic>
#include <thread>
#include <vector>

#include "PipelineFixture.h"

namespace PipelineTest {
namespace {

using CarRP::CarPipeline;
using CarRP::ERenderState;

TEST_F(PipelineFixture, RequestsFromHostThreadsDuringFrames) {
    asset->isLazyRender = true;
    asset->isLazyRenderMix = true;
    asset->shaderFillCache = TestSupport::contentShader("pipeline/FillCache.shader");
    activate();
    frame(0.05f);
    std::atomic<bool> stop{false};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 3; ++t) {
        hosts.emplace_back([&stop] {
            for (int i = 0; !stop.load(); ++i) {
                CarPipeline::startRender(0.01f * static_cast<float>(i % 5));
                std::this_thread::yield();
            }
        });
    }
    for (int i = 0; i < 600; ++i) {
        frame(0.05f);
        std::this_thread::yield();
    }
    stop.store(true);
    for (auto& h : hosts) h.join();
    for (int i = 0; i < 20 && pipeline()->renderState() != ERenderState::Still; ++i) frame(0.05f);
    EXPECT_EQ(pipeline()->renderState(), ERenderState::Still);
    EXPECT_EQ(Platform::Application::targetFrameRate(), 15);
    for (int i = 0; i < 40; ++i) frame(0.05f);
    EXPECT_TRUE(device.draws().empty()) << "the cross-fade has ended: nothing more is drawn";
}

}  // namespace
}  // namespace PipelineTest
