/*
 * Runs a car load as two coroutines that download a bundle, poll it once per frame and pass it to
 * a process function. That function reads the asset, compares its version with versionAsset and
 * only then hands the result on. Progress is kept in three weighted parts, and the load is
 * finished when the last of them reaches its full weight, whichever task gets there last. Failures
 * of either task end in onloadCarError, which stops both. start must run before the first load,
 * since the parts are measured against normalised weights.
 */
#include "showroom/controller_app/LoaderOuterController.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "showroom/controller/IVersion.h"
#include "showroom/controller_app/API_Bridge.h"
#include "platform/assets/PercentEscape.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleConfig.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/TypeRegistry.h"

namespace Controller::App {

namespace {

constexpr const char* kDefaultPath = "http://127.0.0.1/Orvanta/AssetBundles/";
// The download fills at most 99 % of a part; the rest is granted once the asset has been accepted,
// so a completed transfer alone cannot finish the load.
constexpr float kDownloadShare = 0.99f;
// Stands in for the received version when a bundle has no readable one; versionError compares
// against it to decide whether to drop the cached copy.
constexpr const char* kInvalidVersion = "invalid version";

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 name stay as they are.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Percent-escapes everything but the unreserved characters of a URL, so that a file name stays one path
// segment: no '/', '?', '#', '@', ':' or '%' of the host's text reaches the URL as such.
std::string escapeSegment(const std::string& text) {
    return Platform::percentEscape(text, [](unsigned char c, std::size_t) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
               c == '~';
    });
}

}  // namespace

LoaderOuterController::LoaderOuterController()
    : path_(kDefaultPath), cache_(Platform::ModuleConfig::desktopDefaults().cacheFolder / "bundles") {
    // Car materials name the module's own shaders; bundles carry no shader code.
    bundles_.setShaderLookup(Platform::shaderFolderLookup(Platform::ModuleConfig::findContentFolder() / "shaders"));
}

LoaderOuterController::~LoaderOuterController() = default;

void LoaderOuterController::fields(Platform::FieldVisitor& v) {
    field(v, "main", main);
    field(v, "path", path_);
    field(v, "weightCommon", weightCommon);
    field(v, "weightCar", weightCar);
    field(v, "weightHDR", weightHDR);
    field(v, "versionAsset", versionAsset);
}

// Scales the weights to a sum of about 1: authored as 1, 1 and 2 they become 0.25, 0.25 and 0.5.
// Their sum must not be 0.
void LoaderOuterController::start() {
    const float s = weightCommon + weightCar + weightHDR;
    weightCommon /= s;
    weightCar /= s;
    weightHDR /= s;
    progressCommon = 0.0f;
}

void LoaderOuterController::update() { runner_.step(Platform::Time::deltaTime()); }

void LoaderOuterController::onDestroy() {
    stopLoading();
    if (auto* common = abCommon_.get()) common->unload(true);
    abCommon_.reset();
}

// Returns a copy made under the lock, so the caller holds nothing that the host's thread could
// change.
std::string LoaderOuterController::path() const {
    std::lock_guard lock(pathMutex_);
    return path_;
}

void LoaderOuterController::setPath(std::string path) {
    std::lock_guard lock(pathMutex_);
    path_ = std::move(path);
}

float LoaderOuterController::progress() const {
    // Normalised weights need not add up to exactly 1 in single precision; a load whose every part
    // stands at its full weight is finished all the same.
    if (progressCommon == weightCommon && progressCar == weightCar && progressHDR == weightHDR) return 1.0f;
    return progressCommon + progressCar + progressHDR;
}

// The result becomes a folder of the download URL in getAsset, so the server's folders must carry
// exactly these names.
std::string LoaderOuterController::getPlatform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__) && TARGET_OS_IOS
    return "iOS";
#elif defined(__EMSCRIPTEN__)
    return "WebGL";
#else
    return "Windows";
#endif
}

