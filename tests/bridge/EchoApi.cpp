#include "tests/bridge/EchoApi.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace BridgeTest {

using APIBridgeBuilder::ResultMessage;
using Platform::HostValue;

std::string EchoApi::echo(std::string_view command, std::span<const HostValue> args) {
    std::string text(command);
    for (const HostValue& arg : args) {
        text += '|';
        if (const auto* i = std::get_if<std::int32_t>(&arg)) {
            text += std::to_string(*i);
        } else if (const auto* f = std::get_if<float>(&arg)) {
            char bits[16];
            std::snprintf(bits, sizeof bits, "f%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(*f)));
            text += bits;
        } else if (const auto* b = std::get_if<bool>(&arg)) {
            text += *b ? "true" : "false";
        } else if (const auto* s = std::get_if<std::string>(&arg)) {
            text += *s;
        }
    }
    return text;
}

ResultMessage EchoApi::answer(int slot, std::string_view command, std::span<const HostValue> args) {
    return ResultMessage(slot % 2 == 0, echo(command, args));
}

std::optional<EchoApi::Received> EchoApi::last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

ResultMessage EchoApi::receive(int slot, std::string_view command, std::vector<HostValue> args) {
    ResultMessage result = answer(slot, command, args);
    std::lock_guard lock(mutex_);
    last_ = Received{slot, std::move(args)};
    return result;
}

ResultMessage EchoApi::setCarType(const std::string& strType) { return receive(0, "setCarType", {std::string(strType)}); }

ResultMessage EchoApi::setCarPaint(int v) { return receive(1, "setCarPaint", {std::int32_t{v}}); }

ResultMessage EchoApi::setWheelType(int v) { return receive(2, "setWheelType", {std::int32_t{v}}); }

ResultMessage EchoApi::setInteriorMaterial(int v) { return receive(3, "setInteriorMaterial", {std::int32_t{v}}); }

ResultMessage EchoApi::setMSAA(int value) { return receive(4, "setMSAA", {std::int32_t{value}}); }

ResultMessage EchoApi::setTargetFPS(int value) { return receive(5, "setTargetFPS", {std::int32_t{value}}); }

ResultMessage EchoApi::setFX(bool enable) { return receive(6, "setFX", {enable}); }

ResultMessage EchoApi::setConfigExtra(int id, float v) { return receive(7, "setConfigExtra", {std::int32_t{id}, v}); }

ResultMessage EchoApi::setAssetBundlePath(const std::string& path) { return receive(8, "setAssetBundlePath", {std::string(path)}); }

ResultMessage EchoApi::clearCache() { return receive(9, "clearCache", {}); }

ResultMessage EchoApi::setCar(const std::string& strName) { return receive(10, "setCar", {std::string(strName)}); }

ResultMessage EchoApi::showCar() { return receive(11, "showCar", {}); }

ResultMessage EchoApi::removeCar() { return receive(12, "removeCar", {}); }

bool EchoApi::isCarReady(const std::string& strName) {
    receive(13, "isCarReady", {std::string(strName)});
    return strName == "ready";
}

ResultMessage EchoApi::setView(int value) { return receive(14, "setView", {std::int32_t{value}}); }

ResultMessage EchoApi::setDriving(bool value) { return receive(15, "setDriving", {value}); }

ResultMessage EchoApi::setOTA(bool value) { return receive(16, "setOTA", {value}); }

ResultMessage EchoApi::setSentryMode(bool value) { return receive(17, "setSentryMode", {value}); }

ResultMessage EchoApi::setDrivingSpeed(float value) { return receive(18, "setDrivingSpeed", {value}); }

ResultMessage EchoApi::setLayout(int id, float offsetX, float offsetY, float fov) { return receive(19, "setLayout", {std::int32_t{id}, offsetX, offsetY, fov}); }

ResultMessage EchoApi::setDefaultScene(int value) { return receive(20, "setDefaultScene", {std::int32_t{value}}); }

ResultMessage EchoApi::setDoor(int index, float value) { return receive(21, "setDoor", {std::int32_t{index}, value}); }

ResultMessage EchoApi::setDoorWindow(int index, float value) { return receive(22, "setDoorWindow", {std::int32_t{index}, value}); }

ResultMessage EchoApi::setTrunk(float value) { return receive(23, "setTrunk", {value}); }

ResultMessage EchoApi::setTirePressure(int index, bool value) { return receive(24, "setTirePressure", {std::int32_t{index}, value}); }

ResultMessage EchoApi::setCharger(int index, int value) { return receive(25, "setCharger", {std::int32_t{index}, std::int32_t{value}}); }

ResultMessage EchoApi::setTime(float value, bool isAnim) { return receive(26, "setTime", {value, isAnim}); }

ResultMessage EchoApi::setRainy(float value, bool isAnim) { return receive(27, "setRainy", {value, isAnim}); }

ResultMessage EchoApi::setSnowy(float value, bool isAnim) { return receive(28, "setSnowy", {value, isAnim}); }

ResultMessage EchoApi::setCloudy(float value, bool isAnim) { return receive(29, "setCloudy", {value, isAnim}); }

ResultMessage EchoApi::setYin(float value, bool isAnim) { return receive(30, "setYin", {value, isAnim}); }

ResultMessage EchoApi::setRenderExtraTime(float timeDefault, float timeFX) { return receive(31, "setRenderExtraTime", {timeDefault, timeFX}); }

ResultMessage EchoApi::setFloorReflection(bool enable) { return receive(32, "setFloorReflection", {enable}); }

ResultMessage EchoApi::setSkySystem(bool enable) { return receive(33, "setSkySystem", {enable}); }

ResultMessage EchoApi::setLight(bool value) { return receive(34, "setLight", {value}); }

ResultMessage EchoApi::setLicense(const std::string& value) { return receive(35, "setLicense", {std::string(value)}); }

ResultMessage EchoApi::setSun(bool v) { return receive(36, "setSun", {v}); }

ResultMessage EchoApi::setDarkTheme(bool value) { return receive(37, "setDarkTheme", {value}); }

ResultMessage EchoApi::setLightFlash(bool value) { return receive(38, "setLightFlash", {value}); }

ResultMessage EchoApi::setSeatHeat(int index, int value) { return receive(39, "setSeatHeat", {std::int32_t{index}, std::int32_t{value}}); }

ResultMessage EchoApi::setAirFlow(int value) { return receive(40, "setAirFlow", {std::int32_t{value}}); }

ResultMessage EchoApi::setAmbientScent(bool value) { return receive(41, "setAmbientScent", {value}); }

}  // namespace BridgeTest
