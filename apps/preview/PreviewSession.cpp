#include "apps/preview/PreviewSession.h"

#include <chrono>
#include <cmath>
#include <system_error>
#include <unistd.h>

#include "apps/preview/BuiltinBundles.h"
#include "apps/preview/PlateText.h"
#include "apps/preview/PrintingHost.h"
#include "platform/assets/server/BundleServer.h"
#include "platform/core/Bounds.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/host/InProcessHost.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/common/Func.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/x_input/CamController.h"
#include "showroom/xrp/ReflectionSystem.h"

namespace Showroom::Preview {

namespace fs = std::filesystem;

namespace {

// Hidden the car's way (Func::SetVisibility): the object or one of its parents below `root` is lifted to
// the hidden height.
bool hidden(const Platform::Transform& t, const Platform::Transform& root) {
    for (const Platform::Transform* p = &t; p && p != &root; p = p->parent())
        if (p->localPosition().y == Common::Func::hiddenHeight) return true;
    return false;
}

// How much room the fitted view leaves around the car.
constexpr float framingMargin = 1.25f;

}  // namespace

PreviewSession::PreviewSession() = default;

PreviewSession::~PreviewSession() {
    module_.stop();
    server_.reset();
    if (!cacheFolder_.empty()) {
        std::error_code ec;
        fs::remove_all(cacheFolder_, ec);
    }
}

bool PreviewSession::start(Platform::Gfx::GfxDevice& device, const Setup& setup, std::string& error) {
    car_ = setup.car;
    fs::path bundles = setup.bundleFolder;
    if (bundles.empty()) {
        std::vector<fs::path> looked;
        const auto found = BuiltinBundles::findFolder(looked);
        if (!found) {
            std::string places;
            for (const auto& p : looked) places += "\n  " + p.string();
            error = "no built-in bundle folder; looked in:" + places +
                    "\nThe demo-car bundles are made at build time by the demo-car generator and bundle-tool; "
                    "set SHOWROOM_BUNDLE_DIR to a folder of bundles to preview others.";
            return false;
        }
        bundles = *found;
    }
    if (!BuiltinBundles::check(bundles, car_, error)) return false;
    ShowroomModule::registerTypes();
    auto version = BuiltinBundles::readVersion(bundles, error);
    if (!version) {
        error = "cannot read the version of " + (bundles / "common.ab").string() + ": " + error;
        return false;
    }

    server_ = std::make_unique<Platform::BundleServer>();
    if (!BuiltinBundles::serve(*server_, bundles, error)) return false;

    // A cache of this run's own, so that rebuilt bundles with an unchanged version are never served stale.
    Platform::ModuleConfig config = setup.module;
    if (config.cacheFolder.empty()) config.cacheFolder = Platform::ModuleConfig::desktopDefaults().cacheFolder;
    cacheFolder_ = config.cacheFolder / ("preview-" + std::to_string(::getpid()));
    config.cacheFolder = cacheFolder_;
    // And settings of its own unless asked for a data folder: Main persists some (the default scene), and
    // a preview shows what it shows whatever an earlier run chose.
    if (config.dataFolder.empty()) config.dataFolder = cacheFolder_ / "data";
    std::error_code ec;
    fs::remove_all(cacheFolder_, ec);

    host_ = makePrintingHost(setup.out);
    if (!module_.start(config, device, host_, error)) return false;
    if (!setup.fx.empty() && !module_.setEffectStack(setup.fx == "none" ? std::string() : setup.fx, error)) return false;
    // No host sets a plate text here: a sample one, so that the plates read.
    publishPlateText(samplePlateText);
    module_.setAfterInput([this] { updateLoad(); });

    auto& loader = module_.loader();
    loader.versionAsset = version;
    loader.setPath(server_->origin() + BuiltinBundles::serverPath);
    setPreset(carPreset());
    module_.step(0.0f);
    return true;
}

void PreviewSession::beginLoad() {
    loadError_.clear();
    loadState_ = LoadState::Loading;
    driving_ = false;
    host_->clearCalls();
    loader().unload();
    loader().load(car_);
    // Nothing changes on screen until the car is shown: no live frames while its bundles download.
    CarRP::CarPipeline::endRender();
}

void PreviewSession::updateLoad() {
    if (loadState_ != LoadState::Loading) return;
    if (driving_) {
        // Shown once the car has driven in: the framing then fits where it stands.
        if (!host_->lastCall("onCarAnimationFinish")) return;
        driving_ = false;
        setPreset(carPreset());
        CarRP::CarPipeline::startRender(2.0f);
        loadState_ = LoadState::Shown;
        return;
    }
    if (loader().isLoadingCar || loader().runningTasks() > 0) return;
    if (auto failed = host_->lastCall("onLoadCarError")) {
        loadState_ = LoadState::Failed;
        const auto& args = failed->args;
        loadError_ = !args.empty() && std::holds_alternative<std::string>(args.front()) ? std::get<std::string>(args.front())
                                                                                         : "the loader reported an error";
        return;
    }
    if (!module_.main().car() || !loader().goCar()) {
        loadState_ = LoadState::Failed;
        loadError_ = "the loader finished without a car";
        return;
    }
    // As the host's showCar: the application activates the car, which drives in.
    module_.main().showCar();
    setPreset(carPreset());
    driving_ = true;
}

bool PreviewSession::loadCar(float timeoutSeconds, std::string& error) {
    beginLoad();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(timeoutSeconds);
    while (loadState_ == LoadState::Loading) {
        if (std::chrono::steady_clock::now() > deadline) {
            error = "loading '" + car_ + "' did not finish within " + std::to_string(int(timeoutSeconds)) + " s";
            loader().stopLoading();
            return false;
        }
        step(1.0f / 30.0f);
    }
    if (loadState_ == LoadState::Failed) {
        error = "loading '" + car_ + "' failed: " + loadError_;
        return false;
    }
    return true;
}

void PreviewSession::step(float dt) { module_.step(dt); }

bool PreviewSession::settle(float dt, int minFrames, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        const bool busy = XRP::ReflectionSystem::indexQueue() >= 0 || camController().dampState != XInput::DampState::None;
        if (i >= minFrames && !busy) return true;
        step(dt);
    }
    return false;
}

