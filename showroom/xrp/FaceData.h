#pragma once
// One cube face of the reflection map as the reflection system orders its work: the face, the normal
// its view order is measured against (the faces with the smallest dot product of normal and camera
// forward are refreshed first), and the last computed dot product.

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
