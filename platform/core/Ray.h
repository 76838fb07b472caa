#pragma once
// A half-line from an origin along a unit direction, as cast from a camera through a screen point or
// tested against bounds and triggers.

#include <glm/glm.hpp>

namespace Platform {

class Ray {
public:
    Ray() = default;
    // `direction` is normalised; a direction too short to normalise becomes the zero vector.
    Ray(const glm::vec3& origin, const glm::vec3& direction) : origin_(origin) { setDirection(direction); }

    const glm::vec3& origin() const { return origin_; }
    const glm::vec3& direction() const { return direction_; }
    void setOrigin(const glm::vec3& origin) { origin_ = origin; }
    void setDirection(const glm::vec3& direction);

    // The point at distance t along the ray.
    glm::vec3 getPoint(float t) const { return origin_ + direction_ * t; }

private:
    glm::vec3 origin_{0.0f};
    glm::vec3 direction_{0.0f, 0.0f, 1.0f};
};

}  // namespace Platform
