#pragma once
// The authored page scenes: SceneBlank, SceneEnergyCenter and SceneCharger with their backdrops
// ("Showroom/Scenes/PageBackdrop": plain, TWO_COLOR, GLOW), the charger's glow curve and its two charging
// cables ("Showroom/Scenes/ChargerLine" on a cable mesh that leaves the port, hangs to the floor and runs
// out to a charging post, one for each side), each scene with its light values. The backdrops start
// disabled and the cables hidden, as the page reactions and setCharger expect. Main thread only.

#include <optional>
#include <string>

#include "platform/assets/MaterialFile.h"
#include "platform/core/Scene.h"

namespace Controller::App {

class Main;
class SceneBlank;
class SceneCharger;
class SceneEnergyCenter;

struct PageScenes {
    SceneBlank* blank = nullptr;
    SceneEnergyCenter* energyCenter = nullptr;
    SceneCharger* charger = nullptr;
};

// Nothing, with `error` naming the shader, when one is missing. With `main`, also sets its three
// page-scene references.
std::optional<PageScenes> loadPageScenes(Platform::Scene& scene, const Platform::ShaderLookup& shaders, Main* main,
                                         std::string& error);

}  // namespace Controller::App
