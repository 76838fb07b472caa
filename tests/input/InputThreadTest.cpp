#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace {

using Platform::Input;
using Platform::MouseButton;
using Platform::TouchPhase;

// A host thread injects while the main thread samples: nothing injected is lost or seen twice.
TEST(InputThreadTest, EventsFromAnotherThreadArriveOnce) {
    Input input;
    constexpr int steps = 2000;
    std::thread host([&input] {
        input.injectTouch(1, TouchPhase::Began, {0, 0});
        for (int i = 1; i <= steps; ++i) {
            input.injectScroll(1.0f);
            input.injectTouch(1, TouchPhase::Moved, {float(i), 0});
            input.injectMouseButton(MouseButton::Left, i % 2 == 1);
        }
    });
    float scroll = 0.0f;
    int presses = 0;
    int releases = 0;
    float x = 0.0f;
    const auto take = [&] {
        input.sample();
        scroll += input.mouse().scrollY;
        presses += input.mouse().wasPressed(MouseButton::Left);
        releases += input.mouse().wasReleased(MouseButton::Left);
        if (input.touchCount() == 1) {
            EXPECT_GE(input.touches()[0].position.x, x);
            x = input.touches()[0].position.x;
        }
    };
    // Bounded, so that a lost event fails the checks below instead of hanging the suite: the first loop by a
    // deadline far beyond any sanitizer's pace, the second (everything is injected by then) by a count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (scroll < float(steps) && std::chrono::steady_clock::now() < deadline) take();
    host.join();
    for (int i = 0; i < 4 * steps && presses + releases < steps; ++i) take();
    EXPECT_EQ(scroll, float(steps));
    EXPECT_EQ(presses, steps / 2);
    EXPECT_EQ(releases, steps / 2);
    EXPECT_EQ(x, float(steps));
}

}  // namespace
