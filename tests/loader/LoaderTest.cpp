// The car loader against the loopback bundle server: callbacks and progress of a first and a second car,
// file names and URLs, version checks of each bundle, network faults of each kind, unload during a load,
// a lighting failure after the car was accepted, and the cache holding one version per file.

#include "LoaderFixture.h"

#include <algorithm>
#include <functional>

using namespace LoaderTest;
using Platform::BundleServer;

namespace {

// Searches for the first neighbouring pair whose left value is greater than or equal to the right
// one; finding none means that the list strictly rises. A repeat such as 0.2, 0.2 therefore fails.
// An empty or one-element list passes, which is why the callers assert first that there are
// values.
bool strictlyRising(const std::vector<float>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::greater_equal<float>()) == values.end();
}

TEST_F(LoaderFixture, FirstCarReportsRisingProgressThenFinish) {
    loader->load("DemoCar");
    // Checked before runLoad is called, so load itself has to set the flag and may not leave that
    // to a later frame.
    EXPECT_TRUE(loader->isLoadingCar);
    runLoad();
    const auto names = callbackNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "onLoadCarStart");
    EXPECT_EQ(names.back(), "onLoadCarFinish");
    EXPECT_EQ(count("onLoadCarFinish"), 1u);
    EXPECT_EQ(count("onLoadCarError"), 0u);
    // Start, one progress call and finish make three. Without this guard the index below could
    // land on the start call, or wrap around, as size() is unsigned.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 2], "onLoadCarProgress");

    const auto values = progressValues();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_TRUE(strictlyRising(values)) << "a frame whose progress is unchanged sends nothing";
    // Each accepted part is worth a third; a value sent while downloading never reaches 1.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) EXPECT_LT(values[i], 1.0f);

    ASSERT_TRUE(loader->goCar());
    EXPECT_FALSE(loader->goCar()->activeSelf()) << "a loaded car waits inactive";
    EXPECT_EQ(loader->goCar()->name(), "DemoCar");
    // Counting the writes as well as reading the value catches a car that is handed over twice.
    // The lighting asset gets the same check below.
    ASSERT_EQ(main->carWrites.size(), 1u);
    EXPECT_EQ(main->car(), loader->goCar()->getComponent<TestCar>());
    ASSERT_EQ(main->lightingWrites.size(), 1u);
    EXPECT_EQ(main->lightingAsset(), loader->hdrAsset());
    EXPECT_TRUE(loader->abCommon()) << "the common bundle stays open";
    EXPECT_EQ(loader->bundles().bundles().size(), 1u) << "car and lighting bundles are closed";
}

TEST_F(LoaderFixture, SecondCarStartsFromTheCommonShare) {
    loadCar("DemoCar");
    serve("othercar.ab", carBundle("OtherCar"));
    serve("hdr_othercar.ab", lightingBundle("HDR_OtherCar"));
    // Forgets the calls of the first load, so that the progress values and the finish count below
    // belong to the second car alone.
    host->clearCalls();
    loadCar("OtherCar");
    // One request is expected after two loads: the second car has to use the common bundle that
    // the first load left open.
    EXPECT_EQ(requests("common.ab"), 1u);
    const auto values = progressValues();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1.0f);
    const float third = 1.0f / 3.0f;
    // The common part stands at its share before anything is sent; no value for it alone is repeated, and
    // the unload took the first car's parts back to 0.
    for (float v : values) EXPECT_GE(v, third);
    EXPECT_TRUE(strictlyRising(values));
    EXPECT_EQ(count("onLoadCarFinish"), 1u);
    EXPECT_EQ(loader->goCar()->name(), "OtherCar");
    EXPECT_EQ(scene.roots().size(), 2u) << "the first car was destroyed by the unload";
}

