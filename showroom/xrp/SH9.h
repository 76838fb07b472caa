#pragma once
// Second-order spherical harmonics of a radiance distribution (nine coefficients per colour channel),
// projected from samples or a cube map, and their packing into the shader vectors of the SH9 layouts
// (the vector layouts are described in docs/LIGHTING.md). Lighting data is usually baked offline with
// this; the renderer itself passes packed vectors to the shaders unchanged. Pure maths, any thread.
//
// Basis order, with (x, y, z) a unit world direction (+Y up):
//   0: 1          1: y          2: z          3: x
//   4: xy         5: yz         6: 3z² - 1    7: xz         8: x² - y²
// each times its real-SH normalisation constant.

#include <array>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "showroom/xrp/SHType.h"

namespace Platform {
class Cubemap;
}

namespace XRP {

struct SH9 {
    // Radiance coefficients, RGB per basis function.
    std::array<glm::vec3, 9> coefficients{};

    // The nine basis functions at unit direction `d`.
    static std::array<float, 9> basis(const glm::vec3& d);

    // Adds radiance arriving from unit direction `d`, weighted by the solid angle it stands for.
    void addSample(const glm::vec3& d, const glm::vec3& radiance, float solidAngle);
    // Projects level 0 of a cube map (every texel weighted by its solid angle).
    static SH9 project(const Platform::Cubemap& cube);

    // The band-limited radiance from direction `d`.
    glm::vec3 radiance(const glm::vec3& d) const;
    // Irradiance at a surface facing `n`, divided by π: the diffuse ambient light a white Lambert surface
    // reflects. Constant radiance L gives L.
    glm::vec3 diffuse(const glm::vec3& n) const;

    // The shader vectors of `type` holding diffuse(): 7 for SH9_V, 9 for SH9_RGB. The SH16 layouts have
    // no second-order packing; they give no vectors.
    std::vector<glm::vec4> pack(SHType type) const;
    // What a shader computes from packed vectors for normal `n`; fewer vectors than the layout needs
    // count as zero.
    static glm::vec3 evaluatePacked(std::span<const glm::vec4> vectors, SHType type, const glm::vec3& n);
};

}  // namespace XRP
