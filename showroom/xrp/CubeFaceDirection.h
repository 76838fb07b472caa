#pragma once
// The world direction a cube-map texel stands for, in the device's cube convention (the one GLES samples
// with): face +X spans (1, -t, -s), -X (-1, -t, s), +Y (s, 1, t), -Y (s, -1, -t), +Z (s, -t, 1),
// -Z (-s, -t, -1), with s = 2u - 1 and t = 2v - 1, u across a row and v = 0 at the first (bottom) row.
// The filter shader uses the same mapping, so CPU projections and GPU filtering agree texel for texel.

#include <glm/glm.hpp>

#include "platform/render/Cubemap.h"

namespace XRP {

// Unit direction through the point (u, v) in [0, 1]² of `face`.
glm::vec3 cubeFaceDirection(Platform::CubemapFace face, glm::vec2 uv);
// Direction through the centre of texel (x, y) of a face `size` texels wide.
glm::vec3 cubeTexelDirection(Platform::CubemapFace face, int x, int y, int size);
// Solid angle covered by texel (x, y) of a face `size` texels wide; the 6·size² texels add up to 4π.
float cubeTexelSolidAngle(int x, int y, int size);

}  // namespace XRP
