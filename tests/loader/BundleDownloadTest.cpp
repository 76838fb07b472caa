// Bundle downloads through the versioned cache against the loopback server: a download enters the cache
// and the next request is served from it without a transfer; every network fault and a corrupt archive
// leave nothing in the cache; a cached copy that is no bundle is evicted, so the next request downloads
// it again.

#include <gtest/gtest.h>

#include <filesystem>

#include "BundleTestSupport.h"
#include "Wait.h"
#include "platform/assets/BundleDownload.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/Log.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

class BundleDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setConsoleOutput(false);
        BundleTest::registerTypes();
        ASSERT_TRUE(server.running()) << server.error();
        fs::remove_all(root);
        BundleWriter writer("Car");
        // Stored, not deflated, and big enough that a flipped middle byte lands in entry data.
        std::string padding(20000, 'x');
        writer.addAsset("Gauge", "Gauge", "gauge.json", BundleTest::gaugeJson(7));
        writer.addEntry("padding.bin", toBytes(padding));
        bundle = BundleTest::build(writer, true);
        server.put("/b/car.ab", bundle);
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs a download to its end and opens it; nullptr with `error` on failure.
    AssetBundle* fetch(BundleDownload& download) {
        download.send();
        EXPECT_TRUE(LoaderTest::pollUntil([&] { return download.isDone(); }));
        return download.open(set, error);
    }

    std::unique_ptr<BundleDownload> request() {
        WebRequestOptions options;
        options.lowSpeedBytesPerSecond = 1000;
        options.lowSpeedSeconds = 1;
        return std::make_unique<BundleDownload>(server.origin() + "/b/car.ab", "car.ab", version, cache, options);
    }

    // Nothing of the file is in the cache: no version and no temporary file.
    bool cacheHoldsNothing() const {
        std::error_code ec;
        return !fs::exists(root / "car.ab", ec) || fs::is_empty(root / "car.ab", ec);
    }

    const fs::path root = fs::temp_directory_path() / ("bundle-download-test-" + std::to_string(::getpid()));
    BundleServer server;
    BundleCache cache{root};
    AssetBundleSet set;
    const Hash128 version{2024, 7};
    std::vector<std::byte> bundle;
    std::string error;
};

TEST_F(BundleDownloadTest, DownloadsIntoTheCacheThenServesFromIt) {
    auto first = request();
    AssetBundle* opened = fetch(*first);
    ASSERT_TRUE(opened) << error;
    EXPECT_FALSE(first->fromCache());
    EXPECT_EQ(opened->label(), "car.ab");
    EXPECT_TRUE(cache.contains("car.ab", version));
    EXPECT_EQ(cache.versions("car.ab").size(), 1u) << "no temporary file is left beside the version";
    opened->unload(true);

    auto second = request();
    second->send();
    EXPECT_TRUE(second->isDone()) << "a cached version needs no transfer";
    EXPECT_EQ(second->progress(), 1.0f);
    AssetBundle* again = second->open(set, error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(second->fromCache());
    EXPECT_EQ(server.requestCount("/b/car.ab"), 1u);
    auto gauge = again->loadAsset<BundleTest::Gauge>(error);
    ASSERT_TRUE(gauge) << error;
    EXPECT_EQ(gauge->value, 7);
}

std::string faultName(const ::testing::TestParamInfo<BundleServer::Fault>& info) {
    static const char* const names[] = {"None", "NotFound", "Slow", "Truncated", "Disconnect", "Corrupt"};
    return names[static_cast<int>(info.param)];
}

class BundleDownloadFaultTest : public BundleDownloadTest, public ::testing::WithParamInterface<BundleServer::Fault> {};

TEST_P(BundleDownloadFaultTest, LeavesNothingInTheCacheAndTheNextRequestWorks) {
    server.setFault("/b/car.ab", GetParam());
    auto failing = request();
    EXPECT_FALSE(fetch(*failing));
    EXPECT_NE(error.find(server.origin() + "/b/car.ab"), std::string::npos) << error;
    EXPECT_TRUE(set.bundles().empty());
    failing.reset();
    EXPECT_TRUE(cacheHoldsNothing());

    server.clearFaults();
    auto next = request();
    EXPECT_TRUE(fetch(*next)) << error;
    EXPECT_FALSE(next->fromCache());
}

INSTANTIATE_TEST_SUITE_P(Faults, BundleDownloadFaultTest,
                         ::testing::Values(BundleServer::Fault::NotFound, BundleServer::Fault::Slow, BundleServer::Fault::Truncated,
                                           BundleServer::Fault::Disconnect, BundleServer::Fault::Corrupt),
                         faultName);

TEST_F(BundleDownloadTest, ACachedCopyThatIsNoBundleIsEvicted) {
    ASSERT_TRUE(cache.store("car.ab", version, "not a zip archive", error)) << error;
    auto stale = request();
    EXPECT_FALSE(fetch(*stale));
    EXPECT_TRUE(stale->fromCache());
    EXPECT_FALSE(cache.contains("car.ab", version)) << "the broken copy is gone";
    EXPECT_EQ(server.requestCount("/b/car.ab"), 0u);

    auto fresh = request();
    EXPECT_TRUE(fetch(*fresh)) << error;
    EXPECT_FALSE(fresh->fromCache());
    EXPECT_EQ(server.requestCount("/b/car.ab"), 1u);
}

TEST_F(BundleDownloadTest, DestroyingARunningDownloadLeavesNothing) {
    server.setFault("/b/car.ab", BundleServer::Fault::Slow);
    auto running = request();
    running->send();
    ASSERT_TRUE(LoaderTest::pollUntil([&] { return server.requestCount("/b/car.ab") > 0; }));
    EXPECT_FALSE(cacheHoldsNothing()) << "the transfer writes its temporary file";
    running.reset();
    EXPECT_TRUE(cacheHoldsNothing());
}

}  // namespace
