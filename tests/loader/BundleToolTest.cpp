// bundle-tool and the demo cars: a round trip from the generated glTF through pack-car to a car in the
// scene with every role its descriptor names; inspect of each demo bundle; the lighting set's cube and SH;
// the confinement of glTF file access to the model's folder; descriptor faults and the texture files a
// descriptor binds; the plates' uv.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <cstring>
#include <fstream>
#include <sstream>

#include <glm/gtc/constants.hpp>

#include "apps/bundle-tool/GltfModel.h"
#include "apps/bundle-tool/Inspect.h"
#include "apps/bundle-tool/PackCar.h"
#include "apps/bundle-tool/PackLighting.h"
#include "apps/bundle-tool/ToolRegistration.h"
#include "apps/demo-cars/DemoCars.h"
#include "showroom/common/AMain.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/Player.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller/ConfigExtraToggle.h"
#include "showroom/common/Func.h"
#include "platform/render/MeshRenderer.h"
#include "showroom/controller/HdrAsset.h"
#include "showroom/controller/PresetCarController.h"
#include "platform/assets/AssetBundleSet.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleConfig.h"
#include "platform/core/Scene.h"
#include "platform/gfx/Image.h"
#include "platform/render/Cubemap.h"
#include "platform/core/PropertyId.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/serialize/Prefab.h"
#include "showroom/xrp/SH9.h"

using namespace BundleTool;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The demo bundles are packed once for the suite into one temporary folder, and the tests read
// them from there. Tests also write their own files into that folder, so a new test needs file
// names that no other test relies on. The bundle set and the error text belong to the single test,
// as gtest makes a new fixture object for each.
class BundleToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Platform::Log::setConsoleOutput(false);
        registerToolTypes();
        // A folder left by an earlier process with the same id is cleared before anything is
        // written.
        fs::remove_all(folder());
        std::string error;
        // The last argument is the name under which the atlas is saved just below. Sources and
        // atlas must both be in place before packCar runs, since the plate material takes its
        // texture from the source folder.
        ASSERT_TRUE(DemoCars::writeDemoCars(folder() / "src", error, "PlateGlyphs.png")) << error;
        // A stand-in for the built glyph atlas, of its size: 8 cells of 64 across, 9 down.
        ASSERT_TRUE(Platform::Gfx::Image::make(512, 576, Platform::Gfx::Format::RGBA8).savePng(folder() / "src" / "PlateGlyphs.png", error))
            << error;
        ASSERT_TRUE(packCommon("2025-1-1-1", folder() / "common.ab", error)) << error;
        for (const auto& car : DemoCars::demoCars()) {
            const std::string lower = lowerName(car.name);
            ASSERT_TRUE(packCar(folder() / "src" / (car.name + ".gltf"), folder() / "src" / (car.name + ".json"), folder() / (lower + ".ab"),
                                error, "2025-1-1-1"))
                << error;
            // Name, version, sky file, no face files, and a cube face size of 16. The inspect and
            // lighting tests expect faces of 16 pixels, so the size is changed in those places
            // together.
            LightingInput input{"HDR_" + car.name, "2025-1-1-1", folder() / "src" / ("sky_" + lower + ".hdr"), {}, 16};
            ASSERT_TRUE(packLighting(input, folder() / ("hdr_" + lower + ".ab"), error)) << error;
        }
    }
    static void TearDownTestSuite() { fs::remove_all(folder()); }

    // The process id keeps test processes that run at the same time out of each other's folders.
    // It does not change while the process runs, so each call gives the same path.
    static fs::path folder() { return fs::temp_directory_path() / ("bundle-tool-test-" + std::to_string(::getpid())); }
    static std::string lowerName(std::string s) {
        // tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the step through unsigned char.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    Platform::AssetBundle* open(const std::string& file) {
        // The lookup is set before the bundle is opened, so that its materials can find the
        // module's shaders by name.
        set.setShaderLookup(Platform::shaderFolderLookup(Platform::ModuleConfig::findContentFolder() / "shaders"));
        auto* bundle = set.openFile(folder() / file, error);
        // A failed expectation does not stop the test, so null can be returned and callers check
        // for it. The tests do not delete the pointer; the bundle is released through the set.
        EXPECT_TRUE(bundle) << error;
        return bundle;
    }

    // A missing part gives a text that matches no node name, so the comparison fails with a
    // readable message where a dereference would crash.
    static std::string nameOf(const Platform::Ref<Platform::Transform>& t) { return t ? t->sceneObject()->name() : "(none)"; }

    // The generated sedan's descriptor, with the version the suite packs.
    static Json sedanDescriptor() {
        std::ifstream in(folder() / "src" / "DemoSedan.json");
        Json d = Json::parse(in);
        // packCar is given the version as an argument, but buildCarBundle takes only the
        // descriptor, so the version has to be in the JSON itself.
        d["version"] = "2025-1-1-1";
        return d;
    }
    // Builds `writer`'s bundle and opens it from memory as `name` in `into`, with the module's shaders.
    Platform::AssetBundle* openBuilt(const Platform::BundleWriter& writer, const std::string& name, Platform::AssetBundleSet& into) {
        auto bytes = writer.build(error);
        EXPECT_TRUE(bytes) << error;
        // The expectation above only records the failure. Without this return an empty result
        // would be dereferenced below.
        if (!bytes) return nullptr;
        into.setShaderLookup(Platform::shaderFolderLookup(Platform::ModuleConfig::findContentFolder() / "shaders"));
        auto* bundle = into.openMemory(*bytes, name, error);
        EXPECT_TRUE(bundle) << error;
        return bundle;
    }

    // Bundles opened through this member stay available until the test ends, so a test can hold
    // plain bundle pointers.
    Platform::AssetBundleSet set;
    std::string error;
};

// Each TEST_P of this suite runs once for every demo car. gtest treats it as a suite of its own,
// so the inherited SetUpTestSuite packs the bundles again for it, into the same folder.
class DemoCarTest : public BundleToolTest, public ::testing::WithParamInterface<DemoCars::DemoCar> {
protected:
    // The car of the parameter's bundle placed in `scene`; null (with a failure) when it cannot be.
    Platform::SceneObject* placeCar(Platform::Scene& scene) {
        auto* bundle = open(lowerName(GetParam().name) + ".ab");
        if (!bundle) return nullptr;
        auto prefab = bundle->loadAsset<Platform::Prefab>(error);
        EXPECT_TRUE(prefab) << error;
        // The copy belongs to the caller's scene, so the returned pointer is good only while that
        // scene lives.
        auto* copy = prefab ? scene.instantiate(prefab->root()) : nullptr;
        EXPECT_TRUE(copy && copy->getComponent<Controller::CarController>());
        return copy && copy->getComponent<Controller::CarController>() ? copy : nullptr;
    }
};

