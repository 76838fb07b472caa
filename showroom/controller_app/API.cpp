/*
 * Turns host commands into work on the showroom scene. A command typically reads one snapshot from
 * hostView, tests page, car and arguments, and returns a refusal at the first test that fails;
 * otherwise it queues a lambda and answers at once. A true answer therefore means accepted, not
 * yet done. Lambdas copy their arguments and hold raw pointers to the root or its managers, which
 * must outlive the queued work. Door, charger, light and climate commands go through
 * invokeOnCarController, the weather levels through setSkyWeather.
 */
#include "showroom/controller_app/API.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/common/MessageText.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/ChargerState.h"
#include "showroom/controller_app/DefaultSceneType.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/ExtraMgr.h"
#include "showroom/controller_app/LicenseMgr.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/SceneMgr.h"
#include "showroom/controller_app/ViewMgr.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/xrp/MeshRenderDrawer.h"

namespace Controller::App {

using Common::HostView;
using Common::MessageText::enumText;
using Common::MessageText::floatText;
using Common::MessageText::format;
using Common::Car::DoorID;
using Common::Car::Side;
using Tools::Dispatcher;

namespace {

SN pageOf(const HostView& view) { return static_cast<SN>(view.page); }
bool isDefault(const HostView& view) { return pageOf(view) == SN::Default; }
bool isDefaultOrCharge(const HostView& view) { return pageOf(view) == SN::Default || pageOf(view) == SN::Charge; }

// The door of corner index 0..3.
DoorID doorOf(int index) { return static_cast<DoorID>(1 << index); }

// The bound is inclusive: index 4 with largest 3 gives "setDoor : index(4) out of range(0 ~ 3)".
std::string ofIndex(const char* name, int index, int largest) {
    return format("{0} : index({1}) out of range(0 ~ {2})", {name, std::to_string(index), std::to_string(largest)});
}

std::string ofValue(const char* name, int value, int largest) {
    return format("{0} : value({1}) out of range(0 ~ {2})", {name, std::to_string(value), std::to_string(largest)});
}

}  // namespace

// The two warnings carry true and the error carries false, so a command ignored with a warning
// still reads as successful to a host that looks only at the flag. The manager pointers are read
// from the root here, so its managers must exist before this constructor runs.
API::API(Main* m)
    : AAPI(m),
      warningIgnoreNotDefaultPage(true, "Should set in default page, ignore internally"),
      warningIgnoreNotDefaultChargePage(true, "Should set in default or charge page, ignore internally"),
      errorIgnoreNotDefaultChargePage(false, "Should set in default or charge page, ignore internally"),
      main(m),
      loader_(m->loaderOuter.get()),
      driveMgr_(m->driveMgr.get()),
      effectMgr_(m->effectMgr.get()) {
    // Setup comes last among the initialisations because the host may send commands as soon as it
    // has the listener. It must also precede onGameReady, since the bridge drops callbacks sent
    // before setup.
    API_Bridge::setup(this);
    API_Bridge::onGameReady();
}

// The bridge forgets this object only if it is still the registered one, so destroying an older
// interface leaves a newer registration in place.
API::~API() { API_Bridge::release(this); }

std::optional<API::ResultMessage> API::checkUnit(const char* name, float value) {
    // Both ends are allowed. Not-a-number fails both comparisons and is refused like 1.5.
    if (value >= 0.0f && value <= 1.0f) return std::nullopt;
    return ResultMessage{false, format("{0} : value({1}) out of range(0 ~ 1)", {name, floatText(value)})};
}

void API::invokeOnCarController(const HostView& view, std::function<void(Main&, CarController&)> work) const {
    // The root pointer is copied to a local so that the lambda holds it directly and does not
    // depend on this interface when it runs later.
    Main* m = main;
    invokeOnCar(view, [m, work = std::move(work)](Common::Car::ACarBase& car) {
        // A failed cast gives null and the work is skipped; the host has already had its answer by
        // then.
        if (auto* controller = dynamic_cast<CarController*>(&car)) work(*m, *controller);
    });
}

API::ResultMessage API::setAssetBundlePath(const std::string& path) {
    if (path.empty()) return {false, "setAssetBundlePath : value(" + path + ") is null or empty"};
    if (loader_) loader_->setPath(path);
    return {true, "setAssetBundlePath value(" + path + ") Success"};
}

API::ResultMessage API::clearCache() {
    // The refusal sends the callback as well as returning false, so a host that waits only for
    // onClearCacheCallback still gets an outcome. This callback is sent on the calling thread,
    // before the method returns.
    if (loader_ && loader_->isLoadingCar.load()) {
        API_Bridge::onClearCacheCallback(false);
        return {false, "clearCache failed, can't clear cache when loadingCar"};
    }
    LoaderOuterController* loader = loader_;
    Dispatcher::BeginInvoke([loader] {
        // Stays false without a loader, so the callback then reports failure. Otherwise the
        // bundles are unloaded first and the cache is cleared second, and a failed clear also logs
        // its reason.
        bool cleared = false;
        if (loader) {
            loader->bundles().unloadAll(true);
            std::string error;
            cleared = loader->cache().clear(error);
            if (!cleared) Platform::Log::warning("clearCache: " + error);
        }
        API_Bridge::onClearCacheCallback(cleared);
    });
    // This only confirms that the request was queued; the real outcome is the flag passed to
    // onClearCacheCallback.
    return {true, "waiting for onClearCacheCallback to know if nameofclearCache is successful"};
}

API::ResultMessage API::setCar(const std::string& strName) {
    // No car is required here, only the page, because this command is what brings a car in.
    if (!isDefaultOrCharge(*amain->hostView())) return errorIgnoreNotDefaultChargePage;
    LoaderOuterController* loader = loader_;
    // The name is copied because the host's string need not live until the job runs. Unload and
    // load share one job, so no other queued job can come between removing the old car and
    // starting the new load.
    Dispatcher::BeginInvoke([loader, strName] {
        if (!loader) return;
        loader->unload();
        loader->load(strName);
    });
    return {true, "setCar " + strName + " Success"};
}

API::ResultMessage API::showCar() {
    const auto view = amain->hostView();
    if (!isDefaultOrCharge(*view)) return errorIgnoreNotDefaultChargePage;
    if (!view->hasCar) return errorWaitCarLoaded;
    Main* m = main;
    // The callback's car argument goes unused; going through invokeOnCar ties the request to the
    // car in this snapshot, so it cannot show a different one loaded in the meantime.
    invokeOnCar(*view, [m](Common::Car::ACarBase&) { m->showCar(); });
    return {true, "showCar Success"};
}

API::ResultMessage API::removeCar() {
    if (!isDefaultOrCharge(*amain->hostView())) return errorIgnoreNotDefaultChargePage;
    LoaderOuterController* loader = loader_;
    Dispatcher::BeginInvoke([loader] {
        if (loader) loader->unload();
        // Queued from inside the first job, so the host hears of the removal in a later job than
        // the unload itself. It is sent even if there was nothing to unload.
        Dispatcher::BeginInvoke([] { API_Bridge::onRemoveCarFinish(); });
    });
    return {true, "removeCar Success"};
}

// The name is not compared: the answer concerns whatever car is current. The loading flag is
// tested too because the snapshot alone does not tell whether a load is under way.
bool API::isCarReady(const std::string&) {
    const bool loading = loader_ && loader_->isLoadingCar.load();
    return !loading && amain->hostView()->hasCar;
}

API::ResultMessage API::setView(int value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    // Valid views are 0 to 14, and the test must precede the cast to ViewType. The page is not
    // tested, so the view can be set from any page once a car is there.
    if (value < 0 || value > 14) return {false, ofValue("setView", value, 14)};
    Main* m = main;
    Dispatcher::BeginInvoke([m, value] { m->setView(static_cast<ViewType>(value), true); });
    return {true, format("{0} {1} Success", {"setView", enumText(static_cast<ViewType>(value))})};
}

API::ResultMessage API::setDriving(bool value) {
    const auto view = amain->hostView();
    // The page is tested before the car, so away from the default page the host gets the warning,
    // flagged true, even when no car is loaded.
    if (!isDefault(*view)) return warningIgnoreNotDefaultPage;
    if (!view->hasCar) return errorWaitCarLoaded;
    Main* m = main;
    Dispatcher::BeginInvoke([m, value] { m->driveMgr->setIsDriving(value); });
    return {true, "setDriving Success"};
}

API::ResultMessage API::setOTA(bool value) {
    const auto view = amain->hostView();
    if (!isDefault(*view)) return warningIgnoreNotDefaultPage;
    if (!view->hasCar) return errorWaitCarLoaded;
    Main* m = main;
    Dispatcher::BeginInvoke([m, value] { m->extraMgr->setIsOTA(value); });
    return {true, "setOTA Success"};
}

API::ResultMessage API::setSentryMode(bool value) {
    const auto view = amain->hostView();
    if (!isDefault(*view)) return warningIgnoreNotDefaultPage;
    if (!view->hasCar) return errorWaitCarLoaded;
    Main* m = main;
    Dispatcher::BeginInvoke([m, value] { m->extraMgr->setIsSentryMode(value); });
    return {true, "setSentryMode Success"};
}

API::ResultMessage API::setDrivingSpeed(float value) {
    if (!isDefault(*amain->hostView())) return warningIgnoreNotDefaultPage;
    // Written as a negated range so that not-a-number, for which every comparison is false, is
    // refused too.
    if (!(value >= 0.0f && value <= 100.0f))
        return {false, format("{0} : value({1}) out of range(0 ~ 100)", {"setDrivingSpeed", floatText(value)})};
    // Stored straight from the calling thread, without a queued job or a loaded car. Relaxed order
    // is enough for the value itself, as no other data is published along with it.
    driveMgr_->speedMax.store(value, std::memory_order_relaxed);
    return {true, "setDrivingSpeed Success"};
}

API::ResultMessage API::setLayout(int id, float offsetX, float offsetY, float fov) {
    const auto view = amain->hostView();
    const std::string page = enumText(static_cast<SN>(id));
    // Only the default page has its field of view checked, against the range published in the
    // snapshot, both ends included. For other ids the value is passed on as given.
    if (static_cast<SN>(id) == SN::Default) {
        const glm::vec2 range = view->defaultFovRange;
        if (!(range.x <= fov && fov <= range.y))
            return {false, format("{0} : {1} value({2}) out of range({3} ~ {4})",
                                  {"setLayout", page, floatText(fov), floatText(range.x), floatText(range.y)})};
    }
    // Offsets are limited on every page: 0.5 passes, while 0.51 and not-a-number are refused.
    if (!(offsetX >= -0.5f && offsetX <= 0.5f))
        return {false, format("{0} : {1} offsetX({2}) out of range(-0.5 ~ 0.5)", {"setLayout", page, floatText(offsetX)})};
    if (!(offsetY >= -0.5f && offsetY <= 0.5f))
        return {false, format("{0} : {1} offsetY({2}) out of range(-0.5 ~ 0.5)", {"setLayout", page, floatText(offsetY)})};
    Main* m = main;
    // Both changes sit in one job, so the page does not get its new field of view in one job and
    // its new offset in another.
    Dispatcher::BeginInvoke([m, id, offsetX, offsetY, fov] {
        m->setFov(id, fov);
        m->viewMgr->setLayoutOffset(static_cast<SN>(id), {offsetX, offsetY});
    });
    return {true, "setLayout Success"};
}

API::ResultMessage API::setDefaultScene(int value) {
    if (value < 0 || value > 1) return {false, ofValue("setDefaultScene", value, 1)};
    Main* m = main;
    Dispatcher::BeginInvoke([m, value] { m->sceneMgr->setDefaultSceneType(static_cast<DefaultSceneType>(value)); });
    return {true, format("{0} {1} Success", {"setDefaultScene", enumText(static_cast<DefaultSceneType>(value))})};
}

API::ResultMessage API::setDoorPart(const char* name, int index, float value, bool window) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    // The index must be checked before doorOf, which shifts 1 by it: indexes 0, 1, 2 and 3 become
    // the door values 1, 2, 4 and 8, and a negative shift would be undefined.
    if (index < 0 || index > 3) return {false, ofIndex(name, index, 3)};
    if (auto refused = checkUnit(name, value)) return *refused;
    const DoorID door = doorOf(index);
    invokeOnCarController(*view, [door, value, window](Main&, CarController& car) {
        // The flag picks the part to move; the checks above are the same for a door and its
        // window.
        if (window)
            car.setDoorWindow(door, value, true);
        else
            car.setDoor(door, value, true);
    });
    return {true, format("{0} {1} Success", {name, enumText(door)})};
}

