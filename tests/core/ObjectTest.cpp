// Identity codes and weak references.

#include <set>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Probe.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {

using namespace Platform;
using CoreTest::Probe;

// Objects, transforms, components and loose copies are made and destroyed over 50 rounds, and the
// id of each one remembered goes into a set. A round remembers 10 * 4 + 2 = 42 of them, 2100 in
// total, so a single id given out twice leaves the set smaller than the count. Every round ends
// with a step that frees what was destroyed, so later objects are made after earlier ones are
// gone.
TEST(ObjectTest, IdentityCodesStayUniqueThroughCreateAndDestroyChurn) {
    TestSupport::LogCapture log;
    std::vector<std::string> events;
    Scene scene;
    Player player(scene);
    std::set<std::uint32_t> seen;
    std::size_t made = 0;
    auto remember = [&](const Object& o) {
        ++made;
        EXPECT_NE(o.instanceId(), 0u);
        seen.insert(o.instanceId());
    };
    for (int round = 0; round < 50; ++round) {
        // Read before anything is made in this round, so it is a lower bound for the ids that
        // follow.
        const std::uint32_t next = Object::peekNextId();
        for (int i = 0; i < 10; ++i) {
            SceneObject* o = scene.createObject(std::string("o").append(std::to_string(i)));
            EXPECT_GE(o->instanceId(), next);
            remember(*o);
            remember(o->transform());
            remember(*o->addComponent<Probe>(events));
            remember(*o->createChild("child"));
        }
        {
            Object loose("loose");
            remember(loose);
            // A copy takes over the name but must get an id of its own, or the final count would
            // not match.
            const Object copy(loose);
            remember(copy);
            EXPECT_EQ(copy.name(), "loose");
        }
        // Destroy every other root, some mid-frame, and free them.
        for (std::size_t i = 0; i < scene.roots().size(); i += 2) scene.destroy(scene.roots()[i].get());
        player.step(0.01f);
    }
    EXPECT_EQ(seen.size(), made);
}

TEST(ObjectTest, ARefReadsEmptyOnceItsObjectIsDestroyed) {
    TestSupport::LogCapture log;
    std::vector<std::string> events;
    Scene scene;
    Player player(scene);
    SceneObject* car = scene.createObject("Car");
    SceneObject* door = car->createChild("Door");
    auto* probe = door->addComponent<Probe>(events);
    bool freed = false;
    probe->freed = &freed;

    Ref<SceneObject> carRef(car);
    Ref<Probe> probeRef(probe);
    // Made from the derived reference; both name the same object and so compare equal.
    Ref<Component> asComponent(probeRef);
    Ref<Transform> doorTransform(&door->transform());
    EXPECT_EQ(asComponent, probeRef);
    EXPECT_TRUE(probeRef);

    scene.destroy(car);
    // At once, though the memory stays until the end of the frame.
    EXPECT_FALSE(carRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(asComponent);
    EXPECT_FALSE(doorTransform);
    EXPECT_EQ(probeRef.get(), nullptr);
    // The raw pointer may still be read here because the memory is kept until the step below;
    // after that only the references may be asked.
    EXPECT_FALSE(car->alive());
    EXPECT_FALSE(freed);
    player.step(0.01f);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(carRef);
    EXPECT_TRUE(carRef == nullptr);

    // An object freed without a scene reads empty too.
    Ref<Object> loose;
    {
        Object temporary("temporary");
        loose.reset(&temporary);
        EXPECT_TRUE(loose);
    }
    // The reference outlives the object, whose destructor ran at the closing brace with no scene
    // or step involved.
    EXPECT_FALSE(loose);
}

}  // namespace
