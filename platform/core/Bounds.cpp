/*
 * Keeps a box as centre and half sizes, and turns it into its low and high corners for tests and
 * unions. Growing to hold a point or box merges corners and goes back through setMinMax, which may
 * move the centre. Only expand works on the extents directly, so the centre stays put.
 */
#include "platform/core/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {

Bounds Bounds::fromMinMax(const glm::vec3& min, const glm::vec3& max) {
    Bounds b;
    b.setMinMax(min, max);
    return b;
}

void Bounds::setMinMax(const glm::vec3& min, const glm::vec3& max) {
    // The centre is derived from the extents, so they come first: min 2 and max 6 give extents 2,
    // then centre 4.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::contains(const glm::vec3& point) const {
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    return glm::all(glm::greaterThanEqual(point, lo)) && glm::all(glm::lessThanEqual(point, hi));
}

glm::vec3 Bounds::closestPoint(const glm::vec3& point) const { return glm::clamp(point, min(), max()); }

bool Bounds::intersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter range with the range inside each pair of faces.
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    const glm::vec3& o = ray.origin();
    const glm::vec3& d = ray.direction();
    // Starting at 0 cuts off everything behind the origin: a box wholly behind it yields a
    // negative tFar and misses.
    float tNear = 0.0f;
    float tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            // Parallel to these faces: inside the slab everywhere or nowhere.
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i];
        float t1 = (hi[i] - o[i]) / d[i];
        // A negative direction meets the high face first: slab 1 to 3, origin 5, direction -1
        // gives 4 and 2, swapped to 2 and 4.
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    distance = tNear;
    return true;
}

bool Bounds::intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(min(), other.max())) && glm::all(glm::greaterThanEqual(max(), other.min()));
}

void Bounds::encapsulate(const glm::vec3& point) { setMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::encapsulate(const Bounds& other) {
    setMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

void Bounds::expand(float amount) { expand(glm::vec3(amount)); }

void Bounds::expand(const glm::vec3& amount) { extents += amount * 0.5f; }

}  // namespace Platform