API::ResultMessage API::setDoor(int index, float value) { return setDoorPart("setDoor", index, value, false); }

API::ResultMessage API::setDoorWindow(int index, float value) { return setDoorPart("setDoorWindow", index, value, true); }

API::ResultMessage API::setTrunk(float value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    if (auto refused = checkUnit("setTrunk", value)) return *refused;
    invokeOnCarController(*view, [value](Main&, CarController& car) { car.setTrunk(value, true); });
    return {true, "setTrunk Success"};
}

API::ResultMessage API::setTirePressure(int index, bool value) {
    const auto view = amain->hostView();
    if (!isDefaultOrCharge(*view)) return warningIgnoreNotDefaultChargePage;
    if (!view->hasCar) return errorWaitCarLoaded;
    if (index < 0 || index > 3) return {false, ofIndex("setTirePressure", index, 3)};
    const DoorID door = doorOf(index);
    invokeOnCarController(*view, [door, value](Main& m, CarController& car) {
        car.setTirePressure(door, value);
        // Runs after the tire state is set, in the same job, so the effect manager's update comes
        // when the car already has the new value.
        m.effectMgr->update();
    });
    return {true, format("{0} {1} Success", {"setTirePressure", enumText(door)})};
}

API::ResultMessage API::setCharger(int index, int value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    if (index < 0 || index > 1) return {false, ofIndex("setCharger", index, 1)};
    if (value < 0 || value > 2) return {false, ofValue("setCharger", value, 2)};
    const auto side = static_cast<Side>(index);
    // The snapshot may carry no type pointer; the type is then the enum's zero value. When present
    // it is read atomically, as this runs on the host's thread.
    const Common::Car::CarType carType = view->carType ? view->carType->load() : Common::Car::CarType{};
    // A car of type 纯电 accepts only the side published as its charger side; any other type may use
    // either side. The comparison needs the index checked first, since the side is cast from it.
    if (carType == Common::Car::CarType::纯电 && view->sideCharger != side)
        return {false, format("{0} failed, : when car {1} is {2}, charger is {3}",
                              {"setCharger", view->carName, enumText(carType), enumText(side)})};
    invokeOnCarController(*view, [side, value](Main& m, CarController& car) {
        car.setCharger(side, value);
        // The car and the scene's charger get the same side and value in one job, which keeps them
        // in step. A scene without a charger is skipped.
        if (ISceneCharger* charger = m.sceneChargerPorts()) charger->setCharger(side, value);
        m.effectMgr->update();
    });
    return {true, "setCharger Success"};
}

