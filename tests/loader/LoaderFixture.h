/*
 * Sets up a full load path for one car: bundles are built in memory, put on a loopback server,
 * fetched by the real loader into a cache folder, and the outcome is read from the callbacks
 * recorded by the host. SetUp prepares the host and the server before it creates the loader and
 * gives it a version, a path and a cache folder. A test then changes what the server holds, calls
 * loadCar, which steps the player until the load has ended, and looks at the recorded calls. The
 * version in `expected` ties both sides together: the bundle builders default to it and the loader
 * is told to ask for it.
 */
#pragma once
// A scene with a root component stand-in (TestMain) and the loader, the bridge set up on an in-process host
// that records every callback, the loopback bundle server holding a common bundle and the bundles of one
// car ("DemoCar"), and a cache folder of the test's own. Test cars are VersionedTestCar components.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Wait.h"
#include "showroom/common/AMain.h"
#include "showroom/controller/ControllerRegistration.h"
#include "showroom/controller/IVersion.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/host/InProcessHost.h"
#include "platform/serialize/CoreRegistration.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"
#include "tests/bridge/EchoApi.h"
#include "tests/loader/VersionedTestCar.h"
#include "LogCapture.h"
#include "RuntimeTest.h"

namespace LoaderTest {

using TestCar = TestSupport::VersionedTestCar;

// Records every car and lighting-set write of the loader.
class TestMain final : public Common::AMain {
public:
    std::string typeName() const override { return "TestMain"; }
    // The exception comes before the base call and the record, so a failed write changes neither.
    // Null passes even with the flag set, and is recorded as a null entry.
    void setCar(Common::Car::ACarBase* car) override {
        if (car && throwOnCar) throw std::runtime_error("the car cannot be set");
        AMain::setCar(car);
        carWrites.push_back(car);
    }
    void setLightingAsset(std::shared_ptr<Controller::LightingAsset> asset) override {
        // The pointer is copied to the base, not moved, because the next line still reads it. The
        // list keeps a raw address that does not hold the asset alive, so it is fit for comparing,
        // not for dereferencing later.
        AMain::setLightingAsset(asset);
        lightingWrites.push_back(asset.get());
    }
    // Makes the next car write throw, as a failing step of the root component would.
    bool throwOnCar = false;
    std::vector<Common::Car::ACarBase*> carWrites;
    std::vector<Controller::LightingAsset*> lightingWrites;
};

struct Version {
    std::uint32_t year, month, day, version;
    // The numbers are written without quotes. The object has no id, as it is the single object of
    // its document; the lighting bundle writes its own text because it needs ids.
    std::string json() const {
        return R"({"objects": [{"type": "VersionAsset", "fields": {"year": )" + std::to_string(year) + R"(, "month": )" +
               std::to_string(month) + R"(, "day": )" + std::to_string(day) + R"(, "version": )" + std::to_string(version) + "}}]}";
    }
    // Parts are not padded with zeros: `expected` gives "2024-3-7-2", the form in which the
    // loader's messages quote a version.
    std::string name() const {
        return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(version);
    }
};

inline const Version expected{2024, 3, 7, 2};
inline const Version other{2023, 1, 1, 1};

// Throws when the writer cannot build, so a mistake in a test's bundle ends the test with the
// writer's reason instead of showing up as a loader error.
inline std::vector<std::byte> built(const Platform::BundleWriter& writer) {
    std::string error;
    auto bytes = writer.build(error);
    if (!bytes) throw std::runtime_error(error);
    return *bytes;
}

inline std::vector<std::byte> commonBundle(const Version& v = expected) {
    Platform::BundleWriter writer("Common");
    writer.addAsset("CommonVersion", "VersionAsset", "version.json", v.json());
    return built(writer);
}

// `withVersion` false leaves the car's root without a version record.
inline std::vector<std::byte> carBundle(const std::string& name, const Version& v = expected, bool withVersion = true) {
    // Without a version the component list is empty but still valid JSON, and the CarVersion asset
    // is in the bundle all the same; it is just that nothing on the root refers to it.
    Platform::BundleWriter writer(name);
    writer.addAsset("CarVersion", "VersionAsset", "version.json", v.json());
    const std::string component = withVersion ? R"({"type": "VersionedTestCar", "fields": {"versionAsset": {"asset": "CarVersion"}}})"
                                              : "";
    writer.addAsset(name, "Prefab", "car.json",
                    R"({"root": {"name": ")" + name + R"(", "components": [)" + component + R"(], "children": [{"name": "Body"}]}})");
    return built(writer);
}

// Both objects share one document and the lighting set finds its version by id 2, whereas the car
// refers to its version as a separate asset by name.
inline std::vector<std::byte> lightingBundle(const std::string& name, const Version& v = expected) {
    Platform::BundleWriter writer(name);
    writer.addAsset("Lighting", "HdrAsset", "lighting.json",
                    R"({"objects": [{"id": 1, "type": "HdrAsset", "fields": {"SH": [[0.5, 0.5, 0.5, 0]], "versionAsset": {"id": 2}}},
                                    {"id": 2, "type": "VersionAsset", "fields": {"year": )" +
                        std::to_string(v.year) + R"(, "month": )" + std::to_string(v.month) + R"(, "day": )" + std::to_string(v.day) +
                        R"(, "version": )" + std::to_string(v.version) + "}}]}");
    return built(writer);
}

class LoaderFixture : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        Platform::registerCoreTypes();
        Controller::registerControllerTypes();
        TestSupport::registerVersionedTestCar();
        host->defineClass(std::string(Controller::App::API_Bridge::hostClassName),
                          {"setListenerAndroid_Lmuex", "onLoadCarStart", "onLoadCarProgress", "onLoadCarFinish", "onLoadCarError"});
        Platform::HostBridge::setCurrent(host);
        Controller::App::API_Bridge::setup(&api);
        // Drops the calls that setup itself may have made, so tests see those of the loader alone.
        host->clearCalls();

        // A failure here leaves SetUp while `main` and `loader` are still null; GoogleTest then
        // skips the test body but still runs TearDown, which uses neither.
        ASSERT_TRUE(server.running()) << server.error();
        std::filesystem::remove_all(cacheRoot);
        serve("common.ab", commonBundle());
        serve("democar.ab", carBundle("DemoCar"));
        serve("hdr_democar.ab", lightingBundle("HDR_DemoCar"));

        auto* root = scene.createObject("Main");
        main = root->addComponent<TestMain>();
        loader = root->addComponent<Controller::App::LoaderOuterController>();
        loader->main = main;
        loader->versionAsset = std::make_shared<Controller::VersionAsset>();
        loader->versionAsset->year = expected.year;
        loader->versionAsset->month = expected.month;
        loader->versionAsset->day = expected.day;
        loader->versionAsset->version = expected.version;
        // The path stops before the platform's folder. folder() includes that folder on the
        // server's side, so the two agree only if the loader appends the same getPlatform() name.
        loader->setPath(server.origin() + "/Orvanta/AssetBundles/");
        loader->setCacheFolder(cacheRoot);
        // A transfer below 1000 bytes per second for one second counts as too slow, which keeps
        // the tests of silent or dripping servers short.
        loader->requestOptions.lowSpeedBytesPerSecond = 1000;
        loader->requestOptions.lowSpeedSeconds = 1;
        player.step(0.0f);
    }