// The flag is set and the start reported before either task exists, so the host hears of the start
// ahead of any progress or error. End a former load with unload first, which stops its tasks and
// resets the car and lighting parts. For the key "Abc" the tasks fetch "abc.ab" and "hdr_abc.ab".
void LoaderOuterController::load(const std::string& key) {
    isLoadingCar = true;
    API_Bridge::onLoadCarStart();
    taskCar_ = runner_.start(loadCar(key), [this, key](const std::string& what) { taskFailed(key, what); });
    const std::string hdr = "HDR_" + key;
    taskHDR_ = runner_.start(loadHDR(hdr), [this, hdr](const std::string& what) { taskFailed(hdr, what); });
}

// An error that already begins with the URL has that prefix cut: "U: timeout" is reported as "Load
// U failed: timeout", not with U twice.
void LoaderOuterController::downloadFailed(const std::string& url, const std::string& error) {
    Platform::Log::warning(error);
    // "Load <url> failed" followed by why, so that the host can tell a missing file from a full disk.
    const std::string cause = error.rfind(url + ": ", 0) == 0 ? error.substr(url.size() + 2) : error;
    onloadCarError("Load " + url + " failed: " + cause);
}

void LoaderOuterController::taskFailed(const std::string& name, const std::string& what) {
    // A task reads a bundle within one step, so any bundle but the accepted common one is half-read.
    for (auto* bundle : bundles_.bundles())
        if (bundle != abCommon_.get()) bundle->unload(true);
    onloadCarError("Load " + name + " failed: " + what);
}

// An id of 0 means no task, which makes repeated calls harmless. A task can get here itself
// through onloadCarError, so the runner has to accept a stop for the task it is just stepping.
void LoaderOuterController::stopLoading() {
    if (taskCar_) runner_.stop(taskCar_);
    if (taskHDR_) runner_.stop(taskHDR_);
    taskCar_ = 0;
    taskHDR_ = 0;
}

// The tasks are stopped first, as one still running could hand over a new car during the removal.
// All references to the car and its lighting are dropped before unloadUnusedAssets, since an asset
// still referenced does not count as unused. progressCommon is kept because the common bundle
// stays open for the next car.
void LoaderOuterController::unload() {
    stopLoading();
    if (auto* car = goCar_.get()) Platform::destroy(car);
    goCar_.reset();
    hdrAsset_.reset();
    if (auto* m = main.get()) {
        m->setCar(nullptr);
        // The root holds the lighting set too; left there, the removed car's lighting would be re-applied.
        m->setLightingAsset(nullptr);
    }
    progressCar = 0.0f;
    progressHDR = 0.0f;
    bundles_.unloadUnusedAssets();
    isLoadingCar = false;
}

// Builds base path, platform folder and escaped file name: "a/b" with "common.ab" on Android gives
// "a/b/Android/common.ab". The url is also an output, because callers name it in their error
// reports. Failing to remove other cached versions is only logged and does not stop the download.
std::unique_ptr<Platform::BundleDownload> LoaderOuterController::getAsset(const std::string& fileName, std::string& url) {
    url = path();
    if (url.empty() || url.back() != '/') url += '/';
    url += getPlatform() + "/" + escapeSegment(fileName);
    const Platform::Hash128 h = versionAsset ? versionAsset->getVersionHash() : Platform::Hash128{};
    std::string error;
    if (!cache_.removeOtherVersions(fileName, h, error)) Platform::Log::warning("Cache: " + error);
    return std::make_unique<Platform::BundleDownload>(url, fileName, h, cache_, requestOptions);
}

// The name is taken by value because the coroutine lives on after load has returned; a reference
// could dangle at the first suspension.
Platform::Task LoaderOuterController::loadCar(std::string name) {
    co_await Platform::waitForSeconds(0.05);
    // A common bundle accepted by an earlier load is reused, and its part goes straight to full
    // weight.
    if (abCommon_) {
        setProgress(progressCommon, weightCommon);
    } else {
        std::string url;
        auto request = getAsset("common.ab", url);
        request->send();
        while (!request->isDone()) {
            setProgress(progressCommon, request->progress() * weightCommon * kDownloadShare);
            co_await Platform::nextFrame();
        }
        std::string error;
        Platform::AssetBundle* bundle = request->open(bundles_, error);
        request.reset();
        if (bundle) {
            processCommon("Common", bundle);
        } else {
            downloadFailed(url, error);
        }
    }
    // Without the common bundle no car is fetched. The cause has already been reported by then, so
    // the task ends silently.
    if (!abCommon_) co_return;

    std::string url;
    auto request = getAsset(lowerCase(name) + ".ab", url);
    request->send();
    while (!request->isDone()) {
        // With a weight of 0.25, a half-finished transfer counts 0.5 * 0.25 * 0.99, about 0.124.
        setProgress(progressCar, request->progress() * weightCar * kDownloadShare);
        co_await Platform::nextFrame();
    }
    std::string error;
    Platform::AssetBundle* bundle = request->open(bundles_, error);
    request.reset();
    if (bundle) {
        processCar(name, bundle);
    } else {
        downloadFailed(url, error);
    }
}

