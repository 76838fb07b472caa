/*
 * Wires the camera controller to input, resize and redraw requests, and publishes car data for
 * other threads. start() stores the handler ids that onDestroy() needs to unhook its callbacks.
 * publishHostView() fills a new HostView on each call and swaps the pointer under a mutex, so a
 * reader holding an older snapshot keeps a valid object.
 */
#include "showroom/common/AMain.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/x_input/ATrigger.h"

namespace Common {

// Starts with a default snapshot, so readers have one before the first publish.
AMain::AMain() : hostView_(std::make_shared<const HostView>()) {}

AMain::~AMain() = default;

void AMain::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "camController", camController);
    field(v, "carPipelineAsset", carPipelineAsset);
    field(v, "fxDefault", fxDefault);
    field(v, "fxSimple", fxSimple);
}

void AMain::start() {
    auto* cam = camController.get();
    if (!cam) {
        Platform::Log::warning(typeName() + ": no camController; input, resize and camera hooks are skipped");
        return;
    }
    inputMgr = std::make_unique<XInput::InputMgr>(*cam);
    inputMgr->onClickEnd.add([this](glm::vec2 pos, float duration) { onClickEnd(pos, duration); });
    // The callback captures this and the event is static, so it must be removed before this object
    // goes away.
    resizeHandler_ = XRP::XPipeline::onResize.add([this](Platform::Camera* camera) {
        auto* c = camController.get();
        if (!camera || !c || camera->cameraType() != Platform::CameraType::Game) return;
        // Portrait gives true (1080 x 1920); landscape and square screens give false.
        c->isFovHorizonalAxis = Platform::Screen::width() < Platform::Screen::height();
        c->recalcFov();
    });
    changeHandler_ = cam->onChange.add([] { CarRP::CarPipeline::startRender(0.1f); });
}

void AMain::onDestroy() {
    // An id of 0 means not hooked, as when start() returned early. Clearing both ids below makes a
    // repeated call harmless.
    if (resizeHandler_) XRP::XPipeline::onResize.remove(resizeHandler_);
    if (auto* cam = camController.get(); cam && changeHandler_) cam->onChange.remove(changeHandler_);
    resizeHandler_ = changeHandler_ = 0;
}

void AMain::onClickEnd(const glm::vec2& pos, float) {
    auto* cam = camController.get();
    Platform::Camera* camera = cam ? cam->cam.get() : nullptr;
    if (!camera) return;
    XInput::ATrigger* trigger = XInput::ATrigger::pick(camera->screenPointToRay(pos));
    if (trigger && trigger->onTrigger) trigger->onTrigger();
}

void AMain::setFX(bool v) {
    if (!carPipelineAsset) return;
    carPipelineAsset->postProcessingAsset = v ? fxDefault : fxSimple;
    CarRP::CarPipeline::startRender(0.1f);
}

std::shared_ptr<const HostView> AMain::hostView() const {
    std::lock_guard lock(hostViewMutex_);
    return hostView_;
}

void AMain::publishHostView(std::int32_t page, glm::vec2 defaultFovRange) {
    // Fetched before the lock below, because hostView() takes the same non-recursive mutex.
    const auto previous = hostView();
    auto view = std::make_shared<HostView>();
    view->page = page;
    view->defaultFovRange = defaultFovRange;
    // With no car, the new view keeps its default car values.
    if (Car::ACarBase* c = car()) {
        view->hasCar = true;
        view->carCode = ::Tools::Dispatcher::identityCode(*c);
        view->carName = c->sceneObject() ? c->sceneObject()->name() : c->name();
        if (const auto& preset = c->presetCar) {
            view->carTypes = preset->carTypes;
            view->sideCharger = preset->sideCharger;
            view->configExtraSupports = preset->configExtraSupports;
            view->carPaintCount = static_cast<int>(preset->carPaintPresets.size());
            view->interiorCount = static_cast<int>(preset->interiorPresets.size());
        }
        view->wheelCount = static_cast<int>(c->wheels.size());
        // Sharing the atomic keeps a drive type stored through an older snapshot visible in the
        // new one. A different car starts with a new atomic holding its own current type.
        if (previous->hasCar && previous->carCode == view->carCode && previous->carType)
            view->carType = previous->carType;
        else
            view->carType = std::make_shared<std::atomic<Car::CarType>>(c->carType.load());
    }
    // Locked only for the pointer swap, so readers never wait while the view is being filled.
    std::lock_guard lock(hostViewMutex_);
    hostView_ = std::move(view);
}

}  // namespace Common
