#pragma once
// One cube face of the reflection map as the reflection system orders its work: the face, a normal that
// points into the cube from that face (so that the face a camera looks at has a dot product of -1 with
// the camera's forward direction), and the last computed dot product.

#include <glm/glm.hpp>

#include "platform/render/Cubemap.h"

namespace XRP {

struct FaceData {
    glm::vec3 normal{0.0f};
    float dot = 0.0f;
    Platform::CubemapFace faceID = Platform::CubemapFace::PositiveX;

    FaceData(const glm::vec3& normal, Platform::CubemapFace face) : normal(normal), faceID(face) {}
};

}  // namespace XRP
