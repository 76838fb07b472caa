/*
 * Normalises ray directions; a length of 1e-5 or less gives zero.
 */
#include "platform/core/Ray.h"

namespace Platform {

void Ray::setDirection(const glm::vec3& direction) {
    const float length = glm::length(direction);
    direction_ = length > 1e-5f ? direction / length : glm::vec3(0.0f);
}

}  // namespace Platform
