#pragma once
// The static switchboard between the host and the module: registers the listener with the host, forwards
// every command to the command interface and sends every callback to the host class.

#include <string>
#include <string_view>

#include "showroom/controller_app/API_Bridge_Interface.h"

namespace Controller::App {

class API_Bridge {
public:
    static constexpr std::string_view hostClassName = "com.lumex.mynativeapp.API";
    static constexpr std::string_view hostInterfaceName = "com.lumex.mynativeapp.Interface_Android_Lumex";

    // Stores api, looks the host class up, builds the listener and hands it to the host. Main thread, once per
    // start-up, before any command can arrive. api must outlive every command the host sends afterwards. A
    // second call replaces api, the host class and the listener; commands then reach the new api.
    static void setup(API_Bridge_Interface* api);

    // Forwarders: each calls the same command on the stored api and returns its answer unchanged. The host's
    // threads; only reached through the listener, so setup has run. With no api stored (setup(nullptr)) every
    // command fails with "<command> : no command interface" (isCarReady answers false) and the first one
    // writes the error to the log.
    static APIBridgeBuilder::ResultMessage setCarType(const std::string& strType);
    static APIBridgeBuilder::ResultMessage setCarPaint(int v);
    static APIBridgeBuilder::ResultMessage setWheelType(int v);
    static APIBridgeBuilder::ResultMessage setInteriorMaterial(int v);
    static APIBridgeBuilder::ResultMessage setMSAA(int value);
    static APIBridgeBuilder::ResultMessage setTargetFPS(int value);
    static APIBridgeBuilder::ResultMessage setFX(bool enable);
    static APIBridgeBuilder::ResultMessage setConfigExtra(int id, float v);
    static APIBridgeBuilder::ResultMessage setAssetBundlePath(const std::string& path);
    static APIBridgeBuilder::ResultMessage clearCache();
    static APIBridgeBuilder::ResultMessage setCar(const std::string& strName);
    static APIBridgeBuilder::ResultMessage showCar();
    static APIBridgeBuilder::ResultMessage removeCar();
    static bool isCarReady(const std::string& strName);
    static APIBridgeBuilder::ResultMessage setView(int value);
    static APIBridgeBuilder::ResultMessage setDriving(bool value);
    static APIBridgeBuilder::ResultMessage setOTA(bool value);
    static APIBridgeBuilder::ResultMessage setSentryMode(bool value);
    static APIBridgeBuilder::ResultMessage setDrivingSpeed(float value);
    static APIBridgeBuilder::ResultMessage setLayout(int id, float offsetX, float offsetY, float fov);
    static APIBridgeBuilder::ResultMessage setDefaultScene(int value);
    static APIBridgeBuilder::ResultMessage setDoor(int index, float value);
    static APIBridgeBuilder::ResultMessage setDoorWindow(int index, float value);
    static APIBridgeBuilder::ResultMessage setTrunk(float value);
    static APIBridgeBuilder::ResultMessage setTirePressure(int index, bool value);
    static APIBridgeBuilder::ResultMessage setCharger(int index, int value);
    static APIBridgeBuilder::ResultMessage setTime(float value, bool isAnim);
    static APIBridgeBuilder::ResultMessage setRainy(float value, bool isAnim);
    static APIBridgeBuilder::ResultMessage setSnowy(float value, bool isAnim);
    static APIBridgeBuilder::ResultMessage setCloudy(float value, bool isAnim);
    static APIBridgeBuilder::ResultMessage setYin(float value, bool isAnim);
    static APIBridgeBuilder::ResultMessage setRenderExtraTime(float timeDefault, float timeFX);
    static APIBridgeBuilder::ResultMessage setFloorReflection(bool enable);
    static APIBridgeBuilder::ResultMessage setSkySystem(bool enable);
    static APIBridgeBuilder::ResultMessage setLight(bool value);
    static APIBridgeBuilder::ResultMessage setLicense(const std::string& value);
    static APIBridgeBuilder::ResultMessage setSun(bool v);
    static APIBridgeBuilder::ResultMessage setDarkTheme(bool value);
    static APIBridgeBuilder::ResultMessage setLightFlash(bool value);
    static APIBridgeBuilder::ResultMessage setSeatHeat(int index, int value);
    static APIBridgeBuilder::ResultMessage setAirFlow(int value);
    static APIBridgeBuilder::ResultMessage setAmbientScent(bool value);

    // Callbacks to the host class. Any thread; never wait for the host. A failure on the way (no host class,
    // no such method, the host's code raised an error) only writes the warning "<name> not found".
    static void onGameReady();
    static void onLoadCarStart();
    static void onLoadCarProgress(float progress);
    static void onLoadCarFinish();
    static void onLoadCarError(const std::string& error);
    static void onRemoveCarFinish();
    static void onCarAnimationFinish();
    static void onSetViewFinish(int viewType);
    static void onClickCar();
    static void onClearCacheCallback(bool cleared);
    static void onErrorLog(const std::string& message, const std::string& stackTrace);
};

}  // namespace Controller::App
