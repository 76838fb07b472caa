#pragma once
// Turns the frame's touches and mouse into the controller's gestures and into taps. One finger
// rotates; two fingers pan (their midpoint) and zoom (their distance) together; the left mouse button
// rotates, the middle button pans, each wheel step is a zoom of its own. A press and release less than
// 3 pixels apart and within 1 second is a tap, raised through onClickEnd with the release position in
// pixels and the press duration in seconds. A plain object, stepped once per frame by its owner.
// Main thread only.

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/input/Input.h"
#include "showroom/tools/XTimer.h"
#include "platform/core/HandlerList.h"
#include "showroom/x_input/IController.h"

namespace XInput {

class InputMgr {
public:
    enum class State : std::int32_t { None = 0, Rotate = 1, Pan_Dolly = 2 };

    // `controller` must outlive this object. `input` is the sampled input it reads, the process's own
    // by default.
    explicit InputMgr(IController& controller, const Platform::Input& input = Platform::Input::main());

    // One input step; reads the input sampled for the current frame.
    void update();

    IController& controller() const { return *controller_; }
    State state() const { return state_; }
    bool isMouseDown0() const { return isMouseDown0_; }
    bool isMouseDown2() const { return isMouseDown2_; }
    const Tools::XTimer& timerClick() const { return timerClick_; }

    // (position in pixels, duration in seconds).
    Platform::HandlerList<glm::vec2, float> onClickEnd;

private:
    void startPress(const glm::vec2& p);
    void endPress(const glm::vec2& p);

    IController* controller_;
    const Platform::Input* input_;
    State state_ = State::None;
    bool isMouseDown0_ = false;
    bool isMouseDown2_ = false;
    Tools::XTimer timerClick_{false};
    glm::vec2 _pos{0.0f};
    // The fingers of the two-finger gesture under way.
    std::array<std::int32_t, 2> pair_{};
};

}  // namespace XInput
