// The pipeline settings as content: defaults of an empty authored asset, loading by type name, and the frame-rate write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RuntimeTest.h"
#include "TempFolder.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/car_rp/CarRPRegistration.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/core/Application.h"
#include "platform/serialize/ContentLibrary.h"

namespace {

using CarRP::CarPipelineAsset;
using Platform::Gfx::Format;

// The frame-rate writes reach the runtime; each test starts from its defaults.
class PipelineAsset : public TestSupport::RuntimeTest {};

// An asset authored without fields reads every setting at its default.
TEST_F(PipelineAsset, AnEmptyAuthoredAssetHasTheGivenDefaults) {
    // The JSON names its class as a string, so the types are registered before the library is
    // asked to load anything.
    CarRP::registerCarRPTypes();
    TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "assets");
    // The output stream is a temporary: it is destroyed at the end of this statement, which
    // flushes and closes the file before the library reads it. The folder has to exist first,
    // because an ofstream does not create directories.
    std::ofstream(folder.path() / "assets/empty.json") << R"({"objects": [{"id": 1, "type": "CarPipelineAsset", "name": "Empty", "fields": {}}]})";
    Platform::ContentLibrary library(folder.path());
    std::string error;
    auto loaded = library.loadAs<CarPipelineAsset>("assets/empty.json", &error);
    // A failed load stops the test here with the loader's message, before the dereference below.
    ASSERT_TRUE(loaded) << error;
    const CarPipelineAsset& asset = *loaded;
    EXPECT_TRUE(asset.srpBatcher);
    EXPECT_TRUE(asset.isHDR);
    EXPECT_EQ(asset.formatDefault, Format::R11G11B10F);
    EXPECT_FALSE(asset.isDepthUse24Bit);
    EXPECT_EQ(asset.MSAA(), XRP::EMSAASamples::MSAA4x);
    EXPECT_EQ(asset.shType, XRP::SHType::SH9_V);
    EXPECT_EQ(asset.reflectionType, XRP::ReflectionType::CUBEMAP_REFLECTION);
    EXPECT_FALSE(asset.isOverlay);
    EXPECT_TRUE(asset.drawBGAfterOpaque);
    // An unsigned zero with its bits inverted: every bit of the mask is set, so no rendering layer
    // is left out by default.
    EXPECT_EQ(asset.renderingLayerMask, ~0u);
    EXPECT_EQ(asset.renderingLayerMaskExtra, ~0u);
    EXPECT_FLOAT_EQ(asset.ratioExtra, 0.0f);
    EXPECT_FLOAT_EQ(asset.scaleUpdate, 1.0f);
    EXPECT_FLOAT_EQ(asset.scaleStill, 1.0f);
    EXPECT_EQ(asset.maxSize, 4096);
    EXPECT_FALSE(asset.isLazyRender);
    EXPECT_FALSE(asset.isLazyRenderMix);
    EXPECT_EQ(asset.targetFrameRate(), 60);
}

TEST_F(PipelineAsset, LoadsByTypeNameWithItsEffectStack) {
    CarRP::registerCarRPTypes();
    // 33 is neither the default of 60 nor the 45 authored below, so the last check can tell an
    // untouched rate from one written by the load.
    Platform::Application::setTargetFrameRate(33);
    TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "assets");
    // Object 1 refers to object 2 by id although 2 stands later in the list, so the reference has
    // to resolve forwards. Enum values are authored by name, and "_MSAA" and "_targetFrameRate"
    // are read back through their accessors.
    std::ofstream(folder.path() / "assets/pipeline.json") << R"({
      "objects": [
        { "id": 1, "type": "CarPipelineAsset", "name": "Car",
          "fields": { "_MSAA": "MSAA2x", "isOverlay": true, "renderingLayerMaskExtra": 4, "scaleUpdate": 0.5,
                      "maxSize": 512, "isLazyRender": true, "isLazyRenderMix": true, "_targetFrameRate": 45,
                      "shType": "SH16_RGB", "postProcessingAsset": { "id": 2 } } },
        { "id": 2, "type": "PostProcessingAsset", "name": "Full", "fields": { "isUberClip": true } }
      ]
    })";
    Platform::ContentLibrary library(folder.path());
    std::string error;
    auto asset = library.loadAs<CarPipelineAsset>("assets/pipeline.json", &error);
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->MSAA(), XRP::EMSAASamples::MSAA2x);
    EXPECT_TRUE(asset->isOverlay);
    EXPECT_EQ(asset->renderingLayerMaskExtra, 4u);
    EXPECT_FLOAT_EQ(asset->scaleUpdate, 0.5f);
    EXPECT_EQ(asset->maxSize, 512);
    EXPECT_TRUE(asset->isLazyRender);
    EXPECT_TRUE(asset->isLazyRenderMix);
    EXPECT_EQ(asset->shType, XRP::SHType::SH16_RGB);
    EXPECT_EQ(asset->targetFrameRate(), 45);
    // The reference must have resolved before its field can be read on the next line.
    ASSERT_TRUE(asset->postProcessingAsset);
    EXPECT_TRUE(asset->postProcessingAsset->isUberClip);
    // Loading stores the authored rate; it is not a write of the property.
    EXPECT_EQ(Platform::Application::targetFrameRate(), 33);
}

TEST_F(PipelineAsset, TargetFrameRateWriteReachesThePlatformAtOnce) {
    CarPipelineAsset asset;
    // The asset is a plain local that was never made active and no frame is rendered, so the
    // platform's rate can change through the setter alone. Three different values rule out a match
    // with a rate that was already there.
    for (int fps : {1, 24, 60}) {
        asset.setTargetFrameRate(fps);
        EXPECT_EQ(asset.targetFrameRate(), fps);
        EXPECT_EQ(Platform::Application::targetFrameRate(), fps);
    }
}

}  // namespace
