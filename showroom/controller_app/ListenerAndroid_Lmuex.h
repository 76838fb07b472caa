#pragma once
// The listener the host keeps: an implementation of the host interface
// "com.lumex.mynativeapp.Interface_Android_Lumex" holding one callable per command. Each method calls its
// callable with the arguments unchanged and returns the answer's JSON text (isCarReady: the boolean).
// The callables are fixed at construction, so the host's threads may call any methods at once.

#include <span>
#include <string>
#include <string_view>

#include "showroom/controller_app/API_Bridge_Delegates.h"
#include "platform/host/HostProxy.h"

namespace Controller::App {

class ListenerAndroid_Lmuex : public Platform::HostProxy {
public:
    // The callables in the command slot order.
    ListenerAndroid_Lmuex(
        Delegate_ResultMessage_String setCarType,
        Delegate_ResultMessage_Int setCarPaint,
        Delegate_ResultMessage_Int setWheelType,
        Delegate_ResultMessage_Int setInteriorMaterial,
        Delegate_ResultMessage_Int setMSAA,
        Delegate_ResultMessage_Int setTargetFPS,
        Delegate_ResultMessage_Bool setFX,
        Delegate_ResultMessage_Int_Float setConfigExtra,
        Delegate_ResultMessage_String setAssetBundlePath,
        Delegate_ResultMessage clearCache,
        Delegate_ResultMessage_String setCar,
        Delegate_ResultMessage showCar,
        Delegate_ResultMessage removeCar,
        Delegate_Bool_String isCarReady,
        Delegate_ResultMessage_Int setView,
        Delegate_ResultMessage_Bool setDriving,
        Delegate_ResultMessage_Bool setOTA,
        Delegate_ResultMessage_Bool setSentryMode,
        Delegate_ResultMessage_Float setDrivingSpeed,
        Delegate_ResultMessage_Int_Float_Float_Float setLayout,
        Delegate_ResultMessage_Int setDefaultScene,
        Delegate_ResultMessage_Int_Float setDoor,
        Delegate_ResultMessage_Int_Float setDoorWindow,
        Delegate_ResultMessage_Float setTrunk,
        Delegate_ResultMessage_Int_Bool setTirePressure,
        Delegate_ResultMessage_Int_Int setCharger,
        Delegate_ResultMessage_Float_Bool setTime,
        Delegate_ResultMessage_Float_Bool setRainy,
        Delegate_ResultMessage_Float_Bool setSnowy,
        Delegate_ResultMessage_Float_Bool setCloudy,
        Delegate_ResultMessage_Float_Bool setYin,
        Delegate_ResultMessage_Float_Float setRenderExtraTime,
        Delegate_ResultMessage_Bool setFloorReflection,
        Delegate_ResultMessage_Bool setSkySystem,
        Delegate_ResultMessage_Bool setLight,
        Delegate_ResultMessage_String setLicense,
        Delegate_ResultMessage_Bool setSun,
        Delegate_ResultMessage_Bool setDarkTheme,
        Delegate_ResultMessage_Bool setLightFlash,
        Delegate_ResultMessage_Int_Int setSeatHeat,
        Delegate_ResultMessage_Int setAirFlow,
        Delegate_ResultMessage_Bool setAmbientScent);

