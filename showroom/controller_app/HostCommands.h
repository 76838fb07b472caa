#pragma once
// The 42 host commands, declared once, in slot order. Each entry is
//     X(slot, return type, name, delegate type, (parameters), (arguments))
// and every place that lists the commands expands this list: the command interface, the bridge's
// forwarders, the listener's fields, constructor, methods and name table, and the tests' command double.
// Adding or retyping a command is one line here.

#include <string>

#include "showroom/api_bridge_builder/ResultMessage.h"
#include "showroom/controller_app/API_Bridge_Delegates.h"

// clang-format off
#define SHOWROOM_HOST_COMMANDS(X) \
    X(0, APIBridgeBuilder::ResultMessage, setCarType, Delegate_ResultMessage_String, (const std::string& strType), (strType))                                                        \
    X(1, APIBridgeBuilder::ResultMessage, setCarPaint, Delegate_ResultMessage_Int, (int v), (v))                                                                                     \
    X(2, APIBridgeBuilder::ResultMessage, setWheelType, Delegate_ResultMessage_Int, (int v), (v))                                                                                    \
    X(3, APIBridgeBuilder::ResultMessage, setInteriorMaterial, Delegate_ResultMessage_Int, (int v), (v))                                                                             \
    X(4, APIBridgeBuilder::ResultMessage, setMSAA, Delegate_ResultMessage_Int, (int value), (value))                                                                                 \
    X(5, APIBridgeBuilder::ResultMessage, setTargetFPS, Delegate_ResultMessage_Int, (int value), (value))                                                                            \
    X(6, APIBridgeBuilder::ResultMessage, setFX, Delegate_ResultMessage_Bool, (bool enable), (enable))                                                                               \
    X(7, APIBridgeBuilder::ResultMessage, setConfigExtra, Delegate_ResultMessage_Int_Float, (int id, float v), (id, v))                                                              \
    X(8, APIBridgeBuilder::ResultMessage, setAssetBundlePath, Delegate_ResultMessage_String, (const std::string& path), (path))                                                      \
    X(9, APIBridgeBuilder::ResultMessage, clearCache, Delegate_ResultMessage, (), ())                                                                                                \
    X(10, APIBridgeBuilder::ResultMessage, setCar, Delegate_ResultMessage_String, (const std::string& strName), (strName))                                                           \
    X(11, APIBridgeBuilder::ResultMessage, showCar, Delegate_ResultMessage, (), ())                                                                                                  \
    X(12, APIBridgeBuilder::ResultMessage, removeCar, Delegate_ResultMessage, (), ())                                                                                                \
    X(13, bool, isCarReady, Delegate_Bool_String, (const std::string& strName), (strName))                                                                                           \
    X(14, APIBridgeBuilder::ResultMessage, setView, Delegate_ResultMessage_Int, (int value), (value))                                                                                \
    X(15, APIBridgeBuilder::ResultMessage, setDriving, Delegate_ResultMessage_Bool, (bool value), (value))                                                                           \
    X(16, APIBridgeBuilder::ResultMessage, setOTA, Delegate_ResultMessage_Bool, (bool value), (value))                                                                               \
    X(17, APIBridgeBuilder::ResultMessage, setSentryMode, Delegate_ResultMessage_Bool, (bool value), (value))                                                                        \
    X(18, APIBridgeBuilder::ResultMessage, setDrivingSpeed, Delegate_ResultMessage_Float, (float value), (value))                                                                    \
    X(19, APIBridgeBuilder::ResultMessage, setLayout, Delegate_ResultMessage_Int_Float_Float_Float, (int id, float offsetX, float offsetY, float fov), (id, offsetX, offsetY, fov))  \
    X(20, APIBridgeBuilder::ResultMessage, setDefaultScene, Delegate_ResultMessage_Int, (int value), (value))                                                                        \
    X(21, APIBridgeBuilder::ResultMessage, setDoor, Delegate_ResultMessage_Int_Float, (int index, float value), (index, value))                                                      \
    X(22, APIBridgeBuilder::ResultMessage, setDoorWindow, Delegate_ResultMessage_Int_Float, (int index, float value), (index, value))                                                \
    X(23, APIBridgeBuilder::ResultMessage, setTrunk, Delegate_ResultMessage_Float, (float value), (value))                                                                           \
    X(24, APIBridgeBuilder::ResultMessage, setTirePressure, Delegate_ResultMessage_Int_Bool, (int index, bool value), (index, value))                                                \
    X(25, APIBridgeBuilder::ResultMessage, setCharger, Delegate_ResultMessage_Int_Int, (int index, int value), (index, value))                                                       \
    X(26, APIBridgeBuilder::ResultMessage, setTime, Delegate_ResultMessage_Float_Bool, (float value, bool isAnim), (value, isAnim))                                                  \
    X(27, APIBridgeBuilder::ResultMessage, setRainy, Delegate_ResultMessage_Float_Bool, (float value, bool isAnim), (value, isAnim))                                                 \
    X(28, APIBridgeBuilder::ResultMessage, setSnowy, Delegate_ResultMessage_Float_Bool, (float value, bool isAnim), (value, isAnim))                                                 \
    X(29, APIBridgeBuilder::ResultMessage, setCloudy, Delegate_ResultMessage_Float_Bool, (float value, bool isAnim), (value, isAnim))                                                \
    X(30, APIBridgeBuilder::ResultMessage, setYin, Delegate_ResultMessage_Float_Bool, (float value, bool isAnim), (value, isAnim))                                                   \
    X(31, APIBridgeBuilder::ResultMessage, setRenderExtraTime, Delegate_ResultMessage_Float_Float, (float timeDefault, float timeFX), (timeDefault, timeFX))                         \
    X(32, APIBridgeBuilder::ResultMessage, setFloorReflection, Delegate_ResultMessage_Bool, (bool enable), (enable))                                                                 \
    X(33, APIBridgeBuilder::ResultMessage, setSkySystem, Delegate_ResultMessage_Bool, (bool enable), (enable))                                                                       \
    X(34, APIBridgeBuilder::ResultMessage, setLight, Delegate_ResultMessage_Bool, (bool value), (value))                                                                             \
    X(35, APIBridgeBuilder::ResultMessage, setLicense, Delegate_ResultMessage_String, (const std::string& value), (value))                                                           \
    X(36, APIBridgeBuilder::ResultMessage, setSun, Delegate_ResultMessage_Bool, (bool v), (v))                                                                                       \
    X(37, APIBridgeBuilder::ResultMessage, setDarkTheme, Delegate_ResultMessage_Bool, (bool value), (value))                                                                         \
    X(38, APIBridgeBuilder::ResultMessage, setLightFlash, Delegate_ResultMessage_Bool, (bool value), (value))                                                                        \
    X(39, APIBridgeBuilder::ResultMessage, setSeatHeat, Delegate_ResultMessage_Int_Int, (int index, int value), (index, value))                                                      \
    X(40, APIBridgeBuilder::ResultMessage, setAirFlow, Delegate_ResultMessage_Int, (int value), (value))                                                                             \
    X(41, APIBridgeBuilder::ResultMessage, setAmbientScent, Delegate_ResultMessage_Bool, (bool value), (value))                                                                     
// clang-format on