    void TearDown() override {
        std::filesystem::remove_all(cacheRoot);
        RuntimeTest::TearDown();
    }

    static std::string folder() { return "/Orvanta/AssetBundles/" + Controller::App::LoaderOuterController::getPlatform() + "/"; }
    std::string url(const std::string& file) const { return server.origin() + folder() + file; }
    void serve(const std::string& file, std::vector<std::byte> body) { server.put(folder() + file, std::move(body)); }
    void fault(const std::string& file, Platform::BundleServer::Fault f) { server.setFault(folder() + file, f); }
    std::size_t requests(const std::string& file) const { return server.requestCount(folder() + file); }

    void frame() { player.step(1.0f / 60.0f); }
    // Frames until the load ends (finished, failed or unloaded) and no task runs.
    void runLoad() {
        // Both conditions are needed, as the loading flag can be down while a task still runs. On
        // a timeout the assertion leaves this method alone: the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(pollUntil([&] { return !loader->isLoadingCar && loader->runningTasks() == 0; }, [&] { frame(); }));
        frame();
    }
    void loadCar(const std::string& key) {
        // Unloading first lets a test load the same car again and have it count as a new load.
        loader->unload();
        loader->load(key);
        runLoad();
    }

    std::vector<std::string> callbackNames() const {
        std::vector<std::string> out;
        for (const auto& call : host->calls()) out.push_back(call.method);
        return out;
    }
    std::vector<float> progressValues() const {
        // Reads the first argument as a float and throws if a call carries none or another type,
        // so a changed callback signature fails the test loudly.
        std::vector<float> out;
        for (const auto& call : host->calls())
            if (call.method == "onLoadCarProgress") out.push_back(std::get<float>(call.args.at(0)));
        return out;
    }
    std::vector<std::string> loadErrors() const {
        std::vector<std::string> out;
        for (const auto& call : host->calls())
            if (call.method == "onLoadCarError") out.push_back(std::get<std::string>(call.args.at(0)));
        return out;
    }
    std::size_t count(const std::string& method) const { return host->callCount(method); }

    std::shared_ptr<Platform::InProcessHost> host = std::make_shared<Platform::InProcessHost>();
    BridgeTest::EchoApi api;
    Platform::BundleServer server;
    // The process id and the test's name keep parallel runs apart. The name of a parameterised
    // test contains a slash, which adds one more folder level to the path.
    const std::filesystem::path cacheRoot =
        std::filesystem::temp_directory_path() /
        ("loader-test-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared after the server and before the player: members are destroyed in reverse, so the
    // player goes before the scene it refers to, and the scene before the server.
    Platform::Scene scene;
    Platform::Player player{scene};
    TestMain* main = nullptr;
    Controller::App::LoaderOuterController* loader = nullptr;
    TestSupport::LogCapture log;
};

}  // namespace LoaderTest
