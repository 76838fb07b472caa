#include "showroom/x_input/TriggerBounds.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "showroom/x_input/BoundsField.h"

namespace XInput {
namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void TriggerBounds::fields(Platform::FieldVisitor& v) { boundsField(v, "bounds", bounds); }

bool TriggerBounds::hitTest(const Platform::Ray& ray, float& dist) const {
    const glm::mat4 toLocal = transform()->worldToLocalMatrix();
    const glm::vec3 origin(toLocal * glm::vec4(ray.origin(), 1.0f));
    const glm::vec3 direction(toLocal * glm::vec4(ray.direction(), 0.0f));
    // A trigger scaled flat has no local space: the inverse is not finite, and a ray made of it would
    // meet the box everywhere at distance 0.
    if (!finite(origin) || !finite(direction)) return false;
    // Ray normalises the direction, or makes it zero when it is too short to.
    return bounds.intersectRay(Platform::Ray(origin, direction), dist);
}

}  // namespace XInput
