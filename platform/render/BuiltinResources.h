#pragma once
// Resources the rendering layer itself needs: the clip-space full-screen triangle and quad, the plain
// copy material that blits use without a material of their own, and the default textures that stand in
// for unset samplers ("white", "black", "gray", "bump"). Made on first use, kept until the next
// Runtime::reset() (returned references stay valid until then).
// Main thread only.

#include <memory>
#include <string_view>

#include "platform/render/CommandBuffer.h"
#include "platform/render/Shader.h"

namespace Platform {

class Material;
class Mesh;
class Texture;

class BuiltinResources {
public:
    // Triangle (−1, −1), (−1, 3), (3, −1); quad (−1, −1) … (1, 1); z = 0, huge bounds.
    static const std::shared_ptr<Mesh>& fullscreenMesh(FullscreenMesh which);
    // Samples "_MainTex" at the full-screen position: out = texture(_MainTex, uv).
    static const std::shared_ptr<Material>& copyMaterial();
    // The stand-in for an unset sampler of `type`, by the declared default name (2D only; others white).
    static std::shared_ptr<Texture> defaultTexture(UniformType type, std::string_view name = "white");
};

}  // namespace Platform