TEST_F(LoaderFixture, UnequalWeightsStillFinish) {
    // 0.1 + 0.7 + 0.2 after normalisation need not add up to exactly 1 in single precision.
    auto* root = scene.createObject("Other");
    // A second loader in the same scene, given the fixture's main, version asset, path and cache
    // folder. Only its weights differ, so its callbacks can be read through the same helpers as
    // those of the fixture's loader.
    auto* weighted = root->addComponent<Controller::App::LoaderOuterController>();
    weighted->main = main;
    weighted->versionAsset = loader->versionAsset;
    weighted->setPath(loader->path());
    weighted->setCacheFolder(cacheRoot);
    // The weights add up to 10, which makes the shares 0.1, 0.7 and 0.2. None of these has an
    // exact binary form, unlike a set of weights such as 1, 1, 2.
    weighted->weightCommon = 1.0f;
    weighted->weightCar = 7.0f;
    weighted->weightHDR = 2.0f;
    frame();
    weighted->load("DemoCar");
    // Waits on this loader's own flag and runs a frame on each turn, since the load only moves on
    // with frames.
    ASSERT_TRUE(pollUntil([&] { return !weighted->isLoadingCar; }, [&] { frame(); }));
    EXPECT_EQ(count("onLoadCarFinish"), 1u);
    // Compared exactly, so a sum that ends one rounding step below 1 fails here.
    EXPECT_EQ(progressValues().back(), 1.0f);
}

// Only the file names turn to lower case. The assets inside keep their capitals, so the loader has
// to ask for mixedcase.ab and still look up MixedCase and HDR_MixedCase in the opened bundles.
TEST_F(LoaderFixture, KeyWithCapitalsGivesLowerCaseFilesUnderThePlatformFolder) {
    serve("mixedcase.ab", carBundle("MixedCase"));
    serve("hdr_mixedcase.ab", lightingBundle("HDR_MixedCase"));
    loadCar("MixedCase");
    EXPECT_EQ(count("onLoadCarFinish"), 1u) << (loadErrors().empty() ? "" : loadErrors().front());
    EXPECT_EQ(requests("mixedcase.ab"), 1u);
    EXPECT_EQ(requests("hdr_mixedcase.ab"), 1u);
    // The cache is keyed by the same lower-case names as the requests, together with the hash of
    // the wanted version.
    EXPECT_TRUE(loader->cache().contains("mixedcase.ab", loader->versionAsset->getVersionHash()));
    EXPECT_TRUE(loader->cache().contains("hdr_mixedcase.ab", loader->versionAsset->getVersionHash()));
}

TEST_F(LoaderFixture, PathWithoutTrailingSeparatorGetsOne) {
    // Joined without a separator, folder and file would run together as AssetBundlesdemocar.ab.
    // The 404 is provoked on purpose, because its message quotes the full URL and so shows how the
    // parts were joined.
    loader->setPath(server.origin() + "/Orvanta/AssetBundles");
    fault("democar.ab", BundleServer::Fault::NotFound);
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u);
    EXPECT_EQ(loadErrors().front(), "Load " + url("democar.ab") + " failed: The requested URL returned error: 404");
}

TEST_F(LoaderFixture, HostilePartsOfAKeyStayInsideOneSegmentAndTheCacheFolder) {
    // In the expected URLs the slash becomes %2F, the question mark %3F, the equals sign %3D and
    // the hash %23, while the two dots stay. Unescaped, the slash would start a new path segment,
    // the question mark a query and the hash a fragment.
    loadCar("../x?y=1#z");
    // Whichever of the car and the lighting request fails first reports; both stay one escaped segment.
    ASSERT_EQ(loadErrors().size(), 1u);
    const std::string error = loadErrors().front();
    EXPECT_TRUE(error == "Load " + url("..%2Fx%3Fy%3D1%23z.ab") + " failed: The requested URL returned error: 404" ||
                error == "Load " + url("hdr_..%2Fx%3Fy%3D1%23z.ab") + " failed: The requested URL returned error: 404")
        << error;
    for (const auto& entry : std::filesystem::directory_iterator(cacheRoot))
        EXPECT_EQ(entry.path().parent_path(), cacheRoot) << entry.path();
    // This is where the file would land if the key were appended to the cache folder as it is: the
    // leading dots would step out to the parent folder.
    EXPECT_FALSE(std::filesystem::exists(cacheRoot.parent_path() / "x?y=1#z.ab"));
}

// One row of the version test: which bundle is replaced by a bad one, and the complete error text
// expected for it.
struct VersionCase {
    const char* name;
    // Which bundle is broken: "common", "car" or "lighting".
    std::string bundle;
    // False builds the car bundle without a version. It is passed on for the car only, and it also
    // decides whether the test expects the bundles to be closed.
    bool withVersion;
    std::string error;
};

class LoaderVersionTest : public LoaderFixture, public ::testing::WithParamInterface<VersionCase> {};

