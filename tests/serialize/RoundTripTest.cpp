// Saving writes the format that loading reads, in one canonical form: save -> load -> save gives the
// same text, and values come back exactly.

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "FakeBundle.h"
#include "LogCapture.h"
#include "TestTypes.h"
#include "platform/core/Scene.h"
#include "platform/serialize/ContentLibrary.h"

namespace {

using namespace Platform;
using TestTypes::Mode;
using TestTypes::Spinner;
using TestTypes::Tuning;

// Saves scenes, prefabs and data objects through a content library, loads them back and compares
// both the text written and the values read. The setup copies the fixture files into the test's
// folder and fills a bundle with the two assets that the fixture scene names. The library is given
// the folder's path and the bundle's address, so it is declared after both and destroyed before
// them. Objects that were saved or loaded stay known to the library, so tests that need a real
// read from disk clear it first.
class RoundTripTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestTypes::registerTestTypes(); }

    void SetUp() override {
        folder.copyFixtures();
        bundle.add("common", "Paint", std::make_shared<Tuning>());
        bundle.add("", "Trim", std::make_shared<Tuning>());
    }

    // Saves `scene` as `file` and returns the text written.
    std::string save(Scene& scene, const std::string& file) {
        std::string error;
        // ASSERT_TRUE cannot be used in a function that returns a value. A failed save is reported
        // with its message and the read below still runs.
        EXPECT_TRUE(library.saveScene(scene, file, &error)) << error;
        return folder.read(file);
    }

    TestSupport::LogCapture log;
    TestSupport::ContentFolder folder;
    TestSupport::FakeBundle bundle;
    ContentLibrary library{folder.path(), &bundle};
};

TEST_F(RoundTripTest, ASceneRoundTripsThroughSaveAndLoadUnchanged) {
    Scene original;
    std::string error;
    ASSERT_TRUE(library.loadScene("scenes/showroom.json", original, &error)) << error;
    // The first save, not the fixture, is the text to compare with: reading accepts forms that
    // saving does not write, such as a colour with three channels.
    const std::string first = save(original, "scenes/saved.json");

    Scene reloaded;
    ASSERT_TRUE(library.loadScene("scenes/saved.json", reloaded, &error)) << error;
    const std::string second = save(reloaded, "scenes/saved-again.json");
    EXPECT_EQ(first, second);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(log.warnings().empty());

    // The reloaded scene is the same scene, references included.
    SceneObject* car = reloaded.find("Car");
    ASSERT_TRUE(car);
    auto* spinner = car->getComponent<Spinner>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->partner.get(), car->child(0)->getComponent<Spinner>());
    ASSERT_EQ(spinner->followers.size(), 2u);
    // Both children have the same name, so this reference can only survive if it was saved by
    // local id and not by path.
    EXPECT_EQ(spinner->followers[1].get(), &car->child(1)->transform());
    // The library hands out the object it already holds, so equal pointers show that the reloaded
    // scene shares it and has no copy of its own.
    EXPECT_EQ(spinner->look.get(), library.load("assets/tuning.json").object.get());
    EXPECT_EQ(spinner->wheel, library.load("prefabs/wheel.json").object);
    EXPECT_EQ(car->layer(), 3);
    EXPECT_FALSE(car->child(1)->activeSelf());
    EXPECT_FALSE(car->child(0)->getComponent<Spinner>()->enabled());
}