// Does not wait for the common bundle, so the lighting may be in place before the car or after it.
Platform::Task LoaderOuterController::loadHDR(std::string name) {
    co_await Platform::waitForSeconds(0.05);
    std::string url;
    auto request = getAsset(lowerCase(name) + ".ab", url);
    request->send();
    while (!request->isDone()) {
        setProgress(progressHDR, request->progress() * weightHDR * kDownloadShare);
        co_await Platform::nextFrame();
    }
    std::string error;
    Platform::AssetBundle* bundle = request->open(bundles_, error);
    request.reset();
    if (bundle) {
        processHDR(name, bundle);
    } else {
        downloadFailed(url, error);
    }
}

std::string LoaderOuterController::expectedVersionName() const { return versionAsset ? versionAsset->getVersionName() : std::string(); }

void LoaderOuterController::versionError(const std::string& name, const std::string& received, const std::string& why) {
    if (received == kInvalidVersion) {
        // The cached copy is complete but cannot be read: dropped, so that a fixed bundle on the server is
        // downloaded by the next load instead of this one being served for ever.
        std::string error;
        if (!cache_.removeAllVersions(lowerCase(name) + ".ab", error)) Platform::Log::warning("Cache: " + error);
    }
    // A bundle that could not be read says what in it failed (the asset and why), after the usual text.
    onloadCarError("Load " + name + " failed, try to download " + expectedVersionName() + ", but receive " + received + (why.empty() ? "" : ": " + why));
}

void LoaderOuterController::processCommon(const std::string& name, Platform::AssetBundle* bundle) {
    // A failed checkAssetBundle closes all open bundles, after which the raw pointer must not be
    // used. The reference is asked again before the unload below; processCar and processHDR do the
    // same.
    Platform::Ref<Platform::AssetBundle> open(bundle);
    std::string error;
    auto version = bundle->loadAsset<VersionAsset>(error);
    if (!version) Platform::Log::error("Load " + name + " failed: " + error);
    if (version && checkAssetBundle(*version, name)) {
        // Set only for a bundle that passed the check, since loadCar takes a set abCommon_ as
        // leave to go on with the car.
        abCommon_ = bundle;
        setProgress(progressCommon, weightCommon);
        return;
    }
    versionError(name, version ? version->getVersionName() : kInvalidVersion, version ? std::string() : error);
    if (auto* still = open.get()) still->unload(false);
}