API::ResultMessage API::setTime(float value, bool isAnim) {
    if (!isDefault(*amain->hostView())) return warningIgnoreNotDefaultPage;
    if (auto refused = checkUnit("setTime", value)) return *refused;
    // Folds the day around its middle so that both halves share one progress range of 0 to 0.5:
    // 0.25 and 0.75 both give 0.25, 0.5 gives 0.5, and 0 and 1 both give 0.
    const float t = 0.5f - std::abs(value - 0.5f);
    Main* m = main;
    Dispatcher::BeginInvoke([m, t, isAnim] { m->sceneMgr->animTime().setProgress(t, isAnim); });
    return {true, "setTime Success"};
}

API::ResultMessage API::setSkyWeather(const char* name, float value, std::function<void(ISkySystemWeather&)> work) {
    if (!isDefault(*amain->hostView())) return warningIgnoreNotDefaultPage;
    if (auto refused = checkUnit(name, value)) return *refused;
    Main* m = main;
    Dispatcher::BeginInvoke([m, work = std::move(work)] {
        // The sky is looked up when the job runs, not when the command arrives, so the work
        // reaches the scene present then. If there is none, the work is dropped.
        if (ISkySystemWeather* sky = m->skySystemWeather()) work(*sky);
    });
    return {true, std::string(name) + " Success"};
}

