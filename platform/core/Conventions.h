#pragma once
// The coordinate conventions every part of the system shares, in one place.
// World space is left-handed: +X right, +Y up, +Z forward; a camera looks along its own +Z.
// Euler angles are degrees applied Z first, then X, then Y: q = qY * qX * qZ. Positive X pitches the
// forward axis down, positive Y turns it towards +X, positive Z rolls the right axis up.
// Screen positions are pixels (or 0…1 units) from the bottom left; texture v = 0 is the bottom row.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

inline constexpr glm::vec3 worldRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 worldForward{0.0f, 0.0f, 1.0f};

glm::quat eulerToQuat(const glm::vec3& degrees);
// Inverse of eulerToQuat: X in [0, 90] or [270, 360), Y and Z in [0, 360). At X = ±90, where Y and Z
// turn about the same axis, Z is 0 and Y carries the whole turn. The rotation need not be normalised.
glm::vec3 quatToEuler(const glm::quat& rotation);

inline glm::vec3 forward(const glm::quat& rotation) { return rotation * worldForward; }
inline glm::vec3 right(const glm::quat& rotation) { return rotation * worldRight; }
inline glm::vec3 up(const glm::quat& rotation) { return rotation * worldUp; }

}  // namespace Platform