// The expected values are read from the car's source descriptor, not listed here, so a change to a
// demo car needs no change in this test. What is checked is that packing, loading and
// instantiating keep each role tied to the node the descriptor names.
TEST_P(DemoCarTest, RoundTripGivesTheCarEveryRoleOfItsDescriptor) {
    const auto& car = GetParam();
    std::ifstream in(folder() / "src" / (car.name + ".json"));
    const Json d = Json::parse(in);
    auto* bundle = open(lowerName(car.name) + ".ab");
    ASSERT_TRUE(bundle);
    auto prefab = bundle->loadAsset<Platform::Prefab>(error);
    ASSERT_TRUE(prefab) << error;
    Platform::Scene scene;
    auto* copy = scene.instantiate(prefab->root());
    ASSERT_TRUE(copy);
    auto* controller = copy->getComponent<Controller::CarController>();
    ASSERT_TRUE(controller);

    EXPECT_EQ(nameOf(controller->doorLF), d["doors"]["LF"]);
    EXPECT_EQ(nameOf(controller->doorLB), d["doors"]["LB"]);
    EXPECT_EQ(nameOf(controller->doorRF), d["doors"]["RF"]);
    EXPECT_EQ(nameOf(controller->doorRB), d["doors"]["RB"]);
    ASSERT_EQ(controller->doorWindows.size(), 4u);
    // doorWindows is a plain list, so the place in it is what tells the windows apart: index 2,
    // for example, must be the right front one.
    const char* order[] = {"LF", "LB", "RF", "RB"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nameOf(controller->doorWindows[i]), d["windows"][order[i]]);
    EXPECT_EQ(nameOf(controller->trunk), d["trunk"]);
    // A demo car has its port on one side. That side must name the descriptor's node, and the
    // opposite reference must stay unset, which the next check covers.
    EXPECT_EQ(nameOf(car.chargerLeft ? controller->chargerL : controller->chargerR), car.chargerLeft ? d["chargers"]["L"] : d["chargers"]["R"]);
    EXPECT_FALSE(car.chargerLeft ? controller->chargerR : controller->chargerL);
    EXPECT_EQ(nameOf(controller->chargerCover), d["chargerCover"]);
    EXPECT_EQ(nameOf(controller->ceiling), d["ceiling"]);
    ASSERT_EQ(controller->licenses.size(), 2u);
    EXPECT_EQ(nameOf(controller->licenses[1]), d["plates"][1]);
    ASSERT_EQ(controller->wheelTrunks.size(), 2u);
    ASSERT_TRUE(controller->acController);
    EXPECT_EQ(controller->acController->sceneObject()->name(), d["climate"]["node"]);
    ASSERT_EQ(controller->acController->heaters.size(), d["climate"]["heaters"].size());
    // Heaters are referenced as components, so the name is read from the object that carries the
    // component.
    EXPECT_EQ(controller->acController->heaters[0]->sceneObject()->name(), d["climate"]["heaters"][0]);

    ASSERT_EQ(controller->wheels.size(), d["wheels"].size());
    for (std::size_t w = 0; w < controller->wheels.size(); ++w) {
        SCOPED_TRACE(w);
        const auto* root = controller->wheels[w]->sceneObject();
        EXPECT_EQ(root->name(), d["wheels"][w]["root"]);
        // The wheels' order differs from the windows' order above: LB comes before LF. The root
        // may have further children, but these four must be its first ones in this order, because
        // the position alone tells which wheel a child is.
        const char* wheelOrder[] = {"LB", "LF", "RB", "RF"};
        ASSERT_GE(root->children().size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(root->children()[i]->name(), d["wheels"][w][wheelOrder[i]]) << "wheels in the car's order";
    }

    ASSERT_TRUE(controller->presetCar);
    EXPECT_EQ(controller->presetCar->carPaintPresets.size(), d["paint"]["presets"].size());
    EXPECT_EQ(controller->presetCar->interiorPresets.size(), d["interior"]["presets"].size());
    ASSERT_TRUE(controller->presetCar->carPaintPreset);
    EXPECT_EQ(controller->presetCar->carPaintPreset->mats.size(), 1u);
    EXPECT_EQ(controller->presetCar->sideCharger, car.chargerLeft ? Common::Car::Side::L : Common::Car::Side::R);
    ASSERT_TRUE(controller->presetCarController);
    EXPECT_EQ(controller->presetCarController->lights.size(), d["lights"].size());
    EXPECT_EQ(controller->presetCarController->lightFlashes.size(), d["lightFlashes"].size());
    EXPECT_EQ(controller->getVersionName(), "2025-1-1-1");
    // Extras are counted by their common base class, so different kinds of extras all count
    // towards the descriptor's list.
    EXPECT_EQ(copy->getComponents<Common::Car::AConfigExtra>().size(), d["extras"].size());

    // Parts carry meshes and materials with the module's shader.
    auto* body = scene.find(car.name + "/CarBody/Body");
    ASSERT_TRUE(body);
    auto* renderer = body->getComponent<Platform::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->mesh());
    EXPECT_GT(renderer->mesh()->vertexCount(), 2000) << "a modelled body, not a box";
    // Its materials come from the model's own glTF materials: clear-coated paint, transmissive glass, trim.
    std::vector<std::string> shaders;
    // A missing material or shader becomes "(none)", so the list comparison below shows which slot
    // is wrong. The order counts as well, since a material's place in the list decides which part
    // of the mesh it covers.
    for (const auto& m : renderer->sharedMaterials()) shaders.push_back(m && m->shader() ? m->shader()->name() : "(none)");
    EXPECT_EQ(shaders, (std::vector<std::string>{"Showroom/Car/Paint", "Showroom/Car/Glass", "Showroom/Car/Standard"}));
}

// The instantiation holds for the whole suite, including the TEST_P bodies further down. The
// lambda puts the car's name into the test name, so car names may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cars, DemoCarTest, ::testing::ValuesIn(DemoCars::demoCars()),
                         [](const auto& info) { return info.param.name; });

