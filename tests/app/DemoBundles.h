#pragma once
// The demo sedan packed by bundle-tool (common, car and lighting bundles, version 2025-1-1-1) into a
// folder of the test process, served by a loopback bundle server to an AppFixture's loader.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "AppFixture.h"
#include "apps/bundle-tool/PackCar.h"
#include "apps/bundle-tool/PackLighting.h"
#include "apps/bundle-tool/ToolRegistration.h"
#include "apps/demo-cars/DemoCars.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/gfx/Image.h"
#include "showroom/controller/VersionAsset.h"

namespace AppTest {

inline std::filesystem::path demoBundles() {
    return std::filesystem::temp_directory_path() / ("showroom-app-bundles-" + std::to_string(::getpid()));
}

// `atlas`: the number plate's glyph atlas to pack; empty for a blank stand-in of its size.
inline void prepareDemoBundles(const std::filesystem::path& atlas = {}) {
    namespace fs = std::filesystem;
    Platform::Log::setConsoleOutput(false);
    BundleTool::registerToolTypes();
    const fs::path folder = demoBundles();
    fs::remove_all(folder);
    std::string error;
    ASSERT_TRUE(DemoCars::writeDemoCars(folder / "src", error, "PlateGlyphs.png")) << error;
    if (!atlas.empty()) {
        fs::copy_file(atlas, folder / "src" / "PlateGlyphs.png", fs::copy_options::overwrite_existing);
    } else {
        // A stand-in for the built glyph atlas, of its size: 8 cells of 64 across, 9 down.
        ASSERT_TRUE(Platform::Gfx::Image::make(512, 576, Platform::Gfx::Format::RGBA8).savePng(folder / "src" / "PlateGlyphs.png", error))
            << error;
    }
    ASSERT_TRUE(BundleTool::packCommon("2025-1-1-1", folder / "common.ab", error)) << error;
    ASSERT_TRUE(BundleTool::packCar(folder / "src" / "DemoSedan.gltf", folder / "src" / "DemoSedan.json", folder / "demosedan.ab", error,
                                    "2025-1-1-1"))
        << error;
    BundleTool::LightingInput input{"HDR_DemoSedan", "2025-1-1-1", folder / "src" / "sky_demosedan.hdr", {}, 16};
    ASSERT_TRUE(BundleTool::packLighting(input, folder / "hdr_demosedan.ab", error)) << error;
}

inline void removeDemoBundles() { std::filesystem::remove_all(demoBundles()); }

// Serves the bundles and points the fixture's loader at them: its version record, its own cache folder.
inline void serveDemoBundles(AppFixture& fixture, Platform::BundleServer& server) {
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(server.putFolder("/Orvanta/AssetBundles/" + Controller::App::LoaderOuterController::getPlatform() + "/", demoBundles()));
    auto* loader = fixture.loader;
    loader->versionAsset = std::make_shared<Controller::VersionAsset>();
    loader->versionAsset->year = 2025, loader->versionAsset->month = 1, loader->versionAsset->day = 1, loader->versionAsset->version = 1;
    loader->setCacheFolder(demoBundles() / ("cache-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())));
}

// An AppFixture whose loader fetches the packed demo bundles from a loopback server of its own.
class ServedDemoBundles : public AppFixture {
public:
    static void SetUpTestSuite() { prepareDemoBundles(); }
    static void TearDownTestSuite() { removeDemoBundles(); }
    void SetUp() override {
        AppFixture::SetUp();
        serveDemoBundles(*this, server);
    }

    Platform::BundleServer server;
};

// Frames until `method` has reached the host `count` times, at most 60 s of real time.
inline bool waitForCallback(AppFixture& fixture, const std::string& method, std::size_t count = 1) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fixture.calls(method) < count && std::chrono::steady_clock::now() < end) {
        fixture.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fixture.calls(method) >= count;
}

}  // namespace AppTest