void PreviewSession::run() {
    // The window's events are polled in the frame-start hook: a loop asleep would not see them.
    module_.player().setIdleSleep(false);
    module_.run();
}

XInput::CamPreset PreviewSession::carPreset() const {
    XInput::CamPreset preset;
    // The car's front faces +Z; the default view's yaw looks at it from behind.
    preset.yaw = std::fmod(preset.yaw + 180.0f, 360.0f);
    auto* car = module_.running() ? loader().goCar() : nullptr;
    if (!car) return preset;
    Platform::Bounds bounds;
    bool any = false;
    for (auto* renderer : car->getComponentsInChildren<Platform::MeshRenderer>(false)) {
        if (hidden(renderer->sceneObject()->transform(), car->transform())) continue;
        const Platform::Bounds b = renderer->bounds();
        if (b.extents == glm::vec3(0.0f)) continue;
        if (!any)
            bounds = b;
        else
            bounds.encapsulate(b);
        any = true;
    }
    if (!any) return preset;
    preset.origin = bounds.center;
    // Far enough that the car's footprint fits the width and its height the height, with a margin.
    const float aspect = Platform::Screen::height() > 0 ? float(Platform::Screen::width()) / float(Platform::Screen::height()) : 16.0f / 9.0f;
    const float tanHalfV = std::tan(glm::radians(preset.fov * 0.5f));
    const float tanHalfH = tanHalfV * aspect;
    const float footprint = glm::length(glm::vec2(bounds.extents.x, bounds.extents.z));
    const float distance = std::max(footprint / tanHalfH, footprint * 0.5f + bounds.extents.y / tanHalfV);
    preset.posZ = -std::max(1.0f, distance * framingMargin);
    return preset;
}

XInput::CamPreset PreviewSession::rearPreset() const {
    XInput::CamPreset preset = carPreset();
    preset.yaw = std::fmod(preset.yaw + 180.0f, 360.0f);
    return preset;
}

void PreviewSession::setPreset(const XInput::CamPreset& preset) { camController().setPreset(preset); }

void PreviewSession::setYaw(float yaw) { camController().startCustomYawTarget(yaw, false); }

void PreviewSession::showFlatBackdrop(const glm::vec3& colour) {
    auto* car = module_.running() ? loader().goCar() : nullptr;
    for (auto* renderer : Platform::MeshRenderer::all()) {
        if (!car || !renderer->sceneObject()->transform().isChildOf(&car->transform())) renderer->setEnabled(false);
    }
    camera().setClearFlags(Platform::CameraClearFlags::SolidColor);
    camera().setBackgroundColor(Platform::Color(colour.r, colour.g, colour.b, 1.0f));
    CarRP::CarPipeline::startRender(2.0f);
}

bool PreviewSession::saveFrame(const fs::path& path, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot make " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Outside a camera the camera target is the screen.
    return Platform::Graphics::saveToPng(Platform::RenderTargetIdentifier::cameraTarget(), path, error);
}

const char* PreviewSession::renderStateName(CarRP::ERenderState state) {
    switch (state) {
        case CarRP::ERenderState::Dynamic: return "live";
        case CarRP::ERenderState::CacheDynamic:
        case CarRP::ERenderState::CacheStill: return "cache";
        case CarRP::ERenderState::Still: return "still";
    }
    return "none";
}

std::string PreviewSession::renderStateName() const {
    auto* pipeline = CarRP::CarPipeline::Instance();
    return pipeline ? renderStateName(pipeline->renderState()) : "none";
}

}  // namespace Showroom::Preview
