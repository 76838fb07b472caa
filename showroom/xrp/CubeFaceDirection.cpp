#include "showroom/xrp/CubeFaceDirection.h"

#include <cmath>

namespace XRP {

using Platform::CubemapFace;

glm::vec3 cubeFaceDirection(CubemapFace face, glm::vec2 uv) {
    const float s = 2.0f * uv.x - 1.0f;
    const float t = 2.0f * uv.y - 1.0f;
    // A value outside the six faces (not a face) looks along +Z rather than reading an unset vector.
    glm::vec3 d{s, -t, 1.0f};
    switch (face) {
        case CubemapFace::PositiveX: d = {1.0f, -t, -s}; break;
        case CubemapFace::NegativeX: d = {-1.0f, -t, s}; break;
        case CubemapFace::PositiveY: d = {s, 1.0f, t}; break;
        case CubemapFace::NegativeY: d = {s, -1.0f, -t}; break;
        case CubemapFace::PositiveZ: break;
        case CubemapFace::NegativeZ: d = {-s, -t, -1.0f}; break;
    }
    return glm::normalize(d);
}

glm::vec3 cubeTexelDirection(CubemapFace face, int x, int y, int size) {
    return cubeFaceDirection(face, {(float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)});
}

namespace {
// Solid angle of the face region from (0, 0) to (s, t) on the unit-distance face plane.
float areaElement(float s, float t) { return std::atan2(s * t, std::sqrt(s * s + t * t + 1.0f)); }
}  // namespace

float cubeTexelSolidAngle(int x, int y, int size) {
    const float step = 2.0f / float(size);
    const float s0 = -1.0f + float(x) * step, s1 = s0 + step;
    const float t0 = -1.0f + float(y) * step, t1 = t0 + step;
    return areaElement(s1, t1) - areaElement(s0, t1) - areaElement(s1, t0) + areaElement(s0, t0);
}

}  // namespace XRP
