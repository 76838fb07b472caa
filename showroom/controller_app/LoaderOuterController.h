#pragma once
// Loads a car on the host's request: downloads, version-checks and opens the common, car and lighting
// bundles through the versioned download cache, copies the car into the scene (inactive), hands the car
// and its lighting set to `main`, and reports start, progress, finish and failure to the host. The car
// task and the lighting task run side by side on the main loop, one step per frame each. The common
// bundle stays open across cars; car and lighting bundles are closed once read.
//
// The host's car name becomes a file name and a URL segment: the cache escapes file names so that none
// leaves the cache folder, and the URL segment is percent-escaped so that the name cannot change the
// URL's host or path.
//
// Main thread only, except `path` (written by the host's thread) and `isLoadingCar` (read there).

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "showroom/common/AMain.h"
#include "showroom/controller/HdrAsset.h"
#include "showroom/controller/VersionAsset.h"
#include "platform/assets/AssetBundleSet.h"
#include "platform/assets/BundleCache.h"
#include "platform/assets/BundleDownload.h"
#include "platform/assets/Task.h"
#include "platform/assets/WebRequest.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace Controller::App {

class LoaderOuterController : public Platform::Component {
public:
    LoaderOuterController();
    ~LoaderOuterController() override;

    std::string typeName() const override { return "LoaderOuterController"; }
    void fields(Platform::FieldVisitor& v) override;

    // Normalises the weights and sets progressCommon to 0.
    void start() override;
    // Steps the running tasks.
    void update() override;
    // Stops loading and closes the common bundle with its assets.
    void onDestroy() override;

    void load(const std::string& key);
    void unload();
    void stopLoading();

    // Host thread (setAssetBundlePath) writes, the main thread reads.
    std::string path() const;
    void setPath(std::string path);
    // progressCommon + progressCar + progressHDR; exactly 1 once every part stands at its full weight.
    float progress() const;
    // "Android", "iOS", "WebGL", or "Windows" on every other platform.
    static std::string getPlatform();

    // Where downloads are kept (by default the desktop cache folder's "bundles"); set before the first load.
    void setCacheFolder(std::filesystem::path folder) { cache_ = Platform::BundleCache(std::move(folder)); }
    const Platform::BundleCache& cache() const { return cache_; }
    // The bundles this loader has open.
    Platform::AssetBundleSet& bundles() { return bundles_; }
    // Running tasks (0, 1 or 2).
    std::size_t runningTasks() const { return runner_.count(); }
    Platform::AssetBundle* abCommon() const { return abCommon_.get(); }
    Platform::SceneObject* goCar() const { return goCar_.get(); }
    const std::shared_ptr<HdrAsset>& hdrAsset() const { return hdrAsset_; }

    // Authored.
    Platform::Ref<Common::AMain> main;
    float weightCommon = 1.0f;
    float weightCar = 1.0f;
    float weightHDR = 1.0f;
    std::shared_ptr<VersionAsset> versionAsset;
    // Transfer limits of every download.
    Platform::WebRequestOptions requestOptions;

    float progressCommon = 0.0f;
    float progressCar = 0.0f;
    float progressHDR = 0.0f;
    // Written on the main thread, read by the host's thread.
    std::atomic<bool> isLoadingCar{false};

private:
    Platform::Task loadCar(std::string name);
    Platform::Task loadHDR(std::string name);
    void processCommon(const std::string& name, Platform::AssetBundle* bundle);
    void processCar(const std::string& name, Platform::AssetBundle* bundle);
    void processHDR(const std::string& name, Platform::AssetBundle* bundle);
    bool checkAssetBundle(const IVersion& iversion, const std::string& name);
    std::unique_ptr<Platform::BundleDownload> getAsset(const std::string& fileName, std::string& url);
    void setProgress(float& part, float value);
    void onloadCarError(const std::string& msg);
    // A download or the opening of its bundle failed: logs `error`, reports the url and the cause.
    void downloadFailed(const std::string& url, const std::string& error);
    // A task ended by an exception: closes the bundles it left open and reports the load as failed.
    void taskFailed(const std::string& name, const std::string& what);
    // "Load <name> failed, try to download <expected>, but receive <received>", followed by ": <why>" when
    // the bundle could not be read (the failing asset, its type and the reason).
    void versionError(const std::string& name, const std::string& received, const std::string& why = {});
    std::string expectedVersionName() const;

    mutable std::mutex pathMutex_;
    std::string path_;
    Platform::BundleCache cache_;
    Platform::AssetBundleSet bundles_;
    Platform::Ref<Platform::AssetBundle> abCommon_;
    Platform::Ref<Platform::SceneObject> goCar_;
    std::shared_ptr<HdrAsset> hdrAsset_;
    // Declared last: its tasks hold downloads that use the cache and the bundle set.
    Platform::TaskRunner runner_;
    Platform::TaskId taskCar_ = 0;
    Platform::TaskId taskHDR_ = 0;
};

void registerLoaderTypes();

}  // namespace Controller::App
