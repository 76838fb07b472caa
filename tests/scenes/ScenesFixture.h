/*
 * Stores a callback in the base fixture that builds the scenes by hand when it runs: each scene
 * component is created on its own object, given its renderers, materials or particles, and then
 * assigned to the matching field of main. The fixture keeps raw pointers to the same components,
 * so a test can send a host command and inspect the result directly. Nothing is built during
 * construction, so those pointers stay null until the callback has run.
 */
#pragma once
// The application root with the real sky-system scene over a real sky system (unauthored gradients,
// recording device) in place of the stand-in, and the real page scenes, each with a backdrop renderer.
// Everything is driven through the listener the host received.

#include <map>
#include <string>

#include "AppFixture.h"
#include "platform/render/Texture2D.h"
#include "EnvironmentFixture.h"
#include "platform/render/Shader.h"
#include "showroom/controller_app/Property.h"
#include "showroom/controller_app/SceneMgr.h"
#include "showroom/scenes/SceneBlank.h"
#include "showroom/scenes/SceneCharger.h"
#include "showroom/scenes/SceneEnergyCenter.h"
#include "showroom/scenes/SceneFestival.h"
#include "showroom/scenes/SceneSkySystem.h"

namespace ScenesTest {

// The environment's recording particle system, which also keeps the matrix variables.
class RecordingParticles : public EnvironmentTest::FakeParticles {
public:
    // Keeps the last matrix for each key; setting a key again overwrites the earlier value.
    void setVariableMatrix(std::string_view key, const glm::mat4& value) override { matrices[std::string(key)] = value; }
    std::map<std::string, glm::mat4> matrices;
};

class ScenesFixture : public AppTest::AppFixture {
public:
    ScenesFixture() {
        // Only stored here: the body dereferences frames and main, which must exist by the time it
        // is called.
        authorScenes = [this] {
            auto& scene = frames->scene();
            auto* skyObject = scene.createObject("SkySystem");
            // Left inactive on purpose; tests expect the object to be active once its scene is the
            // current one.
            skyObject->setActive(false);
            skySystem = skyObject->addComponent<Environment::SkySystem>();
            skyScene = scene.createObject("SceneSkySystem")->addComponent<Controller::App::SceneSkySystem>();
            skyScene->skySystem = skySystem;
            main->sceneSkySystem = skyScene;
            // Tests index dirLights[0], so one entry must exist. This start direction is only
            // roughly unit length (0.09 + 0.64 + 0.25 = 0.98 squared).
            main->dirLights = {{0.3f, 0.8f, -0.5f}};

            // Each call creates a new object and a new material of the same name, so no two
            // backdrops share a material unless it is replaced afterwards.
            const auto backdrop = [&](const char* name) {
                auto* r = scene.createObject(name)->addComponent<Platform::MeshRenderer>();
                r->setSharedMaterial(std::make_shared<Platform::Material>(nullptr, name));
                return r;
            };
            chargerScene = scene.createObject("SceneCharger")->addComponent<Controller::App::SceneCharger>();
            chargerScene->bg = backdrop("ChargerBG");
            chargerScene->bgMatBright = std::make_shared<Platform::Material>(nullptr, "ChargerBright");
            chargerScene->bgMatDark = std::make_shared<Platform::Material>(nullptr, "ChargerDark");
            chargerScene->matChargerLine = std::make_shared<Platform::Material>(nullptr, "ChargerLine");
            chargerScene->chargerLineL = backdrop("LineL");
            chargerScene->chargerLineR = backdrop("LineR");
            // Replaces the separate materials from backdrop, so both lines and the scene's own
            // field refer to one material.
            chargerScene->chargerLineL->setSharedMaterial(chargerScene->matChargerLine);
            chargerScene->chargerLineR->setSharedMaterial(chargerScene->matChargerLine);
            main->sceneCharger = chargerScene;
            blankScene = scene.createObject("SceneBlank")->addComponent<Controller::App::SceneBlank>();
            blankScene->bg = backdrop("BlankBG");
            blankScene->colorBright = Platform::Color(0.9f, 0.9f, 0.9f);
            blankScene->colorDark = Platform::Color(0.05f, 0.05f, 0.06f);
            main->sceneBlank = blankScene;
            energyScene = scene.createObject("SceneEnergyCenter")->addComponent<Controller::App::SceneEnergyCenter>();
            energyScene->bg = backdrop("EnergyBG");
            main->sceneEnergyCenter = energyScene;

            auto* festivalObject = scene.createObject("SceneFestival");
            festivalObject->setActive(false);
            festivalScene = festivalObject->addComponent<Controller::App::SceneFestival>();
            festivalScene->matBG = std::make_shared<Platform::Material>(nullptr, "FestivalBG");
            festivalScene->texDay = std::make_shared<Platform::Texture2D>(2, 2);
            festivalScene->texNight = std::make_shared<Platform::Texture2D>(2, 2);
            // Set by hand, not derived from the square 2 × 2 textures, whose ratio would be 1.
            festivalScene->aspectBG = 0.5f;
            festivalScene->particle = festivalParticles;
            main->sceneFestival = festivalScene;
        };
    }

    // Reads global shader state, not a member of a scene, so a test that expects zero has to reset
    // it first.
    glm::vec4 pointLight() const { return Platform::Shader::getGlobalVector(Controller::App::Property::pointLight); }

    Environment::SkySystem* skySystem = nullptr;
    Controller::App::SceneSkySystem* skyScene = nullptr;
    Controller::App::SceneCharger* chargerScene = nullptr;
    Controller::App::SceneBlank* blankScene = nullptr;
    Controller::App::SceneEnergyCenter* energyScene = nullptr;
    Controller::App::SceneFestival* festivalScene = nullptr;
    // Created with the fixture, before the callback can copy it into the festival scene.
    std::shared_ptr<RecordingParticles> festivalParticles = std::make_shared<RecordingParticles>();
};

}  // namespace ScenesTest