    std::string setCarType(const std::string& strType) const;
    std::string setCarPaint(int v) const;
    std::string setWheelType(int v) const;
    std::string setInteriorMaterial(int v) const;
    std::string setMSAA(int value) const;
    std::string setTargetFPS(int value) const;
    std::string setFX(bool enable) const;
    std::string setConfigExtra(int id, float v) const;
    std::string setAssetBundlePath(const std::string& path) const;
    std::string clearCache() const;
    std::string setCar(const std::string& strName) const;
    std::string showCar() const;
    std::string removeCar() const;
    bool isCarReady(const std::string& strName) const;
    std::string setView(int value) const;
    std::string setDriving(bool value) const;
    std::string setOTA(bool value) const;
    std::string setSentryMode(bool value) const;
    std::string setDrivingSpeed(float value) const;
    std::string setLayout(int id, float offsetX, float offsetY, float fov) const;
    std::string setDefaultScene(int value) const;
    std::string setDoor(int index, float value) const;
    std::string setDoorWindow(int index, float value) const;
    std::string setTrunk(float value) const;
    std::string setTirePressure(int index, bool value) const;
    std::string setCharger(int index, int value) const;
    std::string setTime(float value, bool isAnim) const;
    std::string setRainy(float value, bool isAnim) const;
    std::string setSnowy(float value, bool isAnim) const;
    std::string setCloudy(float value, bool isAnim) const;
    std::string setYin(float value, bool isAnim) const;
    std::string setRenderExtraTime(float timeDefault, float timeFX) const;
    std::string setFloorReflection(bool enable) const;
    std::string setSkySystem(bool enable) const;
    std::string setLight(bool value) const;
    std::string setLicense(const std::string& value) const;
    std::string setSun(bool v) const;
    std::string setDarkTheme(bool value) const;
    std::string setLightFlash(bool value) const;
    std::string setSeatHeat(int index, int value) const;
    std::string setAirFlow(int value) const;
    std::string setAmbientScent(bool value) const;

    // The host's call by method name. Text arguments may be absent (a null String), read as the empty text.
    // Throws Platform::HostError for an unknown method or arguments that do not match its signature.
    Platform::HostValue invoke(std::string_view method, std::span<const Platform::HostValue> args) override;

    const Delegate_ResultMessage_String _setCarType;
    const Delegate_ResultMessage_Int _setCarPaint;
    const Delegate_ResultMessage_Int _setWheelType;
    const Delegate_ResultMessage_Int _setInteriorMaterial;
    const Delegate_ResultMessage_Int _setMSAA;
    const Delegate_ResultMessage_Int _setTargetFPS;
    const Delegate_ResultMessage_Bool _setFX;
    const Delegate_ResultMessage_Int_Float _setConfigExtra;
    const Delegate_ResultMessage_String _setAssetBundlePath;
    const Delegate_ResultMessage _clearCache;
    const Delegate_ResultMessage_String _setCar;
    const Delegate_ResultMessage _showCar;
    const Delegate_ResultMessage _removeCar;
    const Delegate_Bool_String _isCarReady;
    const Delegate_ResultMessage_Int _setView;
    const Delegate_ResultMessage_Bool _setDriving;
    const Delegate_ResultMessage_Bool _setOTA;
    const Delegate_ResultMessage_Bool _setSentryMode;
    const Delegate_ResultMessage_Float _setDrivingSpeed;
    const Delegate_ResultMessage_Int_Float_Float_Float _setLayout;
    const Delegate_ResultMessage_Int _setDefaultScene;
    const Delegate_ResultMessage_Int_Float _setDoor;
    const Delegate_ResultMessage_Int_Float _setDoorWindow;
    const Delegate_ResultMessage_Float _setTrunk;
    const Delegate_ResultMessage_Int_Bool _setTirePressure;
    const Delegate_ResultMessage_Int_Int _setCharger;
    const Delegate_ResultMessage_Float_Bool _setTime;
    const Delegate_ResultMessage_Float_Bool _setRainy;
    const Delegate_ResultMessage_Float_Bool _setSnowy;
    const Delegate_ResultMessage_Float_Bool _setCloudy;
    const Delegate_ResultMessage_Float_Bool _setYin;
    const Delegate_ResultMessage_Float_Float _setRenderExtraTime;
    const Delegate_ResultMessage_Bool _setFloorReflection;
    const Delegate_ResultMessage_Bool _setSkySystem;
    const Delegate_ResultMessage_Bool _setLight;
    const Delegate_ResultMessage_String _setLicense;
    const Delegate_ResultMessage_Bool _setSun;
    const Delegate_ResultMessage_Bool _setDarkTheme;
    const Delegate_ResultMessage_Bool _setLightFlash;
    const Delegate_ResultMessage_Int_Int _setSeatHeat;
    const Delegate_ResultMessage_Int _setAirFlow;
    const Delegate_ResultMessage_Bool _setAmbientScent;
};

}  // namespace Controller::App
