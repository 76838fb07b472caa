// The sky-gradient builder against values computed by hand: the sRGB key conversion, the smoothed
// curves through three and five points, the colour lookup, and whole textures whose rows and columns
// land on the authored keys at both ends of the day and on both sides of noon.

#include <vector>

#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "showroom/environment/GradientEx.h"

namespace EnvironmentTest {
namespace {

using Environment::GradientEx;

void expectNear(const glm::vec4& got, const glm::vec4& want, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " component " << i;
}

TEST(GradientEx, KeysTurnIntoTimeAndGammaChannels) {
    // 0.2 and 0.5 linear are 0.48453 and 0.73536 in sRGB; 1 stays 1; the key time is kept.
    expectNear(GradientEx::ToVector4({Color(0.2f, 0.5f, 1.0f, 0.3f), 0.25f}), {0.25f, 0.48453f, 0.73536f, 1.0f}, "key");
}

TEST(GradientEx, SmoothCurvesThroughThreeAndFivePoints) {
    struct Case {
        const char* name;
        std::vector<glm::vec4> points;
        std::vector<glm::vec4> want;  // two samples per span
    };
    // Three points: the first span bends towards E = P1 − 0.3·(P2 − P1) = (0.35, 1.3, 0.35, 0), whose
    // midpoint sample is ¼·P0 + ½·E + ¼·P1; the last span's samples land on P1 and exactly on P2.
    // Five points: the middle spans are cubic with D = B + 0.3·(C − B) and E = C − 0.3·(next − C);
    // their midpoints are (B + 3D + 3E + C) / 8.
    const std::vector<Case> cases{
        {"three points",
         {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 1.0f, 0.0f}},
         {{0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 0.9f, 0.3f, 0.0f}, {0.5f, 1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 1.0f, 0.0f}}},
        {"five points",
         {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 1.0f, 0.0f, 0.0f},
          {1.0f, 0.0f, 0.0f, 0.0f}},
         {{0.0f, 0.0f, 0.0f, 0.0f}, {0.15f, 0.9f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f, 0.0f}, {0.375f, 0.275f, 0.0f, 0.0f},
          {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.725f, 0.0f, 0.0f}, {0.75f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    };
    for (const auto& c : cases) {
        const auto got = GradientEx::SampleGradient(c.points, 2);
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) expectNear(got[i], c.want[i], std::string(c.name) + " sample " + std::to_string(i));
    }
    EXPECT_EQ(GradientEx::SampleGradient(cases[1].points, 20).size(), 80u) << "segments × (n − 1)";
}

TEST(GradientEx, ColourLookupBetweenSamples) {
    const std::vector<glm::vec4> samples{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f, 0.0f}, {0.5f, 0.2f, 0.2f, 0.2f}, {1.0f, 0.0f, 1.0f, 0.0f}};
    struct Case {
        float t;
        glm::vec4 want;
    };
    const std::vector<Case> cases{
        {-1.0f, {0.0f, 0.0f, 0.0f, 1.0f}},  // before the first: the first
        {0.25f, {0.5f, 0.25f, 0.0f, 1.0f}},
        {0.5f, {0.2f, 0.2f, 0.2f, 1.0f}},  // two samples at one x: the later one
        {0.75f, {0.1f, 0.6f, 0.1f, 1.0f}},
        {2.0f, {0.0f, 1.0f, 0.0f, 1.0f}},  // past the last: the last
    };
    for (const auto& c : cases) expectNear(GradientEx::SampleColor(samples, c.t).toVec4(), c.want, "t " + std::to_string(c.t));
}

// Keys at 0, ½ and 1, so that three columns sit on them; 2n rows sit on the day's 2n points.
std::vector<Gradient> morning(int n) {
    std::vector<Gradient> list;
    for (int i = 0; i < n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n - 1);
        list.push_back(gradient({{Color(0.05f + 0.2f * f, 0.1f, 0.3f), 0.0f},
                                 {Color(0.1f, 0.2f + 0.3f * f, 0.05f), 0.5f},
                                 {Color(0.8f * f, 0.6f, 0.9f - 0.5f * f), 1.0f}}));
    }
    return list;
}

TEST(GradientEx, TexturesRunMidnightToNoonAndBackOnTheKeys) {
    for (int n : {3, 5}) {
        const auto list = morning(n);
        const int rows = 2 * n;
        const auto colors = GradientEx::getColors(3, rows, list);
        ASSERT_EQ(colors.size(), static_cast<std::size_t>(3 * rows));
        // Row m is the day's m-th gradient: 0 … n−1 up to noon, n−1 … 1 after it, then 0 again.
        for (int m = 0; m < rows; ++m) {
            const int g = m < n ? m : (m == rows - 1 ? 0 : rows - 1 - m);
            for (int c = 0; c < 3; ++c) {
                const Color want = list[static_cast<std::size_t>(g)].colorKeys()[static_cast<std::size_t>(c)].color;
                const Color got = colors[static_cast<std::size_t>(m * 3 + c)];
                const std::string what = std::to_string(n) + " keys, row " + std::to_string(m) + " column " + std::to_string(c);
                EXPECT_NEAR(got.r, want.r, 2e-4f) << what;
                EXPECT_NEAR(got.g, want.g, 2e-4f) << what;
                EXPECT_NEAR(got.b, want.b, 2e-4f) << what;
                EXPECT_EQ(got.a, 1.0f) << what;
            }
        }
    }
}

TEST(GradientEx, SkyTextureIsHalfFloatWithEqualFirstAndLastRows) {
    auto tex = GradientEx::makeTexture("texSkyGradient");
    ASSERT_TRUE(GradientEx::fill(*tex, morning(3)));
    EXPECT_EQ(tex->width(), 128);
    EXPECT_EQ(tex->height(), 32);
    EXPECT_EQ(tex->format(), Platform::TextureFormat::RGBA16F);
    EXPECT_EQ(tex->filterMode(), Platform::FilterMode::Bilinear);
    EXPECT_EQ(tex->wrapModeU(), Platform::WrapMode::Clamp);
    for (int x = 0; x < 128; x += 9) {
        const Color first = tex->getPixel(x, 0);
        const Color last = tex->getPixel(x, 31);
        EXPECT_NEAR(first.r, last.r, 1e-3f) << x;
        EXPECT_NEAR(first.g, last.g, 1e-3f) << x;
        EXPECT_NEAR(first.b, last.b, 1e-3f) << x;
    }
    // The ends are A's end keys, converted back to linear.
    EXPECT_NEAR(tex->getPixel(0, 0).r, 0.05f, 1e-3f);
    EXPECT_NEAR(tex->getPixel(127, 0).b, 0.9f, 2e-3f);
    EXPECT_FALSE(GradientEx::fill(*tex, {})) << "an empty list leaves the texture as it is";
}

}  // namespace
}  // namespace EnvironmentTest
