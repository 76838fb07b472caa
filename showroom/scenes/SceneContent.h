#pragma once
// The authored default scenes of a content folder, made ready for the application root: the sky system
// of "assets/environment" under a SceneSkySystem, and a SceneFestival (inactive) with the backdrop
// shader "Showroom/Scenes/FestivalBackdrop", the pictures "assets/scenes/festival_day.png" and
// "festival_night.png", a floor ("Showroom/Scenes/FestivalFloor") and the fireworks
// "assets/particles/festival.json"; and the page scenes of loadPageScenes. Call before the root starts;
// the scene manager then shows the sky-system scene.
// Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/MaterialFile.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "showroom/scenes/PageSceneContent.h"

namespace Environment {
class SkySystem;
}

namespace Controller::App {

class Main;
class SceneFestival;
class SceneSkySystem;

struct DefaultScenes {
    SceneSkySystem* skyScene = nullptr;
    Environment::SkySystem* skySystem = nullptr;
    SceneFestival* festival = nullptr;
    // The sky, for the pipeline asset's background material.
    std::shared_ptr<Platform::Material> matBackground;
    // The page scenes that fade in over the default scene (loadPageScenes).
    PageScenes pages;
};

// Nothing, with `error` naming the file and the reason, when a file or shader is missing or malformed.
// With `main`, also sets its default-scene and page-scene references.
std::optional<DefaultScenes> loadDefaultScenes(Platform::Scene& scene, const std::filesystem::path& contentFolder,
                                               const Platform::ShaderLookup& shaders, Main* main, std::string& error);

}  // namespace Controller::App
