/*
 * Turns each frame's mouse and touch state into controller gestures and clicks. The mouse counts
 * only while no finger is down; two fingers pan and dolly together, and otherwise the first finger
 * rotates. What is remembered between frames decides whether a frame starts a gesture or continues
 * it, so the controller gets a start before any update.
 */
#include "showroom/x_input/InputMgr.h"

#include <glm/geometric.hpp>

namespace XInput {
namespace {

using Platform::MouseButton;
using Platform::TouchPhase;

bool lifted(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

}  // namespace

InputMgr::InputMgr(IController& controller, const Platform::Input& input) : controller_(&controller), input_(&input) {}

void InputMgr::startPress(const glm::vec2& p) {
    _pos = p;
    timerClick_.restart();
}

void InputMgr::endPress(const glm::vec2& p) {
    // A press that already raised its click has stopped the timer, so a second release does
    // nothing.
    if (!timerClick_.isPlaying()) return;
    const float duration = timerClick_.time();
    // Positions here are in pixels, not divided by the screen height as for the controller: a drag
    // of 3 pixels or more is no click.
    if (duration < 1.0f && glm::distance(_pos, p) < 3.0f) {
        // Stopped before raising, so that a handler's own input step cannot raise the same tap again.
        timerClick_.stop();
        onClickEnd.raise(p, duration);
    }
}

void InputMgr::update() {
    const float h = float(input_->screenSize().y);
    // Every position below is divided by the height.
    if (h <= 0.0f) return;
    const auto& touches = input_->touches();
    const auto& mouse = input_->mouse();

    if (touches.empty()) {
        const glm::vec2 m = mouse.position;
        if (mouse.isHeld(MouseButton::Left)) {
            // The start is taken from the held state rather than a press event, so the first frame
            // seen held begins the gesture.
            if (isMouseDown0_) {
                controller_->rotUpdate(m / h);
            } else {
                startPress(m);
                controller_->rotStart(m / h);
                isMouseDown0_ = true;
            }
        } else if (mouse.wasReleased(MouseButton::Left) && isMouseDown0_) {
            endPress(m);
            isMouseDown0_ = false;
        }
        if (mouse.isHeld(MouseButton::Middle)) {
            if (isMouseDown2_) {
                controller_->panUpdate(m / h);
            } else {
                controller_->panStart(m / h);
                isMouseDown2_ = true;
            }
        } else if (mouse.wasReleased(MouseButton::Middle) && isMouseDown2_) {
            isMouseDown2_ = false;
        }
        if (mouse.scrollY != 0.0f) {
            // Each wheel movement is a whole gesture from 0, so it zooms from the current value;
            // one step hands over 32.
            controller_->dollyStart(0.0f);
            controller_->dollyUpdate(mouse.scrollY * 8.0f * 4.0f);
        }
    }

    // Two fingers lifted in the same frame end their gesture too, so that the next pair starts afresh
    // instead of continuing from the old pair's start.
    if (touches.empty()) state_ = State::None;
    if (touches.empty() || mouse.isHeld(MouseButton::Middle)) return;

    if (touches.size() == 2) {
        const auto& a = touches[0];
        const auto& b = touches[1];
        // A lifting finger ends its part here, so its last position moves neither pan nor dolly.
        if (lifted(a.phase) || lifted(b.phase)) return;
        const glm::vec2 mid = (a.position + b.position) * 0.5f;
        const float dist = glm::distance(a.position, b.position);
        // A different pair (one finger swapped through a third) starts a gesture of its own.
        const std::array<std::int32_t, 2> pair{a.fingerId, b.fingerId};
        if (state_ == State::Pan_Dolly && pair == pair_) {
            controller_->panUpdate(mid / h);
            controller_->dollyUpdate(dist);
        } else {
            state_ = State::Pan_Dolly;
            pair_ = pair;
            controller_->panStart(mid / h);
            controller_->dollyStart(dist);
        }
        return;
    }

    const auto& first = touches.front();
    const glm::vec2 p = first.position;
    switch (first.phase) {
        case TouchPhase::Began:
            // The next movement then starts a rotation from where the finger is.
            state_ = State::None;
            startPress(p);
            break;
        case TouchPhase::Moved:
            // After a two-finger gesture the state is still Pan_Dolly, so the remaining finger
            // starts afresh and the view does not jump.
            if (state_ == State::Rotate) {
                controller_->rotUpdate(2.0f * p / h);
            } else {
                state_ = State::Rotate;
                controller_->rotStart(2.0f * p / h);
            }
            break;
        case TouchPhase::Ended:
            state_ = State::None;
            endPress(p);
            break;
        // A resting finger keeps its rotation going, and a cancelled one raises no click.
        case TouchPhase::Stationary:
        case TouchPhase::Cancelled:
            break;
    }
}

}  // namespace XInput
