/*
 * Injected touches and mouse events pass through one input sample and one InputMgr step per frame,
 * and the calls which that step makes on a recording controller are compared, as text, with what
 * the gesture implies. Taps take a second path: they arrive through onClickEnd and collect in
 * `taps`. The helper `frame` fixes the order the tests rely on: inject, step the player, update
 * the manager, fetch the calls. The manager keeps its gesture state between frames, so the frames
 * of a test can't be reordered.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingController.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "showroom/x_input/InputMgr.h"
#include "RuntimeTest.h"

namespace {

using Platform::MouseButton;
using Platform::TouchPhase;
using Strings = std::vector<std::string>;
using XInput::InputMgr;

// A 1000 x 500 screen: positions reach the controller divided by 500 (twice that for one finger).
class InputMgrTest : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        Platform::Log::setConsoleOutput(false);
        Platform::Screen::setSize(1000, 500);
        // Makes player.step() take the input sample. Without it the injected events would stay
        // pending, since no test here calls input.sample() itself.
        Platform::sampleInputEachFrame(player, input);
        mgr.onClickEnd.add([this](glm::vec2 p, float d) { taps.push_back({p, d}); });
    }

    // Injects, runs one frame of `dt` seconds and one input step; returns the controller calls it made.
    Strings frame(float dt, const std::function<void()>& inject = {}) {
        if (inject) inject();
        // The step comes before the update so that the manager sees this frame's events; it also
        // advances the time by which a tap's hold is measured.
        player.step(dt);
        mgr.update();
        return controller.take();
    }
    void touch(int finger, TouchPhase phase, glm::vec2 p) { input.injectTouch(finger, phase, p); }

    struct Tap {
        glm::vec2 position;
        float duration;
    };

    // Members are built in this order and destroyed in reverse, so the manager goes before the
    // controller and input it was given.
    Platform::Scene scene;
    Platform::Player player{scene};
    Platform::Input input;
    TestSupport::RecordingController controller;
    InputMgr mgr{controller, input};
    std::vector<Tap> taps;
};

struct TapCase {
    std::string name;
    bool mouse;
    glm::vec2 release;
    float hold;
    bool tap;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class TapTest : public InputMgrTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, PressAndRelease) {
    const auto& c = GetParam();
    const glm::vec2 press{100, 100};
    // Half a second passes before the press, so a duration counted from the start of the test
    // would read 0.9 instead of 0.4.
    frame(0.5f);
    if (c.mouse) {
        // The press frame has length zero; the release frame's length is then the whole time
        // between press and release.
        frame(0.0f, [&] {
            input.injectMousePosition(press);
            input.injectMouseButton(MouseButton::Left, true);
        });
        frame(c.hold, [&] {
            input.injectMousePosition(c.release);
            input.injectMouseButton(MouseButton::Left, false);
        });
    } else {
        frame(0.0f, [&] { touch(1, TouchPhase::Began, press); });
        frame(c.hold, [&] { touch(1, TouchPhase::Ended, c.release); });
    }
    if (!c.tap) {
        EXPECT_TRUE(taps.empty());
        return;
    }
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].position, c.release);
    EXPECT_NEAR(taps[0].duration, c.hold, 1e-5f);
    EXPECT_FALSE(mgr.timerClick().isPlaying());
}

// 3 pixels or a full second is already too much. The distance is not the sum of the axes: a
// release at (102, 102) is sqrt(8) = 2.83 pixels away and passes, though the axes add up to 4.
INSTANTIATE_TEST_SUITE_P(Cases, TapTest, ::testing::Values(
    TapCase{"Finger2PixelsAfter0_4s", false, {102, 100}, 0.4f, true},
    TapCase{"Finger3Pixels", false, {103, 100}, 0.4f, false},
    TapCase{"FingerDiagonalUnder3Pixels", false, {102, 102}, 0.4f, true},
    TapCase{"FingerAfter1s", false, {102, 100}, 1.0f, false},
    TapCase{"FingerJustUnder1s", false, {100, 100}, 0.75f, true},
    TapCase{"Mouse2PixelsAfter0_4s", true, {100, 102}, 0.4f, true},
    TapCase{"Mouse3Pixels", true, {100, 103}, 0.4f, false},
    TapCase{"MouseAfter1s", true, {100, 100}, 1.0f, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(InputMgrTest, QuickTapBetweenFramesIsStillATap) {
    frame(0.25f, [&] {
        touch(1, TouchPhase::Began, {10, 10});
        touch(1, TouchPhase::Ended, {11, 10});
    });
    // Both events precede one sample, which reports the press and holds the release back for the
    // next, so the tap is complete after this second frame.
    frame(0.25f);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].position, glm::vec2(11, 10));
}

// The first finger of three lifts (a tap), then the others lift one by one: the last release has no press
// of its own and raises nothing, although it lies within a tap's time and distance of the first press.
TEST_F(InputMgrTest, SecondReleaseWithoutNewPressRaisesNothing) {
    frame(0.25f, [&] { touch(1, TouchPhase::Began, {10, 10}); });
    frame(0.25f, [&] {
        touch(2, TouchPhase::Began, {200, 10});
        touch(3, TouchPhase::Began, {11, 10});
    });
    frame(0.25f, [&] { touch(1, TouchPhase::Ended, {10, 10}); });
    ASSERT_EQ(taps.size(), 1u);
    // From here the frames have no length: the clock stands 0.5 s after the first press, which
    // keeps the last release inside the time limit. Finger 1 also leaves the touch list here.
    frame(0.0f);
    frame(0.0f, [&] { touch(2, TouchPhase::Ended, {200, 10}); });
    frame(0.0f);
    frame(0.0f, [&] { touch(3, TouchPhase::Ended, {11, 10}); });
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(InputMgrTest, OneFingerRotatesFromItsFirstMovement) {
    EXPECT_EQ(frame(0.1f, [&] { touch(1, TouchPhase::Began, {100, 50}); }), Strings{});
    EXPECT_EQ(frame(0.1f), Strings{});
    // The rotation starts at the moved position, 2 x (150, 50) / 500 = (0.6, 0.2), so the 50
    // pixels since the press are not part of it.
    EXPECT_EQ(frame(0.1f, [&] { touch(1, TouchPhase::Moved, {150, 50}); }), Strings{"rotStart 0.600 0.200"});
    EXPECT_EQ(mgr.state(), InputMgr::State::Rotate);
    EXPECT_EQ(frame(0.1f, [&] { touch(1, TouchPhase::Moved, {200, 75}); }), Strings{"rotUpdate 0.800 0.300"});
    EXPECT_EQ(frame(0.1f), Strings{});
    EXPECT_EQ(frame(0.1f, [&] { touch(1, TouchPhase::Ended, {200, 75}); }), Strings{});
    EXPECT_EQ(mgr.state(), InputMgr::State::None);
}

TEST_F(InputMgrTest, TwoFingersPanTheirMidpointAndZoomTheirDistance) {
    // Midpoint (250, 300) / 500 = (0.5, 0.6). The distance stays in pixels: offsets of 300 and 400
    // give 500.
    EXPECT_EQ(frame(0.1f, [&] {
        touch(1, TouchPhase::Began, {100, 100});
        touch(2, TouchPhase::Began, {400, 500});
    }), (Strings{"panStart 0.500 0.600", "dollyStart 500.000"}));
    EXPECT_EQ(mgr.state(), InputMgr::State::Pan_Dolly);
    // Unlike a resting single finger, a resting pair still sends updates, with unchanged values.
    EXPECT_EQ(frame(0.1f), (Strings{"panUpdate 0.500 0.600", "dollyUpdate 500.000"}));
    EXPECT_EQ(frame(0.1f, [&] { touch(2, TouchPhase::Moved, {700, 900}); }), (Strings{"panUpdate 0.800 1.000", "dollyUpdate 1000.000"}));
}

TEST_F(InputMgrTest, TwoFingersToOneRestartsTheRotation) {
    frame(0.1f, [&] {
        touch(1, TouchPhase::Began, {100, 100});
        touch(2, TouchPhase::Began, {300, 100});
    });
    frame(0.1f, [&] { touch(1, TouchPhase::Moved, {120, 100}); });
    // Finger 2 is still listed in the frame that reports its end, so two touches are present, yet
    // the pair is no longer followed.
    EXPECT_EQ(frame(0.1f, [&] {
        touch(1, TouchPhase::Moved, {130, 100});
        touch(2, TouchPhase::Ended, {300, 100});
    }), Strings{}) << "the frame in which a finger lifts changes nothing";
    EXPECT_EQ(mgr.state(), InputMgr::State::Pan_Dolly);
    EXPECT_EQ(frame(0.1f, [&] { touch(1, TouchPhase::Moved, {150, 100}); }), Strings{"rotStart 0.600 0.400"});
    EXPECT_EQ(frame(0.1f, [&] { touch(1, TouchPhase::Moved, {175, 100}); }), Strings{"rotUpdate 0.700 0.400"});
}

TEST_F(InputMgrTest, PairLiftedTogetherLetsTheNextPairStartAfresh) {
    frame(0.1f, [&] {
        touch(1, TouchPhase::Began, {100, 100});
        touch(2, TouchPhase::Began, {300, 100});
    });
    frame(0.1f, [&] {
        touch(1, TouchPhase::Ended, {100, 100});
        touch(2, TouchPhase::Ended, {300, 100});
    });
    EXPECT_EQ(frame(0.1f), Strings{});
    EXPECT_EQ(mgr.state(), InputMgr::State::None);
    // Continuing the old gesture would jump the pan from 0.4 to 1.5 and the distance from 200 to
    // 300.
    EXPECT_EQ(frame(0.1f, [&] {
        touch(3, TouchPhase::Began, {600, 100});
        touch(4, TouchPhase::Began, {900, 100});
    }), (Strings{"panStart 1.500 0.200", "dollyStart 300.000"}));
}

// Through a third finger the pair can change while the first finger rests: A and B pan, C comes down,
// B lifts. A and C are a new pair; continuing A and B's gesture would jump the pan to the new midpoint and
// the zoom by the change of distance.
TEST_F(InputMgrTest, NewPairThroughAThirdFingerStartsAfresh) {
    frame(0.1f, [&] {
        touch(1, TouchPhase::Began, {100, 100});
        touch(2, TouchPhase::Began, {300, 100});
    });
    EXPECT_EQ(frame(0.1f, [&] { touch(3, TouchPhase::Began, {700, 100}); }), Strings{}) << "the first finger rests";
    EXPECT_EQ(frame(0.1f, [&] { touch(2, TouchPhase::Ended, {300, 100}); }), Strings{});
    // The state is the same before and after the swap, so it can't by itself show that the next
    // pair is a different one.
    EXPECT_EQ(mgr.state(), InputMgr::State::Pan_Dolly);
    EXPECT_EQ(frame(0.1f), (Strings{"panStart 0.800 0.200", "dollyStart 600.000"}));
    EXPECT_EQ(frame(0.1f, [&] { touch(3, TouchPhase::Moved, {800, 100}); }), (Strings{"panUpdate 0.900 0.200", "dollyUpdate 700.000"}));
}

TEST_F(InputMgrTest, OneFingerToTwoRestartsPanAndZoom) {
    frame(0.1f, [&] { touch(1, TouchPhase::Began, {100, 100}); });
    frame(0.1f, [&] { touch(1, TouchPhase::Moved, {110, 100}); });
    EXPECT_EQ(mgr.state(), InputMgr::State::Rotate);
    // Pan and zoom start in the frame the second finger lands, without waiting for movement: (110
    // + 310) / 2 / 500 = 0.42.
    EXPECT_EQ(frame(0.1f, [&] { touch(2, TouchPhase::Began, {310, 100}); }), (Strings{"panStart 0.420 0.200", "dollyStart 200.000"}));
}

TEST_F(InputMgrTest, ThreeFingersActAsTheFirst) {
    frame(0.1f, [&] {
        touch(5, TouchPhase::Began, {50, 50});
        touch(6, TouchPhase::Began, {400, 400});
        touch(7, TouchPhase::Began, {800, 100});
    });
    EXPECT_EQ(frame(0.1f, [&] {
        touch(6, TouchPhase::Moved, {420, 400});
        touch(7, TouchPhase::Moved, {820, 100});
    }), Strings{}) << "only the first finger's phase counts";
    EXPECT_EQ(frame(0.1f, [&] { touch(5, TouchPhase::Moved, {100, 50}); }), Strings{"rotStart 0.400 0.200"});
    EXPECT_EQ(frame(0.1f, [&] { touch(5, TouchPhase::Moved, {125, 75}); }), Strings{"rotUpdate 0.500 0.300"});
}

TEST_F(InputMgrTest, MouseDragsRotateAndPan) {
    // The mouse button starts the rotation at once, without movement, and its position is divided
    // by 500 but not doubled: 250 / 500 = 0.5.
    EXPECT_EQ(frame(0.1f, [&] {
        input.injectMousePosition({250, 100});
        input.injectMouseButton(MouseButton::Left, true);
    }), Strings{"rotStart 0.500 0.200"});
    EXPECT_EQ(frame(0.1f, [&] { input.injectMousePosition({300, 100}); }), Strings{"rotUpdate 0.600 0.200"});
    EXPECT_EQ(frame(0.1f, [&] { input.injectMouseButton(MouseButton::Left, false); }), Strings{});
    EXPECT_FALSE(mgr.isMouseDown0());
    EXPECT_EQ(frame(0.1f, [&] { input.injectMouseButton(MouseButton::Middle, true); }), Strings{"panStart 0.600 0.200"});
    EXPECT_EQ(frame(0.1f, [&] { input.injectMousePosition({350, 150}); }), Strings{"panUpdate 0.700 0.300"});
    EXPECT_TRUE(mgr.isMouseDown2());
    EXPECT_EQ(frame(0.1f, [&] { input.injectMouseButton(MouseButton::Middle, false); }), Strings{});
    EXPECT_FALSE(mgr.isMouseDown2());
}

TEST_F(InputMgrTest, EachWheelStepIsAZoomOfItsOwn) {
    // One step counts as a distance of 32 from a new start at 0. Later steps don't add to earlier
    // ones: -2 gives -64, not 32 - 64 = -32.
    EXPECT_EQ(frame(0.1f, [&] { input.injectScroll(1.0f); }), (Strings{"dollyStart 0.000", "dollyUpdate 32.000"}));
    EXPECT_EQ(frame(0.1f), Strings{});
    EXPECT_EQ(frame(0.1f, [&] { input.injectScroll(-2.0f); }), (Strings{"dollyStart 0.000", "dollyUpdate -64.000"}));
}

TEST_F(InputMgrTest, MouseIsIgnoredWhileAFingerTouches) {
    frame(0.1f, [&] { touch(1, TouchPhase::Began, {10, 10}); });
    EXPECT_EQ(frame(0.1f, [&] {
        input.injectMouseButton(MouseButton::Left, true);
        input.injectScroll(1.0f);
    }), Strings{});
    // The press itself is skipped, not just the controller calls it would cause.
    EXPECT_FALSE(mgr.isMouseDown0());
}

TEST_F(InputMgrTest, MiddleButtonHeldStopsTouchGestures) {
    // The button must go down before the finger, because a press made while a finger touches is
    // ignored.
    frame(0.1f, [&] { input.injectMouseButton(MouseButton::Middle, true); });
    controller.take();
    frame(0.1f, [&] { touch(1, TouchPhase::Began, {10, 10}); });
    EXPECT_EQ(frame(0.1f, [&] { touch(1, TouchPhase::Moved, {50, 10}); }), Strings{});
    EXPECT_EQ(mgr.state(), InputMgr::State::None);
}

}  // namespace
