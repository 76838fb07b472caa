#pragma once
// One finger on the screen as seen in the current frame: positions are pixels with the origin at the
// bottom left of the output surface.

#include <cstdint>

#include <glm/vec2.hpp>

namespace Platform {

enum class TouchPhase : std::int32_t {
    // Put down in this frame; `deltaPosition` is zero.
    Began = 0,
    // Down since an earlier frame and at a new position.
    Moved = 1,
    // Down since an earlier frame, at the same position.
    Stationary = 2,
    // Lifted in this frame; the finger is gone in the next one.
    Ended = 3,
    // Taken away by the system (gesture stolen, surface lost); gone in the next frame.
    Cancelled = 4,
};

struct Touch {
    std::int32_t fingerId = 0;
    glm::vec2 position{0.0f};
    // Movement since the previous frame.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace Platform