TEST_F(RoundTripTest, TheCanonicalFormIsReadable) {
    Scene scene;
    SceneObject* car = scene.createObject("Car");
    car->transform().setLocalPosition({0.1f, 0.0f, -2.5f});
    SceneObject* first = scene.createObject("Door", car);
    SceneObject* second = scene.createObject("Door", car);
    second->setActive(false);
    second->setLayer(5);
    auto* spinner = car->addComponent<Spinner>();
    // 0.3 has no exact binary form. The text has to show 0.3, which reads back to the same float,
    // and not the widened 0.30000001192092896.
    spinner->speed = 0.3f;
    spinner->mode = Mode::Wobble;
    // The path Car/Door finds the first of the two doors, so this reference is written as a path
    // and its object needs no id.
    spinner->target.reset(first);
    spinner->followers = {Ref<Transform>(&second->transform())};
    auto tuning = std::make_shared<Tuning>();
    tuning->setName("Made in code");
    tuning->gain = 0.7f;
    spinner->tuning = tuning;

    // One numbering covers data objects and scene objects: the tuning gets 1 and the second Door
    // 2. Car and the first Door are not referred to by id and are written without one. A scene
    // object without components or children leaves those lists out, while an empty list field is
    // written as [].
    const std::string text = save(scene, "canonical.json");
    // The tuning was made in code and belongs to no file: it is written into this one. The second
    // "Door" cannot be found by its path, so it gets a local id.
    EXPECT_EQ(text, R"({
  "objects": [
    {
      "id": 1,
      "type": "Tuning",
      "name": "Made in code",
      "fields": {
        "gain": 0.7,
        "count": 0,
        "big": 0,
        "enabled": false,
        "label": "",
        "mode": "Idle",
        "flags": 0,
        "tint": [1.0, 1.0, 1.0, 1.0],
        "offset": [0.0, 0.0],
        "rotation": [0.0, 0.0, 0.0, 1.0],
        "weights": [0.0, 0.0, 0.0],
        "curves": [],
        "switches": [],
        "next": null
      }
    }
  ],
  "roots": [
    {
      "name": "Car",
      "active": true,
      "layer": 0,
      "transform": {
        "localPosition": [0.1, 0.0, -2.5],
        "localRotation": [0.0, 0.0, 0.0, 1.0],
        "localScale": [1.0, 1.0, 1.0]
      },
      "components": [
        {
          "type": "Spinner",
          "enabled": true,
          "fields": {
            "speed": 0.3,
            "mode": "Wobble",
            "axis": [0.0, 1.0, 0.0],
            "target": {"path": "Car/Door"},
            "partner": null,
            "other": null,
            "tuning": {"id": 1},
            "look": null,
            "followers": [
              {"id": 2, "component": "Transform"}
            ],
            "wheel": null
          }
        }
      ],
      "children": [
        {
          "name": "Door",
          "active": true,
          "layer": 0,
          "transform": {
            "localPosition": [0.0, 0.0, 0.0],
            "localRotation": [0.0, 0.0, 0.0, 1.0],
            "localScale": [1.0, 1.0, 1.0]
          }
        },
        {
          "id": 2,
          "name": "Door",
          "active": false,
          "layer": 5,
          "transform": {
            "localPosition": [0.0, 0.0, 0.0],
            "localRotation": [0.0, 0.0, 0.0, 1.0],
            "localScale": [1.0, 1.0, 1.0]
          }
        }
      ]
    }
  ]
}
)");
}

