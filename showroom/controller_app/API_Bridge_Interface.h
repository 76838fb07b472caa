#pragma once
// The 42 host commands in slot order; implemented by the command interface. Every method runs on the
// host's calling thread, possibly on several threads at once, and answers at once.

#include <string>

#include "showroom/api_bridge_builder/ResultMessage.h"

namespace Controller::App {

class API_Bridge_Interface {
public:
    virtual ~API_Bridge_Interface() = default;

    virtual APIBridgeBuilder::ResultMessage setCarType(const std::string& strType) = 0;
    virtual APIBridgeBuilder::ResultMessage setCarPaint(int v) = 0;
    virtual APIBridgeBuilder::ResultMessage setWheelType(int v) = 0;
    virtual APIBridgeBuilder::ResultMessage setInteriorMaterial(int v) = 0;
    virtual APIBridgeBuilder::ResultMessage setMSAA(int value) = 0;
    virtual APIBridgeBuilder::ResultMessage setTargetFPS(int value) = 0;
    virtual APIBridgeBuilder::ResultMessage setFX(bool enable) = 0;
    virtual APIBridgeBuilder::ResultMessage setConfigExtra(int id, float v) = 0;
    virtual APIBridgeBuilder::ResultMessage setAssetBundlePath(const std::string& path) = 0;
    virtual APIBridgeBuilder::ResultMessage clearCache() = 0;
    virtual APIBridgeBuilder::ResultMessage setCar(const std::string& strName) = 0;
    virtual APIBridgeBuilder::ResultMessage showCar() = 0;
    virtual APIBridgeBuilder::ResultMessage removeCar() = 0;
    virtual bool isCarReady(const std::string& strName) = 0;
    virtual APIBridgeBuilder::ResultMessage setView(int value) = 0;
    virtual APIBridgeBuilder::ResultMessage setDriving(bool value) = 0;
    virtual APIBridgeBuilder::ResultMessage setOTA(bool value) = 0;
    virtual APIBridgeBuilder::ResultMessage setSentryMode(bool value) = 0;
    virtual APIBridgeBuilder::ResultMessage setDrivingSpeed(float value) = 0;
    virtual APIBridgeBuilder::ResultMessage setLayout(int id, float offsetX, float offsetY, float fov) = 0;
    virtual APIBridgeBuilder::ResultMessage setDefaultScene(int value) = 0;
    virtual APIBridgeBuilder::ResultMessage setDoor(int index, float value) = 0;
    virtual APIBridgeBuilder::ResultMessage setDoorWindow(int index, float value) = 0;
    virtual APIBridgeBuilder::ResultMessage setTrunk(float value) = 0;
    virtual APIBridgeBuilder::ResultMessage setTirePressure(int index, bool value) = 0;
    virtual APIBridgeBuilder::ResultMessage setCharger(int index, int value) = 0;
    virtual APIBridgeBuilder::ResultMessage setTime(float value, bool isAnim) = 0;
    virtual APIBridgeBuilder::ResultMessage setRainy(float value, bool isAnim) = 0;
    virtual APIBridgeBuilder::ResultMessage setSnowy(float value, bool isAnim) = 0;
    virtual APIBridgeBuilder::ResultMessage setCloudy(float value, bool isAnim) = 0;
    virtual APIBridgeBuilder::ResultMessage setYin(float value, bool isAnim) = 0;
    virtual APIBridgeBuilder::ResultMessage setRenderExtraTime(float timeDefault, float timeFX) = 0;
    virtual APIBridgeBuilder::ResultMessage setFloorReflection(bool enable) = 0;
    virtual APIBridgeBuilder::ResultMessage setSkySystem(bool enable) = 0;
    virtual APIBridgeBuilder::ResultMessage setLight(bool value) = 0;
    virtual APIBridgeBuilder::ResultMessage setLicense(const std::string& value) = 0;
    virtual APIBridgeBuilder::ResultMessage setSun(bool v) = 0;
    virtual APIBridgeBuilder::ResultMessage setDarkTheme(bool value) = 0;
    virtual APIBridgeBuilder::ResultMessage setLightFlash(bool value) = 0;
    virtual APIBridgeBuilder::ResultMessage setSeatHeat(int index, int value) = 0;
    virtual APIBridgeBuilder::ResultMessage setAirFlow(int value) = 0;
    virtual APIBridgeBuilder::ResultMessage setAmbientScent(bool value) = 0;
};

}  // namespace Controller::App
