/*
 * Tests a ray against a stretched, rotated sphere by moving the ray into a space where the shape
 * is a plain sphere, then maps the closest point back to measure its distance in world units.
 */
#include "showroom/x_input/TriggerSphereWithScale.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Transform.h"
#include "platform/serialize/FieldVisitor.h"

namespace XInput {

void TriggerSphereWithScale::fields(Platform::FieldVisitor& v) { Platform::field(v, "scale", scale); }

bool TriggerSphereWithScale::hitTest(const Platform::Ray& ray, float& dist) const {
    // A flat or non-finite ellipsoid has no inverse; it is never hit.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(scale[i]) || std::fabs(scale[i]) < 1e-6f) return false;
    const Platform::Transform& t = *transform();
    const glm::vec3 c = t.position();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), c) * glm::mat4_cast(t.rotation());
    // The world scale is left out of the matrix; it enters only as the radius in the final
    // comparison.
    m = glm::scale(m, scale);
    const glm::mat4 toLocal = glm::inverse(m);
    const Platform::Ray local(glm::vec3(toLocal * glm::vec4(ray.origin(), 1.0f)),
                              glm::vec3(toLocal * glm::vec4(ray.direction(), 0.0f)));
    const glm::vec3 w = perpendicularOffset(glm::vec3(0.0f), local);
    // The zero fourth component maps `w` as an offset, so the translation is not added twice.
    dist = glm::length(c + glm::vec3(m * glm::vec4(w, 0.0f)) - ray.origin());
    return glm::length(w) < t.lossyScale().x;
}

}  // namespace XInput
