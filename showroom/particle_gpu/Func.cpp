/*
 * Sizes a near-square texel grid for a particle count and builds the matrices that take world
 * positions to a camera's render.
 */
#include "showroom/particle_gpu/Func.h"

#include <bit>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"

namespace ParticleGPU {

glm::ivec2 Func::GetTextureSize(int count) {
    if (count < 1) count = 1;
    const auto root = static_cast<unsigned>(std::sqrt(static_cast<double>(count)));
    // Rounding up both the width and the row count keeps w * h at or above count: 17 has root 4,
    // so w is 4, h is 5 and three texels stay spare.
    const int w = static_cast<int>(std::bit_ceil(root < 1u ? 1u : root));
    const int h = (count + w - 1) / w;
    return {w, h};
}

glm::mat4 Func::GetMtxWorld2TextureOrthographic(const glm::mat4& worldToCamera, float orthographicSize, float aspect,
                                                float farClipPlane) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 0.0f));
    // The scale acts before the translation: with size 5 and aspect 2, a view x of 10 scales to
    // 0.5 and lands on 1.
    t = glm::scale(t, glm::vec3(0.5f / orthographicSize / aspect, 0.5f / orthographicSize, -1.0f / farClipPlane));
    return t * worldToCamera;
}

glm::mat4 Func::GetMtxWorld2Texture(const Platform::Camera& camera) {
    if (camera.orthographic())
        return GetMtxWorld2TextureOrthographic(camera.worldToCameraMatrix(), camera.orthographicSize(), camera.aspect(),
                                               camera.farClipPlane());
    return Platform::Camera::deviceProjectionMatrix(camera.projectionMatrix(), false) * camera.worldToCameraMatrix();
}

}  // namespace ParticleGPU
