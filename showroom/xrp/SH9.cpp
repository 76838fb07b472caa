/*
 * Projects radiance onto nine basis functions and evaluates or packs the result. addSample()
 * accumulates coefficients, from single samples or from project(), and radiance(), diffuse() and
 * pack() read them. Packing moves the basis constants and band factors into the vectors, so
 * evaluatePacked() needs only bare polynomials and matches diffuse() up to rounding. The
 * coefficient order is shared by all of these functions and must change in all of them together.
 */
#include "showroom/xrp/SH9.h"


#include "platform/render/Cubemap.h"
#include "showroom/xrp/CubeFaceDirection.h"

namespace XRP {

namespace {

constexpr float k0 = 0.282094792f;  // 1 / (2 sqrt(pi))
constexpr float k1 = 0.488602512f;  // sqrt(3 / (4 pi))
constexpr float k2 = 1.092548431f;  // sqrt(15 / (4 pi))
constexpr float k20 = 0.315391565f; // sqrt(5 / (16 pi))
constexpr float k22 = 0.546274215f; // sqrt(15 / (16 pi))

// Cosine-lobe convolution per band (pi, 2pi/3, pi/4), already divided by pi.
constexpr std::array<float, 9> diffuseBand{1.0f, 2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};

// The polynomial constant each packed coefficient is multiplied by: coefficient × basis constant ×
// band factor, so that a shader only evaluates the bare polynomials.
std::array<glm::vec3, 9> diffuseTerms(const SH9& sh) {
    // Must list the same constants in the same order as basis(); k20 belongs to index 6 and k22 to
    // index 8.
    constexpr std::array<float, 9> constant{k0, k1, k1, k1, k2, k2, k20, k2, k22};
    std::array<glm::vec3, 9> t{};
    for (int i = 0; i < 9; ++i) t[i] = sh.coefficients[i] * constant[i] * diffuseBand[i];
    return t;
}

}  // namespace

std::array<float, 9> SH9::basis(const glm::vec3& d) {
    return {k0,
            k1 * d.y,
            k1 * d.z,
            k1 * d.x,
            k2 * d.x * d.y,
            k2 * d.y * d.z,
            k20 * (3.0f * d.z * d.z - 1.0f),
            k2 * d.x * d.z,
            k22 * (d.x * d.x - d.y * d.y)};
}

// Nothing divides by the total weight later, so the solid angles of a full set of samples should
// add up to 4 pi. Constant radiance 1 then gives coefficient 0 = 0.2821 × 12.566 = 3.545, and
// radiance() returns 3.545 × 0.2821 = 1.
void SH9::addSample(const glm::vec3& d, const glm::vec3& radiance, float solidAngle) {
    const auto y = basis(d);
    for (int i = 0; i < 9; ++i) coefficients[i] += radiance * (y[i] * solidAngle);
}

SH9 SH9::project(const Platform::Cubemap& cube) {
    SH9 sh;
    // Width serves for both axes, as cube faces are square.
    const int size = cube.width();
    for (int face = 0; face < 6; ++face) {
        const auto f = static_cast<Platform::CubemapFace>(face);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto c = cube.getPixel(f, x, y);
                sh.addSample(cubeTexelDirection(f, x, y, size), {c.r, c.g, c.b}, cubeTexelSolidAngle(x, y, size));
            }
    }
    return sh;
}

// The sum is not clamped; nine terms can dip below zero opposite a small bright source.
glm::vec3 SH9::radiance(const glm::vec3& d) const {
    const auto y = basis(d);
    glm::vec3 sum(0.0f);
    for (int i = 0; i < 9; ++i) sum += coefficients[i] * y[i];
    return sum;
}

glm::vec3 SH9::diffuse(const glm::vec3& n) const {
    const auto y = basis(n);
    glm::vec3 sum(0.0f);
    // Scaling by band is the whole convolution: the constant term passes unchanged, linear terms
    // keep two thirds and quadratic terms a quarter.
    for (int i = 0; i < 9; ++i) sum += coefficients[i] * (y[i] * diffuseBand[i]);
    return sum;
}

std::vector<glm::vec4> SH9::pack(SHType type) const {
    const auto t = diffuseTerms(*this);
    switch (type) {
        case SHType::SH9_V: {
            // Per channel c: A_c = (x, y, z, 1) terms, B_c = (xy, yz, zz, zx) terms, C = x² - y² terms.
            // The -1 of the 3z² - 1 polynomial folds into the constant.
            std::vector<glm::vec4> v(7);
            for (int c = 0; c < 3; ++c) {
                // The linear terms are stored as x, y, z, which is coefficients 3, 1, 2, so that a
                // shader can take one dot product with (n, 1). At n = (0, 0, 1), term 6 adds 3t
                // from the second vector and -t here, giving 2t, the same as t × (3 - 1).
                v[c] = {t[3][c], t[1][c], t[2][c], t[0][c] - t[6][c]};
                v[3 + c] = {t[4][c], t[5][c], 3.0f * t[6][c], t[7][c]};
            }
            // Unlike the six vectors before it, this one holds all three colour channels of a
            // single term.
            v[6] = {t[8], 0.0f};
            return v;
        }
        case SHType::SH9_RGB: {
            std::vector<glm::vec4> v(9);
            for (int i = 0; i < 9; ++i) v[i] = {t[i], 0.0f};
            return v;
        }
        case SHType::SH16_V:
        case SHType::SH16_RGB: break;
    }
    return {};
}

glm::vec3 SH9::evaluatePacked(std::span<const glm::vec4> v, SHType type, const glm::vec3& n) {
    // Reads past the end give zero, so a short span loses terms instead of reading outside its
    // memory.
    auto at = [&](std::size_t i) { return i < v.size() ? v[i] : glm::vec4(0.0f); };
    switch (type) {
        case SHType::SH9_V: {
            const glm::vec4 a(n, 1.0f);
            // The component order has to match the second group of vectors written by pack(): xy,
            // yz, zz, zx.
            const glm::vec4 b(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
            const float c = n.x * n.x - n.y * n.y;
            glm::vec3 out;
            for (int ch = 0; ch < 3; ++ch) out[ch] = glm::dot(at(ch), a) + glm::dot(at(3 + ch), b) + at(6)[ch] * c;
            return out;
        }
        case SHType::SH9_RGB: {
            // Here the -1 stays in the polynomial, because this layout stores term 6 separately
            // and leaves the constant term untouched.
            const std::array<float, 9> p{1.0f, n.y, n.z, n.x, n.x * n.y, n.y * n.z, 3.0f * n.z * n.z - 1.0f,
                                         n.x * n.z, n.x * n.x - n.y * n.y};
            glm::vec3 out(0.0f);
            for (std::size_t i = 0; i < 9; ++i) out += glm::vec3(at(i)) * p[i];
            return out;
        }
        case SHType::SH16_V:
        case SHType::SH16_RGB: break;
    }
    return glm::vec3(0.0f);
}

}  // namespace XRP
