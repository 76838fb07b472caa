// The shipped reflection filter on Mesa's llvmpipe: a cube source with one bright face, filtered by the
// reflection system into its mip-mapped target, read back level by level.

#include <array>
#include <cmath>
#include <iostream>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Graphics.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture2D.h"
#include "tests/gpu/GpuFixture.h"
#include "showroom/xrp/CubeFaceDirection.h"
#include "showroom/xrp/ReflectionSystem.h"
#include "LightingTestSupport.h"

using Platform::CubemapFace;
using XRP::ReflectionSystem;

namespace {

constexpr int size = 32;
constexpr CubemapFace brightFace = CubemapFace::PositiveZ;

// The bright face ramps from 0.5 to 1.5 across its rows' u, so that a copy that flips or turns the face
// shows; every other face is black.
glm::vec3 source(const glm::vec3& d) {
    const glm::vec3 a = glm::abs(d);
    if (!(d.z > 0.0f && a.z >= a.x && a.z >= a.y)) return glm::vec3(0.0f);
    const float u = (d.x / d.z + 1.0f) * 0.5f;  // the +Z face's s axis is +x
    return glm::vec3(0.5f + u, 0.75f, 1.5f - u);
}

// The octahedral layouts as the filter writes them: full map with +Y at the centre and -Y at the
// corners; mirrored map holding the upper hemisphere in the whole square.
glm::vec3 octahedralDecode(glm::vec2 uv) {
    const glm::vec2 p = uv * 2.0f - 1.0f;
    glm::vec3 d(p.x, 1.0f - std::abs(p.x) - std::abs(p.y), p.y);
    if (d.y < 0.0f)
        d = {(1.0f - std::abs(p.y)) * (p.x >= 0.0f ? 1.0f : -1.0f), d.y, (1.0f - std::abs(p.x)) * (p.y >= 0.0f ? 1.0f : -1.0f)};
    return glm::normalize(d);
}
glm::vec3 mirroredDecode(glm::vec2 uv) {
    const glm::vec2 q = uv * 2.0f - 1.0f;
    const glm::vec2 p = glm::vec2(q.x + q.y, q.x - q.y) * 0.5f;
    return glm::normalize(glm::vec3(p.x, 1.0f - std::abs(p.x) - std::abs(p.y), p.y));
}
glm::vec2 texelCentre(int x, int y, int n) { return {(float(x) + 0.5f) / float(n), (float(y) + 0.5f) / float(n)}; }

// A bright cap of 1 around +Y (directions with y above 0.5); the rest is black.
float cap(const glm::vec3& d) { return d.y > 0.5f ? 1.0f : 0.0f; }

float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Energy of one mip level: luminance times texel solid angle, in all and on the bright face, and the
// energy-weighted mean angle (radians) from the bright face's axis.
struct LevelEnergy {
    double total = 0.0, onBrightFace = 0.0, meanAngle = 0.0;
    std::array<double, 6> faceMean{};
    double spread() const { return total > 0.0 ? 1.0 - onBrightFace / total : 0.0; }
};

class ReflectionFilterGpuTest : public GpuTest::GpuTest {
protected:
    void SetUp() override {
        GpuTest::GpuTest::SetUp();
        if (HasFatalFailure()) return;
        Platform::Graphics::setDevice(device.get());
    }
    void TearDown() override {
        GpuTest::GpuTest::TearDown();
    }

    Platform::Gfx::Image readTarget(int face, int mip) {
        std::vector<Platform::Gfx::GfxCommand> stream;
        const auto handle = ReflectionSystem::rt()->ensureOnDevice(*device, stream);
        run(stream);
        return read(at(handle, face, mip));
    }

    LevelEnergy energyOf(int mip) {
        LevelEnergy e;
        const int n = size >> mip;
        double weightedAngle = 0.0;
        for (int f = 0; f < 6; ++f) {
            const auto image = readTarget(f, mip);
            EXPECT_EQ(image.width, n);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    e.faceMean[std::size_t(f)] += luminance(image.pixel(x, y)) / double(n * n);
                    const double w = luminance(image.pixel(x, y)) * XRP::cubeTexelSolidAngle(x, y, n);
                    const glm::vec3 d = XRP::cubeTexelDirection(static_cast<CubemapFace>(f), x, y, n);
                    e.total += w;
                    if (f == static_cast<int>(brightFace)) e.onBrightFace += w;
                    weightedAngle += w * std::acos(std::clamp(double(d.z), -1.0, 1.0));
                }
        }
        e.meanAngle = e.total > 0.0 ? weightedAngle / e.total : 0.0;
        return e;
    }
};

}  // namespace