// Runs the complete path: the packed files are served over HTTP, the loader fetches them into a
// cache folder, and the car and its lighting end up in AMain.
TEST_P(DemoCarTest, LoadsThroughTheLoaderFromTheBundleServer) {
    const auto& car = GetParam();
    Controller::App::registerLoaderTypes();
    Platform::BundleServer server;
    ASSERT_TRUE(server.running()) << server.error();
    // The served path includes the platform's folder, while setPath below ends at AssetBundles/.
    // The loader has to add the platform part itself for the files to be found.
    ASSERT_TRUE(server.putFolder("/Orvanta/AssetBundles/" + Controller::App::LoaderOuterController::getPlatform() + "/", folder()));
    Platform::Scene scene;
    Platform::Player player(scene);
    auto* root = scene.createObject("Main");
    auto* main = root->addComponent<Common::AMain>();
    auto* loader = root->addComponent<Controller::App::LoaderOuterController>();
    loader->main = main;
    loader->versionAsset = std::make_shared<Controller::VersionAsset>();
    // The same version as the one the suite packed, 2025-1-1-1.
    loader->versionAsset->year = 2025, loader->versionAsset->month = 1, loader->versionAsset->day = 1, loader->versionAsset->version = 1;
    loader->setPath(server.origin() + "/Orvanta/AssetBundles/");
    // Each car gets a cache of its own, so files fetched for one car cannot stand in for a
    // download that the other car's test should make. The folder lies in the suite's and is
    // removed with it.
    loader->setCacheFolder(folder() / ("cache-" + car.name));
    // One frame passes before the load is asked for, so the components just added have been
    // through a step.
    player.step(0.0f);
    loader->load(car.name);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Loading moves on while frames are stepped, so the test has to drive the player itself. The
    // limit of 60 seconds turns a stuck load into a failed expectation below, and a steady clock
    // keeps changes of the system time out of it. The short sleep leaves time for the transfer
    // between frames.
    while (loader->isLoadingCar && std::chrono::steady_clock::now() < end) {
        player.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(loader->isLoadingCar);
    // The cast gives null both for a car that was never set and for one of another type.
    ASSERT_TRUE(dynamic_cast<Controller::CarController*>(main->car())) << "the car is set";
    EXPECT_EQ(loader->goCar()->name(), car.name);
    ASSERT_TRUE(main->lightingAsset());
    EXPECT_EQ(main->lightingAsset()->SH.size(), 7u);
    EXPECT_EQ(loader->progress(), 1.0f);
}

// The parameterised tests take different branches for a left and a right charging port. Both
// branches are run only while the demo cars differ, which is what this test secures.
TEST_F(BundleToolTest, TheDemoCarsDiffer) {
    const auto& cars = DemoCars::demoCars();
    ASSERT_GE(cars.size(), 2u);
    EXPECT_NE(cars[0].chargerLeft, cars[1].chargerLeft);
    EXPECT_NE(cars[0].bothCarTypes, cars[1].bothCarTypes);
    std::ifstream a(folder() / "src" / (cars[0].name + ".json")), b(folder() / "src" / (cars[1].name + ".json"));
    const Json da = Json::parse(a), db = Json::parse(b);
    EXPECT_NE(da["paint"], db["paint"]);
    EXPECT_NE(da["extras"], db["extras"]);
    EXPECT_GE(da["wheels"].size(), 2u);
}

TEST_F(BundleToolTest, InspectListsWhatEachDemoBundleHolds) {
    std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"common.ab", {"bundle Common", "CommonVersion : VersionAsset", "version 2025-1-1-1"}}};
    for (const auto& car : DemoCars::demoCars()) {
        const std::string lower = lowerName(car.name);
        // Each piece is searched for on its own, so their order in the output is not checked. "24
        // vertices" is what a box has with 6 faces of 4 corners each, and the spaces before DoorLF
        // check that the hierarchy is printed indented.
        expected.push_back({lower + ".ab",
                            {"bundle " + car.name, car.name + " : Prefab", "version 2025-1-1-1", car.name + "Version : VersionAsset",
                             "CarPreset", "PresetCarController", "Paint : Material", "shader Showroom/Car/Paint", ": Mesh", "24 vertices",
                             "prefab " + car.name + ":", "    DoorLF", "[MeshRenderer]", "[CarController, "}});
        expected.push_back({"hdr_" + lower + ".ab", {"bundle HDR_" + car.name, "HDR_" + car.name + " : HdrAsset", "version 2025-1-1-1",
                                                     "Environment : Cubemap", "faces of 16 pixels"}});
    }
    for (const auto& [file, lines] : expected) {
        SCOPED_TRACE(file);
        std::ostringstream out;
        EXPECT_TRUE(inspect(folder() / file, out));
        for (const auto& line : lines) EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
        // The word is looked for in the whole output, so no asset or node of the demo bundles may
        // have "error" in its name.
        EXPECT_EQ(out.str().find("error"), std::string::npos) << out.str();
    }
    // A descriptor is no bundle: inspect must return false and also say why in its output.
    std::ostringstream broken;
    EXPECT_FALSE(inspect(folder() / "src" / "DemoSedan.json", broken));
    EXPECT_NE(broken.str().find("error: "), std::string::npos);
}

TEST_F(BundleToolTest, LightingSetHoldsTheCubeAndTheSkysSH) {
    auto* bundle = open("hdr_demosedan.ab");
    ASSERT_TRUE(bundle);
    auto hdr = bundle->loadAsset<Controller::HdrAsset>(error);
    ASSERT_TRUE(hdr) << error;
    EXPECT_EQ(hdr->getVersionName(), "2025-1-1-1");
    ASSERT_EQ(hdr->SH.size(), 7u) << "the SH9_V layout";
    // The packed coefficients are evaluated for a surface facing straight up and one facing
    // straight down. Comparing the two shows a cube that was turned over, which the coefficient
    // count alone would not.
    const auto up = XRP::SH9::evaluatePacked(hdr->SH, XRP::SHType::SH9_V, {0, 1, 0});
    const auto down = XRP::SH9::evaluatePacked(hdr->SH, XRP::SHType::SH9_V, {0, -1, 0});
    EXPECT_GT(up.b, down.b) << "the sky above is brighter than the ground below";
    // The asset holds its texture as a base type, so the cast also checks that a cube was packed
    // and not a flat image.
    auto cube = std::dynamic_pointer_cast<Platform::Cubemap>(hdr->texture);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->width(), 16);
}

TEST_F(BundleToolTest, LightingSetFromSixFaces) {
    // +Y bright, every other face dark: the strip keeps the faces in order and the SH light from above.
    std::vector<fs::path> faces;
    // Cube faces come in the order +X, -X, +Y, -Y, +Z, -Z, so index 2 is the face overhead.
    for (int f = 0; f < 6; ++f) {
        auto image = Platform::Gfx::Image::make(8, 8, Platform::Gfx::Format::RGBA8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) image.setPixel(x, y, f == 2 ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        faces.push_back(folder() / ("face" + std::to_string(f) + ".png"));
        ASSERT_TRUE(image.savePng(faces.back(), error)) << error;
    }
    // No sky file and a face size of 0: the size has to come from the images, so the cube must
    // turn out 8 wide.
    LightingInput input{"HDR_Faces", "1-2-3-4", {}, faces, 0};
    ASSERT_TRUE(packLighting(input, folder() / "hdr_faces.ab", error)) << error;
    auto* bundle = open("hdr_faces.ab");
    ASSERT_TRUE(bundle);
    auto hdr = bundle->loadAsset<Controller::HdrAsset>(error);
    ASSERT_TRUE(hdr) << error;
    EXPECT_EQ(hdr->getVersionName(), "1-2-3-4");
    auto cube = std::dynamic_pointer_cast<Platform::Cubemap>(hdr->texture);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->width(), 8);
    const auto up = XRP::SH9::evaluatePacked(hdr->SH, XRP::SHType::SH9_V, {0, 1, 0});
    const auto down = XRP::SH9::evaluatePacked(hdr->SH, XRP::SHType::SH9_V, {0, -1, 0});
    // Seen from the cube's centre, the lit face gives an upward surface about 0.55 of full light
    // and a downward one none. The two limits leave room for the error of an approximation with
    // nine coefficients per colour.
    EXPECT_GT(up.r, 0.3f);
    EXPECT_LT(down.r, 0.1f);

    // With the last face removed the list holds five, which must be refused and not filled up. The
    // same input packed before, so the count is the one thing that differs.
    faces.pop_back();
    input.faces = faces;
    EXPECT_FALSE(packLighting(input, folder() / "hdr_five.ab", error));
    EXPECT_NE(error.find("six faces"), std::string::npos) << error;
}

