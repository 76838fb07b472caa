#include "x_input/TriggerBounds.h"

#include "platform/core/Transform.h"
#include "x_input/BoundsField.h"

namespace XInput {

void TriggerBounds::fields(Platform::FieldVisitor& v) { boundsField(v, "bounds", bounds); }

bool TriggerBounds::hitTest(const Platform::Ray& ray, float& dist) const {
    const glm::mat4 toLocal = transform()->worldToLocalMatrix();
    const glm::vec3 origin(toLocal * glm::vec4(ray.origin(), 1.0f));
    const glm::vec3 direction(toLocal * glm::vec4(ray.direction(), 0.0f));
    // Ray normalises the direction, or makes it zero when it is too short to.
    return bounds.intersectRay(Platform::Ray(origin, direction), dist);
}

}  // namespace XInput
