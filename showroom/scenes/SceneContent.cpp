#include "showroom/scenes/SceneContent.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture2D.h"
#include "showroom/controller_app/Main.h"
#include "showroom/environment/SkyContent.h"
#include "showroom/scenes/SceneFestival.h"
#include "showroom/scenes/SceneSkySystem.h"

namespace Controller::App {

std::optional<DefaultScenes> loadDefaultScenes(Platform::Scene& scene, const std::filesystem::path& contentFolder,
                                               const Platform::ShaderLookup& shaders, Main* main, std::string& error) {
    auto backdrop = shaders("Showroom/Scenes/FestivalBackdrop", error);
    if (!backdrop) return std::nullopt;
    const auto pictures = contentFolder / "assets" / "scenes";
    auto day = Platform::Texture2D::loadFile(pictures / "festival_day.png", false, false);
    auto night = Platform::Texture2D::loadFile(pictures / "festival_night.png", false, false);
    if (!day || !night) {
        error = (pictures / (day ? "festival_night.png" : "festival_day.png")).string() + ": cannot be read";
        return std::nullopt;
    }
    auto sky = Environment::loadSkyContent(scene, contentFolder, shaders, error);
    if (!sky) return std::nullopt;

    DefaultScenes out;
    out.skySystem = sky->skySystem;
    out.matBackground = sky->matBackground;
    out.skyScene = scene.createObject("SceneSkySystem")->addComponent<SceneSkySystem>();
    out.skyScene->skySystem = sky->skySystem;

    auto* festivalObject = scene.createObject("SceneFestival");
    festivalObject->setActive(false);
    out.festival = festivalObject->addComponent<SceneFestival>();
    out.festival->mesh = Platform::Primitives::quad();
    out.festival->matBG = std::make_shared<Platform::Material>(std::move(backdrop), "FestivalBackdrop");
    out.festival->aspectBG = static_cast<float>(day->width()) / static_cast<float>(std::max(day->height(), 1));
    out.festival->texDay = std::move(day);
    out.festival->texNight = std::move(night);
    // The festival light: a warm evening key over a soft ambient.
    out.festival->_colorDirect = Platform::Color(1.0f, 0.9f, 0.8f, 1.0f);
    out.festival->_colorAmbient = Platform::Color(0.35f, 0.3f, 0.32f, 1.0f);
    if (main) {
        main->sceneSkySystem = out.skyScene;
        main->sceneFestival = out.festival;
    }
    return out;
}

}  // namespace Controller::App
