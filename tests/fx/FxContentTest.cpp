// The authored effect stacks content/assets/fxDefault.json and fxSimple.json: they load by type name
// with their materials and shader files, hold the modules the application relies on, and run a frame
// on the recording device without a diagnostic.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FxRecording.h"
#include "TempFolder.h"
#include "showroom/fx/FXRegistration.h"
#include "showroom/fx/ModuleBloom.h"
#include "showroom/fx/ModuleColorGradingACESCurve.h"
#include "showroom/fx/ModuleColorGradingHDR.h"
#include "showroom/fx/ModuleFXAA.h"
#include "showroom/fx/ModuleSharpen.h"
#include "showroom/fx/ModuleVignette.h"
#include "platform/serialize/ContentLibrary.h"

namespace FxTest {
namespace {

// Each test loads a stack from the real content folder through load(), checks the loaded objects,
// and the two stack tests then store it in fx, the stack that renderStack() draws. drawList()
// gives the recorded passes in order, each as the stack's name, the pass and, after the ">", the
// target it writes. The expected strings therefore fix the order of the passes as well as where
// each one writes. The last test stands apart from the fixture and builds its own broken content
// in a temporary folder.
class FxContent : public FxRecording {
protected:
    // The types are registered first because the JSON names its objects by type. A failed load
    // records the error and still returns the empty pointer, so the caller has to assert on it
    // before using it. Each call makes its own library, and the returned pointer keeps the stack
    // alive after that library is gone.
    std::shared_ptr<FX::PostProcessingAsset> load(const std::string& name) {
        FX::registerFXTypes();
        Platform::ContentLibrary library(TestSupport::contentDir());
        std::string error;
        auto stack = library.loadAs<FX::PostProcessingAsset>("assets/" + name + ".json", &error);
        EXPECT_TRUE(stack) << error;
        return stack;
    }
};

TEST_F(FxContent, DefaultStackGradesBloomsAndSmoothsEdges) {
    fx = load("fxDefault");
    ASSERT_TRUE(fx);
    ASSERT_TRUE(fx->matUber && fx->matUber->shader());
    EXPECT_EQ(fx->matUber->shader()->name(), "Showroom/FX/Uber");
    ASSERT_TRUE(fx->shaderCopy);
    for (const auto& module : fx->modules) ASSERT_TRUE(module) << "every listed module resolves";
    auto grading = fx->getModule<FX::ModuleColorGradingHDR>();
    ASSERT_TRUE(grading && grading->mat && grading->mat->shader());
    EXPECT_EQ(grading->tonemapper, FX::Tonemapper::Neutral) << "the neutral curve that keeps base colours";
    auto bloom = fx->getModule<FX::ModuleBloom>();
    ASSERT_TRUE(bloom && bloom->mat && bloom->mat->shader());
    auto fxaa = fx->getModule<FX::ModuleFXAA>();
    ASSERT_TRUE(fxaa && fxaa->mat && fxaa->mat->shader());
    EXPECT_FALSE(fxaa->fastMode) << "the full stack searches the edges in full";
    EXPECT_TRUE(fxaa->skipWithMSAA) << "a multisampled scene has smooth edges already";
    ASSERT_TRUE(fx->getModule<FX::ModuleSharpen>());

    renderStack({320, 180});
    Names drawn = drawList();
    // Stops the test before size() - 2 below can wrap round on a short list.
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn.front(), "fxDefault LutBake>Lut2D");
    EXPECT_EQ(drawn[drawn.size() - 2], "fxDefault FXAA>_TempTex");
    EXPECT_EQ(drawn.back(), "fxDefault Sharpen>" + screen);

    // With four samples skipWithMSAA takes the FXAA pass out, so the uber pass moves up to second
    // from last and Sharpen still ends on the screen.
    renderStack({320, 180}, 4);
    drawn = drawList();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[drawn.size() - 2], "fxDefault Uber>_UberTex") << "no FXAA pass over four samples";
    EXPECT_EQ(drawn.back(), "fxDefault Sharpen>" + screen);
}

TEST_F(FxContent, SimpleStackIsOneToneCurveAndFastFXAA) {
    fx = load("fxSimple");
    ASSERT_TRUE(fx);
    ASSERT_TRUE(fx->getModule<FX::ModuleColorGradingACESCurve>());
    EXPECT_FALSE(fx->getModule<FX::ModuleColorGradingHDR>()) << "no table to bake";
    EXPECT_FALSE(fx->getModule<FX::ModuleBloom>());
    auto fxaa = fx->getModule<FX::ModuleFXAA>();
    ASSERT_TRUE(fxaa);
    EXPECT_TRUE(fxaa->fastMode);
    renderStack({320, 180});
    // No sharpen pass follows here, so FXAA itself writes to the screen, where the full stack
    // sends it to _TempTex.
    EXPECT_EQ(drawList(), (Names{"fxSimple Uber>_UberTex", "fxSimple FXAA>" + screen})) << "two full-screen passes";
}

TEST_F(FxContent, ShaderFilesAreSharedAssetsOfTheLibrary) {
    FX::registerFXTypes();
    // Both stacks must come from this one library: load() would make a separate one for each, and
    // the pointer comparison below could not show sharing.
    Platform::ContentLibrary library(TestSupport::contentDir());
    auto a = library.loadAs<FX::PostProcessingAsset>("assets/fxDefault.json");
    auto b = library.loadAs<FX::PostProcessingAsset>("assets/fxSimple.json");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->matUber->shader(), b->matUber->shader()) << "one shader object per file";
    const auto missing = library.load("shaders/pipeline/NoSuch.shader");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("not found"), std::string::npos) << missing.error;
    log.clear();  // the missing file's error is the one expected
}

TEST(FxContentErrors, ABrokenShaderFileFailsTheStackWithTheFileNamed) {
    FX::registerFXTypes();
    TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "assets");
    std::filesystem::create_directories(folder.path() / "shaders");
    // The outer brace is left open, so the file exists but does not parse. The temporary stream
    // closes at the end of the statement, which puts the text on disk before the library reads it.
    std::ofstream(folder.path() / "shaders/Broken.shader") << "{ \"name\": \"Broken\", \"passes\": [ ] ";
    std::ofstream(folder.path() / "assets/stack.json") << R"({ "objects": [
        { "id": 1, "type": "PostProcessingAsset", "fields": { "matUber": { "id": 2 } } },
        { "id": 2, "type": "Material", "fields": { "shader": { "file": "../shaders/Broken.shader" } } } ] })";
    Platform::ContentLibrary library(folder.path());
    std::string error;
    EXPECT_FALSE(library.loadAs<FX::PostProcessingAsset>("assets/stack.json", &error));
    // The index in /objects/1 counts from zero, so it is the Material with id 2. The stack writes
    // the path relative to assets/, while the message gives it relative to the library's root.
    EXPECT_NE(error.find("assets/stack.json: /objects/1/fields/shader/file: cannot load 'shaders/Broken.shader'"), std::string::npos)
        << error;
    // The file does not stay cached as if it were good.
    EXPECT_FALSE(library.load("shaders/Broken.shader"));
}

}  // namespace
}  // namespace FxTest
