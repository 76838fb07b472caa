#include "showroom/controller_app/ListenerAndroid_Lmuex.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "showroom/controller_app/API_Bridge.h"

namespace Controller::App {

namespace {

using Platform::HostValue;

template <class T>
const char* parameterTypeName() {
    if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else {
        return "String";
    }
}

template <class T>
T argument(std::string_view method, const HostValue& value, std::size_t index) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (std::holds_alternative<std::monostate>(value)) {
            return {};
        }
    }
    using Stored = std::conditional_t<std::is_same_v<T, int>, std::int32_t, T>;
    if (const auto* stored = std::get_if<Stored>(&value)) {
        return *stored;
    }
    throw Platform::HostError(std::string(method) + ": argument " + std::to_string(index) + " is " +
                              Platform::hostTypeName(value) + ", expected " + parameterTypeName<T>());
}

using Invoker = HostValue (*)(const ListenerAndroid_Lmuex&, std::string_view, std::span<const HostValue>);

struct Entry {
    std::string_view name;
    Invoker invoke;
};

template <class R, class... A, std::size_t... I>
HostValue call(R (ListenerAndroid_Lmuex::*method)(A...) const, const ListenerAndroid_Lmuex& self, std::string_view name,
               std::span<const HostValue> args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) {
        throw Platform::HostError(std::string(name) + ": " + std::to_string(args.size()) + " arguments, expected " +
                                  std::to_string(sizeof...(A)));
    }
    return HostValue{(self.*method)(argument<std::remove_cvref_t<A>>(name, args[I], I)...)};
}

template <auto Method>
constexpr Entry bind(std::string_view name) {
    return Entry{name, [](const ListenerAndroid_Lmuex& self, std::string_view method, std::span<const HostValue> args) {
        return [&]<class R, class... A>(R (ListenerAndroid_Lmuex::*m)(A...) const) {
            return call(m, self, method, args, std::index_sequence_for<A...>{});
        }(Method);
    }};
}

// Sorted by name once, then searched by binary search on every host call.
const std::array<Entry, 42>& entries() {
    static const std::array<Entry, 42> table = [] {
        std::array<Entry, 42> sorted{
        bind<&ListenerAndroid_Lmuex::setCarType>("setCarType"),
        bind<&ListenerAndroid_Lmuex::setCarPaint>("setCarPaint"),
        bind<&ListenerAndroid_Lmuex::setWheelType>("setWheelType"),
        bind<&ListenerAndroid_Lmuex::setInteriorMaterial>("setInteriorMaterial"),
        bind<&ListenerAndroid_Lmuex::setMSAA>("setMSAA"),
        bind<&ListenerAndroid_Lmuex::setTargetFPS>("setTargetFPS"),
        bind<&ListenerAndroid_Lmuex::setFX>("setFX"),
        bind<&ListenerAndroid_Lmuex::setConfigExtra>("setConfigExtra"),
        bind<&ListenerAndroid_Lmuex::setAssetBundlePath>("setAssetBundlePath"),
        bind<&ListenerAndroid_Lmuex::clearCache>("clearCache"),
        bind<&ListenerAndroid_Lmuex::setCar>("setCar"),
        bind<&ListenerAndroid_Lmuex::showCar>("showCar"),
        bind<&ListenerAndroid_Lmuex::removeCar>("removeCar"),
        bind<&ListenerAndroid_Lmuex::isCarReady>("isCarReady"),
        bind<&ListenerAndroid_Lmuex::setView>("setView"),
        bind<&ListenerAndroid_Lmuex::setDriving>("setDriving"),
        bind<&ListenerAndroid_Lmuex::setOTA>("setOTA"),
        bind<&ListenerAndroid_Lmuex::setSentryMode>("setSentryMode"),
        bind<&ListenerAndroid_Lmuex::setDrivingSpeed>("setDrivingSpeed"),
        bind<&ListenerAndroid_Lmuex::setLayout>("setLayout"),
        bind<&ListenerAndroid_Lmuex::setDefaultScene>("setDefaultScene"),
        bind<&ListenerAndroid_Lmuex::setDoor>("setDoor"),
        bind<&ListenerAndroid_Lmuex::setDoorWindow>("setDoorWindow"),
        bind<&ListenerAndroid_Lmuex::setTrunk>("setTrunk"),
        bind<&ListenerAndroid_Lmuex::setTirePressure>("setTirePressure"),
        bind<&ListenerAndroid_Lmuex::setCharger>("setCharger"),
        bind<&ListenerAndroid_Lmuex::setTime>("setTime"),
        bind<&ListenerAndroid_Lmuex::setRainy>("setRainy"),
        bind<&ListenerAndroid_Lmuex::setSnowy>("setSnowy"),
        bind<&ListenerAndroid_Lmuex::setCloudy>("setCloudy"),
        bind<&ListenerAndroid_Lmuex::setYin>("setYin"),
        bind<&ListenerAndroid_Lmuex::setRenderExtraTime>("setRenderExtraTime"),
        bind<&ListenerAndroid_Lmuex::setFloorReflection>("setFloorReflection"),
        bind<&ListenerAndroid_Lmuex::setSkySystem>("setSkySystem"),
        bind<&ListenerAndroid_Lmuex::setLight>("setLight"),
        bind<&ListenerAndroid_Lmuex::setLicense>("setLicense"),
        bind<&ListenerAndroid_Lmuex::setSun>("setSun"),
        bind<&ListenerAndroid_Lmuex::setDarkTheme>("setDarkTheme"),
        bind<&ListenerAndroid_Lmuex::setLightFlash>("setLightFlash"),
        bind<&ListenerAndroid_Lmuex::setSeatHeat>("setSeatHeat"),
        bind<&ListenerAndroid_Lmuex::setAirFlow>("setAirFlow"),
        bind<&ListenerAndroid_Lmuex::setAmbientScent>("setAmbientScent")};
        std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return sorted;
    }();
    return table;
}

}  // namespace