TEST_F(RoundTripTest, ValuesComeBackExactly) {
    auto tuning = std::make_shared<Tuning>();
    tuning->gain = 0.1f;
    // The smallest 32-bit value has no positive counterpart, so a reader that parsed the digits as
    // a 32-bit number and negated them afterwards would overflow.
    tuning->count = std::numeric_limits<std::int32_t>::min();
    // Beyond 2^53 a double no longer holds every integer: a detour through double would turn
    // 9223372036854775807 into 9223372036854775808.
    tuning->big = std::numeric_limits<std::int64_t>::max();
    tuning->label = "tab\tquote\" slash\\ ünï";
    tuning->flags = static_cast<TestTypes::Flags>(3);
    // 3.4e38 is close to the largest float, about 3.4028e38, and 1e-7 would read as 0 if it were
    // written with a few fixed decimals.
    tuning->tint = Color(0.2f, 1e-7f, 3.4e38f, 0.5f);
    tuning->rotation = glm::normalize(glm::quat(0.3f, 0.1f, -0.7f, 0.2f));
    tuning->weights = {1.0f / 3.0f, 2.0f / 3.0f, -0.0f};
    tuning->curves = {TestTypes::Curve{0.25f, 0.75f, {1e-30f, 123456.789f}}};
    tuning->switches = {false, true};
    auto next = std::make_shared<Tuning>();
    next->label = "second";
    tuning->next = next;

    std::string error;
    // The order of the list gives the ids: next is the second object, which the lookup of id 2 at
    // the end relies on.
    ASSERT_TRUE(library.saveData({tuning, next}, "values.json", &error)) << error;
    // Makes the load read the file. Otherwise the library could hand back the objects just saved,
    // which the pointer inequality below rules out.
    library.clear();
    auto loaded = library.loadAs<Tuning>("values.json", &error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_NE(loaded, tuning);
    // Plain equality is intended for the floats here and below: the digits written have to give
    // back the same value, even for 1/3.
    EXPECT_EQ(loaded->gain, tuning->gain);
    EXPECT_EQ(loaded->count, tuning->count);
    EXPECT_EQ(loaded->big, tuning->big);
    EXPECT_EQ(loaded->label, tuning->label);
    EXPECT_EQ(loaded->flags, tuning->flags);
    EXPECT_EQ(loaded->tint, tuning->tint);
    EXPECT_EQ(loaded->rotation, tuning->rotation);
    EXPECT_EQ(loaded->weights, tuning->weights);
    // -0.0 == 0.0 is true, so the comparison of the arrays cannot notice a lost sign.
    EXPECT_TRUE(std::signbit(loaded->weights[2]));
    ASSERT_EQ(loaded->curves.size(), 1u);
    EXPECT_EQ(loaded->curves[0].keys, tuning->curves[0].keys);
    EXPECT_EQ(loaded->switches, tuning->switches);
    ASSERT_TRUE(loaded->next);
    EXPECT_EQ(loaded->next->label, "second");
    EXPECT_EQ(loaded->next, library.loadObject("values.json", 2).object);
}

TEST_F(RoundTripTest, APrefabRoundTripsAndSavedFilesCanBeReferenced) {
    auto shared = std::make_shared<Tuning>();
    shared->label = "shared";
    std::string error;
    // This has to come before the prefab is saved: a tuning that belongs to no file is written
    // into the file that uses it, as the canonical scene above shows.
    ASSERT_TRUE(library.saveData({shared}, "assets/shared.json", &error)) << error;

    auto root = std::make_unique<SceneObject>("Seat");
    SceneObject* cushion = root->createChild("Cushion");
    auto* spinner = root->addComponent<Spinner>();
    spinner->target.reset(cushion);
    spinner->tuning = shared;
    auto prefab = std::make_shared<Prefab>(std::move(root), std::vector<std::shared_ptr<Object>>{});
    ASSERT_TRUE(library.savePrefab(prefab, "prefabs/seat.json", &error)) << error;
    // The reference is relative to the folder of the file that holds it: from prefabs/ one level
    // up, then into assets/.
    const std::string first = folder.read("prefabs/seat.json");
    // The saved data file is known to the library, so the prefab refers to it instead of copying it.
    EXPECT_THAT(first, ::testing::HasSubstr(R"("file": "../assets/shared.json")"));

    library.clear();
    auto loaded = library.loadAs<Prefab>("prefabs/seat.json", &error);
    ASSERT_TRUE(loaded) << error;
    auto* loadedSpinner = loaded->root().getComponent<Spinner>();
    ASSERT_TRUE(loadedSpinner);
    EXPECT_EQ(loadedSpinner->target.get(), loaded->root().find("Cushion"));
    ASSERT_TRUE(loadedSpinner->tuning);
    // Compared by content, because after the clear the tuning was read anew and is not the object
    // held in shared.
    EXPECT_EQ(loadedSpinner->tuning->label, "shared");
    ASSERT_TRUE(library.savePrefab(loaded, "prefabs/seat-again.json", &error)) << error;
    // Both prefab files lie in the same folder, so even the relative path to the shared data has
    // to come out the same.
    EXPECT_EQ(folder.read("prefabs/seat-again.json"), first);
}

// Something a scene can hold but a file cannot. build puts it on an otherwise empty Car, and
// expected is the whole message, made of the file name, the JSON path of the offending value and
// the reason.
struct SaveErrorCase {
    const char* name;
    std::function<void(Scene&, SceneObject& car)> build;
    std::string expected;
};

TEST_F(RoundTripTest, WhatCannotBeSavedIsAnErrorAndNothingIsWritten) {
    const std::vector<SaveErrorCase> cases = {
        {"NotANumber",
         [](Scene&, SceneObject& car) { car.addComponent<Spinner>()->speed = std::numeric_limits<float>::quiet_NaN(); },
         "broken.json: /roots/0/components/0/fields/speed: cannot save NaN; JSON has no form for it"},
        {"UnregisteredComponent", [](Scene&, SceneObject& car) { car.addComponent<TestTypes::Marker>(); },
         "broken.json: /roots/0/components/0/type: type 'Marker' is not registered; the file could not be read back"},
        {"PrefabMadeInCode",
         [](Scene&, SceneObject& car) {
             // Unlike a tuning made in code, a prefab is not written into the file that refers to
             // it, so one without a file of its own cannot be saved as a reference.
             car.addComponent<Spinner>()->wheel = std::make_shared<Prefab>(std::make_unique<SceneObject>("Loose"), std::vector<std::shared_ptr<Object>>{});
         },
         "broken.json: /roots/0/components/0/fields/wheel: cannot save a reference to Prefab 'Loose': it is outside the saved content "
         "and was not read from a content file or bundle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture lasts for the whole loop. Without this, the second case would also see the
        // error of the first, and ElementsAre accepts exactly one.
        log.clear();
        // A new scene for each case keeps Car the first root, which the /roots/0 in the expected
        // paths depends on.
        Scene scene;
        c.build(scene, *scene.createObject("Car"));
        std::string error;
        EXPECT_FALSE(library.saveScene(scene, "broken.json", &error));
        EXPECT_EQ(error, c.expected);
        EXPECT_THAT(log.errors(), ::testing::ElementsAre(c.expected));
        // The cases share one file name, so a file left behind by one of them would make the later
        // ones fail here too.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "broken.json"));
    }
}

TEST_F(RoundTripTest, AReferenceOutOfASavedPrefabIsAnError) {
    Scene scene;
    SceneObject* elsewhere = scene.createObject("Elsewhere");
    auto root = std::make_unique<SceneObject>("Seat");
    // Instantiating keeps a reference that leads out of the hierarchy, but a saved prefab has no
    // way to name an object in some scene, so the save has to fail.
    root->addComponent<Spinner>()->target.reset(elsewhere);
    auto prefab = std::make_shared<Prefab>(std::move(root), std::vector<std::shared_ptr<Object>>{});
    std::string error;
    EXPECT_FALSE(library.savePrefab(prefab, "seat.json", &error));
    // A prefab has a single root, so its paths begin with /root, where those of a scene begin with
    // an index into its list, as in /roots/0.
    EXPECT_EQ(error, "seat.json: /root/components/0/fields/target: cannot save a reference to SceneObject 'Elsewhere': it is outside "
                     "the saved content and was not read from a content file or bundle");
}

}  // namespace
