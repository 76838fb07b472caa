#pragma once
// Checks of the car pipeline's live-render requests against its process-wide timer: let whatever is
// pending run out, make one change, then read what that change asked for.

#include <gtest/gtest.h>

#include "DispatcherFrames.h"
#include "TestPipeline.h"
#include "showroom/car_rp/CarPipeline.h"

namespace CarTest {

// Steps long frames so that every earlier request has run out and no tween is still moving: a tween
// spends a frame leaving its end, one moving and one arriving.
inline void settle(TestSupport::DispatcherFrames& frames) {
    for (int i = 0; i < 3; ++i) frames.step(60.0f);
}

// The request made since the last settle: armed now, for `seconds`.
inline void expectRequest(const TestSupport::DispatcherFrames& frames, float seconds) {
    const auto timer = CarRP::CarPipeline::timerCallback();
    EXPECT_FLOAT_EQ(timer.origin(), frames.now()) << "no live-render request at this frame";
    EXPECT_NEAR(timer.duration(), seconds, 1e-4f);
}

// Nothing asked for live frames since the last settle.
inline void expectNoRequest(const TestSupport::DispatcherFrames& frames) {
    const auto timer = CarRP::CarPipeline::timerCallback();
    EXPECT_TRUE(timer.duration() <= 0.0f || timer.origin() < frames.now()) << "an unexpected live-render request";
}

}  // namespace CarTest