ListenerAndroid_Lmuex::ListenerAndroid_Lmuex(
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
        Delegate_ResultMessage_Bool setAmbientScent)
    : Platform::HostProxy(std::string(API_Bridge::hostInterfaceName)),
      _setCarType(std::move(setCarType)),
      _setCarPaint(std::move(setCarPaint)),
      _setWheelType(std::move(setWheelType)),
      _setInteriorMaterial(std::move(setInteriorMaterial)),
      _setMSAA(std::move(setMSAA)),
      _setTargetFPS(std::move(setTargetFPS)),
      _setFX(std::move(setFX)),
      _setConfigExtra(std::move(setConfigExtra)),
      _setAssetBundlePath(std::move(setAssetBundlePath)),
      _clearCache(std::move(clearCache)),
      _setCar(std::move(setCar)),
      _showCar(std::move(showCar)),
      _removeCar(std::move(removeCar)),
      _isCarReady(std::move(isCarReady)),
      _setView(std::move(setView)),
      _setDriving(std::move(setDriving)),
      _setOTA(std::move(setOTA)),
      _setSentryMode(std::move(setSentryMode)),
      _setDrivingSpeed(std::move(setDrivingSpeed)),
      _setLayout(std::move(setLayout)),
      _setDefaultScene(std::move(setDefaultScene)),
      _setDoor(std::move(setDoor)),
      _setDoorWindow(std::move(setDoorWindow)),
      _setTrunk(std::move(setTrunk)),
      _setTirePressure(std::move(setTirePressure)),
      _setCharger(std::move(setCharger)),
      _setTime(std::move(setTime)),
      _setRainy(std::move(setRainy)),
      _setSnowy(std::move(setSnowy)),
      _setCloudy(std::move(setCloudy)),
      _setYin(std::move(setYin)),
      _setRenderExtraTime(std::move(setRenderExtraTime)),
      _setFloorReflection(std::move(setFloorReflection)),
      _setSkySystem(std::move(setSkySystem)),
      _setLight(std::move(setLight)),
      _setLicense(std::move(setLicense)),
      _setSun(std::move(setSun)),
      _setDarkTheme(std::move(setDarkTheme)),
      _setLightFlash(std::move(setLightFlash)),
      _setSeatHeat(std::move(setSeatHeat)),
      _setAirFlow(std::move(setAirFlow)),
      _setAmbientScent(std::move(setAmbientScent)) {}

std::string ListenerAndroid_Lmuex::setCarType(const std::string& strType) const { return _setCarType(strType).ToString(); }

std::string ListenerAndroid_Lmuex::setCarPaint(int v) const { return _setCarPaint(v).ToString(); }

std::string ListenerAndroid_Lmuex::setWheelType(int v) const { return _setWheelType(v).ToString(); }

std::string ListenerAndroid_Lmuex::setInteriorMaterial(int v) const { return _setInteriorMaterial(v).ToString(); }

std::string ListenerAndroid_Lmuex::setMSAA(int value) const { return _setMSAA(value).ToString(); }

std::string ListenerAndroid_Lmuex::setTargetFPS(int value) const { return _setTargetFPS(value).ToString(); }

std::string ListenerAndroid_Lmuex::setFX(bool enable) const { return _setFX(enable).ToString(); }

std::string ListenerAndroid_Lmuex::setConfigExtra(int id, float v) const { return _setConfigExtra(id, v).ToString(); }

std::string ListenerAndroid_Lmuex::setAssetBundlePath(const std::string& path) const { return _setAssetBundlePath(path).ToString(); }