TEST_F(ReflectionFilterGpuTest, EachMipIsBlurrierAndMipZeroIsTheSource) {
    auto src = LightingTest::cube(size, source);
    auto mat = LightingTest::filterMaterial();
    ASSERT_TRUE(mat);
    ReflectionSystem::setup(src, mat);
    ASSERT_TRUE(ReflectionSystem::rt());
    const int mips = ReflectionSystem::rt()->mipmapCount();
    ASSERT_EQ(mips, 6);
    ReflectionSystem::update();  // the first update builds every level at once

    // Mip 0 is the source, texel for texel. R11G11B10F keeps 6 (red, green) and 5 (blue) mantissa
    // bits: a rounding error of at most 1/64 and 1/32 of the value.
    for (int f = 0; f < 6; ++f) {
        const auto face = static_cast<CubemapFace>(f);
        const auto image = readTarget(f, 0);
        ASSERT_EQ(image.width, size);
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto want = src->getPixel(face, x, y);
                const auto got = image.pixel(x, y);
                const bool near = std::abs(got.r - want.r) <= want.r / 64.0f + 1e-3f &&
                                  std::abs(got.g - want.g) <= want.g / 64.0f + 1e-3f &&
                                  std::abs(got.b - want.b) <= want.b / 32.0f + 1e-3f;
                if (!near && wrong++ < 3)
                    ADD_FAILURE() << "face " << f << " texel (" << x << ", " << y << "): got (" << got.r << ", " << got.g
                                  << ", " << got.b << "), source (" << want.r << ", " << want.g << ", " << want.b << ")";
            }
        EXPECT_EQ(wrong, 0) << "face " << f;
    }

    // Every level spreads the bright face's energy further: more of it lands on the other faces and its
    // mean angle from the face's axis grows. The filter averages, so the energy itself stays within a few
    // percent of the source's.
    std::vector<LevelEnergy> levels;
    for (int mip = 0; mip < mips; ++mip) levels.push_back(energyOf(mip));
    for (int mip = 0; mip < mips; ++mip) {
        std::cout << "mip " << mip << ": energy " << levels[mip].total << ", off the bright face "
                  << 100.0 * levels[mip].spread() << " %, mean angle " << levels[mip].meanAngle * 180.0 / std::numbers::pi
                  << " deg, side/bright " << levels[mip].faceMean[0] / levels[mip].faceMean[4] << " opposite/bright "
                  << levels[mip].faceMean[5] / levels[mip].faceMean[4] << "\n";
        RecordProperty("spread_mip" + std::to_string(mip), std::to_string(levels[mip].spread()));
    }
    EXPECT_LT(levels[0].spread(), 1e-4) << "mip 0 keeps the energy on its face";
    // Roughness 1 is the level whose faces are 8 texels across (mip 2 of 32); the smaller levels hold
    // roughness 1 as well, so they spread no less. Faces of one texel hold only their centre's value,
    // which a solid-angle sum cannot compare with finer levels; the last level is checked against the
    // roughest lobe below instead.
    constexpr int roughest = 2;
    for (int mip = 1; mip <= roughest; ++mip) {
        EXPECT_GT(levels[mip].spread(), levels[mip - 1].spread()) << "mip " << mip;
        EXPECT_GT(levels[mip].meanAngle, levels[mip - 1].meanAngle) << "mip " << mip;
    }
    for (int mip = roughest + 1; mip < mips - 1; ++mip)
        EXPECT_GT(levels[mip].spread(), 0.9 * levels[roughest].spread()) << "mip " << mip;
    for (int mip = 1; mip < mips; ++mip) EXPECT_NEAR(levels[mip].total / levels[0].total, 1.0, 0.05) << "mip " << mip;

    // At roughness 1 (GGX alpha 1, view = normal) the reflected directions spread evenly over the
    // hemisphere and the filter weights them by n·l: the last level is the cosine-weighted hemisphere
    // mean of the source, computed here texel by texel. The filter's 96 samples per texel leave up to about
    // a fifth of the value as noise at this roughness.
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 n = XRP::cubeFaceDirection(static_cast<CubemapFace>(f), {0.5f, 0.5f});
        double sum = 0.0, weight = 0.0;
        for (int g = 0; g < 6; ++g)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const auto face = static_cast<CubemapFace>(g);
                    const double w = std::max(0.0f, glm::dot(n, XRP::cubeTexelDirection(face, x, y, size))) *
                                     XRP::cubeTexelSolidAngle(x, y, size);
                    sum += w * luminance(src->getPixel(face, x, y).toVec4());
                    weight += w;
                }
        const double expected = sum / weight;
        const double got = luminance(readTarget(f, mips - 1).pixel(0, 0));
        std::cout << "last mip, face " << f << ": " << got << ", cosine lobe " << expected << "\n";
        EXPECT_NEAR(got, expected, 0.01 + 0.25 * expected) << "face " << f;
    }
}