API::ResultMessage API::setRainy(float value, bool isAnim) {
    return setSkyWeather("setRainy", value, [value, isAnim](ISkySystemWeather& sky) { sky.setRainy(value, isAnim); });
}

API::ResultMessage API::setSnowy(float value, bool isAnim) {
    return setSkyWeather("setSnowy", value, [value, isAnim](ISkySystemWeather& sky) { sky.setSnowy(value, isAnim); });
}

API::ResultMessage API::setCloudy(float value, bool isAnim) {
    // Cloudiness goes through the sky's own animation object, unlike rain and snow, which are set
    // on the sky directly; the checked value is passed on unchanged.
    return setSkyWeather("setCloudy", value, [value, isAnim](ISkySystemWeather& sky) { sky.animCloudy().setProgress(value, isAnim); });
}

API::ResultMessage API::setYin(float value, bool isAnim) {
    return setSkyWeather("setYin", value, [value, isAnim](ISkySystemWeather& sky) { sky.animYin().setProgress(value, isAnim); });
}

API::ResultMessage API::setRenderExtraTime(float timeDefault, float timeFX) {
    const std::string a = floatText(timeDefault);
    const std::string b = floatText(timeFX);
    // Not-a-number is no time either.
    if (!(timeDefault >= 0.0f) || !(timeFX >= 0.0f))
        return {false, format("{0} failed, value({1}, {2}) out of range, couldn't be negative value", {"setRenderExtraTime", a, b})};
    // Called directly on the calling thread, not through the Dispatcher, so updateFromHost must
    // tolerate the host's threads. Zero is accepted for either time.
    effectMgr_->updateFromHost(timeDefault, timeFX);
    return {true, format("{0}({1}, {2}) Success", {"setRenderExtraTime", a, b})};
}

