// The authored sky system loads from the content folder with every module and renderer wired, and a
// broken or missing part of it is refused with an error that names the file and the part, leaving the
// scene untouched.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/CoreRegistration.h"
#include "showroom/environment/EnvironmentRegistration.h"
#include "showroom/environment/ParticleSystemGPU.h"
#include "showroom/particle_gpu/basic/ExtendEmitByTime.h"
#include "showroom/environment/SkyContent.h"
#include "tests/render/RenderTestSupport.h"

namespace EnvironmentTest {
namespace {

namespace fs = std::filesystem;

// Each test gets its own scene and temporary folder, so nothing a load adds can leak into the next
// test. Missing and broken parts are staged in the temporary folder, while the authored content is
// only read.
class SkyContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Log::setConsoleOutput(false);
        Platform::registerCoreTypes();
        Platform::registerRenderTypes();
        Environment::registerEnvironmentTypes();
    }
    // A content folder with the authored environment, `materials` replacing its materials file.
    fs::path folderWith(const std::string& materials) {
        // Every call in a test writes to the same folder, which the broken-parts test does five
        // times. That is why the sky file is copied with overwrite_existing: without it copy_file
        // would throw on the second call. No particle files are copied, and the last folder case
        // below depends on that.
        const fs::path dir = temp.path() / "content";
        fs::create_directories(dir / "assets" / "environment");
        fs::copy_file(TestSupport::contentDir() / "assets" / "environment" / "SkySystem.json",
                      dir / "assets" / "environment" / "SkySystem.json", fs::copy_options::overwrite_existing);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file. Opening it also truncates the materials of the
        // previous case.
        std::ofstream(dir / "assets" / "environment" / "materials.json") << materials;
        return dir;
    }

    TestSupport::TempFolder temp;
    Platform::Scene scene;
    // Shaders are looked up in the authored content even when the materials come from the
    // temporary folder, so a valid shader name in a test case still resolves.
    Platform::ShaderLookup shaders = Platform::shaderFolderLookup(TestSupport::contentDir() / "shaders");
};

TEST_F(SkyContentTest, TheAuthoredSkyLoadsWired) {
    std::string error;
    const auto content = Environment::loadSkyContent(scene, TestSupport::contentDir(), shaders, error);
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(content) << error;
    EXPECT_FALSE(content->root->activeSelf()) << "shown by the scene";
    const auto& sky = *content->skySystem;
    EXPECT_EQ(sky.sky.gradientsBright.size(), 8u);
    EXPECT_EQ(sky.sky.gradientsDark.size(), 8u);
    EXPECT_GE(sky.yin.gradientsBright.size(), 2u);
    for (const auto& g : sky.sky.gradientsBright) EXPECT_GE(g.colorKeys().size(), 3u) << "smoothing needs three keys";
    EXPECT_TRUE(sky.sky.shaderRT);
    EXPECT_TRUE(sky.reflection.shader && sky.reflection.matSky);
    // Both sky materials can use the same shader, so the keyword is what tells them apart.
    // Checking that one has it and the other lacks it catches a swap.
    EXPECT_TRUE(sky.reflection.matSky->isKeywordEnabled("SKY_CUBE"));
    EXPECT_TRUE(content->matBackground && !content->matBackground->isKeywordEnabled("SKY_CUBE"));
    for (auto* renderer : {sky.floor.renderFloor.get(), sky.cloud.meshRenderer.get(), sky.planet.sun.get(), sky.planet.moon.get()}) {
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->mesh() && renderer->sharedMaterial()) << renderer->sceneObject()->name();
        // Compares addresses: a renderer reference that still pointed outside the loaded hierarchy
        // would have another parent and fail here.
        EXPECT_EQ(renderer->sceneObject()->transform().parent(), &content->root->transform()) << "the copy's own children";
    }
    // Reads the shared material because material() hands out the renderer's own instance, which
    // would never equal the authored pointer.
    EXPECT_EQ(sky.floor.renderFloor->sharedMaterial(), sky.floor.matFloorBright);
    EXPECT_GT(sky.rain.rainDropNum, 0);
    EXPECT_GT(sky.snow.snowDropNum, 0);
    // The particle systems behind the seam, with their shaders, materials and the weather's time emitter.
    for (const auto* seam : {sky.rain.particleSystem.get(), sky.snow.particleSystem.get(), sky.planet.star.get(), sky.planet.shootingStar.get()}) {
        // The pointer form of dynamic_cast gives null both for an unset seam and for another
        // implementation, so the one assertion below covers both.
        const auto* gpu = dynamic_cast<const Environment::ParticleSystemGPU*>(seam);
        ASSERT_NE(gpu, nullptr);
        EXPECT_TRUE(gpu->system().renders.at(0)->mat && gpu->system().renders[0]->mat->shader()) << gpu->system().name();
        EXPECT_EQ(gpu->system().state(), ParticleGPU::State::None) << "started by the modules";
    }
    // The reference cast would throw on a wrong type, but the loop above has already established
    // it for these two. The emitter matters because the precipitation rate is written to it.
    for (const auto* seam : {sky.rain.particleSystem.get(), sky.snow.particleSystem.get()})
        EXPECT_TRUE(dynamic_cast<const Environment::ParticleSystemGPU&>(*seam).system().getExtend<ParticleGPU::Basic::ExtendEmitByTime>());
    EXPECT_EQ(dynamic_cast<const Environment::ParticleSystemGPU&>(*sky.rain.particleSystem).system().particleDependencies.size(), 1u)
        << "the splashes";
}

