// Every kind of reference in a content file resolves to the object it names, and files referenced
// from several places are read once and shared.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "FakeBundle.h"
#include "LogCapture.h"
#include "TestTypes.h"
#include "platform/core/Conventions.h"
#include "platform/core/Scene.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/ContentReader.h"

namespace {

using namespace Platform;
using TestTypes::Mode;
using TestTypes::Spinner;
using TestTypes::Tuning;

class ReferencesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestTypes::registerTestTypes(); }

    void SetUp() override {
        bundle.add("common", "Paint", paint);
        bundle.add("", "Trim", trim);
        TestTypes::events().clear();
        ASSERT_TRUE(library.loadScene("scenes/showroom.json", scene, &error)) << error;
    }

    TestSupport::LogCapture log;
    TestSupport::FakeBundle bundle;
    std::shared_ptr<Tuning> paint = std::make_shared<Tuning>();
    std::shared_ptr<Tuning> trim = std::make_shared<Tuning>();
    ContentLibrary library{SERIALIZE_FIXTURES, &bundle};
    Scene scene;
    std::string error;
};

TEST_F(ReferencesTest, EveryReferenceKindResolves) {
    SceneObject* car = scene.find("Car");
    ASSERT_TRUE(car);
    SceneObject* body = car->child(0);
    SceneObject* hiddenBody = car->child(1);
    ASSERT_TRUE(body && hiddenBody);
    auto* carSpinner = car->getComponent<Spinner>();
    auto* bodySpinner = body->getComponent<Spinner>();
    ASSERT_TRUE(carSpinner && bodySpinner);

    auto base = library.loadAs<Tuning>("assets/tuning.json");
    auto soft = library.loadObject("assets/tuning.json", 2).object;
    auto wheel = library.loadAs<Prefab>("prefabs/wheel.json");
    ASSERT_TRUE(base && soft && wheel);

    // Local id: the scene's own data object, which the scene keeps.
    ASSERT_EQ(scene.assets().size(), 1u);
    EXPECT_EQ(carSpinner->tuning, scene.assets()[0]);
    // Paths: a scene object, a component on it, and its Transform.
    EXPECT_EQ(carSpinner->target.get(), body);
    EXPECT_EQ(carSpinner->partner.get(), bodySpinner);
    ASSERT_EQ(carSpinner->followers.size(), 2u);
    EXPECT_EQ(carSpinner->followers[0].get(), &body->transform());
    // Local id with a component: the second "Body", which a path could not tell apart from the first.
    EXPECT_EQ(carSpinner->followers[1].get(), &hiddenBody->transform());
    // Another file: its main asset, an object of it by id, and a prefab.
    EXPECT_EQ(carSpinner->look.get(), base.get());
    EXPECT_EQ(std::static_pointer_cast<Tuning>(scene.assets()[0])->next, soft);
    EXPECT_EQ(carSpinner->wheel, wheel);
    // A field for a scene object that names a prefab file gets the prefab's root.
    EXPECT_EQ(bodySpinner->target.get(), &wheel->root());
    // Bundle assets: of a named bundle, and of the content's own bundle.
    EXPECT_EQ(bodySpinner->tuning, paint);
    EXPECT_EQ(bodySpinner->look.get(), trim.get());
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(ReferencesTest, AFileReferencedFromSeveralPlacesIsReadOnceAndShared) {
    auto base = library.loadAs<Tuning>("assets/tuning.json");
    auto wheel = library.loadAs<Prefab>("prefabs/wheel.json");
    ASSERT_TRUE(base && wheel);
    auto* wheelSpinner = wheel->root().getComponent<Spinner>();
    ASSERT_TRUE(wheelSpinner);
    // The prefab's reference and the scene's reference are the same object.
    EXPECT_EQ(wheelSpinner->tuning, base);
    EXPECT_EQ(scene.find("Car")->getComponent<Spinner>()->look.get(), base.get());
    // Inside the data file, the main asset refers to its second object.
    EXPECT_EQ(base->next, library.loadObject("assets/tuning.json", 2).object);
    EXPECT_EQ(base->next->mode, Mode::Wobble);
    // A path inside the prefab resolves within the prefab.
    EXPECT_EQ(wheelSpinner->target.get(), wheel->root().find("Hub"));
}

TEST_F(ReferencesTest, ValuesOfEveryFormAreRead) {
    auto local = std::static_pointer_cast<Tuning>(scene.assets()[0]);
    EXPECT_EQ(local->name(), "Local");
    EXPECT_EQ(local->gain, 1.25f);
    EXPECT_EQ(local->count, -7);
    EXPECT_EQ(local->big, 9007199254740993);
    EXPECT_TRUE(local->enabled);
    EXPECT_EQ(local->label, "Grüße \"quoted\"");
    EXPECT_EQ(local->flags, static_cast<TestTypes::Flags>(3));
    // Three channels mean an opaque colour.
    EXPECT_EQ(local->tint, Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(local->offset, glm::vec2(0.1f, -0.2f));
    EXPECT_EQ(local->weights, (std::array<float, 3>{0.3f, 0.3f, 0.4f}));
    ASSERT_EQ(local->curves.size(), 2u);
    EXPECT_EQ(local->curves[0].start, 0.1f);
    EXPECT_EQ(local->curves[0].end, 1.0f);  // absent: keeps its default
    EXPECT_EQ(local->curves[0].keys, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(local->curves[1].end, 2.0f);
    EXPECT_EQ(local->switches, (std::vector<bool>{true, false, true}));

    SceneObject* car = scene.find("Car");
    EXPECT_EQ(car->layer(), 3);
    EXPECT_EQ(car->getComponent<Spinner>()->mode, Mode::Spin);
    const glm::quat expected = eulerToQuat({0, 55, 0});
    EXPECT_NEAR(glm::abs(glm::dot(car->transform().localRotation(), expected)), 1.0f, 1e-6f);
    EXPECT_EQ(car->transform().localPosition(), glm::vec3(0, 0, 2));
    EXPECT_FALSE(car->child(0)->getComponent<Spinner>()->enabled());
    EXPECT_FALSE(car->child(1)->activeSelf());
    EXPECT_EQ(car->child(1)->transform().localScale(), glm::vec3(2));
    ASSERT_EQ(scene.roots().size(), 2u);
    EXPECT_EQ(scene.roots()[1]->name(), "Floor");
}

TEST_F(ReferencesTest, LoadedSceneComponentsWakeUpAsUsual) {
    const auto& events = TestTypes::events();
    // The car's spinner is enabled; the body's is disabled (awake only); nothing in a prefab wakes.
    EXPECT_THAT(events, ::testing::IsSupersetOf({"Car.awake", "Car.onEnable", "Body.awake"}));
    EXPECT_THAT(events, ::testing::Not(::testing::Contains("Body.onEnable")));
    EXPECT_THAT(events, ::testing::Not(::testing::Contains("Wheel.awake")));
}

TEST(ContentReaderTest, WithoutALibraryOrBundleTheirReferencesAreErrors) {
    TestTypes::registerTestTypes();
    TestSupport::LogCapture log;
    Diagnostics diagnostics("entry.json");
    const ContentFile file = readContent(
        R"({"objects": [{"type": "Tuning", "fields": {"next": {"file": "a.json"}}}, {"type": "Tuning", "fields": {"next": {"asset": "A"}}}]})",
        ContentContext{}, diagnostics);
    EXPECT_TRUE(file.objects.empty());
    EXPECT_THAT(diagnostics.errors(),
                ::testing::ElementsAre("entry.json: /objects/0/fields/next: file references cannot be resolved here (no content library)",
                                       "entry.json: /objects/1/fields/next: bundle asset references cannot be resolved here (no asset bundle)"));
}

}  // namespace
