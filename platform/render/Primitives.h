#pragma once
// Built-in geometry for tests, benchmarks and placeholders: a UV sphere, a unit cube and a quad, each
// with normals, UVs and tangents, centred on the origin and facing outwards (quad: towards -Z, the side
// a camera at the origin looking along +Z sees).

#include <memory>

#include "platform/render/Mesh.h"

namespace Platform::Primitives {

// Radius 0.5; `segments` around (at least 3), `rings` from pole to pole (at least 2).
std::shared_ptr<Mesh> sphere(int segments = 24, int rings = 16);
// Edge length 1; 4 vertices per face so that each face has its own normal.
std::shared_ptr<Mesh> cube();
// 1 × 1 in the XY plane; uv (0,0) at the bottom left.
std::shared_ptr<Mesh> quad();

}  // namespace Platform::Primitives
