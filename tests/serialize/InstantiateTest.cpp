// Scene::instantiate copies a hierarchy through the type registry and the field lists: references into
// the original land on the copy, references out of it are kept, and the copy wakes up as usual.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestTypes.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"

namespace {

using namespace Platform;
using TestTypes::Spinner;
using TestTypes::Tuning;
using ::testing::ElementsAre;

// Builds a template hierarchy in code, instantiates it into a scene and compares the copy with the
// original. The template is a Car with the children Wheel and Spare, each carrying a Spinner; the
// references of the first two point inside the template, to the garage in the scene, or to shared
// data. Tests then look at where the copied references land, which lifecycle events were recorded
// and what was logged. The player steps the scene where a test needs start, update or a pending
// destruction to happen.
class InstantiateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestTypes::registerTestTypes(); }

    void SetUp() override {
        garage = scene.createObject("Garage");
        auto car = std::make_unique<SceneObject>("Car");
        car->setLayer(4);
        car->transform().setLocalPosition({0.0f, 1.0f, 2.0f});
        wheel = car->createChild("Wheel");
        wheel->transform().setLocalPosition({1.0f, 0.0f, 0.0f});
        wheel->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        spare = car->createChild("Spare");
        spare->setActive(false);

        carSpinner = car->addComponent<Spinner>();
        wheelSpinner = wheel->addComponent<Spinner>();
        spareSpinner = spare->addComponent<Spinner>();
        carSpinner->speed = 2.5f;
        // A non-zero value, so that a copy which carried this counter over would be noticed; the
        // copy has to read 0.
        carSpinner->updates = 5;
        carSpinner->target.reset(wheel);
        carSpinner->partner.reset(wheelSpinner);
        // One follower lies inside the template and one outside it, so redirecting and keeping are
        // both checked within a single list.
        carSpinner->followers = {Ref<Transform>(&wheel->transform()), Ref<Transform>(&garage->transform())};
        carSpinner->tuning = tuning;
        carSpinner->look.reset(look.get());
        wheelSpinner->partner.reset(carSpinner);
        wheelSpinner->target.reset(garage);
        wheelSpinner->setEnabled(false);

        // Only ownership moves here. The objects stay at their addresses, so wheel, spare and the
        // spinner pointers remain usable for as long as the prefab lives.
        prefab = std::make_shared<Prefab>(std::move(car), std::vector<std::shared_ptr<Object>>{});
        // The event list is static and outlasts a test. Clearing it as the last step of the setup
        // leaves only what the test itself causes.
        TestTypes::events().clear();
    }

    TestSupport::LogCapture log;
    Scene scene;
    // Declared after scene because it is built from it: members are constructed in this order and
    // destroyed in reverse.
    Player player{scene};
    SceneObject* garage = nullptr;
    SceneObject* wheel = nullptr;
    SceneObject* spare = nullptr;
    Spinner* carSpinner = nullptr;
    Spinner* wheelSpinner = nullptr;
    Spinner* spareSpinner = nullptr;
    std::shared_ptr<Tuning> tuning = std::make_shared<Tuning>();
    std::shared_ptr<Tuning> look = std::make_shared<Tuning>();
    std::shared_ptr<Prefab> prefab;
};

TEST_F(InstantiateTest, ReferencesIntoTheOriginalLandOnTheCopyAndOthersAreKept) {
    SceneObject* copy = scene.instantiate(prefab->root());
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, &prefab->root());
    ASSERT_EQ(copy->childCount(), 2u);
    SceneObject* copyWheel = copy->child(0);
    auto* copySpinner = copy->getComponent<Spinner>();
    auto* copyWheelSpinner = copyWheel->getComponent<Spinner>();
    ASSERT_TRUE(copySpinner && copyWheelSpinner);

    EXPECT_EQ(copySpinner->target.get(), copyWheel);
    // The two spinners point at each other, so whichever is copied first refers to one that comes
    // later. Both directions still have to land on the copies.
    EXPECT_EQ(copySpinner->partner.get(), copyWheelSpinner);
    EXPECT_EQ(copyWheelSpinner->partner.get(), copySpinner);
    ASSERT_EQ(copySpinner->followers.size(), 2u);
    EXPECT_EQ(copySpinner->followers[0].get(), &copyWheel->transform());
    // Outside the original: kept.
    EXPECT_EQ(copySpinner->followers[1].get(), &garage->transform());
    EXPECT_EQ(copyWheelSpinner->target.get(), garage);
    EXPECT_EQ(copySpinner->tuning, tuning);
    EXPECT_EQ(copySpinner->look.get(), look.get());
    // The original is untouched.
    EXPECT_EQ(carSpinner->target.get(), wheel);
    EXPECT_EQ(wheelSpinner->partner.get(), carSpinner);
}

