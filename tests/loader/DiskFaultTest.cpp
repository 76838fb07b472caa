// Disk faults under the loader's cache, on small filesystems this test mounts in a mount namespace of its
// own (where none can be made, a full disk is a file-size limit and the read-only cases skip): a
// read-only cache folder, a full disk, a cached copy cut short or with a flipped bit, a cache folder
// that is a file. Each ends in one "onLoadCarError" (or the logged cache error) that names the cause,
// nothing incomplete is served or left, and the next load works once the fault is gone.

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>

#include "LoaderFixture.h"
#include "ScratchMount.h"

namespace {

using namespace LoaderTest;
namespace fs = std::filesystem;

class DiskFaultTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        if (TestSupport::ScratchMount::available()) {
            ASSERT_TRUE(disk.mount(cacheRoot, 4 << 20)) << disk.error();
            mounted = true;
        }
    }
    void TearDown() override {
        disk.unmount();
        LoaderFixture::TearDown();
    }
    const Platform::Hash128 h() const { return loader->versionAsset->getVersionHash(); }
    void store(const std::string& file, const std::vector<std::byte>& bundle) {
        std::string error;
        ASSERT_TRUE(loader->cache().store(file, h(), std::string_view(reinterpret_cast<const char*>(bundle.data()), bundle.size()), error))
            << error;
    }
    void noPartialFiles() {
        for (const auto& entry : fs::recursive_directory_iterator(cacheRoot))
            EXPECT_EQ(entry.path().filename().string().rfind("part-", 0), std::string::npos) << entry.path();
    }
    void nextLoadWorks() {
        host->clearCalls();
        loadCar("DemoCar");
        EXPECT_EQ(count("onLoadCarFinish"), 1u) << ::testing::PrintToString(loadErrors());
    }

    TestSupport::ScratchMount disk;
    // False where no mount namespace can be made: the read-only cases skip, a full disk is a file-size limit.
    bool mounted = false;
};

TEST_F(DiskFaultTest, AReadOnlyCacheFolderFailsTheLoadWithItsCause) {
    if (!mounted) GTEST_SKIP() << "no mount namespace here: cannot make a small filesystem";
    ASSERT_TRUE(disk.setReadOnly(true)) << disk.error();
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(callbackNames());
    EXPECT_NE(loadErrors().front().find("Read-only file system"), std::string::npos) << loadErrors().front();
    EXPECT_FALSE(loader->isLoadingCar);
    ASSERT_TRUE(disk.setReadOnly(false)) << disk.error();
    nextLoadWorks();
}

TEST_F(DiskFaultTest, ACacheThatCannotBeClearedIsLogged) {
    if (!mounted) GTEST_SKIP() << "no mount namespace here: cannot make a small filesystem";
    // Everything is cached; the lighting set is of another version; the cache then turns read-only.
    store("common.ab", commonBundle());
    store("democar.ab", carBundle("DemoCar"));
    store("hdr_democar.ab", lightingBundle("HDR_DemoCar", other));
    ASSERT_TRUE(disk.setReadOnly(true)) << disk.error();
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u);
    EXPECT_EQ(loadErrors().front(), "Load HDR_DemoCar failed, try to download 2024-3-7-2, but receive 2023-1-1-1");
    const auto errors = log.errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Load AssetBundle failed, try to download 2024-3-7-2, but receive 2023-1-1-1, and can't clear cache, need to "
                        "delete app manually"),
              errors.end())
        << ::testing::PrintToString(errors);
}

TEST_F(DiskFaultTest, AFullDiskFailsTheLoadAndLeavesNoPartialFile) {
    // A car bundle that cannot be compressed, larger than the whole filesystem.
    std::vector<std::byte> noise(256 << 10);
    std::mt19937 random(7);
    for (auto& b : noise) b = static_cast<std::byte>(random());
    Platform::BundleWriter writer("DemoCar");
    writer.addAsset("CarVersion", "VersionAsset", "version.json", expected.json());
    writer.addAsset("DemoCar", "Prefab", "car.json",
                    R"({"root": {"name": "DemoCar", "components": [{"type": "VersionedTestCar", "fields": {"versionAsset": {"asset": "CarVersion"}}}]}})");
    writer.addEntry("noise.bin", noise);
    serve("democar.ab", built(writer));
    const std::size_t room = 128 << 10;
    rlimit unlimited{};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    if (mounted) {
        ASSERT_TRUE(disk.resize(room)) << disk.error();
    } else {
        // No filesystem of its own: the kernel's file-size limit fails the write the same way.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{room, unlimited.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }

    loadCar("DemoCar");
    if (!mounted) ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(callbackNames());
    EXPECT_NE(loadErrors().front().find(mounted ? "No space left on device" : "File too large"), std::string::npos) << loadErrors().front();
    EXPECT_TRUE(loader->cache().versions("democar.ab").empty());
    noPartialFiles();

    if (mounted) {
        ASSERT_TRUE(disk.resize(4 << 20)) << disk.error();
    }
    nextLoadWorks();
}

TEST_F(DiskFaultTest, ADamagedCachedCopyIsDroppedNotServed) {
    const auto bundle = carBundle("DemoCar");
    const struct {
        const char* name;
        std::vector<std::byte> copy;
    } cases[] = {
        {"cut short", std::vector<std::byte>(bundle.begin(), bundle.begin() + static_cast<std::ptrdiff_t>(bundle.size() * 2 / 3))},
        {"one bit flipped", [&] {
             auto copy = bundle;
             copy[copy.size() / 3] ^= std::byte{0x10};
             return copy;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader->unload();
        std::string error;
        ASSERT_TRUE(loader->cache().removeAllVersions("democar.ab", error)) << error;
        store("democar.ab", c.copy);
        host->clearCalls();
        loadCar("DemoCar");
        ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(callbackNames());
        EXPECT_NE(loadErrors().front().find("the cached copy is damaged"), std::string::npos) << loadErrors().front();
        EXPECT_FALSE(loader->cache().contains("democar.ab", h())) << "the damaged copy is gone";
        nextLoadWorks();
    }
}

TEST_F(LoaderFixture, ACacheFolderThatIsAFileFailsTheLoadAndTheModuleCarriesOn) {
    std::ofstream(cacheRoot) << "a file where the cache folder belongs";
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(callbackNames());
    EXPECT_NE(loadErrors().front().find("cannot create cache folder"), std::string::npos) << loadErrors().front();
    EXPECT_FALSE(loader->isLoadingCar);
    fs::remove(cacheRoot);
    host->clearCalls();
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u) << ::testing::PrintToString(loadErrors());
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts: a mount namespace can only be entered by a single-threaded process.
    TestSupport::enterPrivateMounts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
