#include "platform/core/Conventions.h"

#include <cmath>

namespace Platform {
namespace {

// Below this cosine of the X angle, Y and Z are treated as one turn; the rotation this drops is at
// most about that many radians.
constexpr double kGimbalCos = 1e-6;

float wrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    const float f = static_cast<float>(d);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

glm::quat eulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, worldRight);
    const glm::quat qy = glm::angleAxis(r.y, worldUp);
    const glm::quat qz = glm::angleAxis(r.z, worldForward);
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& rotation) {
    const double length = glm::length(glm::dquat(rotation));
    if (!(length > 0.0)) return glm::vec3(0.0f);
    const glm::dquat q = glm::dquat(rotation) / length;

    // With M = Ry * Rx * Rz: M[1][2] = -sin x, M[1][0] = cos x sin z, M[1][1] = cos x cos z (row, column).
    // glm matrices are indexed [column][row].
    const glm::dmat3 m = glm::mat3_cast(q);
    const double m12 = m[2][1];
    const double m10 = m[0][1];
    const double m11 = m[1][1];
    const double cosX = std::hypot(m10, m11);
    const double x = std::atan2(-m12, cosX);
    const double z = cosX > kGimbalCos ? std::atan2(m10, m11) : 0.0;

    // Y from what is left once X and Z are taken out, so that the three angles rebuild the rotation even
    // where Z is poorly determined.
    const glm::dquat qxz = glm::angleAxis(x, glm::dvec3(1.0, 0.0, 0.0)) * glm::angleAxis(z, glm::dvec3(0.0, 0.0, 1.0));
    const glm::dquat qy = q * glm::conjugate(qxz);
    const double y = 2.0 * std::atan2(qy.y, qy.w);

    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

}  // namespace Platform
