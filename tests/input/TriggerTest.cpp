/*
 * Checks the ray tests of the three trigger shapes and the choice ATrigger makes among them. A
 * trigger's isTrigger() answers for one ray and writes a distance. ATrigger::pick() compares the
 * hits of the triggers in a static list and returns the nearest, and pickAndTrigger() also runs
 * its onTrigger action. The list is shared by all scenes, so a trigger left alive by one step can
 * change the result of the next.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Conventions.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "showroom/x_input/ATrigger.h"
#include "showroom/x_input/TriggerBounds.h"
#include "showroom/x_input/TriggerSphere.h"
#include "showroom/x_input/TriggerSphereWithScale.h"
#include "RuntimeTest.h"

namespace {

using Platform::Ray;
using XInput::ATrigger;
using XInput::TriggerBounds;
using XInput::TriggerSphere;
using XInput::TriggerSphereWithScale;

class TriggerTest : public TestSupport::RuntimeTest {
protected:
    // Scale and position are local: under a scaled parent, the world values differ from the
    // arguments.
    template <class T>
    T* make(const glm::vec3& position, float scale = 1.0f, Platform::SceneObject* parent = nullptr) {
        auto* object = scene.createObject("Trigger", parent);
        object->transform().setLocalPosition(position);
        object->transform().setLocalScale(glm::vec3(scale));
        return object->addComponent<T>();
    }
    // Adds an action that records `name` when the trigger is picked.
    void label(ATrigger* trigger, std::string name) {
        // The action keeps a pointer to the fixture and its own copy of the name, so it must not
        // run after the fixture is gone.
        trigger->onTrigger = [this, name] { fired.push_back(name); };
    }

    Platform::Scene scene;
    // Names in the order in which the actions ran; it stays empty when none did.
    std::vector<std::string> fired;
};

struct SphereCase {
    std::string name;
    float scale;
    float offset;  // distance of the ray's line from the centre
    bool hit;
};

void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.name; }

class SphereTriggerTest : public TriggerTest, public ::testing::WithParamInterface<SphereCase> {};

// The scale sits on the parent while the sphere's own stays 1, so the hits show that the inherited
// world scale sets the radius.
TEST_P(SphereTriggerTest, RadiusFollowsTheWorldScale) {
    const auto& c = GetParam();
    auto* parent = scene.createObject("Parent");
    parent->transform().setLocalScale(glm::vec3(c.scale));
    auto* sphere = make<TriggerSphere>({0, 0, 0}, 1.0f, parent);
    // Set in world space after parenting: a local z of 10 under a parent of scale 2 would land at
    // 20.
    sphere->transform()->setPosition({0, 0, 10});
    float dist = -1.0f;
    // The distance is checked for misses too, so it is written whatever the answer; the -1 must be
    // gone. With an offset of 0.5 it is sqrt(101), about 10.05.
    EXPECT_EQ(sphere->isTrigger(Ray({c.offset, 0, 0}, {0, 0, 1}), dist), c.hit);
    // The distance is measured to c + w: beyond the centre, at twice its offset from the ray's line.
    EXPECT_NEAR(dist, std::sqrt(100.0f + 4.0f * c.offset * c.offset), 1e-4f);
}

// The pairs bracket the radius: between 0.2 and 0.5 at scale 1, and between 0.5 and 0.7 at scale
// 2.
INSTANTIATE_TEST_SUITE_P(Cases, SphereTriggerTest, ::testing::Values(
    SphereCase{"Scaled2HitAt0_5", 2.0f, 0.5f, true},
    SphereCase{"Scaled2MissAt0_7", 2.0f, 0.7f, false},
    SphereCase{"UnscaledMissAt0_5", 1.0f, 0.5f, false},
    SphereCase{"UnscaledHitAt0_2", 1.0f, 0.2f, true},
    SphereCase{"ThroughTheCentre", 1.0f, 0.0f, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(TriggerTest, BoxHitsInLocalSpaceWithLocalDistance) {
    auto* box = make<TriggerBounds>({0, 0, 10}, 2.0f);
    // Without the turn the box would end at x = 1 and the first ray, at 1.3, would miss.
    box->transform()->setLocalRotation(Platform::eulerToQuat({0, 45, 0}));
    float dist = 0.0f;
    // Scaled 2, the unit box spans 1 world unit either side of the centre; 45 degrees turn puts a corner
    // at sqrt(2) on the X axis.
    EXPECT_TRUE(box->isTrigger(Ray({1.3f, 0, 0}, {0, 0, 1}), dist));
    // Just past the corner at about 1.41.
    EXPECT_FALSE(box->isTrigger(Ray({1.5f, 0, 0}, {0, 0, 1}), dist));
    ASSERT_TRUE(box->isTrigger(Ray({0, 0, 0}, {0, 0, 1}), dist));
    // Entry 10 - sqrt(2) world units from the origin, which is half that in local units.
    EXPECT_NEAR(dist, (10.0f - std::sqrt(2.0f)) / 2.0f, 1e-4f);
    EXPECT_FALSE(box->isTrigger(Ray({0, 0, 0}, {0, 0, -1}), dist)) << "the box is behind the ray";
}

// With a scale of (4, 1, 1) the long axis reaches beyond 3.5 on X, while 1.2 on Y is already
// outside. After 90 degrees about Z the long axis lies on Y, so the same offset of 3.5 misses on X
// and hits on Y.
TEST_F(TriggerTest, EllipsoidFollowsItsScaleAndRotation) {
    auto* ellipsoid = make<TriggerSphereWithScale>({0, 0, 10});
    ellipsoid->scale = {4, 1, 1};
    float dist = 0.0f;
    EXPECT_TRUE(ellipsoid->isTrigger(Ray({3.5f, 0, 0}, {0, 0, 1}), dist));
    // The same measure as for the plain sphere: sqrt(100 + 49), about 12.21.
    EXPECT_NEAR(dist, std::sqrt(100.0f + 4.0f * 3.5f * 3.5f), 1e-3f);
    EXPECT_FALSE(ellipsoid->isTrigger(Ray({0, 1.2f, 0}, {0, 0, 1}), dist));
    ellipsoid->transform()->setLocalRotation(Platform::eulerToQuat({0, 0, 90}));
    EXPECT_FALSE(ellipsoid->isTrigger(Ray({3.5f, 0, 0}, {0, 0, 1}), dist));
    EXPECT_TRUE(ellipsoid->isTrigger(Ray({0, 3.5f, 0}, {0, 0, 1}), dist));
}

// The ray runs through the centre, where an ellipsoid with any thickness would be hit, so the miss
// is due to the zero on Y alone.
TEST_F(TriggerTest, FlatEllipsoidIsNeverHit) {
    auto* ellipsoid = make<TriggerSphereWithScale>({0, 0, 10});
    ellipsoid->scale = {1, 0, 1};
    float dist = 5.0f;
    EXPECT_FALSE(ellipsoid->isTrigger(Ray({0, 0, 0}, {0, 0, 1}), dist));
}

// A box scaled to nothing has no local space to take the ray into; it must neither be hit nor, at
// distance 0, win the pick over the real trigger behind it.
TEST_F(TriggerTest, BoxWithoutLocalSpaceIsNeverHit) {
    struct Case {
        const char* name;
        glm::vec3 scale;
    };
    // One zero axis is enough to make the local matrix impossible to invert, so both kinds are
    // covered.
    const Case cases[] = {{"ZeroScale", glm::vec3(0.0f)}, {"FlatScale", {1.0f, 0.0f, 1.0f}}};
    for (const auto& c : cases) {
        auto* flat = make<TriggerBounds>({0, 0, 10});
        flat->transform()->setLocalScale(c.scale);
        auto* behind = make<TriggerSphere>({0, 0, 20});
        float dist = 5.0f;
        EXPECT_FALSE(flat->isTrigger(Ray({0, 0, 0}, {0, 0, 1}), dist)) << c.name;
        // A ray beside the centre as well, so that the answer doesn't depend on where the line
        // passes.
        EXPECT_FALSE(flat->isTrigger(Ray({3, 3, 0}, {0, 0, 1}), dist)) << c.name;
        EXPECT_EQ(ATrigger::pick(Ray({0, 0, 0}, {0, 0, 1})), behind) << c.name;
        // Both must leave the shared list before the next case. Otherwise this case's sphere at 20
        // would tie with the next one and win as the earlier trigger.
        scene.destroy(flat->sceneObject());
        scene.destroy(behind->sceneObject());
    }
}

// The far sphere is created first, so creation order can't produce the right answer by chance. The
// third is closer along Z, but 5 units off the line.
TEST_F(TriggerTest, NearestHitIsPicked) {
    auto* far = make<TriggerSphere>({0, 0, 20});
    auto* near = make<TriggerSphere>({0, 0, 10});
    auto* miss = make<TriggerSphere>({5, 0, 5});
    label(far, "far");
    label(near, "near");
    label(miss, "miss");
    EXPECT_EQ(ATrigger::pickAndTrigger(Ray({0, 0, 0}, {0, 0, 1})), near);
    EXPECT_EQ(fired, std::vector<std::string>{"near"});
}

// A later trigger has to be strictly nearer to replace the current choice.
TEST_F(TriggerTest, TieGoesToTheEarlierTrigger) {
    auto* first = make<TriggerSphere>({0, 0, 10});
    auto* second = make<TriggerSphere>({0, 0, 10});
    label(first, "first");
    label(second, "second");
    EXPECT_EQ(ATrigger::pickAndTrigger(Ray({0, 0, 0}, {0, 0, 1})), first);
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
}

// One trigger is off through its parent, the other by its own switch; both lie in front of the one
// that must be picked.
TEST_F(TriggerTest, InactiveOrDisabledTriggersAreNeverPicked) {
    auto* parent = scene.createObject("Hidden");
    auto* hidden = make<TriggerSphere>({0, 0, 10}, 1.0f, parent);
    auto* disabled = make<TriggerSphere>({0, 0, 11});
    auto* farther = make<TriggerSphere>({0, 0, 30});
    label(hidden, "hidden");
    label(disabled, "disabled");
    label(farther, "farther");
    parent->setActive(false);
    disabled->setEnabled(false);
    float dist = 7.0f;
    EXPECT_FALSE(hidden->isTrigger(Ray({0, 0, 0}, {0, 0, 1}), dist));
    // An inactive trigger sets the distance to 0, so callers must look at the returned answer
    // before comparing distances.
    EXPECT_EQ(dist, 0.0f);
    EXPECT_EQ(ATrigger::pickAndTrigger(Ray({0, 0, 0}, {0, 0, 1})), farther);
    EXPECT_EQ(fired, std::vector<std::string>{"farther"});
    // Activating the parent is enough to bring the child back, and at 10 it is again nearer than
    // the sphere at 30.
    parent->setActive(true);
    EXPECT_EQ(ATrigger::pick(Ray({0, 0, 0}, {0, 0, 1})), hidden);
}

TEST_F(TriggerTest, MissRunsNothingAndATriggerWithoutActionIsHarmless) {
    auto* silent = make<TriggerSphere>({0, 0, 10});
    label(make<TriggerSphere>({0, 0, 20}), "other");
    EXPECT_EQ(ATrigger::pickAndTrigger(Ray({0, 5, 0}, {0, 0, 1})), nullptr);
    // The nearest trigger is chosen before its action is looked at: one without an action still
    // blocks the sphere behind it, whose "other" never runs.
    EXPECT_EQ(ATrigger::pickAndTrigger(Ray({0, 0, 0}, {0, 0, 1})), silent);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TriggerTest, ListKeepsCreationOrderAndDropsDestroyedTriggers) {
    // The list is static, so sizes and positions are counted from what it already holds.
    const auto before = ATrigger::triggers().size();
    auto* a = make<TriggerSphere>({0, 0, 10});
    auto* b = make<TriggerBounds>({0, 0, 10});
    auto* c = make<TriggerSphereWithScale>({0, 0, 10});
    ASSERT_EQ(ATrigger::triggers().size(), before + 3);
    EXPECT_EQ(ATrigger::triggers()[before], a);
    EXPECT_EQ(ATrigger::triggers()[before + 2], c);
    // The trigger leaves the list at once, before flushDestroyed(), and the later one moves up
    // from before + 2 to before + 1.
    scene.destroy(b->sceneObject());
    ASSERT_EQ(ATrigger::triggers().size(), before + 2);
    EXPECT_EQ(ATrigger::triggers()[before + 1], c);
    scene.flushDestroyed();
    {
        // A second scene adds to the same list, and its destruction at the end of the block takes
        // its trigger out again.
        Platform::Scene other;
        other.createObject("T")->addComponent<TriggerSphere>();
        EXPECT_EQ(ATrigger::triggers().size(), before + 3);
    }
    EXPECT_EQ(ATrigger::triggers().size(), before + 2);
}

}  // namespace