API::ResultMessage API::setFloorReflection(bool enable) {
    if (!amain->hostView()->hasCar) return errorWaitCarLoaded;
    Main* m = main;
    Dispatcher::BeginInvoke([m, enable] {
        // The car is fetched inside the job, so the setting applies to whichever car is loaded
        // then, even if it replaced the one seen by the check.
        Common::Car::ACarBase* car = m->car();
        if (!car || !car->sceneObject()) return;
        for (XRP::MeshRenderDrawer* drawer : car->sceneObject()->getComponentsInChildren<XRP::MeshRenderDrawer>(false))
            drawer->setEnabled(enable);
        // Requested after the drawers are switched, so the rendering it starts follows the new
        // state.
        CarRP::CarPipeline::startRender(0.1f);
    });
    return {true, "setFloorReflection Success"};
}

API::ResultMessage API::setSkySystem(bool) {
    Dispatcher::BeginInvoke([] { CarRP::CarPipeline::startRender(0.1f); });
    return {true, "setSkySystem Success"};
}

API::ResultMessage API::setLight(bool value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    invokeOnCarController(*view, [value](Main&, CarController& car) {
        // The light manager may be absent, in which case nothing is switched.
        if (car.lightMgr()) car.lightMgr()->setLight(value);
    });
    return {true, "setLight Success"};
}

API::ResultMessage API::setLicense(const std::string& value) {
    const auto view = amain->hostView();
    if (!isDefault(*view)) return warningIgnoreNotDefaultPage;
    if (!view->hasCar) return errorWaitCarLoaded;
    // The length is that of the decoded text, not of the raw string. An empty text, one of exactly
    // 8 units, or the brand text at any length is accepted; a 7-unit plate is refused.
    const std::size_t length = LicenseMgr::decode(value).size();
    if (length != 0 && length != 8 && value != LicenseMgr::brandText)
        return {false, "setLicense : value(" + value + ") is invalid"};
    Main* m = main;
    // Tied to the car of the snapshot, so a plate meant for one car is not put on its successor.
    invokeOnCar(*view, [m, value](Common::Car::ACarBase&) { m->licenseMgr->setValue(value); });
    return {true, "setLicense Success"};
}

API::ResultMessage API::setSun(bool v) {
    if (!isDefault(*amain->hostView())) return warningIgnoreNotDefaultPage;
    Main* m = main;
    Dispatcher::BeginInvoke([m, v] {
        // The switch becomes a ratio at one of its ends, 1 or 0, with no value between.
        if (ISkySystemWeather* sky = m->skySystemWeather()) sky->setRatioSun(v ? 1.0f : 0.0f);
    });
    return {true, "setSun Success"};
}

API::ResultMessage API::setDarkTheme(bool value) {
    Main* m = main;
    // Needs neither a page nor a car, so the theme can be chosen before the first car is loaded.
    Dispatcher::BeginInvoke([m, value] { m->setIsDarkTheme(value); });
    return {true, "setDarkTheme Success"};
}

API::ResultMessage API::setLightFlash(bool value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    invokeOnCarController(*view, [value](Main&, CarController& car) {
        if (car.lightMgr()) car.lightMgr()->setLightFlash(value);
    });
    return {true, "setLightFlash Success"};
}

API::ResultMessage API::setSeatHeat(int index, int value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    invokeOnCarController(*view, [index, value](Main& m, CarController& car) {
        // The climate module is optional. Without it the seat is left alone, but the effect
        // manager is still updated, after any change has been made.
        if (ACController* ac = car.acController.get()) ac->setSeatHeat(index, value);
        m.effectMgr->update();
    });
    return {true, "setSeatHeat Success"};
}

API::ResultMessage API::setAirFlow(int value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    invokeOnCarController(*view, [value](Main& m, CarController& car) {
        // The whole number from the host is converted because the climate module takes the air
        // flow as a float.
        if (ACController* ac = car.acController.get()) ac->setAirFlow(static_cast<float>(value));
        m.effectMgr->update();
    });
    return {true, "setAirFlow Success"};
}

API::ResultMessage API::setAmbientScent(bool value) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    invokeOnCarController(*view, [value](Main& m, CarController& car) {
        if (ACController* ac = car.acController.get()) ac->setAmbientScent(value);
        m.effectMgr->update();
    });
    return {true, "setAmbientScent Success"};
}

}  // namespace Controller::App
