#include "showroom/controller_app/API_Bridge.h"

#include <atomic>
#include <memory>

#include "showroom/controller_app/ListenerAndroid_Lmuex.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/host/HostBridge.h"

namespace Controller::App {

namespace {

// Written by setup on the main thread before the listener reaches the host; read by the host's threads
// (commands) and by any thread sending a callback.
std::atomic<API_Bridge_Interface*> api{nullptr};
std::atomic<std::shared_ptr<Platform::HostClass>> bridgeClass;

// A stopped module keeps neither the command set nor the host class (a JVM reference on a JNI host).
const bool resetHooked = Platform::Runtime::current().addResetHook([] {
    api.store(nullptr, std::memory_order_release);
    bridgeClass.store(nullptr, std::memory_order_release);
});

// Without a command set (a module started before its command interface exists) a command is refused
// through the transport's error (IllegalArgumentException in Java) instead of reaching a null object.
API_Bridge_Interface* target() {
    auto* commands = api.load(std::memory_order_acquire);
    if (!commands) throw Platform::HostError("the module has no command interface yet");
    return commands;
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

APIBridgeBuilder::ResultMessage API_Bridge::setCarType(const std::string& strType) { return target()->setCarType(strType); }

APIBridgeBuilder::ResultMessage API_Bridge::setCarPaint(int v) { return target()->setCarPaint(v); }

APIBridgeBuilder::ResultMessage API_Bridge::setWheelType(int v) { return target()->setWheelType(v); }

APIBridgeBuilder::ResultMessage API_Bridge::setInteriorMaterial(int v) { return target()->setInteriorMaterial(v); }

APIBridgeBuilder::ResultMessage API_Bridge::setMSAA(int value) { return target()->setMSAA(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setTargetFPS(int value) { return target()->setTargetFPS(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setFX(bool enable) { return target()->setFX(enable); }

APIBridgeBuilder::ResultMessage API_Bridge::setConfigExtra(int id, float v) { return target()->setConfigExtra(id, v); }

APIBridgeBuilder::ResultMessage API_Bridge::setAssetBundlePath(const std::string& path) { return target()->setAssetBundlePath(path); }

APIBridgeBuilder::ResultMessage API_Bridge::clearCache() { return target()->clearCache(); }

APIBridgeBuilder::ResultMessage API_Bridge::setCar(const std::string& strName) { return target()->setCar(strName); }

APIBridgeBuilder::ResultMessage API_Bridge::showCar() { return target()->showCar(); }

APIBridgeBuilder::ResultMessage API_Bridge::removeCar() { return target()->removeCar(); }

bool API_Bridge::isCarReady(const std::string& strName) { return target()->isCarReady(strName); }

APIBridgeBuilder::ResultMessage API_Bridge::setView(int value) { return target()->setView(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setDriving(bool value) { return target()->setDriving(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setOTA(bool value) { return target()->setOTA(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setSentryMode(bool value) { return target()->setSentryMode(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setDrivingSpeed(float value) { return target()->setDrivingSpeed(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setLayout(int id, float offsetX, float offsetY, float fov) { return target()->setLayout(id, offsetX, offsetY, fov); }

APIBridgeBuilder::ResultMessage API_Bridge::setDefaultScene(int value) { return target()->setDefaultScene(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setDoor(int index, float value) { return target()->setDoor(index, value); }

APIBridgeBuilder::ResultMessage API_Bridge::setDoorWindow(int index, float value) { return target()->setDoorWindow(index, value); }

APIBridgeBuilder::ResultMessage API_Bridge::setTrunk(float value) { return target()->setTrunk(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setTirePressure(int index, bool value) { return target()->setTirePressure(index, value); }

APIBridgeBuilder::ResultMessage API_Bridge::setCharger(int index, int value) { return target()->setCharger(index, value); }

APIBridgeBuilder::ResultMessage API_Bridge::setTime(float value, bool isAnim) { return target()->setTime(value, isAnim); }

APIBridgeBuilder::ResultMessage API_Bridge::setRainy(float value, bool isAnim) { return target()->setRainy(value, isAnim); }

APIBridgeBuilder::ResultMessage API_Bridge::setSnowy(float value, bool isAnim) { return target()->setSnowy(value, isAnim); }

APIBridgeBuilder::ResultMessage API_Bridge::setCloudy(float value, bool isAnim) { return target()->setCloudy(value, isAnim); }

APIBridgeBuilder::ResultMessage API_Bridge::setYin(float value, bool isAnim) { return target()->setYin(value, isAnim); }

APIBridgeBuilder::ResultMessage API_Bridge::setRenderExtraTime(float timeDefault, float timeFX) { return target()->setRenderExtraTime(timeDefault, timeFX); }

APIBridgeBuilder::ResultMessage API_Bridge::setFloorReflection(bool enable) { return target()->setFloorReflection(enable); }

APIBridgeBuilder::ResultMessage API_Bridge::setSkySystem(bool enable) { return target()->setSkySystem(enable); }

APIBridgeBuilder::ResultMessage API_Bridge::setLight(bool value) { return target()->setLight(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setLicense(const std::string& value) { return target()->setLicense(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setSun(bool v) { return target()->setSun(v); }

APIBridgeBuilder::ResultMessage API_Bridge::setDarkTheme(bool value) { return target()->setDarkTheme(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setLightFlash(bool value) { return target()->setLightFlash(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setSeatHeat(int index, int value) { return target()->setSeatHeat(index, value); }

APIBridgeBuilder::ResultMessage API_Bridge::setAirFlow(int value) { return target()->setAirFlow(value); }

APIBridgeBuilder::ResultMessage API_Bridge::setAmbientScent(bool value) { return target()->setAmbientScent(value); }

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