// The order matters: find the version on the prefab's root, check it, copy the prefab into the
// scene, close the bundle, hand the car to main, and only then fill the progress part. That last
// step may report the finish, and by then main must already have the car.
void LoaderOuterController::processCar(const std::string& name, Platform::AssetBundle* bundle) {
    Platform::Ref<Platform::AssetBundle> open(bundle);
    std::string error;
    auto prefab = bundle->loadAsset<Platform::Prefab>(error);
    if (!prefab) Platform::Log::error("Load " + name + " failed: " + error);
    // Points into the prefab, so it may be used only while prefab is held.
    const IVersion* version = nullptr;
    if (prefab) {
        for (const auto& component : prefab->root().components())
            if ((version = dynamic_cast<const IVersion*>(component.get()))) break;
        // A root that is no car cannot be handed on; it counts as carrying no version.
        if (!prefab->root().getComponent<Common::Car::ACarBase>()) version = nullptr;
    }
    if (!version) {
        versionError(name, kInvalidVersion, prefab ? std::string() : error);
        if (auto* still = open.get()) still->unload(false);
        return;
    }
    if (!checkAssetBundle(*version, name)) {
        versionError(name, version->getVersionName());
        if (auto* still = open.get()) still->unload(false);
        return;
    }
    Platform::Scene* scene = sceneObject() ? sceneObject()->scene() : nullptr;
    // Without a scene there is nowhere to put the copy; this is reported like an unreadable
    // bundle, so the load still ends with an error.
    Platform::SceneObject* copy = scene ? scene->instantiate(prefab->root()) : nullptr;
    if (!copy) {
        Platform::Log::error("Load " + name + " failed: the car cannot be placed in the scene");
        versionError(name, kInvalidVersion);
        bundle->unload(false);
        return;
    }
    // Nothing in this class activates the copy again; that is left to whoever receives the car.
    copy->setActive(false);
    copy->setName(name);
    goCar_ = copy;
    // The argument false closes the bundle but keeps its loaded assets, which the copy in the
    // scene still uses.
    bundle->unload(false);
    if (auto* m = main.get()) m->setCar(copy->getComponent<Common::Car::ACarBase>());
    setProgress(progressCar, weightCar);
}

void LoaderOuterController::processHDR(const std::string& name, Platform::AssetBundle* bundle) {
    Platform::Ref<Platform::AssetBundle> open(bundle);
    std::string error;
    hdrAsset_ = bundle->loadAsset<HdrAsset>(error);
    if (!hdrAsset_) Platform::Log::error("Load " + name + " failed: " + error);
    if (hdrAsset_ && checkAssetBundle(*hdrAsset_, name)) {
        // main gets the lighting before the part is filled, for the same reason as the car.
        if (auto* m = main.get()) m->setLightingAsset(hdrAsset_);
        bundle->unload(false);
        setProgress(progressHDR, weightHDR);
        return;
    }
    versionError(name, hdrAsset_ ? hdrAsset_->getVersionName() : kInvalidVersion, hdrAsset_ ? std::string() : error);
    if (auto* still = open.get()) still->unload(false);
}

// Compares hashes, not names, and without a versionAsset nothing passes. After a false result all
// bundles are closed, the common one included, so the next load has to open that again.
bool LoaderOuterController::checkAssetBundle(const IVersion& iversion, const std::string& name) {
    if (versionAsset && iversion.getVersionHash() == versionAsset->getVersionHash()) return true;
    const std::string received = iversion.getVersionName();
    bundles_.unloadAll(true);
    abCommon_.reset();
    std::string error;
    if (!cache_.removeAllVersions(name + ".ab", error)) {
        Platform::Log::error("Load AssetBundle failed, try to download " + expectedVersionName() + ", but receive " + received +
                             ", and can't clear cache, need to delete app manually");
        Platform::Log::warning("Cache: " + error);
    }
    return false;
}

// Ignoring an unchanged value spares the host repeated reports and keeps a second call at full
// weight from reporting the finish again. With weights 0.25, 0.25 and 0.5 and only the last part
// at 0.495, the total is 0.995; raising that part to 0.5 gives 1 and the finish.
void LoaderOuterController::setProgress(float& part, float value) {
    if (part == value) return;
    part = value;
    const float total = progress();
    API_Bridge::onLoadCarProgress(total);
    // The exact comparison works because progress returns the literal 1 when all parts equal their
    // weights.
    if (total == 1.0f) {
        isLoadingCar = false;
        API_Bridge::onLoadCarFinish();
    }
}

void LoaderOuterController::onloadCarError(const std::string& msg) {
    // Both tasks stop before the host is told, so no progress or second error from the other task
    // follows this one.
    stopLoading();
    isLoadingCar = false;
    API_Bridge::onLoadCarError(msg);
}

void registerLoaderTypes() {
    // The name must stay the same as the one typeName returns.
    Platform::TypeRegistry::add<LoaderOuterController>("LoaderOuterController");
    // Car bundles draw their parts with mesh renderers.
    Platform::registerRenderTypes();
}

}  // namespace Controller::App