// Replaces just the bundle named by the case and leaves the other two as the fixture serves them,
// so the single error can only come from the replaced one. The text is compared whole, with both
// the wanted and the received version.
TEST_P(LoaderVersionTest, RefusesTheBundleAndCleansUp) {
    const auto& c = GetParam();
    if (c.bundle == "common") serve("common.ab", commonBundle(other));
    if (c.bundle == "car") serve("democar.ab", carBundle("DemoCar", other, c.withVersion));
    if (c.bundle == "lighting") serve("hdr_democar.ab", lightingBundle("HDR_DemoCar", other));
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u);
    EXPECT_EQ(loadErrors().front(), c.error);
    EXPECT_EQ(count("onLoadCarFinish"), 0u);
    EXPECT_FALSE(loader->isLoadingCar);
    EXPECT_EQ(loader->runningTasks(), 0u);
    // The closing of all bundles is checked only for a version that is present but different. For
    // a bundle without a version the test makes no statement about what stays open.
    if (c.withVersion) {
        EXPECT_FALSE(loader->abCommon()) << "a version mismatch closes every bundle";
        EXPECT_TRUE(loader->bundles().bundles().empty());
    }
}

// The last argument turns each case's name into the test's suffix, for example
// Versions/LoaderVersionTest.RefusesTheBundleAndCleansUp/Common. Such names must be unique and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, LoaderVersionTest,
    ::testing::Values(VersionCase{"Common", "common", true, "Load Common failed, try to download 2024-3-7-2, but receive 2023-1-1-1"},
                      VersionCase{"Car", "car", true, "Load DemoCar failed, try to download 2024-3-7-2, but receive 2023-1-1-1"},
                      VersionCase{"CarWithoutVersion", "car", false,
                                  "Load DemoCar failed, try to download 2024-3-7-2, but receive invalid version"},
                      VersionCase{"Lighting", "lighting", true,
                                  "Load HDR_DemoCar failed, try to download 2024-3-7-2, but receive 2023-1-1-1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderFixture, AnUnreadableCarLogsAndReportsWhy) {
    Platform::BundleWriter writer("DemoCar");
    // The archive itself is sound and only the JSON of its asset is broken, so the failure arises
    // when the car is read and not when the bundle is opened.
    writer.addAsset("DemoCar", "Prefab", "car.json", "{ not json");
    serve("democar.ab", built(writer));
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u);
    // rfind with position 0 is a test for a prefix. The rest of the message is the reason given by
    // the JSON reader, whose wording is left open here.
    EXPECT_EQ(loadErrors().front().rfind("Load DemoCar failed, try to download 2024-3-7-2, but receive invalid version: democar.ab: asset 'DemoCar' (Prefab): ", 0), 0u)
        << loadErrors().front();
    const auto errors = log.errors();
    const bool logged = std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.rfind("Load DemoCar failed: democar.ab: asset 'DemoCar' (Prefab): ", 0) == 0;
    });
    EXPECT_TRUE(logged) << ::testing::PrintToString(errors);
}

TEST_F(LoaderFixture, ALightingSetOfAnotherVersionClosesTheCommonBundleToo) {
    serve("hdr_democar.ab", lightingBundle("HDR_DemoCar", other));
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u);
    EXPECT_FALSE(loader->abCommon());
    EXPECT_TRUE(loader->cache().versions("hdr_democar.ab").empty()) << "the refused file's cached versions are removed";

    // Serves the right version under the same file name. As the refused copy has left the cache,
    // the next load has to fetch this one.
    serve("hdr_democar.ab", lightingBundle("HDR_DemoCar"));
    host->clearCalls();
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u) << (loadErrors().empty() ? "" : loadErrors().front());
    EXPECT_TRUE(loader->abCommon()) << "the next load opens common.ab again";
}

TEST_F(LoaderFixture, UnloadDuringALoadStopsBothTasksSilently) {
    fault("common.ab", BundleServer::Fault::Slow);
    fault("hdr_democar.ab", BundleServer::Fault::Slow);
    loader->load("DemoCar");
    // Waits until the server has seen both requests, so that unload meets two downloads under way
    // and not tasks that have yet to ask for anything.
    ASSERT_TRUE(pollUntil([&] { return requests("common.ab") > 0 && requests("hdr_democar.ab") > 0; }, [&] { frame(); }));
    // Drops the calls made by load itself; whatever is recorded from here on would come from
    // unload or from a stopped task.
    host->clearCalls();
    loader->unload();
    EXPECT_FALSE(loader->isLoadingCar);
    EXPECT_EQ(loader->runningTasks(), 0u);
    // Gives a task that was not really stopped several frames in which to report something.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(host->calls().empty()) << "unload sends nothing and the stopped tasks report nothing";
    EXPECT_TRUE(loader->cache().versions("common.ab").empty());
    EXPECT_FALSE(main->car());
}

