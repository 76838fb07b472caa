/*
 * Tests a ray against a sphere by the offset from its centre to the ray's line.
 */
#include "showroom/x_input/TriggerSphere.h"

#include <glm/geometric.hpp>

#include "platform/core/Transform.h"
#include "platform/serialize/FieldVisitor.h"

namespace XInput {

void TriggerSphere::fields(Platform::FieldVisitor& v) { Platform::field(v, "radius", radius); }

bool TriggerSphere::hitTest(const Platform::Ray& ray, float& dist) const {
    const Platform::Transform& t = *transform();
    const glm::vec3 c = t.position();
    const glm::vec3 w = perpendicularOffset(c, ray);
    // Distance to the line's closest point to the centre, not to the sphere's surface; written on
    // a miss too.
    dist = glm::length(c + w - ray.origin());
    return glm::length(w) < radius * t.lossyScale().x;
}

}  // namespace XInput
