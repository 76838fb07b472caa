#pragma once
// The outdoor environment of the default sky scene: keeps the time of day and the colour theme, owns
// the eleven environment modules and updates the dirty ones once per frame in a fixed order, asks the
// car pipeline for live frames while anything changes, and is a light source (ILightProcessData).
//
// A module marked dirty during the loop by a module earlier in the order runs in the same frame, by a
// later one in the next frame. Enabling the component sets every module up and re-applies time and
// theme; disabling destroys every module (textures released, particle systems disposed). Main thread
// only.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/HandlerList.h"
#include "showroom/environment/Cloud.h"
#include "showroom/environment/Floor.h"
#include "showroom/environment/ILightProcessData.h"
#include "showroom/environment/LightAmbient.h"
#include "showroom/environment/LightDirect.h"
#include "showroom/environment/Planet.h"
#include "showroom/environment/Rain.h"
#include "showroom/environment/Reflection.h"
#include "showroom/environment/Sky.h"
#include "showroom/environment/SkyColor.h"
#include "showroom/environment/Snow.h"
#include "showroom/environment/Yin.h"

namespace Environment {

class SkySystem : public Platform::Component, public ILightProcessData {
public:
    static constexpr std::size_t moduleCount = 11;

    std::string typeName() const override { return "SkySystem"; }
    void fields(Platform::FieldVisitor& v) override;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Time of day 0…1 (0 midnight, 0.5 noon). A drop of more than 0.8 counts as a new day. Sets the
    // globals "_GlobalTime" (days + time) and "skyTime" and marks every module dirty.
    float time() const { return _time; }
    void setTime(float value);
    // Sets the global "isDarkTheme" (1 or 0) and marks sky, skyColor, yin, reflection and floor dirty.
    bool isDarkTheme() const { return _isDarkTheme; }
    void setIsDarkTheme(bool value);

    // ILightProcessData. Setting a new density marks skyColor, rain, snow, planet, reflection and cloud dirty.
    float density() const override { return _density; }
    void setDensity(float value) override;
    glm::vec3 dirDirect() const override { return lightDirect.dir(); }
    Platform::Color colorDirect() const override { return lightDirect.color(); }
    Platform::Color colorAmbient() const override { return lightAmbient.color(); }

    // 0.25 < time < 0.75.
    bool isDayTime() const { return _time > 0.25f && _time < 0.75f; }
    bool isFalling() const { return rain.density() > 0.0f || snow.density() > 0.0f; }

    // yin, lightAmbient, lightDirect, sky, skyColor, reflection, cloud, planet, rain, snow, floor.
    const std::array<AModule*, moduleCount>& modules();

    // Raised in a frame in which a module updated.
    Platform::HandlerList<>& onChange() { return onChange_; }
    // Raised in a frame in which a module updated or a per-frame process reported activity.
    Platform::HandlerList<>& onProcess() { return onProcess_; }

    float day = 0.0f;
    // day + time of the most recently set sky system.
    static float timeGlobal;

    LightAmbient lightAmbient;
    LightDirect lightDirect;
    Reflection reflection;
    Sky sky;
    SkyColor skyColor;
    Yin yin;
    Cloud cloud;
    Rain rain;
    Snow snow;
    Floor floor;
    Planet planet;

private:
    float _time = 0.5f;
    bool _isDarkTheme = false;
    float _density = 1.0f;
    std::array<AModule*, moduleCount> _modules{};
    bool modulesBuilt_ = false;
    Platform::HandlerList<> onChange_;
    Platform::HandlerList<> onProcess_;
};

}  // namespace Environment