std::string ListenerAndroid_Lmuex::clearCache() const { return _clearCache().ToString(); }

std::string ListenerAndroid_Lmuex::setCar(const std::string& strName) const { return _setCar(strName).ToString(); }

std::string ListenerAndroid_Lmuex::showCar() const { return _showCar().ToString(); }

std::string ListenerAndroid_Lmuex::removeCar() const { return _removeCar().ToString(); }

bool ListenerAndroid_Lmuex::isCarReady(const std::string& strName) const { return _isCarReady(strName); }

std::string ListenerAndroid_Lmuex::setView(int value) const { return _setView(value).ToString(); }

std::string ListenerAndroid_Lmuex::setDriving(bool value) const { return _setDriving(value).ToString(); }

std::string ListenerAndroid_Lmuex::setOTA(bool value) const { return _setOTA(value).ToString(); }

std::string ListenerAndroid_Lmuex::setSentryMode(bool value) const { return _setSentryMode(value).ToString(); }

std::string ListenerAndroid_Lmuex::setDrivingSpeed(float value) const { return _setDrivingSpeed(value).ToString(); }

std::string ListenerAndroid_Lmuex::setLayout(int id, float offsetX, float offsetY, float fov) const { return _setLayout(id, offsetX, offsetY, fov).ToString(); }

std::string ListenerAndroid_Lmuex::setDefaultScene(int value) const { return _setDefaultScene(value).ToString(); }

std::string ListenerAndroid_Lmuex::setDoor(int index, float value) const { return _setDoor(index, value).ToString(); }

std::string ListenerAndroid_Lmuex::setDoorWindow(int index, float value) const { return _setDoorWindow(index, value).ToString(); }

std::string ListenerAndroid_Lmuex::setTrunk(float value) const { return _setTrunk(value).ToString(); }

std::string ListenerAndroid_Lmuex::setTirePressure(int index, bool value) const { return _setTirePressure(index, value).ToString(); }

std::string ListenerAndroid_Lmuex::setCharger(int index, int value) const { return _setCharger(index, value).ToString(); }

std::string ListenerAndroid_Lmuex::setTime(float value, bool isAnim) const { return _setTime(value, isAnim).ToString(); }

std::string ListenerAndroid_Lmuex::setRainy(float value, bool isAnim) const { return _setRainy(value, isAnim).ToString(); }

std::string ListenerAndroid_Lmuex::setSnowy(float value, bool isAnim) const { return _setSnowy(value, isAnim).ToString(); }

std::string ListenerAndroid_Lmuex::setCloudy(float value, bool isAnim) const { return _setCloudy(value, isAnim).ToString(); }

std::string ListenerAndroid_Lmuex::setYin(float value, bool isAnim) const { return _setYin(value, isAnim).ToString(); }

std::string ListenerAndroid_Lmuex::setRenderExtraTime(float timeDefault, float timeFX) const { return _setRenderExtraTime(timeDefault, timeFX).ToString(); }

std::string ListenerAndroid_Lmuex::setFloorReflection(bool enable) const { return _setFloorReflection(enable).ToString(); }

std::string ListenerAndroid_Lmuex::setSkySystem(bool enable) const { return _setSkySystem(enable).ToString(); }

std::string ListenerAndroid_Lmuex::setLight(bool value) const { return _setLight(value).ToString(); }

std::string ListenerAndroid_Lmuex::setLicense(const std::string& value) const { return _setLicense(value).ToString(); }

std::string ListenerAndroid_Lmuex::setSun(bool v) const { return _setSun(v).ToString(); }

std::string ListenerAndroid_Lmuex::setDarkTheme(bool value) const { return _setDarkTheme(value).ToString(); }

std::string ListenerAndroid_Lmuex::setLightFlash(bool value) const { return _setLightFlash(value).ToString(); }

std::string ListenerAndroid_Lmuex::setSeatHeat(int index, int value) const { return _setSeatHeat(index, value).ToString(); }

std::string ListenerAndroid_Lmuex::setAirFlow(int value) const { return _setAirFlow(value).ToString(); }

std::string ListenerAndroid_Lmuex::setAmbientScent(bool value) const { return _setAmbientScent(value).ToString(); }

HostValue ListenerAndroid_Lmuex::invoke(std::string_view method, std::span<const HostValue> args) {
    const auto& table = entries();
    auto found = std::lower_bound(table.begin(), table.end(), method,
                                  [](const Entry& entry, std::string_view name) { return entry.name < name; });
    if (found == table.end() || found->name != method) {
        throw Platform::HostError(std::string(interfaceName()) + " has no method " + std::string(method));
    }
    return found->invoke(*this, method, args);
}

}  // namespace Controller::App
