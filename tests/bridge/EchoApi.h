#pragma once
// A command set for tests: records each command with its slot and arguments and answers with a text that
// repeats them (see echo), result true on even slots and false on odd ones; isCarReady answers whether
// its argument is "ready". Safe to call from several threads at once.

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "showroom/controller_app/API_Bridge_Interface.h"
#include "platform/host/HostValue.h"

namespace BridgeTest {

class EchoApi : public Controller::App::API_Bridge_Interface {
public:
    struct Received {
        int slot;
        std::vector<Platform::HostValue> args;
    };

    // "<command>|<arg>|<arg>...": integers in decimal, floats as "f" and the eight hex digits of their bits,
    // booleans as true/false, texts unchanged.
    static std::string echo(std::string_view command, std::span<const Platform::HostValue> args);
    static APIBridgeBuilder::ResultMessage answer(int slot, std::string_view command,
                                                  std::span<const Platform::HostValue> args);

    std::optional<Received> last() const;

    APIBridgeBuilder::ResultMessage setCarType(const std::string& strType) override;
    APIBridgeBuilder::ResultMessage setCarPaint(int v) override;
    APIBridgeBuilder::ResultMessage setWheelType(int v) override;
    APIBridgeBuilder::ResultMessage setInteriorMaterial(int v) override;
    APIBridgeBuilder::ResultMessage setMSAA(int value) override;
    APIBridgeBuilder::ResultMessage setTargetFPS(int value) override;
    APIBridgeBuilder::ResultMessage setFX(bool enable) override;
    APIBridgeBuilder::ResultMessage setConfigExtra(int id, float v) override;
    APIBridgeBuilder::ResultMessage setAssetBundlePath(const std::string& path) override;
    APIBridgeBuilder::ResultMessage clearCache() override;
    APIBridgeBuilder::ResultMessage setCar(const std::string& strName) override;
    APIBridgeBuilder::ResultMessage showCar() override;
    APIBridgeBuilder::ResultMessage removeCar() override;
    bool isCarReady(const std::string& strName) override;
    APIBridgeBuilder::ResultMessage setView(int value) override;
    APIBridgeBuilder::ResultMessage setDriving(bool value) override;
    APIBridgeBuilder::ResultMessage setOTA(bool value) override;
    APIBridgeBuilder::ResultMessage setSentryMode(bool value) override;
    APIBridgeBuilder::ResultMessage setDrivingSpeed(float value) override;
    APIBridgeBuilder::ResultMessage setLayout(int id, float offsetX, float offsetY, float fov) override;
    APIBridgeBuilder::ResultMessage setDefaultScene(int value) override;
    APIBridgeBuilder::ResultMessage setDoor(int index, float value) override;
    APIBridgeBuilder::ResultMessage setDoorWindow(int index, float value) override;
    APIBridgeBuilder::ResultMessage setTrunk(float value) override;
    APIBridgeBuilder::ResultMessage setTirePressure(int index, bool value) override;
    APIBridgeBuilder::ResultMessage setCharger(int index, int value) override;
    APIBridgeBuilder::ResultMessage setTime(float value, bool isAnim) override;
    APIBridgeBuilder::ResultMessage setRainy(float value, bool isAnim) override;
    APIBridgeBuilder::ResultMessage setSnowy(float value, bool isAnim) override;
    APIBridgeBuilder::ResultMessage setCloudy(float value, bool isAnim) override;
    APIBridgeBuilder::ResultMessage setYin(float value, bool isAnim) override;
    APIBridgeBuilder::ResultMessage setRenderExtraTime(float timeDefault, float timeFX) override;
    APIBridgeBuilder::ResultMessage setFloorReflection(bool enable) override;
    APIBridgeBuilder::ResultMessage setSkySystem(bool enable) override;
    APIBridgeBuilder::ResultMessage setLight(bool value) override;
    APIBridgeBuilder::ResultMessage setLicense(const std::string& value) override;
    APIBridgeBuilder::ResultMessage setSun(bool v) override;
    APIBridgeBuilder::ResultMessage setDarkTheme(bool value) override;
    APIBridgeBuilder::ResultMessage setLightFlash(bool value) override;
    APIBridgeBuilder::ResultMessage setSeatHeat(int index, int value) override;
    APIBridgeBuilder::ResultMessage setAirFlow(int value) override;
    APIBridgeBuilder::ResultMessage setAmbientScent(bool value) override;

private:
    APIBridgeBuilder::ResultMessage receive(int slot, std::string_view command, std::vector<Platform::HostValue> args);

    mutable std::mutex mutex_;
    std::optional<Received> last_;
};

}  // namespace BridgeTest
