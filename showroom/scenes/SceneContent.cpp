/*
 * Builds the default scenes in two stages: first it gathers everything that can fail, then it
 * creates and wires the objects. Shaders, pictures and fireworks are obtained before the scene is
 * handed to the sky and page loaders, so an early failure leaves the scene untouched. Once the
 * page scenes are loaded there is no further error return. The results are plain pointers to
 * components that live in the scene, so they must not be used after it is gone.
 */
#include "showroom/scenes/SceneContent.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture2D.h"
#include "showroom/controller_app/Main.h"
#include "showroom/environment/ParticleSystemGPU.h"
#include "showroom/environment/SkyContent.h"
#include "showroom/scenes/DataCameraRenderSet.h"
#include "showroom/scenes/SceneFestival.h"
#include "showroom/scenes/SceneSkySystem.h"

namespace Controller::App {

std::optional<DefaultScenes> loadDefaultScenes(Platform::Scene& scene, const std::filesystem::path& contentFolder,
                                               const Platform::ShaderLookup& shaders, Main* main, std::string& error) {
    // Each lookup fills `error` itself on failure, so the early returns pass its message on
    // unchanged.
    auto backdrop = shaders("Showroom/Scenes/FestivalBackdrop", error);
    if (!backdrop) return std::nullopt;
    auto floorShader = shaders("Showroom/Scenes/FestivalFloor", error);
    if (!floorShader) return std::nullopt;
    const auto pictures = contentFolder / "assets" / "scenes";
    auto day = Platform::Texture2D::loadFile(pictures / "festival_day.png", false, false);
    auto night = Platform::Texture2D::loadFile(pictures / "festival_night.png", false, false);
    if (!day || !night) {
        // If both pictures fail, the day picture is the one named; the night picture is named only
        // when the day one has loaded.
        error = (pictures / (day ? "festival_night.png" : "festival_day.png")).string() + ": cannot be read";
        return std::nullopt;
    }
    auto fireworks = Environment::loadParticleSystem(contentFolder, "assets/particles/festival.json", error);
    if (!fireworks) return std::nullopt;
    auto sky = Environment::loadSkyContent(scene, contentFolder, shaders, error);
    if (!sky) return std::nullopt;
    // The last step that can fail. It also sets the page references of `main`, so they are not set
    // when an earlier step has failed.
    auto pages = loadPageScenes(scene, shaders, main, error);
    if (!pages) return std::nullopt;

    DefaultScenes out;
    out.pages = *pages;
    out.skySystem = sky->skySystem;
    out.matBackground = sky->matBackground;
    out.skyScene = scene.createObject("SceneSkySystem")->addComponent<SceneSkySystem>();
    out.skyScene->skySystem = sky->skySystem;
    // The car render of the rain and the snow, rendered again when the car changes while they fall.
    std::vector<std::weak_ptr<ParticleGPU::DataCameraRender>> carRenders;
    // The cast gives null for a missing system as well as for one of another kind, and both are
    // skipped, as is a system without a camera render. The list holds weak references and so does
    // not keep the renders alive.
    for (const auto* precipitation : {sky->skySystem->rain.particleSystem.get(), sky->skySystem->snow.particleSystem.get()})
        if (const auto* gpu = dynamic_cast<const Environment::ParticleSystemGPU*>(precipitation))
            if (auto source = gpu->system().getData<ParticleGPU::DataCameraRender>()) carRenders.push_back(source);
    if (!carRenders.empty()) out.skyScene->dataCameraRender = std::make_shared<DataCameraRenderSet>(std::move(carRenders));

    auto* festivalObject = scene.createObject("SceneFestival");
    // Made inactive before the component is added, so the festival is not active while its fields
    // are still being filled in; setVisible activates it later.
    festivalObject->setActive(false);
    out.festival = festivalObject->addComponent<SceneFestival>();
    out.festival->mesh = Platform::Primitives::quad();
    out.festival->matBG = std::make_shared<Platform::Material>(std::move(backdrop), "FestivalBackdrop");
    // Must be read before `day` is moved away below. The height is raised to at least 1 to avoid a
    // division by zero; a 2048 x 1024 picture gives 2.
    out.festival->aspectBG = static_cast<float>(day->width()) / static_cast<float>(std::max(day->height(), 1));
    out.festival->texDay = std::move(day);
    out.festival->texNight = std::move(night);
    out.festival->particle = std::move(fireworks);
    // The square under the car: a level quad through the scene's origin, wide enough to reach the horizon
    // of the picture from every view.
    auto* floorObject = scene.createObject("Floor", festivalObject);
    floorObject->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    floorObject->transform().setLocalScale({160.0f, 160.0f, 1.0f});
    auto* floor = floorObject->addComponent<Platform::MeshRenderer>();
    floor->setMesh(Platform::Primitives::quad());
    // The scene and the floor's renderer share this one material, so the picture and crop values
    // that SceneFestival writes to matFloor show up on the floor.
    out.festival->matFloor = std::make_shared<Platform::Material>(std::move(floorShader), "FestivalFloor");
    floor->setSharedMaterial(out.festival->matFloor);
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
