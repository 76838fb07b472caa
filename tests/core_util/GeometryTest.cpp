/*
 * Checks rays, 3D boxes and 2D rectangles, mostly through tables of named cases fed to one
 * parameterised test each. Boxes are built from a centre and a full size and include their
 * surface: touching counts as containing, hitting and intersecting. Rectangles are built from a
 * minimum corner and a size and leave out their maximum edges, so touching neighbours do not
 * overlap. Keep this difference in mind when adding cases.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Bounds.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"

namespace {

using Platform::Bounds;
using Platform::Ray;
using Platform::Rect;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(RayTest, DirectionIsNormalisedAndPointsLieAlongIt) {
    const Ray ray({1, 2, 3}, {0, 0, 10});
    expectNear(ray.direction(), {0, 0, 1});
    expectNear(ray.getPoint(2.5f), {1, 2, 5.5f});
    expectNear(ray.getPoint(0.0f), {1, 2, 3});

    // The direction has length 5, so it becomes (0.6, 0.8, 0), and a distance of 5 leads back to
    // (3, 4, 0). Distances along a ray are therefore in world units, whatever length was passed
    // in.
    const Ray diagonal({0, 0, 0}, {3, 4, 0});
    expectNear(diagonal.direction(), {0.6f, 0.8f, 0});
    expectNear(diagonal.getPoint(5.0f), {3, 4, 0});
}

// A length of 1e-7 is too small to normalise, so the direction becomes zero and each point on the
// ray is its origin.
TEST(RayTest, TooShortDirectionBecomesZero) {
    const Ray ray({1, 1, 1}, {0, 1e-7f, 0});
    EXPECT_EQ(ray.direction(), glm::vec3(0.0f));
    expectNear(ray.getPoint(100.0f), {1, 1, 1});
}

// The distance is measured along the normalised direction and is compared only when hit is true.
struct RayCase {
    std::string name;
    Bounds bounds;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hit;
    float distance;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

// The second argument is the full size, so this box reaches from -1 to 1 on each axis.
const Bounds kUnit({0, 0, 0}, {2, 2, 2});

class BoundsRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(BoundsRayTest, IntersectRay) {
    const RayCase& c = GetParam();
    // A value no hit can produce, so a miss that writes to the output is noticed.
    float distance = -123.0f;
    EXPECT_EQ(c.bounds.intersectRay(Ray(c.origin, c.direction), distance), c.hit);
    if (c.hit) {
        EXPECT_NEAR(distance, c.distance, 1e-4f);
    } else {
        EXPECT_EQ(distance, -123.0f) << "a miss leaves the distance alone";
    }
}

// Diagonal travels 4 on each axis to reach the corner at -1, so its distance is 4 * sqrt(3), about
// 6.93. PassesBesideCorner has climbed to y = 4 by the time x reaches -1, so it misses. An origin
// inside or on the box gives distance 0 in any direction, even a zero one. GrazesTopFace runs
// within the face y = 1 and still hits.
INSTANTIATE_TEST_SUITE_P(Cases, BoundsRayTest,
    ::testing::Values(
        RayCase{"FrontFace", kUnit, {0, 0, -5}, {0, 0, 1}, true, 4.0f},
        RayCase{"FromAboveDown", kUnit, {0.5f, 7, 0.5f}, {0, -1, 0}, true, 6.0f},
        RayCase{"PointingAway", kUnit, {0, 0, -5}, {0, 0, -1}, false, 0.0f},
        RayCase{"ParallelOutsideSlab", kUnit, {3, 0, -5}, {0, 0, 1}, false, 0.0f},
        RayCase{"Diagonal", kUnit, {-5, -5, -5}, {1, 1, 1}, true, 4.0f * std::sqrt(3.0f)},
        RayCase{"PassesBesideCorner", kUnit, {-5, 0, 0}, {1, 1, 0}, false, 0.0f},
        RayCase{"GrazesTopFace", kUnit, {-5, 1, 0}, {1, 0, 0}, true, 4.0f},
        RayCase{"OriginInside", kUnit, {0.2f, -0.3f, 0.5f}, {0, 1, 0}, true, 0.0f},
        RayCase{"OriginInsidePointingAnyWay", kUnit, {0, 0, 0}, {-1, -2, 3}, true, 0.0f},
        RayCase{"OriginOnSurfaceLeaving", kUnit, {1, 0, 0}, {1, 0, 0}, true, 0.0f},
        RayCase{"OffsetBox", Bounds({10, 0, 0}, {2, 2, 2}), {0, 0, 0}, {1, 0, 0}, true, 9.0f},
        RayCase{"OffsetBoxBehind", Bounds({-10, 0, 0}, {2, 2, 2}), {0, 0, 0}, {1, 0, 0}, false, 0.0f},
        RayCase{"FlatBox", Bounds({0, 0, 0}, {4, 0, 4}), {0, 3, 0}, {0, -1, 0}, true, 3.0f},
        RayCase{"ZeroDirectionInside", kUnit, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true, 0.0f},
        RayCase{"ZeroDirectionOutside", kUnit, {5, 0, 0}, {0, 0, 0}, false, 0.0f}),
    [](const auto& info) { return info.param.name; });

// For a contained point, closest is the point itself.
struct PointCase {
    std::string name;
    glm::vec3 point;
    bool contained;
    glm::vec3 closest;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class BoundsPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(BoundsPointTest, ContainsAndClosestPoint) {
    const Bounds box({1, 2, 3}, {2, 4, 6});  // min (0, 0, 0), max (2, 4, 6)
    const PointCase& c = GetParam();
    EXPECT_EQ(box.contains(c.point), c.contained);
    expectNear(box.closestPoint(c.point), c.closest);
}

// The closest point is the point clamped on each axis: (-5, 9, 7) against 0 to 2, 0 to 4 and 0 to
// 6 gives (0, 4, 6). Points on a face or a corner count as contained.
INSTANTIATE_TEST_SUITE_P(Cases, BoundsPointTest,
    ::testing::Values(
        PointCase{"Centre", {1, 2, 3}, true, {1, 2, 3}},
        PointCase{"InsideOffCentre", {0.5f, 3.5f, 5}, true, {0.5f, 3.5f, 5}},
        PointCase{"OnMinCorner", {0, 0, 0}, true, {0, 0, 0}},
        PointCase{"OnMaxFace", {2, 1, 1}, true, {2, 1, 1}},
        PointCase{"OutsideOneFace", {1, 2, 10}, false, {1, 2, 6}},
        PointCase{"OutsideBelow", {1, -3, 3}, false, {1, 0, 3}},
        PointCase{"OutsideCorner", {-5, 9, 7}, false, {0, 4, 6}},
        PointCase{"JustOutside", {2.001f, 2, 3}, false, {2, 2, 3}}),
    [](const auto& info) { return info.param.name; });

TEST(BoundsTest, MinMaxAndSize) {
    // Flat along Z, where both limits are 2: the extent there must be 0 and the centre must stay
    // at 2.
    const Bounds box = Bounds::fromMinMax({-1, 0, 2}, {3, 4, 2});
    expectNear(box.center, {1, 2, 2});
    expectNear(box.extents, {2, 2, 0});
    expectNear(box.size(), {4, 4, 0});
    expectNear(box.min(), {-1, 0, 2});
    expectNear(box.max(), {3, 4, 2});
}

// The start box grows by the points first and then by the boxes; min and max are the limits
// expected at the end.
struct EncapsulateCase {
    std::string name;
    Bounds start;
    std::vector<glm::vec3> points;
    std::vector<Bounds> boxes;
    glm::vec3 min;
    glm::vec3 max;
};

void PrintTo(const EncapsulateCase& c, std::ostream* os) { *os << c.name; }

class BoundsEncapsulateTest : public ::testing::TestWithParam<EncapsulateCase> {};

TEST_P(BoundsEncapsulateTest, GrowsJustEnough) {
    const EncapsulateCase& c = GetParam();
    Bounds b = c.start;
    for (const auto& p : c.points) b.encapsulate(p);
    for (const auto& o : c.boxes) b.encapsulate(o);
    expectNear(b.min(), c.min);
    expectNear(b.max(), c.max);
    // Points that pushed a face outwards now lie right on it, so this also relies on faces being
    // part of the box.
    for (const auto& p : c.points) EXPECT_TRUE(b.contains(p));
}

// FromAPoint shows that a box of zero size still counts as a point to keep: (2, 2, 2) joined with
// (4, 0, 3) spans (2, 0, 2) to (4, 2, 3). OverlappingBox covers -1 to 3 in Y, so only the upper Y
// limit moves.
INSTANTIATE_TEST_SUITE_P(Cases, BoundsEncapsulateTest,
    ::testing::Values(
        EncapsulateCase{"PointInsideChangesNothing", kUnit, {{0.5f, 0.5f, 0.5f}}, {}, {-1, -1, -1}, {1, 1, 1}},
        EncapsulateCase{"PointOutsideOneAxis", kUnit, {{4, 0, 0}}, {}, {-1, -1, -1}, {4, 1, 1}},
        EncapsulateCase{"PointsOnBothSides", kUnit, {{-3, 2, 0}, {0, -5, 6}}, {}, {-3, -5, -1}, {1, 2, 6}},
        EncapsulateCase{"FromAPoint", Bounds({2, 2, 2}, {0, 0, 0}), {{4, 0, 3}}, {}, {2, 0, 2}, {4, 2, 3}},
        EncapsulateCase{"DisjointBox", kUnit, {}, {Bounds({5, 0, 0}, {2, 2, 2})}, {-1, -1, -1}, {6, 1, 1}},
        EncapsulateCase{"ContainedBox", kUnit, {}, {Bounds({0, 0, 0}, {1, 1, 1})}, {-1, -1, -1}, {1, 1, 1}},
        EncapsulateCase{"OverlappingBox", kUnit, {}, {Bounds({0, 1, 0}, {1, 4, 1})}, {-1, -1, -1}, {1, 3, 1}}),
    [](const auto& info) { return info.param.name; });

// The amount is added to the whole size, half on each side, and the centre stays. After both calls
// the size in Y is 2 + 1 + 2 = 5, so the minimum is 1 - 2.5 = -1.5. A negative amount shrinks the
// box: Z goes from 3 to 2 and its minimum to 0.
TEST(BoundsTest, ExpandGrowsTheSizeByTheAmount) {
    Bounds b({1, 1, 1}, {2, 2, 2});
    b.expand(1.0f);
    expectNear(b.size(), {3, 3, 3});
    expectNear(b.center, {1, 1, 1});
    b.expand({0, 2, -1});
    expectNear(b.size(), {3, 5, 2});
    expectNear(b.min(), {-0.5f, -1.5f, 0});
}

TEST(BoundsTest, Intersects) {
    EXPECT_TRUE(kUnit.intersects(Bounds({1.5f, 0, 0}, {2, 2, 2})));
    // This box spans 1 to 3 in X and shares only the plane x = 1 with kUnit.
    EXPECT_TRUE(kUnit.intersects(Bounds({2, 0, 0}, {2, 2, 2}))) << "touching faces";
    EXPECT_TRUE(kUnit.intersects(Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f}))) << "contained";
    EXPECT_FALSE(kUnit.intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(kUnit.intersects(Bounds({0, 0, -3}, {2, 2, 2})));
}

struct RectPointCase {
    std::string name;
    glm::vec2 point;
    bool contained;
};

void PrintTo(const RectPointCase& c, std::ostream* os) { *os << c.name; }

class RectContainsTest : public ::testing::TestWithParam<RectPointCase> {};

// The rectangle covers 10 up to 110 in X and 20 up to 70 in Y, without the upper values. A point
// on the border of two adjoining rectangles thus belongs to just one of them.
TEST_P(RectContainsTest, MinEdgesInMaxEdgesOut) {
    const Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.contains(GetParam().point), GetParam().contained);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectContainsTest,
    ::testing::Values(
        RectPointCase{"Inside", {50, 40}, true},
        RectPointCase{"MinCorner", {10, 20}, true},
        RectPointCase{"MaxX", {110, 40}, false},
        RectPointCase{"MaxY", {50, 70}, false},
        RectPointCase{"JustBelowMax", {109.99f, 69.99f}, true},
        RectPointCase{"Left", {9.99f, 40}, false},
        RectPointCase{"Below", {50, 0}, false}),
    [](const auto& info) { return info.param.name; });

struct RectOverlapCase {
    std::string name;
    Rect other;
    bool overlaps;
};

void PrintTo(const RectOverlapCase& c, std::ostream* os) { *os << c.name; }

class RectOverlapTest : public ::testing::TestWithParam<RectOverlapCase> {};

// Asked both ways round, because the answer must not depend on which rectangle is the larger or
// comes first.
TEST_P(RectOverlapTest, SharesAnArea) {
    const Rect r(0, 0, 10, 10);
    EXPECT_EQ(r.overlaps(GetParam().other), GetParam().overlaps);
    EXPECT_EQ(GetParam().other.overlaps(r), GetParam().overlaps) << "symmetric";
}

// In Cross neither rectangle has a corner inside the other, so a test of corners alone would miss
// it. A width of zero or a negative size encloses no area here and never overlaps, even when its
// position lies inside.
INSTANTIATE_TEST_SUITE_P(Cases, RectOverlapTest,
    ::testing::Values(
        RectOverlapCase{"Partial", Rect(5, 5, 10, 10), true},
        RectOverlapCase{"Contained", Rect(2, 2, 1, 1), true},
        RectOverlapCase{"Containing", Rect(-5, -5, 30, 30), true},
        RectOverlapCase{"Cross", Rect(4, -5, 2, 20), true},
        RectOverlapCase{"TouchingRight", Rect(10, 0, 5, 10), false},
        RectOverlapCase{"TouchingTop", Rect(0, 10, 10, 5), false},
        RectOverlapCase{"Apart", Rect(20, 20, 5, 5), false},
        RectOverlapCase{"ZeroWidthInside", Rect(5, 0, 0, 10), false},
        RectOverlapCase{"NegativeSize", Rect(8, 8, -4, -4), false}),
    [](const auto& info) { return info.param.name; });

TEST(RectTest, EdgesAndCentre) {
    // Takes both minimum values and then both maximum ones: the width is 6 - -2 = 8 and the height
    // 5 - 1 = 4.
    const Rect r = Rect::fromMinMax(-2, 1, 6, 5);
    EXPECT_EQ(r, Rect(-2, 1, 8, 4));
    EXPECT_FLOAT_EQ(r.xMax(), 6);
    EXPECT_FLOAT_EQ(r.yMax(), 5);
    EXPECT_EQ(r.center(), glm::vec2(2, 3));
    EXPECT_EQ(r.size(), glm::vec2(8, 4));
}

}  // namespace
