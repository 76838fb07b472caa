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

// Runs a command on the stored interface, or answers the failure of a bridge without one.
template <class Call>
APIBridgeBuilder::ResultMessage forward(std::string_view command, Call call) {
    if (auto* a = target()) return call(*a);
    return noInterface(command);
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
    return forward("setCarType", [&](API_Bridge_Interface& a) { return a.setCarType(strType); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setCarPaint(int v) {
    return forward("setCarPaint", [&](API_Bridge_Interface& a) { return a.setCarPaint(v); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setWheelType(int v) {
    return forward("setWheelType", [&](API_Bridge_Interface& a) { return a.setWheelType(v); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setInteriorMaterial(int v) {
    return forward("setInteriorMaterial", [&](API_Bridge_Interface& a) { return a.setInteriorMaterial(v); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setMSAA(int value) {
    return forward("setMSAA", [&](API_Bridge_Interface& a) { return a.setMSAA(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setTargetFPS(int value) {
    return forward("setTargetFPS", [&](API_Bridge_Interface& a) { return a.setTargetFPS(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setFX(bool enable) {
    return forward("setFX", [&](API_Bridge_Interface& a) { return a.setFX(enable); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setConfigExtra(int id, float v) {
    return forward("setConfigExtra", [&](API_Bridge_Interface& a) { return a.setConfigExtra(id, v); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setAssetBundlePath(const std::string& path) {
    return forward("setAssetBundlePath", [&](API_Bridge_Interface& a) { return a.setAssetBundlePath(path); });
}

APIBridgeBuilder::ResultMessage API_Bridge::clearCache() {
    return forward("clearCache", [&](API_Bridge_Interface& a) { return a.clearCache(); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setCar(const std::string& strName) {
    return forward("setCar", [&](API_Bridge_Interface& a) { return a.setCar(strName); });
}

APIBridgeBuilder::ResultMessage API_Bridge::showCar() { return forward("showCar", [&](API_Bridge_Interface& a) { return a.showCar(); }); }

APIBridgeBuilder::ResultMessage API_Bridge::removeCar() {
    return forward("removeCar", [&](API_Bridge_Interface& a) { return a.removeCar(); });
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
    return forward("setView", [&](API_Bridge_Interface& a) { return a.setView(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setDriving(bool value) {
    return forward("setDriving", [&](API_Bridge_Interface& a) { return a.setDriving(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setOTA(bool value) {
    return forward("setOTA", [&](API_Bridge_Interface& a) { return a.setOTA(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setSentryMode(bool value) {
    return forward("setSentryMode", [&](API_Bridge_Interface& a) { return a.setSentryMode(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setDrivingSpeed(float value) {
    return forward("setDrivingSpeed", [&](API_Bridge_Interface& a) { return a.setDrivingSpeed(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setLayout(int id, float offsetX, float offsetY, float fov) {
    return forward("setLayout", [&](API_Bridge_Interface& a) { return a.setLayout(id, offsetX, offsetY, fov); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setDefaultScene(int value) {
    return forward("setDefaultScene", [&](API_Bridge_Interface& a) { return a.setDefaultScene(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setDoor(int index, float value) {
    return forward("setDoor", [&](API_Bridge_Interface& a) { return a.setDoor(index, value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setDoorWindow(int index, float value) {
    return forward("setDoorWindow", [&](API_Bridge_Interface& a) { return a.setDoorWindow(index, value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setTrunk(float value) {
    return forward("setTrunk", [&](API_Bridge_Interface& a) { return a.setTrunk(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setTirePressure(int index, bool value) {
    return forward("setTirePressure", [&](API_Bridge_Interface& a) { return a.setTirePressure(index, value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setCharger(int index, int value) {
    return forward("setCharger", [&](API_Bridge_Interface& a) { return a.setCharger(index, value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setTime(float value, bool isAnim) {
    return forward("setTime", [&](API_Bridge_Interface& a) { return a.setTime(value, isAnim); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setRainy(float value, bool isAnim) {
    return forward("setRainy", [&](API_Bridge_Interface& a) { return a.setRainy(value, isAnim); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setSnowy(float value, bool isAnim) {
    return forward("setSnowy", [&](API_Bridge_Interface& a) { return a.setSnowy(value, isAnim); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setCloudy(float value, bool isAnim) {
    return forward("setCloudy", [&](API_Bridge_Interface& a) { return a.setCloudy(value, isAnim); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setYin(float value, bool isAnim) {
    return forward("setYin", [&](API_Bridge_Interface& a) { return a.setYin(value, isAnim); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setRenderExtraTime(float timeDefault, float timeFX) {
    return forward("setRenderExtraTime", [&](API_Bridge_Interface& a) { return a.setRenderExtraTime(timeDefault, timeFX); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setFloorReflection(bool enable) {
    return forward("setFloorReflection", [&](API_Bridge_Interface& a) { return a.setFloorReflection(enable); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setSkySystem(bool enable) {
    return forward("setSkySystem", [&](API_Bridge_Interface& a) { return a.setSkySystem(enable); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setLight(bool value) {
    return forward("setLight", [&](API_Bridge_Interface& a) { return a.setLight(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setLicense(const std::string& value) {
    return forward("setLicense", [&](API_Bridge_Interface& a) { return a.setLicense(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setSun(bool v) {
    return forward("setSun", [&](API_Bridge_Interface& a) { return a.setSun(v); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setDarkTheme(bool value) {
    return forward("setDarkTheme", [&](API_Bridge_Interface& a) { return a.setDarkTheme(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setLightFlash(bool value) {
    return forward("setLightFlash", [&](API_Bridge_Interface& a) { return a.setLightFlash(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setSeatHeat(int index, int value) {
    return forward("setSeatHeat", [&](API_Bridge_Interface& a) { return a.setSeatHeat(index, value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setAirFlow(int value) {
    return forward("setAirFlow", [&](API_Bridge_Interface& a) { return a.setAirFlow(value); });
}

APIBridgeBuilder::ResultMessage API_Bridge::setAmbientScent(bool value) {
    return forward("setAmbientScent", [&](API_Bridge_Interface& a) { return a.setAmbientScent(value); });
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
