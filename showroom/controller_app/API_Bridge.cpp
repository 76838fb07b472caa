#include "showroom/controller_app/API_Bridge.h"

#include <atomic>
#include <memory>

#include "showroom/controller_app/ListenerAndroid_Lmuex.h"
#include "platform/core/Log.h"
#include "platform/host/HostBridge.h"

namespace Controller::App {

namespace {

// Written by setup on the main thread before the listener reaches the host; read by the host's threads
// (commands) and by any thread sending a callback.
std::atomic<API_Bridge_Interface*> api{nullptr};
std::atomic<std::shared_ptr<Platform::HostClass>> bridgeClass;

API_Bridge_Interface* target() { return api.load(std::memory_order_acquire); }

// Set when setup stored no command interface; the first command afterwards clears it and writes the error.
std::atomic<bool> reportNoInterface{false};

// What a command gets from a bridge without a command interface: the error once, a failure every time.
APIBridgeBuilder::ResultMessage noInterface(std::string_view command = "isCarReady") {
    if (reportNoInterface.exchange(false, std::memory_order_acq_rel))
        Platform::Log::error("API_Bridge: no command interface; every command fails");
    return {false, std::string(command) + " : no command interface"};
}

void send(std::string_view callback, std::initializer_list<Platform::HostValue> args) {
    try {
        auto cls = bridgeClass.load(std::memory_order_acquire);
        if (!cls) {
            throw Platform::HostError("no host class");
        }
        cls->callStatic(callback, std::span<const Platform::HostValue>(args.begin(), args.size()));
    } catch (const std::exception&) {
        Platform::Log::warning(std::string(callback) + " not found");
    }
}

}  // namespace

void API_Bridge::setup(API_Bridge_Interface* commands) {
    api.store(commands, std::memory_order_release);
    reportNoInterface.store(commands == nullptr, std::memory_order_release);

    std::shared_ptr<Platform::HostClass> cls;
    if (auto host = Platform::HostBridge::current()) {
        try {
            cls = host->findClass(hostClassName);
        } catch (const std::exception&) {
            cls = nullptr;
        }
    }
    bridgeClass.store(cls, std::memory_order_release);

    auto listener = std::make_shared<ListenerAndroid_Lmuex>(
        &API_Bridge::setCarType,
        &API_Bridge::setCarPaint,
        &API_Bridge::setWheelType,
        &API_Bridge::setInteriorMaterial,
        &API_Bridge::setMSAA,
        &API_Bridge::setTargetFPS,
        &API_Bridge::setFX,
        &API_Bridge::setConfigExtra,
        &API_Bridge::setAssetBundlePath,
        &API_Bridge::clearCache,
        &API_Bridge::setCar,
        &API_Bridge::showCar,
        &API_Bridge::removeCar,
        &API_Bridge::isCarReady,
        &API_Bridge::setView,
        &API_Bridge::setDriving,
        &API_Bridge::setOTA,
        &API_Bridge::setSentryMode,
        &API_Bridge::setDrivingSpeed,
        &API_Bridge::setLayout,
        &API_Bridge::setDefaultScene,
        &API_Bridge::setDoor,
        &API_Bridge::setDoorWindow,
        &API_Bridge::setTrunk,
        &API_Bridge::setTirePressure,
        &API_Bridge::setCharger,
        &API_Bridge::setTime,
        &API_Bridge::setRainy,
        &API_Bridge::setSnowy,
        &API_Bridge::setCloudy,
        &API_Bridge::setYin,
        &API_Bridge::setRenderExtraTime,
        &API_Bridge::setFloorReflection,
        &API_Bridge::setSkySystem,
        &API_Bridge::setLight,
        &API_Bridge::setLicense,
        &API_Bridge::setSun,
        &API_Bridge::setDarkTheme,
        &API_Bridge::setLightFlash,
        &API_Bridge::setSeatHeat,
        &API_Bridge::setAirFlow,
        &API_Bridge::setAmbientScent);

    send("setListenerAndroid_Lmuex", {std::static_pointer_cast<Platform::HostProxy>(listener)});
}

APIBridgeBuilder::ResultMessage API_Bridge::setCarType(const std::string& strType) {
    if (auto* a = target()) return a->setCarType(strType);
    return noInterface("setCarType");
}

APIBridgeBuilder::ResultMessage API_Bridge::setCarPaint(int v) {
    if (auto* a = target()) return a->setCarPaint(v);
    return noInterface("setCarPaint");
}

APIBridgeBuilder::ResultMessage API_Bridge::setWheelType(int v) {
    if (auto* a = target()) return a->setWheelType(v);
    return noInterface("setWheelType");
}

APIBridgeBuilder::ResultMessage API_Bridge::setInteriorMaterial(int v) {
    if (auto* a = target()) return a->setInteriorMaterial(v);
    return noInterface("setInteriorMaterial");
}

APIBridgeBuilder::ResultMessage API_Bridge::setMSAA(int value) {
    if (auto* a = target()) return a->setMSAA(value);
    return noInterface("setMSAA");
}

APIBridgeBuilder::ResultMessage API_Bridge::setTargetFPS(int value) {
    if (auto* a = target()) return a->setTargetFPS(value);
    return noInterface("setTargetFPS");
}

APIBridgeBuilder::ResultMessage API_Bridge::setFX(bool enable) {
    if (auto* a = target()) return a->setFX(enable);
    return noInterface("setFX");
}

APIBridgeBuilder::ResultMessage API_Bridge::setConfigExtra(int id, float v) {
    if (auto* a = target()) return a->setConfigExtra(id, v);
    return noInterface("setConfigExtra");
}

APIBridgeBuilder::ResultMessage API_Bridge::setAssetBundlePath(const std::string& path) {
    if (auto* a = target()) return a->setAssetBundlePath(path);
    return noInterface("setAssetBundlePath");
}

APIBridgeBuilder::ResultMessage API_Bridge::clearCache() {
    if (auto* a = target()) return a->clearCache();
    return noInterface("clearCache");
}

APIBridgeBuilder::ResultMessage API_Bridge::setCar(const std::string& strName) {
    if (auto* a = target()) return a->setCar(strName);
    return noInterface("setCar");
}

APIBridgeBuilder::ResultMessage API_Bridge::showCar() {
    if (auto* a = target()) return a->showCar();
    return noInterface("showCar");
}

APIBridgeBuilder::ResultMessage API_Bridge::removeCar() {
    if (auto* a = target()) return a->removeCar();
    return noInterface("removeCar");
}

bool API_Bridge::isCarReady(const std::string& strName) {
    auto* a = target();
    if (!a) {
        noInterface();
        return false;
    }
    return a->isCarReady(strName);
}

APIBridgeBuilder::ResultMessage API_Bridge::setView(int value) {
    if (auto* a = target()) return a->setView(value);
    return noInterface("setView");
}

APIBridgeBuilder::ResultMessage API_Bridge::setDriving(bool value) {
    if (auto* a = target()) return a->setDriving(value);
    return noInterface("setDriving");
}

APIBridgeBuilder::ResultMessage API_Bridge::setOTA(bool value) {
    if (auto* a = target()) return a->setOTA(value);
    return noInterface("setOTA");
}

APIBridgeBuilder::ResultMessage API_Bridge::setSentryMode(bool value) {
    if (auto* a = target()) return a->setSentryMode(value);
    return noInterface("setSentryMode");
}

APIBridgeBuilder::ResultMessage API_Bridge::setDrivingSpeed(float value) {
    if (auto* a = target()) return a->setDrivingSpeed(value);
    return noInterface("setDrivingSpeed");
}

APIBridgeBuilder::ResultMessage API_Bridge::setLayout(int id, float offsetX, float offsetY, float fov) {
    if (auto* a = target()) return a->setLayout(id, offsetX, offsetY, fov);
    return noInterface("setLayout");
}

APIBridgeBuilder::ResultMessage API_Bridge::setDefaultScene(int value) {
    if (auto* a = target()) return a->setDefaultScene(value);
    return noInterface("setDefaultScene");
}

APIBridgeBuilder::ResultMessage API_Bridge::setDoor(int index, float value) {
    if (auto* a = target()) return a->setDoor(index, value);
    return noInterface("setDoor");
}

APIBridgeBuilder::ResultMessage API_Bridge::setDoorWindow(int index, float value) {
    if (auto* a = target()) return a->setDoorWindow(index, value);
    return noInterface("setDoorWindow");
}

APIBridgeBuilder::ResultMessage API_Bridge::setTrunk(float value) {
    if (auto* a = target()) return a->setTrunk(value);
    return noInterface("setTrunk");
}

APIBridgeBuilder::ResultMessage API_Bridge::setTirePressure(int index, bool value) {
    if (auto* a = target()) return a->setTirePressure(index, value);
    return noInterface("setTirePressure");
}

APIBridgeBuilder::ResultMessage API_Bridge::setCharger(int index, int value) {
    if (auto* a = target()) return a->setCharger(index, value);
    return noInterface("setCharger");
}

APIBridgeBuilder::ResultMessage API_Bridge::setTime(float value, bool isAnim) {
    if (auto* a = target()) return a->setTime(value, isAnim);
    return noInterface("setTime");
}

APIBridgeBuilder::ResultMessage API_Bridge::setRainy(float value, bool isAnim) {
    if (auto* a = target()) return a->setRainy(value, isAnim);
    return noInterface("setRainy");
}

APIBridgeBuilder::ResultMessage API_Bridge::setSnowy(float value, bool isAnim) {
    if (auto* a = target()) return a->setSnowy(value, isAnim);
    return noInterface("setSnowy");
}

APIBridgeBuilder::ResultMessage API_Bridge::setCloudy(float value, bool isAnim) {
    if (auto* a = target()) return a->setCloudy(value, isAnim);
    return noInterface("setCloudy");
}

APIBridgeBuilder::ResultMessage API_Bridge::setYin(float value, bool isAnim) {
    if (auto* a = target()) return a->setYin(value, isAnim);
    return noInterface("setYin");
}

APIBridgeBuilder::ResultMessage API_Bridge::setRenderExtraTime(float timeDefault, float timeFX) {
    if (auto* a = target()) return a->setRenderExtraTime(timeDefault, timeFX);
    return noInterface("setRenderExtraTime");
}

APIBridgeBuilder::ResultMessage API_Bridge::setFloorReflection(bool enable) {
    if (auto* a = target()) return a->setFloorReflection(enable);
    return noInterface("setFloorReflection");
}

APIBridgeBuilder::ResultMessage API_Bridge::setSkySystem(bool enable) {
    if (auto* a = target()) return a->setSkySystem(enable);
    return noInterface("setSkySystem");
}

APIBridgeBuilder::ResultMessage API_Bridge::setLight(bool value) {
    if (auto* a = target()) return a->setLight(value);
    return noInterface("setLight");
}

APIBridgeBuilder::ResultMessage API_Bridge::setLicense(const std::string& value) {
    if (auto* a = target()) return a->setLicense(value);
    return noInterface("setLicense");
}

APIBridgeBuilder::ResultMessage API_Bridge::setSun(bool v) {
    if (auto* a = target()) return a->setSun(v);
    return noInterface("setSun");
}

APIBridgeBuilder::ResultMessage API_Bridge::setDarkTheme(bool value) {
    if (auto* a = target()) return a->setDarkTheme(value);
    return noInterface("setDarkTheme");
}

APIBridgeBuilder::ResultMessage API_Bridge::setLightFlash(bool value) {
    if (auto* a = target()) return a->setLightFlash(value);
    return noInterface("setLightFlash");
}

APIBridgeBuilder::ResultMessage API_Bridge::setSeatHeat(int index, int value) {
    if (auto* a = target()) return a->setSeatHeat(index, value);
    return noInterface("setSeatHeat");
}

APIBridgeBuilder::ResultMessage API_Bridge::setAirFlow(int value) {
    if (auto* a = target()) return a->setAirFlow(value);
    return noInterface("setAirFlow");
}

APIBridgeBuilder::ResultMessage API_Bridge::setAmbientScent(bool value) {
    if (auto* a = target()) return a->setAmbientScent(value);
    return noInterface("setAmbientScent");
}

void API_Bridge::onGameReady() { send("onGameReady", {}); }

void API_Bridge::onLoadCarStart() { send("onLoadCarStart", {}); }

void API_Bridge::onLoadCarProgress(float progress) { send("onLoadCarProgress", {progress}); }

void API_Bridge::onLoadCarFinish() { send("onLoadCarFinish", {}); }

void API_Bridge::onLoadCarError(const std::string& error) { send("onLoadCarError", {error}); }

void API_Bridge::onRemoveCarFinish() { send("onRemoveCarFinish", {}); }

void API_Bridge::onCarAnimationFinish() { send("onCarAnimationFinish", {}); }

void API_Bridge::onSetViewFinish(int viewType) { send("onSetViewFinish", {std::int32_t{viewType}}); }

void API_Bridge::onClickCar() { send("onClickCar", {}); }

void API_Bridge::onClearCacheCallback(bool cleared) { send("onClearCacheCallback", {cleared}); }

void API_Bridge::onErrorLog(const std::string& message, const std::string& stackTrace) {
    send("onErrorLog", {message, stackTrace});
}

}  // namespace Controller::App
