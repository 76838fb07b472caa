#pragma once
// Touch and mouse input. Events are injected as they happen, by the window (SDL in the viewer), by the
// host through the module's touch entry point, or by tests; `sample()` turns everything injected since
// the previous sample into the state of one frame, which the frame's code then reads.
//
// Threads: the inject* calls are safe from any thread (a host delivers touches on its own UI thread);
// sample() and every reader run on the main thread.
//
// Every transition is seen by the frame's code: a finger that goes down and up between two samples is
// reported as Began in one frame and Ended in the next, and a button pressed and released between two
// samples is reported as pressed, then released. Bad events (non-finite positions, phases or buttons out
// of range, more than `maxTouches` fingers, more than `maxPendingEvents` unsampled events) are dropped
// with a warning. Every injected event wakes a sleeping frame loop (FrameWake), and a finger or button held
// down keeps the frames coming.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/MouseState.h"
#include "platform/input/Touch.h"

namespace Platform {

class Player;

class Input {
public:
    static constexpr std::size_t maxTouches = 32;
    static constexpr std::size_t maxPendingEvents = 4096;

    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The process's input (a part of the Runtime): the one the module's entry points feed and the player samples.
    static Input& main();

    // A position from a top-left origin (windows, Android views) to ours, for a surface `height` pixels high.
    static glm::vec2 fromTopLeft(const glm::vec2& topLeft, int height) { return {topLeft.x, float(height) - topLeft.y}; }

    // Any thread. Positions are pixels from the bottom left. A Moved or Stationary event for an unknown
    // finger starts that finger (as Began); an Ended or Cancelled one for an unknown finger is ignored.
    void injectTouch(std::int32_t fingerId, TouchPhase phase, const glm::vec2& position);
    void injectMousePosition(const glm::vec2& position);
    void injectMouseButton(MouseButton button, bool down);
    // Wheel steps; positive away from the user. Steps between two samples add up.
    void injectScroll(float steps);

    // Main thread, once per frame before anything reads input.
    void sample();
    // Main thread: forgets every finger, button and unsampled event (a new surface, tests).
    void reset();

    // Main thread: the state of the current frame. Touches keep the order in which the fingers went down.
    const std::vector<Touch>& touches() const { return touches_; }
    std::size_t touchCount() const { return touches_.size(); }
    const MouseState& mouse() const { return mouse_; }
    // Size of the output surface in pixels (Platform::Screen) when the frame was sampled.
    glm::ivec2 screenSize() const { return screenSize_; }

private:
    struct TouchEvent {
        std::int32_t fingerId;
        TouchPhase phase;
        glm::vec2 position;
    };
    struct ButtonEvent {
        MouseButton button;
        bool down;
    };
    // Per finger, what the events of the frame being sampled did to it.
    struct FingerFrame {
        glm::vec2 startPosition;
        bool began = false;
        bool ended = false;
    };

    // Caller holds mutex_.
    bool roomForEvent();
    // Some finger is down or some button held in the current frame.
    bool held() const;
    void sampleTouches(std::deque<TouchEvent> events);
    void sampleButtons(std::deque<ButtonEvent> events);

    std::mutex mutex_;
    // Guarded by mutex_; written by any thread, drained by sample().
    std::deque<TouchEvent> pendingTouches_;
    std::deque<ButtonEvent> pendingButtons_;
    glm::vec2 pendingMousePosition_{0.0f};
    float pendingScroll_ = 0.0f;
    bool overflowReported_ = false;

    // Main thread only.
    std::vector<Touch> touches_;
    MouseState mouse_;
    glm::ivec2 screenSize_{0};
    // The FrameWake source registered at the first sample.
    std::uint64_t heldSource_ = 0;
};

// Makes `player` sample `input` at the start of each frame; this takes the player's frame-start hook.
void sampleInputEachFrame(Player& player, Input& input = Input::main());

}  // namespace Platform