TEST_F(InstantiateTest, DeclaredFieldsAndTheHierarchyAreCopiedButNotRuntimeState) {
    SceneObject* copy = scene.instantiate(prefab->root());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Car");
    EXPECT_EQ(copy->layer(), 4);
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(copy->child(0)->name(), "Wheel");
    EXPECT_EQ(copy->child(0)->transform().localPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(copy->child(0)->transform().localRotation(), wheel->transform().localRotation());
    EXPECT_EQ(copy->child(1)->name(), "Spare");
    EXPECT_FALSE(copy->child(1)->activeSelf());
    auto* copySpinner = copy->getComponent<Spinner>();
    EXPECT_EQ(copySpinner->speed, 2.5f);
    EXPECT_EQ(copySpinner->updates, 0);
    EXPECT_FALSE(copy->child(0)->getComponent<Spinner>()->enabled());
    EXPECT_NE(copySpinner->instanceId(), carSpinner->instanceId());
    // Without a parent argument the copy becomes the last root of the scene, behind the garage.
    EXPECT_EQ(scene.roots().back().get(), copy);
}

TEST_F(InstantiateTest, TheCopyInitialisesAsUsual) {
    SceneObject* copy = scene.instantiate(prefab->root());
    ASSERT_TRUE(copy);
    // The disabled wheel spinner is awoken but not enabled; the spare is inactive and stays asleep.
    EXPECT_THAT(TestTypes::events(), ElementsAre("Car.awake", "Car.onEnable", "Wheel.awake"));
    TestTypes::events().clear();
    player.step(0.02f);
    // Within one step start comes before the first update. The wheel's spinner is disabled and
    // gets neither.
    EXPECT_THAT(TestTypes::events(), ElementsAre("Car.start", "Car.update"));
    copy->child(1)->setActive(true);
    // The list was not cleared again, so the first two events are still in front. Activating the
    // object wakes its spinner at once, without another step.
    EXPECT_THAT(TestTypes::events(), ElementsAre("Car.start", "Car.update", "Spare.awake", "Spare.onEnable"));
    // The template in the prefab never woke up.
    EXPECT_FALSE(carSpinner->awoken());
    EXPECT_FALSE(spareSpinner->awoken());
}

TEST_F(InstantiateTest, CopiesUnderAParentAreIndependent) {
    SceneObject* first = scene.instantiate(prefab->root(), garage);
    // The source is the first copy and not the prefab, so references into the first copy have to
    // move on to the second.
    SceneObject* second = scene.instantiate(*first, garage);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(garage->childCount(), 2u);
    EXPECT_EQ(first->parent(), garage);
    EXPECT_EQ(second->parent(), garage);
    EXPECT_EQ(second->getComponent<Spinner>()->target.get(), second->child(0));
    EXPECT_EQ(first->getComponent<Spinner>()->target.get(), first->child(0));
    scene.destroy(first);
    // The step lets the destruction of the first copy take effect. If the second copy still
    // referred into the first, the checks after it would fail.
    player.step(0.0f);
    EXPECT_EQ(second->getComponent<Spinner>()->target.get(), second->child(0));
    EXPECT_EQ(second->getComponent<Spinner>()->followers[1].get(), &garage->transform());
}

TEST_F(InstantiateTest, AnUnregisteredComponentIsLoggedAndLeftOut) {
    // Components of the copy are made by name through the registry, so a type without a
    // registration cannot be created even though the program contains it.
    TypeRegistry::remove("Marker");
    auto* marker = prefab->root().addComponent<TestTypes::Marker>();
    carSpinner->other.reset(marker);
    SceneObject* copy = scene.instantiate(prefab->root());
    ASSERT_TRUE(copy);
    EXPECT_THAT(log.errors(), ElementsAre("instantiate: component type 'Marker' on 'Car' is not registered; the copy is made without it"));
    EXPECT_FALSE(copy->getComponent<TestTypes::Marker>());
    auto* copySpinner = copy->getComponent<Spinner>();
    ASSERT_TRUE(copySpinner);
    // The reference to the left-out component reads empty rather than pointing into the template.
    EXPECT_FALSE(copySpinner->other);
    EXPECT_EQ(copySpinner->target.get(), copy->child(0));
}

TEST_F(InstantiateTest, RefusesAParentOutsideTheSceneAndADestroyedOriginal) {
    Scene other;
    SceneObject* foreign = other.createObject("Foreign");
    EXPECT_EQ(scene.instantiate(prefab->root(), foreign), nullptr);
    // The template root is not part of this scene either, so it is refused as a parent just like
    // an object of another scene.
    EXPECT_EQ(scene.instantiate(prefab->root(), &prefab->root()), nullptr);
    // No step follows, so the destroyed garage still exists: it can be passed by reference below,
    // and it is the one root counted at the end.
    scene.destroy(garage);
    EXPECT_EQ(scene.instantiate(*garage), nullptr);
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_EQ(foreign->childCount(), 0u);
    EXPECT_EQ(scene.roots().size(), 1u);
}

}  // namespace