TEST_F(LoaderFixture, UnloadRemovesTheCarAndItsLightingSetEverywhere) {
    loadCar("DemoCar");
    ASSERT_TRUE(main->lightingAsset());
    // A weak pointer watches the asset without owning it. It expires only when the last shared
    // owner has let go, so a forgotten reference anywhere shows up below.
    const std::weak_ptr<Controller::LightingAsset> lighting = main->lightingAsset();
    host->clearCalls();
    loader->unload();
    // The checks follow a full frame, so lighting that is put back after the unload would be
    // noticed too.
    frame();
    EXPECT_FALSE(main->car());
    EXPECT_FALSE(main->lightingAsset()) << "the root would otherwise re-apply the removed car's lighting";
    EXPECT_FALSE(loader->hdrAsset());
    EXPECT_TRUE(lighting.expired()) << "nothing keeps the removed lighting set";
    EXPECT_FLOAT_EQ(loader->progress(), 1.0f / 3.0f) << "only the open common bundle still counts";
    EXPECT_TRUE(host->calls().empty()) << "unload sends no progress";
}

TEST_F(LoaderFixture, ALightingFailureAfterTheCarWasAcceptedKeepsTheCar) {
    // A slow lighting download fails late, which leaves the car time to arrive and be accepted
    // first.
    fault("hdr_democar.ab", BundleServer::Fault::Slow);
    loader->load("DemoCar");
    runLoad();
    ASSERT_EQ(loadErrors().size(), 1u);
    EXPECT_EQ(loadErrors().front().rfind("Load " + url("hdr_democar.ab") + " failed: Operation too slow", 0), 0u) << loadErrors().front();
    EXPECT_EQ(count("onLoadCarFinish"), 0u);
    EXPECT_FALSE(loader->isLoadingCar);
    ASSERT_TRUE(main->car()) << "the inactive car stays set";
    EXPECT_FALSE(loader->goCar()->activeSelf());
}

TEST_F(LoaderFixture, TheCacheKeepsOneVersionPerFile) {
    std::string error;
    // Seeds the cache with stale copies under hashes other than the wanted one. They must not be
    // served, and they must be gone once the new versions are stored.
    ASSERT_TRUE(loader->cache().store("democar.ab", Platform::Hash128{1, 1}, "old", error)) << error;
    ASSERT_TRUE(loader->cache().store("common.ab", Platform::Hash128{2, 2}, "old", error)) << error;
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u);
    // Each file must list exactly this one hash: a stale version left beside it fails the
    // comparison just as a missing one does.
    const auto h = loader->versionAsset->getVersionHash();
    for (const char* file : {"common.ab", "democar.ab", "hdr_democar.ab"})
        EXPECT_EQ(loader->cache().versions(file), std::vector<Platform::Hash128>{h}) << file;

    // The next load of the same car is served from the cache.
    loader->onDestroy();
    host->clearCalls();
    const auto before = server.requestCount();
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u);
    // The total over the whole server is compared, so the common and lighting bundles have to come
    // from the cache as well as the car.
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(LoaderFixture, ABrokenCachedCopyIsEvictedSoTheNextLoadDownloadsIt) {
    std::string error;
    // Stored under the wanted hash, so the loader takes it for a hit. Under another hash it would
    // be a stale version and the file would simply be downloaded.
    ASSERT_TRUE(loader->cache().store("democar.ab", loader->versionAsset->getVersionHash(), "not a bundle", error)) << error;
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u);
    EXPECT_EQ(loadErrors().front().rfind("Load " + url("democar.ab") + " failed: the cached copy is damaged: democar.ab: not a readable zip archive", 0), 0u)
        << loadErrors().front();
    // The failing load does not fall back to a download. It reports the damage and evicts the
    // copy, and only the load after it asks the server.
    EXPECT_EQ(requests("democar.ab"), 0u) << "the broken copy was served from the cache";
    EXPECT_TRUE(loader->cache().versions("democar.ab").empty()) << "and then evicted";

    host->clearCalls();
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u) << (loadErrors().empty() ? "" : loadErrors().front());
    EXPECT_EQ(requests("democar.ab"), 1u);
}

}  // namespace
