#pragma once
// An axis-aligned box given by its centre and half sizes (extents): mesh and renderer bounds, pan limits
// and box triggers. Extents are expected to be non-negative.

#include <glm/glm.hpp>

#include "platform/core/Ray.h"

namespace Platform {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    // `size` is the full edge length on each axis.
    Bounds(const glm::vec3& center, const glm::vec3& size) : center(center), extents(size * 0.5f) {}
    static Bounds fromMinMax(const glm::vec3& min, const glm::vec3& max);

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    void setMinMax(const glm::vec3& min, const glm::vec3& max);

    // Points on the surface are inside.
    bool contains(const glm::vec3& point) const;
    // The nearest point of the box; the point itself when it is inside.
    glm::vec3 closestPoint(const glm::vec3& point) const;
    // Whether the ray meets the box at a distance >= 0. `distance` is where it enters the box, 0 when the
    // origin is inside; it is left unchanged on a miss.
    bool intersectRay(const Ray& ray, float& distance) const;
    bool intersects(const Bounds& other) const;

    // Grow the box just enough to hold the point or the other box.
    void encapsulate(const glm::vec3& point);
    void encapsulate(const Bounds& other);
    // Grow the size by `amount` on every axis (half of it on each side); negative amounts shrink it.
    void expand(float amount);
    void expand(const glm::vec3& amount);

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace Platform
