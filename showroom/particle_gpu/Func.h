#pragma once
// ParticleGPU.Func: sizes of the state buffers and the matrices that map world positions to the
// texture coordinates (and 0…1 depth) of a camera's render.

#include <glm/glm.hpp>

namespace Platform {
class Camera;
}

namespace ParticleGPU {

struct Func {
    // w = next power of two of floor(sqrt(count)), h = ceil(count / w): 512 gives 32x16, 1000 gives
    // 32x32. A count below 1 counts as 1.
    static glm::ivec2 GetTextureSize(int count);
    // T * worldToCamera, T translating by (0.5, 0.5, 0) and scaling by
    // (0.5 / orthographicSize / aspect, 0.5 / orthographicSize, -1 / farClipPlane).
    static glm::mat4 GetMtxWorld2TextureOrthographic(const glm::mat4& worldToCamera, float orthographicSize, float aspect,
                                                     float farClipPlane);
    // The orthographic form for an orthographic camera, else the camera's device projection (not into a
    // texture) times its view matrix.
    static glm::mat4 GetMtxWorld2Texture(const Platform::Camera& camera);
};

}  // namespace ParticleGPU
