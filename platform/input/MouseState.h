#pragma once
// The mouse as seen in the current frame: position in pixels from the bottom left, buttons held and
// their transitions in this frame, and the vertical wheel movement since the previous frame.

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

namespace Platform {

enum class MouseButton : std::int32_t { Left = 0, Right = 1, Middle = 2 };

inline constexpr std::size_t mouseButtonCount = 3;

struct MouseState {
    glm::vec2 position{0.0f};
    std::array<bool, mouseButtonCount> held{};
    std::array<bool, mouseButtonCount> pressed{};
    std::array<bool, mouseButtonCount> released{};
    // Wheel steps; positive turns the wheel away from the user.
    float scrollY = 0.0f;

    bool isHeld(MouseButton b) const { return held[static_cast<std::size_t>(b)]; }
    bool wasPressed(MouseButton b) const { return pressed[static_cast<std::size_t>(b)]; }
    bool wasReleased(MouseButton b) const { return released[static_cast<std::size_t>(b)]; }
};

}  // namespace Platform
