#include "platform/render/CullingParameters.h"

namespace Platform {

void CullingParameters::extractPlanes() {
    // Rows of the matrix (glm is column-major): a clip-space point is inside when -w <= x, y, z <= w.
    const glm::mat4& m = cullingMatrix;
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (auto& p : planes) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
}

}  // namespace Platform
