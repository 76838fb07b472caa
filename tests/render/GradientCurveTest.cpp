// CPU sampling of authored colour gradients and float curves, and their loading as content records.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

#include "platform/render/AnimationCurve.h"
#include "platform/render/Gradient.h"
#include "platform/serialize/Diagnostics.h"
#include "platform/serialize/JsonReader.h"

namespace Platform {
namespace {

// Red at 0, green at 0.5, blue at 1; alpha 1 → 0 from 0.2 to 0.6. Keys given out of order on purpose.
Gradient rgb(GradientMode mode = GradientMode::Blend) {
    // Each colour key is a colour followed by its time, each alpha key an alpha followed by its
    // time, so {0.0f, 0.6f} means alpha 0 at 0.6. The two lists are independent and need neither
    // equal length nor matching times.
    return Gradient({{Color(0, 0, 1, 1), 1.0f}, {Color(1, 0, 0, 1), 0.0f}, {Color(0, 1, 0, 1), 0.5f}},
                    {{0.0f, 0.6f}, {1.0f, 0.2f}}, mode);
}

struct GradientCase {
    const char* name;
    GradientMode mode;
    float time;
    Color expected;
};
void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class GradientSampling : public ::testing::TestWithParam<GradientCase> {};

// Evaluates the shared gradient in the row's mode at its time. Channels are compared with a
// tolerance because blended values come out of float arithmetic.
TEST_P(GradientSampling, MatchesTheKeys) {
    const Color c = rgb(GetParam().mode).evaluate(GetParam().time);
    const Color e = GetParam().expected;
    EXPECT_NEAR(c.r, e.r, 1e-6f);
    EXPECT_NEAR(c.g, e.g, 1e-6f);
    EXPECT_NEAR(c.b, e.b, 1e-6f);
    EXPECT_NEAR(c.a, e.a, 1e-6f);
}

// Colour and alpha are looked up separately. At 0.25 the colour is halfway from red at 0 to green
// at 0.5, while alpha is (0.25 - 0.2) / 0.4 = 0.125 of the way from 1 to 0, giving 0.875. Fixed
// mode takes the first key at or after the time: at 0.25 that is green at 0.5 and alpha 0 at 0.6.
// Row names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, GradientSampling,
    ::testing::Values(GradientCase{"Start", GradientMode::Blend, 0.0f, Color(1, 0, 0, 1)},
                      GradientCase{"BeforeStartClamps", GradientMode::Blend, -3.0f, Color(1, 0, 0, 1)},
                      GradientCase{"QuarterBlends", GradientMode::Blend, 0.25f, Color(0.5f, 0.5f, 0, 0.875f)},
                      GradientCase{"OnAKey", GradientMode::Blend, 0.5f, Color(0, 1, 0, 0.25f)},
                      GradientCase{"AlphaHeldAfterItsLastKey", GradientMode::Blend, 0.75f, Color(0, 0.5f, 0.5f, 0)},
                      GradientCase{"AfterEndClamps", GradientMode::Blend, 7.0f, Color(0, 0, 1, 0)},
                      GradientCase{"NaNReadsAsZero", GradientMode::Blend, std::nanf(""), Color(1, 0, 0, 1)},
                      GradientCase{"FixedTakesTheNextKey", GradientMode::Fixed, 0.25f, Color(0, 1, 0, 0)},
                      GradientCase{"FixedOnAKeyIsThatKey", GradientMode::Fixed, 0.5f, Color(0, 1, 0, 0)},
                      GradientCase{"FixedBeforeTheFirstKey", GradientMode::Fixed, 0.1f, Color(0, 1, 0, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradientTest, WithoutKeysItIsOpaqueWhite) {
    EXPECT_EQ(Gradient().evaluate(0.3f), Color::white);
    // Each list falls back on its own: without colour keys the colour is white, while the single
    // alpha key still holds its 0.5 at 0.9.
    Gradient onlyAlpha({}, {{0.5f, 0.0f}});
    EXPECT_EQ(onlyAlpha.evaluate(0.9f), Color(1, 1, 1, 0.5f));
}

TEST(GradientTest, KeysAreKeptSorted) {
    const auto g = rgb();
    ASSERT_EQ(g.colorKeys().size(), 3u);
    EXPECT_EQ(g.colorKeys()[0].time, 0.0f);
    EXPECT_EQ(g.colorKeys()[2].time, 1.0f);
    EXPECT_EQ(g.alphaKeys()[0].time, 0.2f);
}

// Reads `text` into a record's fields, as a content file would.
template <class T>
T load(const std::string& text, Diagnostics& diagnostics) {
    Log::setConsoleOutput(false);
    const Json json = Json::parse(text);
    T value;
    JsonReader reader(json, "", "record", diagnostics, nullptr);
    // The record asks the reader for its own fields, which lets one helper serve gradients and
    // curves alike; finish() follows once they have been asked for.
    value.fields(reader);
    reader.finish();
    return value;
}

TEST(GradientTest, LoadsFromContentWithItsModeByName) {
    Diagnostics diagnostics("gradient.json");
    const auto g = load<Gradient>(R"({ "colorKeys": [ { "color": [0, 0, 1], "time": 1 }, { "color": [1, 0, 0], "time": 0 } ],
                                      "alphaKeys": [ { "alpha": 0.5, "time": 0 } ], "mode": "Fixed" })",
                                  diagnostics);
    EXPECT_TRUE(diagnostics.errors().empty());
    EXPECT_TRUE(diagnostics.warnings().empty());
    EXPECT_EQ(g.mode(), GradientMode::Fixed);
    EXPECT_EQ(g.evaluate(0.0f), Color(1, 0, 0, 0.5f));
    // At 0.4 the next colour key is blue at 1, although the content lists it first. The alpha
    // comes from the alpha key, as the colours carry three numbers.
    EXPECT_EQ(g.evaluate(0.4f), Color(0, 0, 1, 0.5f)) << "sorted after loading, then held to the next key";
}

// The start of the name also picks the wrap mode in the test: Loop, PingPong, or Clamp for
// anything else.
struct CurveCase {
    const char* name;
    float time;
    float expected;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class LinearCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(LinearCurve, WrapsOutsideItsKeys) {
    auto c = AnimationCurve::linear(1.0f, 0.0f, 3.0f, 4.0f);
    const std::string name = GetParam().name;
    const CurveWrapMode mode = name.starts_with("Loop")       ? CurveWrapMode::Loop
                               : name.starts_with("PingPong") ? CurveWrapMode::PingPong
                                                              : CurveWrapMode::Clamp;
    c.setPreWrapMode(mode);
    c.setPostWrapMode(mode);
    EXPECT_NEAR(c.evaluate(GetParam().time), GetParam().expected, 1e-5f);
}

// The keys span 1 to 3 and the value is 2 · (time - 1). Looping takes the time modulo the length
// 2: 11.5 is 10.5 past the start, the remainder 0.5 gives time 1.5 and value 1. Ping-pong mirrors
// at the ends: 3.5 reads as 2.5, and 5.5 is 4.5 past the start, one lap of 4 plus 0.5, so it reads
// as 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, LinearCurve,
                         ::testing::Values(CurveCase{"ClampInside", 2.0f, 2.0f}, CurveCase{"ClampBefore", -5.0f, 0.0f},
                                           CurveCase{"ClampAfter", 9.0f, 4.0f},
                                           CurveCase{"ClampInfinity", std::numeric_limits<float>::infinity(), 4.0f},
                                           CurveCase{"LoopAfter", 3.5f, 1.0f}, CurveCase{"LoopBefore", 0.5f, 3.0f},
                                           CurveCase{"LoopManyTimes", 11.5f, 1.0f}, CurveCase{"PingPongAfter", 3.5f, 3.0f},
                                           CurveCase{"PingPongBefore", 0.5f, 1.0f},
                                           CurveCase{"PingPongSecondLap", 5.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurveTest, HermiteSegmentsFollowTheTangents) {
    const auto ease = AnimationCurve::easeInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f) << "smoothstep: 3s² - 2s³";
    EXPECT_LT(ease.evaluate(0.01f), 0.01f) << "flat start";

    // A bump that rises with slope 4 and returns: the tangents shape it between equal values.
    AnimationCurve bump({{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    // A key is time, value, in tangent, out tangent. Both values and the arriving tangent are 0,
    // so one term is left, with h10 = s³ - 2s² + s.
    EXPECT_NEAR(bump.evaluate(0.5f), 0.5f, 1e-6f) << "h10 · dt · m0 = 0.125 · 4";
}

TEST(AnimationCurveTest, InfiniteTangentsStepAndEmptyOrSingleKeysAreConstant) {
    const float inf = std::numeric_limits<float>::infinity();
    // With infinite tangents on the segment the left value holds until the next key is reached, so
    // 0.99 still reads 1 and 1.0 already reads 5.
    AnimationCurve stepped({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, inf, 0.0f}});
    EXPECT_EQ(stepped.evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.evaluate(1.0f), 5.0f);
    EXPECT_EQ(AnimationCurve().evaluate(3.0f), 0.0f);
    AnimationCurve one;
    EXPECT_EQ(one.addKey(2.0f, 7.0f), 0);
    EXPECT_EQ(one.evaluate(-100.0f), 7.0f);
    EXPECT_EQ(one.addKey(1.0f, 3.0f), 0) << "inserted before the later key";
    EXPECT_EQ(one.keys()[1].time, 2.0f);
}

TEST(AnimationCurveTest, LoadsFromContentAndReportsWrongValues) {
    Diagnostics diagnostics("curve.json");
    const auto c = load<AnimationCurve>(R"({ "keys": [ { "time": 1, "value": 2 }, { "time": 0, "value": 0, "outTangent": 2, "inTangent": 0 } ],
                                            "postWrapMode": "Loop", "preWrapMode": "Sideways" })",
                                        diagnostics);
    EXPECT_EQ(c.postWrapMode(), CurveWrapMode::Loop);
    EXPECT_EQ(c.preWrapMode(), CurveWrapMode::Clamp) << "an unknown name leaves the default";
    ASSERT_EQ(diagnostics.errors().size(), 1u);
    EXPECT_NE(diagnostics.errors()[0].find("/preWrapMode"), std::string::npos) << diagnostics.errors()[0];
    ASSERT_EQ(c.keys().size(), 2u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    // The keys span 0 to 1, so looping maps 1.5 to 0.5. The rejected pre-wrap mode plays no part
    // after the last key.
    EXPECT_NEAR(c.evaluate(1.5f), c.evaluate(0.5f), 1e-6f);
}

}  // namespace
}  // namespace Platform