TEST_F(BundleToolTest, WithoutASkyTheLightingSetIsANeutralStudio) {
    // Neither a sky nor faces are given, which selects the built-in surroundings; 16 is the face
    // size.
    LightingInput input{"HDR_Studio", "1-2-3-4", {}, {}, 16};
    ASSERT_TRUE(packLighting(input, folder() / "hdr_studio.ab", error)) << error;
    auto* bundle = open("hdr_studio.ab");
    ASSERT_TRUE(bundle);
    auto hdr = bundle->loadAsset<Controller::HdrAsset>(error);
    ASSERT_TRUE(hdr) << error;
    auto cube = std::dynamic_pointer_cast<Platform::Cubemap>(hdr->texture);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->width(), 16);
    // Lit from above more than from the floor, in white: colours read as themselves.
    const auto up = XRP::SH9::evaluatePacked(hdr->SH, XRP::SHType::SH9_V, {0, 1, 0});
    const auto down = XRP::SH9::evaluatePacked(hdr->SH, XRP::SHType::SH9_V, {0, -1, 0});
    const auto side = XRP::SH9::evaluatePacked(hdr->SH, XRP::SHType::SH9_V, {1, 0, 0});
    EXPECT_GT(up.r, 2.0f * down.r);
    EXPECT_GT(side.r, down.r);
    // Grey light has equal channels, so these tolerances only cover rounding. A tinted studio
    // would fail here even if its brightness were right.
    EXPECT_NEAR(up.r, up.b, 1e-4f);
    EXPECT_NEAR(side.g, side.b, 1e-4f);
    EXPECT_GT(down.r, 0.1f) << "the grey floor lights the car from below a little";
}

TEST_F(BundleToolTest, ShOfAUniformSkyIsItsMeanOnly) {
    // The sky has the 2:1 shape of an equirectangular image. It needs a float format because its
    // blue of 2.0 lies above what RGBA8 can hold.
    auto image = Platform::Gfx::Image::make(64, 32, Platform::Gfx::Format::RGBA32F);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, {0.5f, 1.0f, 2.0f, 1.0f});
    const auto faces = cubeFromEquirect(image, 16);
    // Constant radiance L lights a white Lambert surface with L from every side, in both layouts.
    for (auto layout : {XRP::SHType::SH9_V, XRP::SHType::SH9_RGB}) {
        const auto sh = shFromCube(faces, layout);
        EXPECT_EQ(sh.size(), layout == XRP::SHType::SH9_V ? 7u : 9u);
        // The slanted direction brings in coefficients that multiply two axes, which are zero
        // along the straight ones. It is normalised because such terms grow with the vector's
        // length.
        for (const glm::vec3 n : {glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::normalize(glm::vec3(1, -1, 1))}) {
            const glm::vec3 d = XRP::SH9::evaluatePacked(sh, layout, n);
            EXPECT_NEAR(d.r, 0.5f, 2e-3f);
            EXPECT_NEAR(d.g, 1.0f, 2e-3f);
            // Blue is twice as bright as green, so its tolerance is doubled too: 0.004 of 2.0 is
            // the same 0.2 percent as 0.002 of 1.0.
            EXPECT_NEAR(d.b, 2.0f, 4e-3f);
        }
    }
}

TEST_F(BundleToolTest, ModelFilesStayInsideTheModelFolder) {
    const fs::path model = folder() / "confined";
    fs::create_directories(model / "sub");
    std::ofstream(model / "ok.bin") << "x";
    // The file outside really exists, so a refusal comes from the path check and not from a file
    // that cannot be found.
    std::ofstream(folder() / "secret.bin") << "secret";
    std::error_code ec;
    // The link has a harmless name inside the folder. That it leads outside shows only once it is
    // resolved, so a check of the text alone would let it pass. The error code form does not throw
    // if the link cannot be made.
    fs::create_symlink(folder() / "secret.bin", model / "link.bin", ec);
    // sub/x.bin is allowed although no such file was written: the check concerns the path and not
    // whether the file exists. "sub/../../secret.bin" first goes down one level and then up two,
    // so looking only at the start of a path would miss it. "c:x.bin" has no slash but carries a
    // prefix ending in a colon, and the empty name is refused too.
    const struct {
        const char* uri;
        bool allowed;
    } cases[] = {
        {"ok.bin", true},          {"sub/x.bin", true},       {"../secret.bin", false}, {"sub/../../secret.bin", false},
        {"/etc/passwd", false},    {"http://h/x.bin", false}, {"file:///etc/passwd", false}, {"c:x.bin", false},
        {"a\\..\\b.bin", false},   {"", false},               {"link.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        std::string why;
        EXPECT_EQ(allowedModelFile(model, c.uri, why), c.allowed) << why;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty());
        }
    }

    // A model whose buffer names a file outside its folder does not load.
    std::ofstream(model / "escape.gltf") << R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 6, "uri": "../secret.bin"}]})";
    // The same rule has to hold when the loader itself follows a buffer's uri, not just when the
    // check is called directly.
    Model loaded;
    EXPECT_FALSE(loadGltf(model / "escape.gltf", loaded, error));
    EXPECT_NE(error.find("\"..\" may not be used"), std::string::npos) << error;
}

// A one-triangle model: 3 float positions (36 bytes) and 3 u16 indices (6 bytes) in an embedded buffer;
// `patch` changes the document before it is written.
std::string triangleGltf(const Json& patch) {
    // Bytes: positions (0,0,0) (1,0,0) (0,1,0), then indices 0 1 2 and two bytes of padding.
    const char* data = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";
    // The positions take 3 x 12 = 36 bytes and the indices 3 x 2 = 6 from offset 36 on. Component
    // type 5126 is glTF's float and 5123 its unsigned 16-bit integer. The views are exactly as
    // long as their data, so one more element or a shifted start already reaches past them.
    Json doc = {{"asset", {{"version", "2.0"}}},
                {"buffers", Json::array({{{"byteLength", 44}, {"uri", std::string("data:application/octet-stream;base64,") + data}}})},
                {"bufferViews", Json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}, {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}})},
                {"accessors", Json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                                           {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}})},
                {"meshes", Json::array({{{"name", "Tri"}, {"primitives", Json::array({{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}})}}})},
                {"nodes", Json::array({{{"name", "A"}, {"mesh", 0}}})},
                {"scenes", Json::array({{{"nodes", {0}}}})}};
    // A merge patch joins objects key by key and removes keys set to null, but it replaces an
    // array as a whole. A patch for one accessor or node therefore has to bring the complete list.
    doc.merge_patch(patch);
    return doc.dump();
}

