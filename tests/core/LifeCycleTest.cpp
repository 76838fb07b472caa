// The component life cycle as the scene and the player drive it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Probe.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {

using namespace Platform;
using CoreTest::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Scene objects carrying Probe components write "object.hook" lines into one shared list, and the
// tests compare that list after each change or frame. Changes to the scene are made directly,
// frames are run by player.step, and take() hands over the lines so far and empties the list. Each
// expectation therefore covers just what happened since the previous take(), and a take() whose
// result is dropped clears the set-up's lines. The members' order matters: the scene is destroyed
// before the list its probes still write to.
class LifeCycleTest : public ::testing::Test {
protected:
    // The events since the last call.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    TestSupport::LogCapture log;
    // Probes keep a reference to this vector and record onDisable and onDestroy while the scene is
    // torn down, so it must stay declared before the scene.
    std::vector<std::string> events;
    Scene scene;
    // Built from the scene, so it must be declared after it.
    Player player{scene};
};

TEST_F(LifeCycleTest, AwakeAndOnEnableAtOnceStartOnceBeforeTheFirstUpdate) {
    SceneObject* car = scene.createObject("Car");
    car->addComponent<Probe>(events);
    EXPECT_THAT(take(), ElementsAre("Car.awake", "Car.onEnable"));
    player.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("Car.start", "Car.update", "Car.lateUpdate"));
    player.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("Car.update", "Car.lateUpdate"));
}

// Only objects whose whole chain of parents is active get their hooks called; an object's own flag
// is left alone when a parent is switched off.
TEST_F(LifeCycleTest, ActivationPropagatesToChildren) {
    SceneObject* car = scene.createObject("Car");
    SceneObject* door = car->createChild("Door");
    SceneObject* hidden = car->createChild("Hidden");
    hidden->setActive(false);
    car->addComponent<Probe>(events);
    door->addComponent<Probe>(events);
    hidden->addComponent<Probe>(events);
    // An inactive object's component waits for its activation, even for awake.
    EXPECT_THAT(take(), ElementsAre("Car.awake", "Car.onEnable", "Door.awake", "Door.onEnable"));
    player.step(0.02f);
    take();

    car->setActive(false);
    EXPECT_THAT(take(), ElementsAre("Car.onDisable", "Door.onDisable"));
    EXPECT_FALSE(door->activeInHierarchy());
    EXPECT_TRUE(door->activeSelf());
    player.step(0.02f);
    EXPECT_THAT(take(), IsEmpty());

    // Reactivating enables again, but starts nothing twice; the inactive child stays asleep.
    car->setActive(true);
    EXPECT_THAT(take(), ElementsAre("Car.onEnable", "Door.onEnable"));
    hidden->setActive(true);
    EXPECT_THAT(take(), ElementsAre("Hidden.awake", "Hidden.onEnable"));
    player.step(0.02f);
    // The late start comes before the frame's first update, and all updates finish before the
    // first lateUpdate.
    EXPECT_THAT(take(), ElementsAre("Hidden.start", "Car.update", "Door.update", "Hidden.update", "Car.lateUpdate", "Door.lateUpdate",
                                    "Hidden.lateUpdate"));
}

TEST_F(LifeCycleTest, EnablingAndDisablingAComponent) {
    SceneObject* car = scene.createObject("Car");
    auto* probe = car->addComponent<Probe>(events);
    probe->setEnabled(false);
    EXPECT_THAT(take(), ElementsAre("Car.awake", "Car.onEnable", "Car.onDisable"));
    player.step(0.02f);
    // Disabled before its first frame: no start yet.
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_FALSE(probe->started());
    // Setting the value it already has calls no hook.
    probe->setEnabled(false);
    EXPECT_THAT(take(), IsEmpty());
    probe->setEnabled(true);
    EXPECT_THAT(take(), ElementsAre("Car.onEnable"));
    player.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("Car.start", "Car.update", "Car.lateUpdate"));

    // A disabled component on an object that becomes active is awoken but not enabled.
    SceneObject* later = scene.createObject("Later");
    later->setActive(false);
    // Waking depends on the object alone, while onEnable needs the component's own flag as well.
    later->addComponent<Probe>(events)->setEnabled(false);
    later->setActive(true);
    EXPECT_THAT(take(), ElementsAre("Later.awake"));
}

