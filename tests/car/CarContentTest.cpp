// The car model's types save what they load: the test car prefab and its presets written back through
// their field lists read in again to the same car, and a second save writes the same text.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CarAssets.h"
#include "DispatcherFrames.h"
#include "LogCapture.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller/ConfigExtraLight.h"
#include "showroom/controller/ConfigExtraRotate2.h"
#include "showroom/controller/ControllerRegistration.h"
#include "showroom/controller/PresetCarController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/CoreRegistration.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;

// Checks that the car model survives saving: the fixture prefab and presets are loaded, written
// back, loaded again and compared, by text for the prefab and by value for the objects. Each test
// works in its own copy of the fixture folder, through a library rooted there, so saving does not
// touch the authored files. Clearing the library between saving and reading makes the second load
// start from the files. The reloaded prefab is also instantiated, to show that a working car comes
// out of it.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CarRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        // The types have to be registered before a library loads anything, since the files are
        // read and written through their field lists.
        Platform::registerCoreTypes();
        Controller::registerControllerTypes();
        // One folder per test: CTest runs the tests of this suite in parallel processes.
        folder = fs::path(testing::TempDir()) / (std::string("car_round_trip_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted run may have left; copying onto existing files would otherwise
        // fail.
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(CAR_FIXTURES) / "cars", folder / "cars", fs::copy_options::recursive);
        library = std::make_unique<Platform::ContentLibrary>(folder, &assets.bundle());
    }
    void TearDown() override {
        // The library goes first, so nothing still works on the folder when it is deleted.
        library.reset();
        fs::remove_all(folder);
    }

    // Declared before the library, which holds a pointer to the bundle inside: members are
    // destroyed in reverse order, so the assets outlive it.
    CarTest::CarAssets assets;
    fs::path folder;
    std::unique_ptr<Platform::ContentLibrary> library;
};

TEST_F(CarRoundTrip, SavedCarReadsBackToTheSameCar) {
    TestSupport::LogCapture log;
    std::string error;
    auto original = library->loadAs<Platform::Prefab>("cars/test_car.json", &error);
    ASSERT_TRUE(original) << error;
    ASSERT_TRUE(library->savePrefab(original, "cars/saved_car.json", &error)) << error;
    const std::string first = readText(folder / "cars/saved_car.json");
    // The presets stay separate files, referred to as authored.
    EXPECT_NE(first.find(R"("file": "test_car_preset.json")"), std::string::npos);
    EXPECT_NE(first.find(R"("file": "test_car_controller.json")"), std::string::npos);
    // The radar's id is written by its enumerator's name, not as 64, so the names in the enum
    // table are part of the file format.
    EXPECT_NE(first.find(R"("id": "雷达")"), std::string::npos) << "extras save their bits by name";

    library->clear();
    auto loaded = library->loadAs<Platform::Prefab>("cars/saved_car.json", &error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_TRUE(library->savePrefab(loaded, "cars/saved_again.json", &error)) << error;
    // Equal text shows that saving is stable, but a field dropped by the first save would be
    // missing from both. The checks on the instantiated car below cover that.
    EXPECT_EQ(readText(folder / "cars/saved_again.json"), first);

    // The read-back car wakes up as the authored one does.
    TestSupport::DispatcherFrames frames(0.125f);
    auto* root = frames.scene().instantiate(loaded->root());
    ASSERT_TRUE(root);
    auto* car = root->getComponent<Controller::CarController>();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->configExtraObjs().size(), 8u);
    EXPECT_EQ(car->highlightTwinCount(), 4u);
    EXPECT_EQ(car->getVersionName(), "2024-3-7-2");
    ASSERT_TRUE(car->acController);
    EXPECT_EQ(car->acController->heaters.size(), 2u);
    // The extras keep their authored order 1, 2, 3, 0, 4, 8, 32, 64, so position 7 is the radar
    // and position 1 the rack light.
    auto* radar = dynamic_cast<Controller::ConfigExtraRotate2*>(car->configExtraObjs()[7].get());
    ASSERT_TRUE(radar);
    EXPECT_EQ(radar->duration, 2.0f);
    EXPECT_EQ(radar->angles0, glm::vec3(0, 90, 0));
    auto* light = dynamic_cast<Controller::ConfigExtraLight*>(car->configExtraObjs()[1].get());
    ASSERT_TRUE(light);
    // Channels above 1 must come back as written, without being clamped.
    EXPECT_EQ(light->carLight.colorOn, Platform::Color(5, 5, 5, 1));
    // The material is compared by address: the reference has to resolve to the shared asset, not
    // to a copy.
    EXPECT_EQ(light->carLight.mat.get(), &assets.mat("RackLight"));
    EXPECT_TRUE(log.errors().empty());
    frames.scene().destroy(root);
}

TEST_F(CarRoundTrip, SavedPresetsReadBackWithTheirValues) {
    std::string error;
    auto preset = library->loadAs<Common::Car::CarPreset>("cars/test_car_preset.json", &error);
    auto controller = library->loadAs<Controller::PresetCarController>("cars/test_car_controller.json", &error);
    ASSERT_TRUE(preset && controller) << error;
    ASSERT_TRUE(library->saveData({preset}, "cars/saved_preset.json", &error)) << error;
    ASSERT_TRUE(library->saveData({controller}, "cars/saved_controller.json", &error)) << error;
    // Drops the presets held from the first load, so the values checked below come from the saved
    // files.
    library->clear();

    auto p = library->loadAs<Common::Car::CarPreset>("cars/saved_preset.json", &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->carTypes, Common::Car::CarType::纯电和增程式);
    EXPECT_EQ(p->axisTrunk, Common::Car::Axis::X);
    EXPECT_EQ(bits(p->configExtraSupports), 47);
    EXPECT_EQ(p->doorWindowAngles, glm::vec2(16, 12));
    ASSERT_EQ(p->carPaintPresets.size(), 2u);
    // The second material of the second paint: checking the last entries of nested lists shows
    // that their order and length were kept.
    EXPECT_EQ(p->carPaintPresets[1]->mats[1].get(), &assets.mat("AccentBlue"));
    EXPECT_EQ(p->matCalipers[3].get(), &assets.mat("CaliperB1"));

    auto c = library->loadAs<Controller::PresetCarController>("cars/saved_controller.json", &error);
    ASSERT_TRUE(c) << error;
    ASSERT_TRUE(c->versionAsset);
    EXPECT_EQ(c->versionAsset->getVersionName(), "2024-3-7-2");
    ASSERT_EQ(c->lightFlashes.size(), 2u);
    EXPECT_EQ(c->lightFlashes[0].colorOn, Platform::Color(1, 0.6f, 0, 1));
    EXPECT_EQ(c->lights[1].mat.get(), &assets.mat("TailLight"));
    // 1.2 has no exact binary form, so the value read back from text is compared with a small
    // tolerance.
    EXPECT_FLOAT_EQ(c->scaleSentryMode, 1.2f);
}

}  // namespace
