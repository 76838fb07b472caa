#pragma once
// The command interface: the 42 host commands. Each runs on the host's calling thread, checks the page,
// the car and its arguments in its fixed order against the root's published snapshot, answers at once
// and hands its scene work to the main loop through the Dispatcher — plain (next frame, whatever car is
// loaded then), keyed to the car (dropped when that car is gone by then) — or stores a value at once
// (drive type, bundle path, driving speed, render extra times). Construction registers the listener with
// the host and sends "onGameReady"; main thread.

#include <functional>
#include <optional>
#include <string>

#include "showroom/common/AAPI.h"
#include "showroom/controller_app/API_Bridge_Interface.h"

namespace Controller {
class CarController;
}

namespace Controller::App {

class DriveMgr;
class ISkySystemWeather;
class EffectMgr;
class LoaderOuterController;
class Main;

class API final : public Common::AAPI, public API_Bridge_Interface {
public:
    explicit API(Main* main);
    // Leaves the bridge, so that later host commands are refused instead of reaching a freed interface.
    ~API() override;

    ResultMessage setCarType(const std::string& strType) override { return AAPI::setCarType(strType); }
    ResultMessage setCarPaint(int v) override { return AAPI::setCarPaint(v); }
    ResultMessage setWheelType(int v) override { return AAPI::setWheelType(v); }
    ResultMessage setInteriorMaterial(int v) override { return AAPI::setInteriorMaterial(v); }
    ResultMessage setMSAA(int value) override { return AAPI::setMSAA(value); }
    ResultMessage setTargetFPS(int value) override { return AAPI::setTargetFPS(value); }
    ResultMessage setFX(bool enable) override { return AAPI::setFX(enable); }
    ResultMessage setConfigExtra(int id, float v) override { return AAPI::setConfigExtra(id, v); }
    ResultMessage setAssetBundlePath(const std::string& path) override;
    ResultMessage clearCache() override;
    ResultMessage setCar(const std::string& strName) override;
    ResultMessage showCar() override;
    ResultMessage removeCar() override;
    bool isCarReady(const std::string& strName) override;
    ResultMessage setView(int value) override;
    ResultMessage setDriving(bool value) override;
    ResultMessage setOTA(bool value) override;
    ResultMessage setSentryMode(bool value) override;
    ResultMessage setDrivingSpeed(float value) override;
    ResultMessage setLayout(int id, float offsetX, float offsetY, float fov) override;
    ResultMessage setDefaultScene(int value) override;
    ResultMessage setDoor(int index, float value) override;
    ResultMessage setDoorWindow(int index, float value) override;
    ResultMessage setTrunk(float value) override;
    ResultMessage setTirePressure(int index, bool value) override;
    ResultMessage setCharger(int index, int value) override;
    ResultMessage setTime(float value, bool isAnim) override;
    ResultMessage setRainy(float value, bool isAnim) override;
    ResultMessage setSnowy(float value, bool isAnim) override;
    ResultMessage setCloudy(float value, bool isAnim) override;
    ResultMessage setYin(float value, bool isAnim) override;
    ResultMessage setRenderExtraTime(float timeDefault, float timeFX) override;
    ResultMessage setFloorReflection(bool enable) override;
    ResultMessage setSkySystem(bool enable) override;
    ResultMessage setLight(bool value) override;
    ResultMessage setLicense(const std::string& value) override;
    ResultMessage setSun(bool v) override;
    ResultMessage setDarkTheme(bool value) override;
    ResultMessage setLightFlash(bool value) override;
    ResultMessage setSeatHeat(int index, int value) override;
    ResultMessage setAirFlow(int value) override;
    ResultMessage setAmbientScent(bool value) override;

    const ResultMessage warningIgnoreNotDefaultPage;
    const ResultMessage warningIgnoreNotDefaultChargePage;
    const ResultMessage errorIgnoreNotDefaultChargePage;
    Main* const main;

private:
    // The shared check of setDoor and setDoorWindow.
    ResultMessage setDoorPart(const char* name, int index, float value, bool window);
    // The weather commands: default page, a value in 0..1, then plain work on the sky-system scene.
    ResultMessage setSkyWeather(const char* name, float value, std::function<void(ISkySystemWeather&)> work);
    // A value that must lie in 0..1 (R01); empty when it does.
    static std::optional<ResultMessage> checkUnit(const char* name, float value);
    // Work on the car of `view` as a CarController, skipped when the car is of another kind.
    void invokeOnCarController(const Common::HostView& view, std::function<void(Main&, CarController&)> work) const;

    // Authored objects that live as long as the root; captured on the main thread at construction so that
    // host threads never read the scene's references.
    LoaderOuterController* const loader_;
    DriveMgr* const driveMgr_;
    EffectMgr* const effectMgr_;
};

}  // namespace Controller::App