TEST_F(LifeCycleTest, DestroyDuringUpdateIsSafe) {
    SceneObject* first = scene.createObject("First");
    SceneObject* second = scene.createObject("Second");
    SceneObject* child = second->createChild("Child");
    auto* killer = first->addComponent<Probe>(events);
    auto* victim = second->addComponent<Probe>(events);
    child->addComponent<Probe>(events);
    bool victimFreed = false;
    // The probe's destructor sets the flag, which shows when the memory goes rather than when
    // onDestroy runs.
    victim->freed = &victimFreed;
    player.step(0.02f);
    take();

    bool freedDuringFrame = true;
    // `second` is freed at the end of this frame, so this callback must be replaced before another
    // step; a further run would pass a dangling pointer to destroy.
    killer->onUpdate = [&] {
        scene.destroy(second);
        scene.destroy(second);  // twice does nothing
        // Read inside update, after both destroy calls, to show that the victim's memory is still
        // held while the frame runs.
        freedDuringFrame = victimFreed;
    };
    player.step(0.02f);
    // onDisable and onDestroy at the call; the destroyed objects are skipped for the rest of the frame.
    EXPECT_THAT(take(), ElementsAre("First.update", "Second.onDisable", "Second.onDestroy", "Child.onDisable", "Child.onDestroy",
                                    "First.lateUpdate"));
    EXPECT_FALSE(freedDuringFrame);
    // Freed at the end of that frame.
    EXPECT_TRUE(victimFreed);
    // An assertion, because the next line indexes the list.
    ASSERT_EQ(scene.roots().size(), 1u);
    EXPECT_EQ(scene.roots()[0].get(), first);

    // A component destroying itself.
    killer->onUpdate = [&] { scene.destroy(killer); };
    player.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("First.update", "First.onDisable", "First.onDestroy"));
    // Destroying a component leaves its object in place, so `first` may still be used here.
    EXPECT_EQ(first->getComponent<Probe>(), nullptr);
    player.step(0.02f);
    EXPECT_THAT(take(), IsEmpty());
}

// The orders are C -10, B 0, A 5 and B 5, so a frame updates C, B, A, B. A comes before B's second
// probe at order 5 because A is the earlier root. Two steps give that sequence twice, which shows
// the order holds beyond the first frame.
TEST_F(LifeCycleTest, LowerExecutionOrderRunsFirstAndEqualOrdersKeepHierarchyOrder) {
    SceneObject* a = scene.createObject("A");
    SceneObject* b = scene.createObject("B");
    SceneObject* c = a->createChild("C");
    a->addComponent<Probe>(events, 5);
    b->addComponent<Probe>(events, 0);
    c->addComponent<Probe>(events, -10);
    b->addComponent<Probe>(events, 5);
    take();
    player.step(0.02f);
    player.step(0.02f);
    const auto all = take();
    // The first frame also records starts and both record lateUpdates; only the updates are
    // compared.
    std::vector<std::string> updates;
    for (const auto& e : all)
        if (e.ends_with(".update")) updates.push_back(e);
    EXPECT_THAT(updates, ElementsAre("C.update", "B.update", "A.update", "B.update", "C.update", "B.update", "A.update", "B.update"));
}

TEST_F(LifeCycleTest, AnExceptionEscapingUpdateIsLoggedAndTheFrameGoesOn) {
    SceneObject* bad = scene.createObject("Bad");
    SceneObject* good = scene.createObject("Good");
    bad->addComponent<Probe>(events)->throwInUpdate = true;
    good->addComponent<Probe>(events);
    take();
    player.step(0.02f);
    // Probe records "update" before it throws, so Bad.update is listed. The exception costs Bad
    // neither its lateUpdate nor its updates in later frames.
    EXPECT_THAT(take(), ElementsAre("Bad.start", "Good.start", "Bad.update", "Good.update", "Bad.lateUpdate", "Good.lateUpdate"));
    // The logged text is the component's typeName, the hook and the exception's what().
    EXPECT_THAT(log.of(LogType::Exception), ElementsAre("Probe.update: boom"));
    player.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("Bad.update", "Good.update", "Bad.lateUpdate", "Good.lateUpdate"));
    EXPECT_EQ(log.of(LogType::Exception).size(), 2u);
}

TEST_F(LifeCycleTest, DestroyingTheSceneDisablesAndDestroysEverything) {
    {
        // A scene of its own, so that the closing brace runs its destructor while the fixture's
        // list is still there to record the hooks.
        Scene local;
        SceneObject* car = local.createObject("Car");
        car->addComponent<Probe>(events);
        car->createChild("Door")->addComponent<Probe>(events);
        SceneObject* asleep = local.createObject("Asleep");
        asleep->setActive(false);
        asleep->addComponent<Probe>(events);
        take();
    }
    // Components that never woke up get no onDestroy.
    EXPECT_THAT(take(), ElementsAre("Car.onDisable", "Car.onDestroy", "Door.onDisable", "Door.onDestroy"));
}

TEST_F(LifeCycleTest, MovingUnderAnInactiveParentDisables) {
    SceneObject* closed = scene.createObject("Closed");
    closed->setActive(false);
    SceneObject* item = scene.createObject("Item");
    item->addComponent<Probe>(events);
    take();
    // Item's own flag stays on; it is the inactive parent that disables its component.
    item->transform().setParent(&closed->transform());
    EXPECT_THAT(take(), ElementsAre("Item.onDisable"));
    item->transform().setParent(nullptr);
    EXPECT_THAT(take(), ElementsAre("Item.onEnable"));

    // Under a parent outside any scene the object leaves the scene, and its components are disabled.
    SceneObject detached("Detached");
    // `detached` is a local, so the item is moved back into the scene before the test ends.
    item->transform().setParent(&detached.transform());
    EXPECT_THAT(take(), ElementsAre("Item.onDisable"));
    EXPECT_EQ(item->scene(), nullptr);
    EXPECT_TRUE(scene.roots().size() == 1u);
    // Back into the scene it wakes up again.
    item->transform().setParent(&closed->transform());
    closed->setActive(true);
    // This take() covers both the move and the activation: moving under the still inactive parent
    // records nothing, and the activation enables without a second awake.
    EXPECT_THAT(take(), ElementsAre("Item.onEnable"));
}

}  // namespace