TEST_F(ReflectionFilterGpuTest, LazyRefreshRewritesTheLevelsItCovers) {
    auto mat = LightingTest::filterMaterial();
    ASSERT_TRUE(mat);
    ReflectionSystem::setup(LightingTest::cube(size, source), mat);
    ReflectionSystem::update();
    const LevelEnergy before = energyOf(1);

    // A new source, black but for a dim bright face: a lazy refresh of two levels rewrites levels 0
    // and 1 and leaves level 2 as the first build made it.
    const auto dim = [](const glm::vec3& d) { return source(d) * 0.25f; };
    const LevelEnergy level2 = energyOf(2);
    ReflectionSystem::setup(LightingTest::cube(size, dim), mat);
    ReflectionSystem::update();
    ReflectionSystem::mipmapUpdateLevel = 2;
    int calls = 1;
    while (ReflectionSystem::process()) ++calls;
    EXPECT_EQ(calls, 4);
    EXPECT_NEAR(energyOf(1).total / before.total, 0.25, 0.02);
    EXPECT_NEAR(energyOf(2).total / level2.total, 1.0, 1e-6);
}

TEST_F(ReflectionFilterGpuTest, OctahedralLevelsSpreadABrightCap) {
    const struct {
        XRP::ReflectionType type;
        glm::vec3 (*decode)(glm::vec2);
    } cases[] = {{XRP::ReflectionType::OCTAHEDRAL_REFLECTION, octahedralDecode},
                 {XRP::ReflectionType::OCTAHEDRAL_REFLECTION_MIRROR, mirroredDecode}};
    constexpr int octSize = 64;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type == XRP::ReflectionType::OCTAHEDRAL_REFLECTION ? "octahedral" : "mirrored");
        ReflectionSystem::reset();
        LightingTest::runPipelineWith(*device, c.type);
        auto src = std::make_shared<Platform::Texture2D>(octSize, octSize, Platform::TextureFormat::RGBA16F, false, "Sky");
        for (int y = 0; y < octSize; ++y)
            for (int x = 0; x < octSize; ++x) {
                const float v = cap(octahedralDecode(texelCentre(x, y, octSize)));
                src->setPixel(x, y, Platform::Color(v, v, v, 1.0f));
            }
        ReflectionSystem::setup(src, LightingTest::filterMaterial());
        ASSERT_TRUE(ReflectionSystem::rt());
        ASSERT_EQ(ReflectionSystem::rt()->dimension(), Platform::TextureDimension::Tex2D);
        ReflectionSystem::update();

        // Mip 0 holds the source in the target's layout: 1 inside the cap, 0 outside, away from the
        // cap's rim where bilinear reads mix the two.
        const auto level0 = readTarget(0, 0);
        int wrong = 0;
        for (int y = 0; y < octSize; ++y)
            for (int x = 0; x < octSize; ++x) {
                const glm::vec3 d = c.decode(texelCentre(x, y, octSize));
                if (std::abs(d.y - 0.5f) < 0.1f) continue;
                if (std::abs(level0.pixel(x, y).g - cap(d)) > 1e-3f && wrong++ < 3)
                    ADD_FAILURE() << "texel (" << x << ", " << y << "): " << level0.pixel(x, y).g << ", source " << cap(d);
            }
        EXPECT_EQ(wrong, 0);

        // The light spreads away from +Y level by level: its mean angle from +Y grows (texels weighted by
        // their uv area; levels of 8 x 8 texels and more, where a texel sum still resolves the cap).
        double previous = -1.0;
        for (int mip = 0; (octSize >> mip) >= 8; ++mip) {
            const int n = octSize >> mip;
            const auto image = readTarget(0, mip);
            double inside = 0.0, all = 0.0, angle = 0.0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double v = image.pixel(x, y).g;
                    const glm::vec3 d = c.decode(texelCentre(x, y, n));
                    all += v;
                    angle += v * std::acos(std::clamp(double(d.y), -1.0, 1.0));
                    if (cap(d) > 0.0f) inside += v;
                }
            const double outside = all > 0.0 ? 1.0 - inside / all : 0.0;
            const double meanAngle = all > 0.0 ? angle / all * 180.0 / std::numbers::pi : 0.0;
            std::cout << "mip " << mip << ": " << 100.0 * outside << " % of the light outside the cap, mean angle " << meanAngle << " deg\n";
            EXPECT_GT(meanAngle, previous) << "mip " << mip;
            previous = meanAngle;
        }
    }
}