TEST_F(SkyContentTest, BrokenPartsAreRefusedByName) {
    struct Case {
        const char* name;
        std::string materials;
        std::string error;
    };
    // A fragment without braces and without matFloorDark. Wrapped alone it is the missing-material
    // case, with a bad entry appended the unknown-shader case, and with a good one it gets past
    // the materials to the particle systems.
    const std::string good = R"("matBackground": {"shader": "Showroom/Environment/Sky"},
      "matSkyCube": {"shader": "Showroom/Environment/Sky", "keywords": ["SKY_CUBE"]},
      "matFloorBright": {"shader": "Showroom/Environment/Floor"}, "matClouds": {"shader": "Showroom/Environment/FlatClouds"},
      "matSun": {"shader": "Showroom/Environment/Planet"}, "matMoon": {"shader": "Showroom/Environment/Planet"},
      "shaderRT": "Showroom/Environment/SkyGradientBlit", "shaderReflection": "Showroom/ReflectionFilter")";
    // Each expected error is a substring of the message. In the last case all seven materials are
    // present and shaderRT is a number instead of a string, so the refusal has to come from the
    // shader names.
    const std::vector<Case> cases{
        {"not JSON", "[1, 2", "materials.json: not a JSON object"},
        {"a material missing", "{" + good + "}", "no material \"matFloorDark\""},
        {"an unknown shader", "{" + good + R"(, "matFloorDark": {"shader": "Showroom/Nothing"}})", "\"matFloorDark\": "},
        {"a shader name missing", R"({"matBackground": {"shader": "Showroom/Environment/Sky"}, "matSkyCube": {"shader": "Showroom/Environment/Sky"},
          "matFloorBright": {"shader": "Showroom/Environment/Floor"}, "matFloorDark": {"shader": "Showroom/Environment/Floor"},
          "matClouds": {"shader": "Showroom/Environment/FlatClouds"}, "matSun": {"shader": "Showroom/Environment/Planet"},
          "matMoon": {"shader": "Showroom/Environment/Planet"}, "shaderRT": 3})", "\"shaderRT\" must name a shader"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Counted anew for each case, since all cases share one scene. The error string is fresh
        // too, so a message from an earlier case cannot satisfy the search.
        const auto roots = scene.roots().size();
        EXPECT_FALSE(Environment::loadSkyContent(scene, folderWith(c.materials), shaders, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(scene.roots().size(), roots) << c.name << ": nothing reaches the scene";
    }
    // Good materials in a folder without the particle systems: the first one missing is named.
    {
        std::string error;
        const auto roots = scene.roots().size();
        // The materials are complete here, so loading goes on to the particle files, which this
        // folder lacks. Expecting rain.json in the message also fixes which of them is reported.
        EXPECT_FALSE(Environment::loadSkyContent(scene, folderWith("{" + good + R"(, "matFloorDark": {"shader": "Showroom/Environment/Floor"}})"),
                                                 shaders, error));
        EXPECT_NE(error.find("assets/particles/rain.json"), std::string::npos) << error;
        EXPECT_EQ(scene.roots().size(), roots);
    }
    std::string error;
    // This folder is never created, so not even the first file can be opened.
    EXPECT_FALSE(Environment::loadSkyContent(scene, temp.path() / "nowhere", shaders, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace EnvironmentTest
