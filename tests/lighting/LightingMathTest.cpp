// Cube texel directions and the SH9 projection, convolution and packing.

#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "platform/render/Cubemap.h"
#include "showroom/xrp/CubeFaceDirection.h"
#include "showroom/xrp/SH9.h"

using Platform::Color;
using Platform::Cubemap;
using Platform::CubemapFace;
using XRP::SH9;
using XRP::SHType;

namespace {

// The checks are non-fatal, so a wrong vector reports each bad component and the caller's loop
// goes on to its next case.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

// The inverse mapping as OpenGL defines it: the major axis picks the face, then
// s = (sc / |ma| + 1) / 2 and t = (tc / |ma| + 1) / 2.
void glFaceOf(const glm::vec3& d, CubemapFace& face, glm::vec2& uv) {
    // On a tie x wins over y and z, and y wins over z. For d = (0.8, 0, 0.6) the face is +X with
    // sc = -0.6, tc = 0 and ma = 0.8, which gives uv = (0.125, 0.5).
    const glm::vec3 a = glm::abs(d);
    float sc, tc, ma;
    if (a.x >= a.y && a.x >= a.z) {
        face = d.x > 0 ? CubemapFace::PositiveX : CubemapFace::NegativeX;
        sc = d.x > 0 ? -d.z : d.z, tc = -d.y, ma = a.x;
    } else if (a.y >= a.z) {
        face = d.y > 0 ? CubemapFace::PositiveY : CubemapFace::NegativeY;
        sc = d.x, tc = d.y > 0 ? d.z : -d.z, ma = a.y;
    } else {
        face = d.z > 0 ? CubemapFace::PositiveZ : CubemapFace::NegativeZ;
        sc = d.z > 0 ? d.x : -d.x, tc = -d.y, ma = a.z;
    }
    // The major axis of a unit vector is at least 1/√3 long, so the division is well defined, and
    // since |sc| and |tc| do not exceed ma, uv stays within 0 to 1.
    uv = {(sc / ma + 1.0f) * 0.5f, (tc / ma + 1.0f) * 0.5f};
}

// Evaluates the radiance at one direction per texel. The 32-bit float format stores the results
// without rounding, so the tolerances in the tests cover the projection and not the texture
// format.
Cubemap cubeOf(int size, const std::function<glm::vec3(const glm::vec3&)>& radiance) {
    Cubemap cube(size, Platform::TextureFormat::RGBA32F);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto face = static_cast<CubemapFace>(f);
                const glm::vec3 c = radiance(XRP::cubeTexelDirection(face, x, y, size));
                cube.setPixel(face, x, y, Color(c.r, c.g, c.b, 1.0f));
            }
    return cube;
}

// Three independent normal components have no preferred direction, so normalising them spreads the
// directions evenly over the sphere. A fixed seed repeats them from run to run. The draws are
// function arguments, whose order of evaluation is up to the compiler, so another toolchain may
// yield other vectors; tests must not depend on particular values.
std::vector<glm::vec3> randomDirections(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> n;
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i) out.push_back(glm::normalize(glm::vec3(n(rng), n(rng), n(rng))));
    return out;
}

}  // namespace

TEST(CubeFaceDirection, FaceCentresPointAlongTheirAxes) {
    const struct {
        CubemapFace face;
        glm::vec3 axis;
    } cases[] = {
        {CubemapFace::PositiveX, {1, 0, 0}}, {CubemapFace::NegativeX, {-1, 0, 0}}, {CubemapFace::PositiveY, {0, 1, 0}},
        {CubemapFace::NegativeY, {0, -1, 0}}, {CubemapFace::PositiveZ, {0, 0, 1}}, {CubemapFace::NegativeZ, {0, 0, -1}},
    };
    for (const auto& c : cases)
        expectNear(XRP::cubeFaceDirection(c.face, {0.5f, 0.5f}), c.axis, 1e-6f, "face " + std::to_string(int(c.face)));
}

TEST(CubeFaceDirection, AgreesWithTheGlFaceSelection) {
    // A round trip: the independent mapping above turns a direction into face and uv, and the code
    // under test must turn these back into it. As d has unit length, this also requires a
    // normalised result.
    for (const auto& d : randomDirections(200, 7)) {
        CubemapFace face;
        glm::vec2 uv;
        glFaceOf(d, face, uv);
        expectNear(XRP::cubeFaceDirection(face, uv), d, 1e-5f, "direction");
    }
}

TEST(CubeFaceDirection, TexelSolidAnglesCoverTheSphere) {
    // The solid angle takes no face because the six are congruent, so one face is summed and
    // multiplied by six. Size 1 is the strict case: its one texel must give 4π/6 ≈ 2.094, whereas
    // area over cubed distance at the centre would give 4.
    for (int size : {1, 4, 16}) {
        double sum = 0.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) sum += XRP::cubeTexelSolidAngle(x, y, size);
        EXPECT_NEAR(6.0 * sum, 4.0 * std::numbers::pi, 1e-4) << "size " << size;
    }
    // Corner texels see the face at a slant and cover less than central ones.
    EXPECT_LT(XRP::cubeTexelSolidAngle(0, 0, 8), XRP::cubeTexelSolidAngle(3, 4, 8));
}

TEST(SH9, BasisIsOrthonormalOverTheSphere) {
    const int size = 32;
    // Entry (i, j) gathers the integral of basis function i times basis function j over the
    // sphere, as a sum over 6 · 32 · 32 = 6144 texel centres. Orthonormal functions make it the
    // identity matrix; the tolerance leaves room for the error of sampling at centres.
    std::array<std::array<double, 9>, 9> gram{};
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto b = SH9::basis(XRP::cubeTexelDirection(static_cast<CubemapFace>(f), x, y, size));
                const double w = XRP::cubeTexelSolidAngle(x, y, size);
                for (int i = 0; i < 9; ++i)
                    for (int j = 0; j < 9; ++j) gram[i][j] += w * b[i] * b[j];
            }
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) EXPECT_NEAR(gram[i][j], i == j ? 1.0 : 0.0, 2e-3) << i << "," << j;
}

TEST(SH9, ConstantRadianceGivesTheSameDiffuseLightEverywhere) {
    // Diffuse light here is irradiance divided by π, so constant radiance L gives π · L / π = L
    // for any normal. Three different channel values expose swapped channels.
    const glm::vec3 L(0.2f, 0.5f, 1.5f);
    const SH9 sh = SH9::project(cubeOf(8, [&](const glm::vec3&) { return L; }));
    for (const auto& n : randomDirections(20, 3)) {
        expectNear(sh.radiance(n), L, 1e-3f, "radiance");
        expectNear(sh.diffuse(n), L, 1e-3f, "diffuse");
    }
}

// A sky lobe L = max(0, d · up): its exact diffuse light, integrated texel by texel, is what the nine
// coefficients approximate within a few per cent of the peak (2/3, facing up).
TEST(SH9, DiffuseLightOfASkyLobeMatchesDirectIntegration) {
    const glm::vec3 up(0, 1, 0);
    const int size = 16;
    const Cubemap cube = cubeOf(size, [&](const glm::vec3& d) { return glm::vec3(std::max(0.0f, glm::dot(d, up))); });
    const SH9 sh = SH9::project(cube);
    // For -up the exact result is 0, since no direction lies above both horizons. The series up to
    // band 2 comes to 1/4 - 1/3 + 5/64 ≈ -0.005 there and to 1/4 + 1/3 + 5/64 ≈ 0.661 for up, both
    // well within the tolerance.
    const glm::vec3 normals[] = {up, -up, {1, 0, 0}, glm::normalize(glm::vec3(1, 1, 0)), glm::normalize(glm::vec3(0, -1, 1))};
    for (const auto& n : normals) {
        double exact = 0.0;
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const auto d = XRP::cubeTexelDirection(static_cast<CubemapFace>(f), x, y, size);
                    exact += std::max(0.0f, glm::dot(d, up)) * std::max(0.0f, glm::dot(d, n)) *
                             XRP::cubeTexelSolidAngle(x, y, size);
                }
        // Same division by π as in diffuse(), without which the two sides would differ by that
        // factor.
        exact /= std::numbers::pi;
        // Tolerance: second-order SH reproduce clamped-cosine irradiance to about 3 % of the maximum (2/3).
        EXPECT_NEAR(sh.diffuse(n).g, exact, 0.03) << "normal " << n.x << "," << n.y << "," << n.z;
    }
    // Compares with the closed form as well, because the sum above shares its texel directions and
    // solid angles with the projection and an error common to both could cancel out.
    EXPECT_NEAR(sh.diffuse(up).g, 2.0f / 3.0f, 0.03f);
}

TEST(SH9, PackedVectorsEvaluateToTheDiffuseLight) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    SH9 sh;
    // Random coefficients need not come from a real light: packing only rearranges and scales
    // them, so the two evaluations must agree for any values, negative ones included.
    for (auto& c : sh.coefficients) c = {u(rng), u(rng), u(rng)};
    const struct {
        SHType type;
        std::size_t vectors;
    } cases[] = {{SHType::SH9_V, 7}, {SHType::SH9_RGB, 9}};
    for (const auto& c : cases) {
        const auto packed = sh.pack(c.type);
        // Fatal, because evaluatePacked counts missing vectors as zero and a short result would
        // otherwise show up only as puzzling colour differences.
        ASSERT_EQ(packed.size(), c.vectors) << int(c.type);
        for (const auto& n : randomDirections(30, 5))
            expectNear(SH9::evaluatePacked(packed, c.type, n), sh.diffuse(n), 1e-5f, "layout " + std::to_string(int(c.type)));
    }
}

TEST(SH9, SixteenCoefficientLayoutsHaveNoPacking) {
    SH9 sh;
    // Non-zero light, so an empty result is due to the layout and not to black coefficients.
    sh.coefficients[0] = glm::vec3(1.0f);
    EXPECT_TRUE(sh.pack(SHType::SH16_V).empty());
    EXPECT_TRUE(sh.pack(SHType::SH16_RGB).empty());
}

TEST(SH9, MissingPackedVectorsCountAsZero) {
    SH9 sh;
    sh.coefficients[0] = glm::vec3(1.0f);  // constant light: only the w of each channel's first vector
    auto packed = sh.pack(SHType::SH9_V);
    packed.resize(2);  // only the red and green A vectors
    const auto v = SH9::evaluatePacked(packed, SHType::SH9_V, {0, 1, 0});
    EXPECT_GT(v.r, 0.0f);
    EXPECT_GT(v.g, 0.0f);
    // Exact comparison is right here: with blue's vectors gone only zeros are added up, so there
    // is no rounding to allow for.
    EXPECT_EQ(v.b, 0.0f);
}