TEST_F(BundleToolTest, ModelsAreCheckedBeforeTheyAreRead) {
    const fs::path file = folder() / "tri.gltf";
    // The unpatched model must load first: otherwise the cases below could fail for a reason that
    // has nothing to do with their patch. The temporary stream closes at the end of the statement,
    // so the file is complete when it is read.
    std::ofstream(file) << triangleGltf(Json::object());
    Model ok;
    ASSERT_TRUE(loadGltf(file, ok, error)) << error;
    ASSERT_EQ(ok.meshes.size(), 1u);
    EXPECT_EQ(ok.meshes[0]->vertexCount(), 3);
    EXPECT_EQ(ok.meshes[0]->vertices()[1], glm::vec3(-1, 0, 0)) << "glTF's +X is our -X";

    // Builds a patch holding both accessors with the given fields merged into one of them, because
    // an accessors list with a single entry would drop the other.
    auto accessor = [](int index, Json fields) {
        Json list = Json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                                 {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}});
        list[index].merge_patch(fields);
        return Json{{"accessors", list}};
    };
    // Four positions need 48 bytes of a 36-byte view, and a start at byte 4 makes three of them
    // end at 40. With a count of 2 the positions fit their view, but the triangle's index 2 is
    // then outside 0 to 1. In the last case node 2 is already the child of node 0 when node 1
    // claims it, so the message names node 1.
    const struct {
        const char* name;
        Json patch;
        const char* error;
    } cases[] = {
        {"positions past the view", accessor(0, {{"count", 4}}), "accessor 0 reaches past its buffer view"},
        {"offset past the view", accessor(0, {{"byteOffset", 4}}), "accessor 0 reaches past its buffer view"},
        {"positions as two components", accessor(0, {{"type", "VEC2"}}), "accessor 0 has 2 components, expected 3"},
        {"index past the vertices", accessor(0, {{"count", 2}}), "index 2 is outside its 2 vertices"},
        {"no such accessor",
         {{"meshes", Json::array({{{"name", "Tri"}, {"primitives", Json::array({{{"attributes", {{"POSITION", 7}}}}})}}})}},
         "7"},
        {"a node that is its own child", {{"nodes", Json::array({{{"name", "A"}, {"children", {0}}}})}}, "has a bad child 0"},
        {"two parents", {{"nodes", Json::array({{{"name", "A"}, {"children", {2}}}, {{"name", "B"}, {"children", {2}}}, {{"name", "C"}}})}},
         "node 1 has a bad child 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::trunc) << triangleGltf(c.patch);
        Model model;
        // Without clearing, the message of the case before could satisfy the search below.
        error.clear();
        EXPECT_FALSE(loadGltf(file, model, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(BundleToolTest, BaseColourImagesArePackedAsTextures) {
    // An image file beside the model, named by the material's base-colour texture.
    auto image = Platform::Gfx::Image::make(4, 2, Platform::Gfx::Format::RGBA8);
    // Width and height differ, so swapping them would show in the checks on the packed texture.
    ASSERT_TRUE(image.savePng(folder() / "skin.png", error)) << error;
    const fs::path file = folder() / "textured.gltf";
    std::ofstream(file) << triangleGltf({{"images", Json::array({{{"uri", "skin.png"}, {"name", "Skin"}}})},
                                         {"textures", Json::array({{{"source", 0}}})},
                                         {"materials", Json::array({{{"name", "Paint"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}})}});
    Model textured;
    ASSERT_TRUE(loadGltf(file, textured, error)) << error;
    ASSERT_EQ(textured.images.size(), 1u);
    // The model keeps the file's bytes as they are; decoding comes later, when the bundle is
    // packed. That is why JPEG bytes can be put in their place further down.
    EXPECT_EQ(textured.images[0].bytes.size(), fs::file_size(folder() / "skin.png"));
    // The material and glTF's default one for the triangle, which names none.
    ASSERT_EQ(textured.materials.size(), 2u);
    // The index leads to the image, not to the texture: the material names texture 0, whose source
    // is image 0.
    EXPECT_EQ(textured.materials[0].baseColorTexture.image, 0);

    // The same image on the demo car's paint reaches the packed material.
    Model model;
    ASSERT_TRUE(loadGltf(folder() / "src" / "DemoSedan.gltf", model, error)) << error;
    model.images.push_back(textured.images[0]);
    auto paint = std::find_if(model.materials.begin(), model.materials.end(), [](const ModelMaterial& m) { return m.name == "Paint"; });
    ASSERT_NE(paint, model.materials.end());
    // Index 0 is the image just added, given that the demo model brings no images of its own.
    paint->baseColorTexture.image = 0;
    // The paint's texture in the packed bundle; null with a test failure when it is missing.
    auto packedTexture = [&](const std::string& label) -> std::shared_ptr<Platform::Texture> {
        Platform::BundleWriter writer("DemoSedan");
        // The ASSERT macros return without a value, so they cannot be used in a lambda that
        // returns a pointer. The failure is recorded instead, and the comma operator then yields
        // null.
        if (!buildCarBundle(model, sedanDescriptor(), folder() / "src", writer, error)) return ADD_FAILURE() << error, nullptr;
        auto* bundle = openBuilt(writer, label, set);
        if (!bundle) return ADD_FAILURE() << label, nullptr;
        auto material = std::dynamic_pointer_cast<Platform::Material>(bundle->loadAsset("Paint", error));
        if (!material) return ADD_FAILURE() << error, nullptr;
        auto texture = material->getTexture(Platform::PropertyId::of("_MainTex"));
        // Both calls pack a bundle named DemoSedan into the same set, so the first has to leave
        // the set before the second is opened. The argument false keeps the loaded objects, as the
        // caller still uses the returned texture.
        bundle->unload(false);
        return texture;
    };
    auto texture = packedTexture("textured.ab");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);

    // A JPEG is packed as PNG: the loader reads no other format.
    const std::vector<unsigned char> rgb(4 * 2 * 3, 200);
    ASSERT_TRUE(stbi_write_jpg((folder() / "skin.jpg").string().c_str(), 4, 2, 3, rgb.data(), 90));
    std::ifstream jpg(folder() / "skin.jpg", std::ios::binary);
    const std::vector<char> jpgBytes{std::istreambuf_iterator<char>(jpg), std::istreambuf_iterator<char>()};
    // Only the bytes are exchanged while the image's name stays, so the packer has to tell the
    // format from the content.
    model.images[0].bytes.resize(jpgBytes.size());
    std::memcpy(model.images[0].bytes.data(), jpgBytes.data(), jpgBytes.size());
    auto jpegTexture = packedTexture("jpeg.ab");
    ASSERT_TRUE(jpegTexture);
    EXPECT_EQ(jpegTexture->width(), 4);
}

// Each case merges one fault into a descriptor that is otherwise valid and expects a message that
// starts with the path of the key at fault, so someone editing the JSON can find the place.
TEST_F(BundleToolTest, DescriptorFaultsNameTheirKey) {
    Model model;
    ASSERT_TRUE(loadGltf(folder() / "src" / "DemoSedan.gltf", model, error)) << error;
    const Json good = sedanDescriptor();
    // A null in a patch removes the key. Removing doors/RB leaves windows/RB behind, which then
    // has no door, while removing doors/LF takes away a required one. The wheels patch replaces
    // the whole list, and WheelB_LB belongs to the other design's root. A scale of 0 is refused as
    // it would shrink the model to a point.
    const struct {
        const char* name;
        Json patch;
        const char* error;
    } cases[] = {
        {"no name", {{"name", ""}}, "descriptor: name:"},
        {"bad version", {{"version", "2025-x-1-1"}}, "descriptor: version:"},
        {"missing door", {{"doors", {{"LF", "NoSuchNode"}}}}, "descriptor: doors/LF: no node 'NoSuchNode' in the model"},
        {"no front door", {{"doors", {{"LF", nullptr}}}}, "descriptor: doors/LF: required"},
        {"window without its door", {{"doors", {{"RB", nullptr}}}}, "descriptor: windows/RB: a window needs its door"},
        {"door of the wrong kind", {{"doors", {{"RB", 3}}}}, "descriptor: doors/RB: expected a node name"},
        {"wheel outside its design", {{"wheels", Json::array({{{"root", "WheelsA"}, {"LB", "WheelB_LB"}, {"LF", "WheelA_LF"}, {"RB", "WheelA_RB"}, {"RF", "WheelA_RF"}}})}},
         "descriptor: wheels/0/LB: 'WheelB_LB' is not a child of the design's root"},
        {"wheels of the wrong kind", {{"wheels", "WheelsA"}}, "descriptor: wheels: expected a list of wheel designs"},
        {"unknown material", {{"materials", {{"Chrome", {{"shader", "Showroom/Lit"}}}}}}, "descriptor: materials/Chrome: the model has no such material"},
        {"extra naming no node", {{"extras", Json::array({{{"type", "ConfigExtraToggle"}, {"fields", {{"t1", {{"node", "Nope"}}}}}}})}},
         "descriptor: extras/0/fields/t1: no node 'Nope'"},
        {"fix with bad scale", {{"fix", {{"scale", 0}}}}, "descriptor: fix/scale: expected a number above 0"},
        {"heater without a mesh", {{"climate", {{"heaters", {"Climate"}}}}}, "descriptor: climate/heaters/0: the heater node has no mesh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so faults do not add up. The model is shared by all
        // cases, and the writer is new each time because a failed build may have put assets into
        // it.
        Json d = good;
        d.merge_patch(c.patch);
        Platform::BundleWriter writer("x");
        error.clear();
        EXPECT_FALSE(buildCarBundle(model, d, folder() / "src", writer, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The car shows and hides parts by their height (Common::Func::SetVisibility: 0 shown, lifted far up
// hidden), so such a part must rest at height 0 and hold its boxes above it. In each state of the extras
// and wheels, nothing shown lies on the floor but the wheels, nothing stands above the roof but what the
// extras on show bring, and the cabin stands on the body.
TEST_P(DemoCarTest, PartsStayOnTheCarInEveryStateOfItsExtras) {
    const auto& car = GetParam();
    Platform::Scene scene;
    auto* copy = placeCar(scene);
    ASSERT_TRUE(copy);
    auto* controller = copy->getComponent<Controller::CarController>();
    ASSERT_TRUE(controller->chargerCover);
    const auto toggles = copy->getComponents<Controller::ConfigExtraToggle>();
    // Without any toggle the states below would not differ in their extras, and the test would
    // pass without having checked them.
    ASSERT_FALSE(toggles.empty());

    auto* body = scene.find(car.name + "/CarBody/Body");
    ASSERT_TRUE(body && body->getComponent<Platform::MeshRenderer>());
    // Both start at the far end of their range, the top at 0 and the low at the car's height, so
    // that the vertices push them apart. The points are taken in world space, which includes the
    // placing of the body node.
    float bodyTop = 0.0f, bodyLow = car.height;
    for (const auto& v : body->getComponent<Platform::MeshRenderer>()->mesh()->vertices()) {
        bodyTop = std::max(bodyTop, body->transform().transformPoint(v).y);
        bodyLow = std::min(bodyLow, body->transform().transformPoint(v).y);
    }
    // The wheels' parts: under one of the wheel roots.
    const auto onWheel = [&](const Platform::SceneObject* o) {
        for (; o; o = o->parent())
            for (const auto& root : controller->wheels)
                if (o == root->sceneObject()) return true;
        return false;
    };
    ASSERT_EQ(controller->wheels.size(), 2u);
    ASSERT_EQ(controller->wheelTrunks.size(), 2u);
    // Two states are enough to show each wheel design once and the extras both on and off; the
    // remaining combinations are not tried. With the extras on, parts may rise 0.2 above the roof
    // instead of 0.05.
    const struct {
        const char* state;
        float extras;
        std::size_t wheel;
        float aboveRoof;  // how far shown parts may reach above the roof
    } states[] = {{"extras off, wheels A", 0.0f, 0, 0.05f}, {"extras on, wheels B", 1.0f, 1, 0.2f}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        for (auto* toggle : toggles) toggle->set(s.extras);
        // The cover is shown in both states, so that it is checked along with the other parts and
        // not skipped as hidden.
        Common::Func::SetVisibility(controller->chargerCover.get(), true);
        for (std::size_t i = 0; i < 2; ++i) {
            // One design is shown at a time, and the wheels in the trunk follow the same index as
            // those on the road.
            Common::Func::SetVisibility(controller->wheels[i].get(), i == s.wheel);
            Common::Func::SetVisibility(controller->wheelTrunks[i].get(), i == s.wheel);
        }
        // The argument true includes inactive objects, so a part that starts switched off is
        // checked as well.
        for (auto* renderer : copy->getComponentsInChildren<Platform::MeshRenderer>(true)) {
            ASSERT_TRUE(renderer->mesh());
            // The range starts inside out, and the first vertex sets both ends. For a part lifted
            // out of view, low stays near the hiding height, which the check below the loop uses
            // to recognise it.
            float low = Common::Func::hiddenHeight, high = -Common::Func::hiddenHeight;
            for (const auto& v : renderer->mesh()->vertices()) {
                const float y = renderer->transform()->transformPoint(v).y;
                low = std::min(low, y), high = std::max(high, y);
            }
            // Hidden parts are still in the scene, only far up, so they are told apart by height.
            // Half the hiding height lies well above anything shown and well below anything
            // hidden.
            if (low > Common::Func::hiddenHeight / 2) continue;
            const std::string name = renderer->sceneObject()->name();
            // The cabin is compared with the body's own extent and not with fixed numbers, so the
            // check fits cars of different heights. Its top must stay at least 0.05 below the
            // highest point of the body.
            if (name == "Cabin") {
                EXPECT_GT(low, bodyLow) << "the cabin stays above the body's floor";
                EXPECT_LT(high, bodyTop - 0.05f) << "the seats stay under the roof";
            }
            // The ground shadow lies on the floor by design.
            if (!onWheel(renderer->sceneObject()) && name != "Shadow") {
                // Applies to whatever is neither wheel nor shadow. A part modelled around its own
                // origin at ground level, instead of above it, would reach down to the floor and
                // fail here.
                EXPECT_GT(low, 0.25f) << name << " lies on the floor";
            }
            EXPECT_LT(high, car.height + s.aboveRoof) << name << " stands above the roof";
        }
    }
}

// The drive-in moves the root's first child along the root's X axis and rolls the wheels by a negative
// angle: every part of the car must hang under that child, the child's X must be the car's length (front
// forwards), and a negative roll must turn each wheel's top forwards.
TEST_P(DemoCarTest, TheWholeCarDrivesInAlongItsLength) {
    const auto& car = GetParam();
    Platform::Scene scene;
    auto* copy = placeCar(scene);
    ASSERT_TRUE(copy);
    auto* controller = copy->getComponent<Controller::CarController>();
    // The animation moves a single child, so a second child of the root would be left behind by
    // it.
    ASSERT_EQ(copy->children().size(), 1u) << "one body node holds the whole car";
    Platform::SceneObject* body = copy->child(0);
    const auto under = [&](const Platform::Transform* t) {
        // The walk compares addresses of transforms and begins with the part itself, so the body
        // node counts as being under itself. A null part gives false.
        for (const Platform::Transform* p = t; p; p = p->parent())
            if (p == &body->transform()) return true;
        return false;
    };
    // Renderers cover what can be seen. The controller's references are added because some of them
    // may be plain pivots without a mesh, and those have to move along too.
    std::vector<std::pair<std::string, const Platform::Transform*>> parts;
    for (auto* renderer : copy->getComponentsInChildren<Platform::MeshRenderer>(true)) parts.emplace_back(renderer->sceneObject()->name(), renderer->transform());
    parts.insert(parts.end(), {{"doorLF", controller->doorLF.get()},
                               {"doorRB", controller->doorRB.get()},
                               {"trunk", controller->trunk.get()},
                               {"ceiling", controller->ceiling.get()},
                               {"chargerCover", controller->chargerCover.get()}});
    for (const auto& w : controller->wheels) parts.emplace_back("wheel design", w.get());
    for (const auto& w : controller->doorWindows) parts.emplace_back("window", w.get());
    for (const auto& p : controller->licenses) parts.emplace_back("plate", p.get());
    // Makes sure the loop below has a whole car to check and does not pass on a nearly empty list.
    ASSERT_GT(parts.size(), 20u);
    for (const auto& [name, t] : parts) {
        ASSERT_TRUE(t) << name;
        EXPECT_TRUE(under(t)) << name << " stays behind when the body moves";
    }

    // At rest the car faces +Z in the scene: its head lights lie ahead of its centre.
    auto* head = scene.find(car.name + "/CarBody/HeadLights");
    ASSERT_TRUE(head);
    const glm::vec3 headAtRest = head->transform().position();
    EXPECT_GT(headAtRest.z, 1.5f);
    EXPECT_NEAR(headAtRest.x, 0.0f, 1e-4f);
    // Where the drive-in starts: the whole car 3 m behind its place, not beside it.
    body->transform().setLocalPosition({-3.0f, 0.0f, 0.0f});
    // The body was moved by -3 along its parent's X, yet the lights must move by -3 along the
    // world's Z. That shows the root turns the car's lengthwise X axis onto the scene's +Z.
    const glm::vec3 moved = head->transform().position() - headAtRest;
    EXPECT_NEAR(moved.z, -3.0f, 1e-4f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    // Back at rest, because the port below is compared in world space with the flap's position.
    body->transform().setLocalPosition(glm::vec3(0.0f));

    // The charging cable stands at the port: posCharger in the car's frame, the left port its mirror.
    ASSERT_TRUE(controller->presetCarController);
    glm::vec3 port = controller->presetCarController->posCharger;
    // In the root's frame X runs along the car and Z across it, so changing the sign of z mirrors
    // the port to the other side.
    if (car.chargerLeft) port.z = -port.z;
    const Platform::Transform* flap = car.chargerLeft ? controller->chargerL.get() : controller->chargerR.get();
    ASSERT_TRUE(flap);
    EXPECT_LT(glm::length(copy->transform().transformPoint(port) - flap->position()), 0.05f) << "the cable at the charging port";

    // A negative roll turns the top of every wheel forwards (+Z), as a car driving forwards rolls them.
    controller->setWheelType(0, false);
    auto* design = controller->wheelRootCur();
    ASSERT_TRUE(design);
    ASSERT_EQ(design->childCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(design->child(i)->sceneObject()->name());
        // The wheel's first child is the node that rolls, so the measurement is taken on it and
        // not on the wheel node above.
        Platform::Transform* rolling = design->child(i)->child(0);
        ASSERT_TRUE(rolling);
        // Picks a point 0.3 above the axle in the world and stores it in the rolling node's own
        // frame. After the roll, the same local point is taken back to the world, and the
        // difference is the way the wheel's top has gone. A roll of 0.2 radians moves it by 0.3 x
        // sin(0.2), about 0.06, which is just above the 0.05 asked for.
        const glm::vec3 up = rolling->position() + glm::vec3(0.0f, 0.3f, 0.0f);
        const glm::vec3 top = rolling->inverseTransformPoint(up);
        controller->rollWheels(-0.2f, true);
        const glm::vec3 rolled = rolling->transformPoint(top) - up;
        controller->rollWheels(0.0f, true);
        EXPECT_GT(rolled.z, 0.05f) << "the wheel's top rolls forwards";
        EXPECT_NEAR(rolled.x, 0.0f, 1e-4f) << "about the axle";
    }
}

TEST_P(DemoCarTest, PlateMaterialBindsTheGlyphAtlas) {
    auto* bundle = open(lowerName(GetParam().name) + ".ab");
    ASSERT_TRUE(bundle);
    auto material = std::dynamic_pointer_cast<Platform::Material>(bundle->loadAsset("Plate", error));
    ASSERT_TRUE(material) << error;
    auto atlas = material->getTexture(Platform::PropertyId::of("_GlyphTex"));
    ASSERT_TRUE(atlas);
    // The size identifies the image: it is that of the atlas saved in SetUpTestSuite, and a
    // default or wrong texture would be unlikely to share it.
    EXPECT_EQ(atlas->width(), 512);
    EXPECT_EQ(atlas->height(), 576);
}

TEST_P(DemoCarTest, PlatesReadFromOutside) {
    // The plate shader's uv: u 0..1 from the reader's left to right, v 0..1 upwards. A reader of the front
    // plate looks along -Z and has -X on their right; one of the rear plate looks along +Z, +X on the right.
    Model model;
    ASSERT_TRUE(loadGltf(folder() / "src" / (GetParam().name + ".gltf"), model, error)) << error;
    const struct {
        const char* node;
        float outward;
    } plates[] = {{"PlateFront", 1.0f}, {"PlateRear", -1.0f}};
    for (const auto& plate : plates) {
        SCOPED_TRACE(plate.node);
        auto node = std::find_if(model.nodes.begin(), model.nodes.end(), [&](const ModelNode& n) { return n.name == plate.node; });
        ASSERT_NE(node, model.nodes.end());
        // A negative index means that the node has no mesh, and it must not be used to index the
        // list.
        ASSERT_GE(node->mesh, 0);
        const auto& mesh = *model.meshes[node->mesh];
        ASSERT_EQ(mesh.uv().size(), mesh.vertices().size());
        // The bounds start inside out, so the first vertex sets both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : mesh.vertices()) lo = glm::min(lo, v), hi = glm::max(hi, v);
        int face = 0;
        for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
            // An exact comparison works because the outward face lies square to Z and its normal
            // is exactly 1 or -1 there. The box's other faces are skipped, as their uv is not what
            // a reader sees.
            if (mesh.normals()[i].z != plate.outward) continue;
            ++face;
            const glm::vec3 p = (mesh.vertices()[i] - lo) / (hi - lo);
            // p runs from 0 to 1 along +X. On the front plate +X is the reader's left, so p.x = 1
            // must have u = 0; on the rear plate the two directions agree.
            const float u = plate.outward > 0.0f ? 1.0f - p.x : p.x;
            EXPECT_NEAR(mesh.uv()[i].x, u, 1e-5f) << "vertex " << i;
            EXPECT_NEAR(mesh.uv()[i].y, p.y, 1e-5f) << "vertex " << i;
        }
        // If no normal had matched, the checks in the loop would never have run, and this count
        // would show it.
        EXPECT_EQ(face, 4) << "one outward face of four corners";
    }
}

TEST_F(BundleToolTest, DescriptorTexturesAreImagesInsideItsFolder) {
    Model model;
    ASSERT_TRUE(loadGltf(folder() / "src" / "DemoSedan.gltf", model, error)) << error;
    const Json good = sedanDescriptor();
    const fs::path src = folder() / "src";
    // A valid image, so the cases that point at it can be refused only for where it lies and not
    // for what it holds.
    ASSERT_TRUE(Platform::Gfx::Image::make(2, 2, Platform::Gfx::Format::RGBA8).savePng(folder() / "secret.png", error)) << error;
    std::error_code ec;
    fs::create_symlink(folder() / "secret.png", src / "link.png", ec);
    // A folder and a text file that both carry an image's extension: the packer has to look at
    // what is there, as the name says nothing about it.
    fs::create_directories(src / "folder.png");
    std::ofstream(src / "notes.png") << "not an image";
    // The accepted spellings are tested beside the refused ones, so a check that refused
    // everything would fail as well. The case with linear uses the longer form, an object with a
    // file and a flag, and its message points one level deeper.
    const struct {
        const char* name;
        Json textures;
        const char* error;  // empty: packs, and the bundle's Plate material has the 512x576 atlas
    } cases[] = {
        {"a file name", {{"_GlyphTex", "PlateGlyphs.png"}}, ""},
        {"a file name with ./", {{"_GlyphTex", "./PlateGlyphs.png"}}, ""},
        {"climbing out", {{"_GlyphTex", "../secret.png"}}, "descriptor: materials/Plate/textures/_GlyphTex: '../secret.png': \"..\" may not be used"},
        {"an absolute path", {{"_GlyphTex", (folder() / "secret.png").string()}}, "only paths inside the folder may be read"},
        {"a link out of the folder", {{"_GlyphTex", "link.png"}}, "descriptor: materials/Plate/textures/_GlyphTex: 'link.png' leads outside the folder"},
        {"a URI", {{"_GlyphTex", "file:///etc/passwd"}}, "descriptor: materials/Plate/textures/_GlyphTex: 'file:///etc/passwd': no URI scheme"},
        {"a missing file", {{"_GlyphTex", "missing.png"}}, "descriptor: materials/Plate/textures/_GlyphTex: no file 'missing.png'"},
        {"a folder", {{"_GlyphTex", "folder.png"}}, "descriptor: materials/Plate/textures/_GlyphTex: 'folder.png' is not a file"},
        {"not an image", {{"_GlyphTex", "notes.png"}}, "descriptor: materials/Plate/textures/_GlyphTex: 'notes.png' is not an image"},
        {"not a file name", {{"_GlyphTex", 7}}, "descriptor: materials/Plate/textures/_GlyphTex: expected a file name"},
        {"linear not a flag", {{"_GlyphTex", {{"file", "PlateGlyphs.png"}, {"linear", "yes"}}}}, "descriptor: materials/Plate/textures/_GlyphTex/linear: expected true or false"},
        {"not an object", Json::array({"PlateGlyphs.png"}), "descriptor: materials/Plate/textures: expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json d = good;
        // Assigned and not merged, so the case's value replaces the textures as a whole. That also
        // lets the list of the last case through as a wrong type.
        d["materials"]["Plate"]["textures"] = c.textures;
        Platform::BundleWriter writer("DemoSedan");
        error.clear();
        const bool packed = buildCarBundle(model, d, src, writer, error);
        // An empty message marks a case that must pack. The refused ones end here, since they
        // leave no bundle to open.
        if (*c.error) {
            EXPECT_FALSE(packed);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(packed) << error;
        Platform::AssetBundleSet packedSet;  // each packed bundle has the car's name
        auto* bundle = openBuilt(writer, std::string(c.name) + ".ab", packedSet);
        ASSERT_TRUE(bundle);
        auto material = std::dynamic_pointer_cast<Platform::Material>(bundle->loadAsset("Plate", error));
        ASSERT_TRUE(material) << error;
        auto atlas = material->getTexture(Platform::PropertyId::of("_GlyphTex"));
        ASSERT_TRUE(atlas);
        EXPECT_EQ(atlas->width(), 512);
        EXPECT_EQ(atlas->height(), 576);
    }
}

TEST_F(BundleToolTest, FrontFacesKeepFacingOutwards) {
    // The engine's front faces (clockwise on screen) have (b - a) x (c - a) along the outward normal, as
    // its own cube has; every triangle of the imported boxes must, too.
    Model model;
    ASSERT_TRUE(loadGltf(folder() / "src" / "DemoSedan.gltf", model, error)) << error;
    ASSERT_FALSE(model.meshes.empty());
    for (const auto& mesh : model.meshes) {
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& idx = mesh->indices();
        ASSERT_EQ(n.size(), v.size());
        // Indices are taken three at a time, and the first corner's normal stands for the whole
        // triangle. For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1), so the
        // normal must point towards +Z. A triangle without area gives 0 and fails too.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const glm::vec3 face = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
            EXPECT_GT(glm::dot(face, n[idx[i]]), 0.0f) << mesh->name() << " triangle " << i / 3;
        }
    }
}

TEST_F(BundleToolTest, FixMovesScalesAndTurnsTheModel) {
    Model model;
    ASSERT_TRUE(loadGltf(folder() / "src" / "DemoSedan.gltf", model, error)) << error;
    Json d = sedanDescriptor();
    // The origin becomes the new zero point, then the model is turned and scaled about it. The
    // three values differ from their neutral ones together, so applying the steps in a wrong order
    // shows in the position.
    d["fix"] = {{"rotation", {0, 180, 0}}, {"scale", 2.0}, {"origin", {0, 0.65, 0}}};
    Platform::BundleWriter writer("DemoSedan");
    ASSERT_TRUE(buildCarBundle(model, d, folder() / "src", writer, error)) << error;
    auto* bundle = openBuilt(writer, "fixed.ab", set);
    ASSERT_TRUE(bundle);
    auto prefab = bundle->loadAsset<Platform::Prefab>(error);
    ASSERT_TRUE(prefab) << error;
    Platform::Scene scene;
    scene.instantiate(prefab->root());
    // The head lights sit at the nose (+Z 2.35, on the centre line); turned half round about the point
    // 0.65 up and doubled.
    auto* lights = scene.find("DemoSedan/CarBody/HeadLights");
    ASSERT_TRUE(lights);
    // The source node is looked up as well, so the expected height follows the demo model and is
    // not a fixed number.
    const auto source = std::find_if(model.nodes.begin(), model.nodes.end(), [](const ModelNode& n) { return n.name == "HeadLights"; });
    ASSERT_NE(source, model.nodes.end());
    EXPECT_NEAR(source->position.z, 2.35f, 1e-4f);
    const glm::vec3 p = lights->transform().localPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    // A turn about Y leaves the height alone, so y is only shifted by 0.65 and doubled. The turn
    // changes the sign of z and the scale doubles it: 2.35 becomes -4.7.
    EXPECT_NEAR(p.y, 2.0f * (source->position.y - 0.65f), 1e-4f);
    EXPECT_NEAR(p.z, -4.7f, 1e-4f);
    // The scale must reach the node itself and not just its position, or the parts would move
    // apart without growing.
    EXPECT_NEAR(lights->transform().localScale().x, 2.0f, 1e-5f);
    // Parts on the model's left stay on the car's left: glTF's X is mirrored into ours.
    auto* door = scene.find("DemoSedan/CarBody/DoorLF");
    ASSERT_TRUE(door);
    EXPECT_GT(door->transform().localPosition().x, 0.0f) << "turned half round, the left door is on +X";
}

}  // namespace
