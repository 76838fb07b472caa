/*
 * Turns weather, time and camera changes into writes on one sky system. Setters push values
 * straight into it, while two tweens write the cloud and overcast densities from their update
 * callbacks. While the scene is visible, listeners on the camera, the drive manager and the sky
 * call updateDirectionalLight, which derives the light from yaw and time. onStatuesChange paces a
 * short series of re-renders with a counter and a timer. setup has to run before setVisible(true),
 * because subscribing reaches the camera and the drive manager through mainLive_.
 */
#include "showroom/scenes/SceneSkySystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Shader.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller_app/DriveMgr.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"
#include "showroom/xrp/ReflectionSystem.h"

namespace Controller::App {

namespace {

// The seconds a precipitation change keeps the frames live: its fade when animated, one frame otherwise.
float liveSeconds(float duration) { return std::max(duration, 0.1f); }

}  // namespace

SceneSkySystem::~SceneSkySystem() = default;

void SceneSkySystem::fields(Platform::FieldVisitor& v) {
    ADefaultScene::fields(v);
    field(v, "skySystem", skySystem);
}

// Both callbacks write only in the Update state and use the tween's progress as the density
// itself: progress 0.4 sets density 0.4. They read skySystem at the moment of the update, so a
// tween without a sky system runs without effect.
SceneSkySystem::SceneSkySystem()
    : animCloudy_(std::make_unique<Common::Tools::AnimEx>(
          [this](Tools::Anim& anim) {
              if (anim.state() == Tools::AnimState::Update && skySystem) skySystem->cloud.setDensity(anim.progress());
          },
          durationWeather)),
      animYin_(std::make_unique<Common::Tools::AnimEx>(
          [this](Tools::Anim& anim) {
              if (anim.state() == Tools::AnimState::Update && skySystem) skySystem->yin.setDensity(anim.progress());
          },
          durationWeather)) {}

void SceneSkySystem::setup(Main* main) {
    ADefaultScene::setup(main);
    mainLive_ = main;
    if (skySystem) {
        // Seeds the tweens with the sky's present densities, so that their progress agrees with
        // the sky before a weather command moves them.
        animCloudy_->setProgress(skySystem->cloud.density(), false);
        animYin_->setProgress(skySystem->yin.density(), false);
    }
    timer_.stop();
}

void SceneSkySystem::onDestroy() {
    // The listeners capture this, so they have to be gone before the scene is.
    unsubscribe();
    animCloudy_->Dispose();
    animYin_->Dispose();
}

void SceneSkySystem::updateTime(Tools::Anim& anim) {
    if (anim.state() == Tools::AnimState::Update && skySystem) skySystem->setTime(anim.progress());
}

void SceneSkySystem::setRainy(float value, bool isAnim) {
    if (!skySystem) return;
    skySystem->rain.setDensity(value);
    // Must be set before startRender, because liveSeconds reads it: an animated change keeps
    // frames live for 6 seconds, an immediate one has duration 0 and gets the minimum of 0.1.
    skySystem->rain.duration = isAnim ? DurationRain : 0.0f;
    CarRP::CarPipeline::startRender(liveSeconds(skySystem->rain.duration));
    if (main() && main()->effectMgr) main()->effectMgr->update();
}

void SceneSkySystem::setSnowy(float value, bool isAnim) {
    if (!skySystem) return;
    skySystem->snow.setDensity(value);
    skySystem->snow.duration = isAnim ? DurationSnowy : 0.0f;
    CarRP::CarPipeline::startRender(liveSeconds(skySystem->snow.duration));
    if (main() && main()->effectMgr) main()->effectMgr->update();
}

bool SceneSkySystem::setRainyCheck(float value, bool isAnim) const {
    if (!skySystem) return false;
    // The duration counts as well as the density. After setRainy(0.5, true) the stored duration is
    // 6, so a check with (0.5, false) compares 0 with 6 and reports a change.
    return value != skySystem->rain.density() || (isAnim ? DurationRain : 0.0f) != skySystem->rain.duration;
}

bool SceneSkySystem::setSnowyCheck(float value, bool isAnim) const {
    if (!skySystem) return false;
    return value != skySystem->snow.density() || (isAnim ? DurationSnowy : 0.0f) != skySystem->snow.duration;
}

void SceneSkySystem::setRatioSun(float ratio) {
    if (skySystem) skySystem->planet.setRatioSun(ratio);
}

void SceneSkySystem::setDarkTheme(bool dark) {
    if (skySystem) skySystem->setIsDarkTheme(dark);
}

void SceneSkySystem::setVisible(bool visible) {
    visible_ = visible;
    if (skySystem && skySystem->sceneObject()) skySystem->sceneObject()->setActive(visible);
    if (visible) {
        subscribe();
    } else {
        unsubscribe();
        // Clears the global value, which would otherwise keep the last light of a scene that is no
        // longer shown.
        Platform::Shader::setGlobalVector(Property::pointLight, glm::vec4(0.0f));
    }
}

void SceneSkySystem::subscribe() {
    // Dropping the old listeners first keeps a repeated call from adding a second set and
    // overwriting the ids needed to remove the first.
    unsubscribe();
    Main* m = mainLive_.get();
    if (m && m->camController) {
        // The observed camera is remembered apart from the current one, so unsubscribe takes the
        // id back to the object that issued it even if camController has been replaced. The sky is
        // handled the same way.
        camSubscribed_ = m->camController;
        camListener_ = camSubscribed_->onChange.add([this] { updateDirectionalLight(); });
    }
    if (m && m->driveMgr) driveListener_ = m->driveMgr->addOnChange([this] { updateDirectionalLight(); });
    if (skySystem) {
        skySubscribed_ = skySystem;
        skyListener_ = skySubscribed_->onChange().add([this] { updateDirectionalLight(); });
    }
}

void SceneSkySystem::unsubscribe() {
    if (auto* cam = camSubscribed_.get(); cam && camListener_) cam->onChange.remove(camListener_);
    if (Main* m = mainLive_.get(); m && m->driveMgr && driveListener_) m->driveMgr->removeOnChange(driveListener_);
    if (auto* sky = skySubscribed_.get(); sky && skyListener_) sky->onChange().remove(skyListener_);
    // Zero stands for no listener, so a second unsubscribe in a row removes nothing.
    camListener_ = driveListener_ = skyListener_ = 0;
    camSubscribed_ = nullptr;
    skySubscribed_ = nullptr;
}

glm::vec3 SceneSkySystem::lightDirection(float yawDegrees, float w) {
    // Yaw 0 gives theta 36 degrees. With w = 1 the elevation is 90 - 50 = 40 degrees, and turning
    // that vector about the vertical gives roughly (0.62, 0.64, 0.45). With w = 0 the elevation is
    // 90, so the result points straight up whatever the yaw. Weights above 1 count as 1.
    const float theta = -yawDegrees * glm::pi<float>() / 180.0f + yawOffset;
    const float e = glm::radians(90.0f - 50.0f * std::min(w, 1.0f));
    const glm::quat turn = glm::rotation(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(std::cos(theta), 0.0f, std::sin(theta)));
    return turn * glm::vec3(std::cos(e), std::sin(e), 0.0f);
}

void SceneSkySystem::updateDirectionalLight() {
    Main* m = mainLive_.get();
    Common::Car::ACarBase* car = m ? m->car() : nullptr;
    if (!car || !car->transform() || car->transform()->childCount() == 0 || !m->camController) return;
    const glm::vec3 p = car->transform()->child(0)->position();
    const float theta = -m->camController->yaw * glm::pi<float>() / 180.0f + yawOffset;
    const float time = skySystem ? skySystem->time() : 0.5f;
    const bool dark = skySystem ? skySystem->isDarkTheme() : m->isDarkTheme();
    // Distance from noon: time 0.5 gives 0, 0.25 gives 0.5, and both 0 and 1 give 1.
    const float w = dark ? 1.0f : std::abs(2.0f * time - 1.0f);
    // The position circles at radius 3 around a centre 1.5 along x from the car's first child. It
    // is written before the dirLights test, so it follows the camera even when there is no
    // directional light.
    Platform::Shader::setGlobalVector(Property::pointLight,
                                      glm::vec4(p.x + 1.5f + 3.0f * std::cos(theta), p.y, p.z + 3.0f * std::sin(theta), w));
    if (m->dirLights.empty()) return;
    const glm::vec3 dir = lightDirection(m->camController->yaw, w);
    const glm::vec3 delta = dir - m->dirLights[0];
    // A difference shorter than 0.00001 counts as no change, which ends notifications that leave
    // the direction as it was.
    if (glm::dot(delta, delta) < 1e-10f) return;
    m->dirLights[0] = dir;
    if (skySystem && m->stateMachine && m->stateMachine->stateCur() == SN::Default) skySystem->lightDirect.setDir(dir);
}

void SceneSkySystem::doTransition(Tools::Anim& anim) {
    // Start turns lazy reflection updates off and Stop turns them on again; other states change
    // nothing, so the Start settings hold for the whole transition.
    if (anim.state() == Tools::AnimState::Stop) {
        XRP::ReflectionSystem::isLazyUpdate = true;
        XRP::ReflectionSystem::mipmapUpdateLevel = 5;
    } else if (anim.state() == Tools::AnimState::Start) {
        XRP::ReflectionSystem::isLazyUpdate = false;
        XRP::ReflectionSystem::mipmapUpdateLevel = 3;
    }
}

void SceneSkySystem::setLightData(const std::shared_ptr<LightingAsset>& lightingAsset) {
    if (!skySystem) return;
    skySystem->reflection.setSrc(lightingAsset ? lightingAsset->texture : nullptr);
    // Without an asset the ambient SH keeps its last value, while the reflection source is set to
    // null.
    if (lightingAsset) skySystem->lightAmbient.setSH(lightingAsset->SH);
}

void SceneSkySystem::onStatuesChange(StateMachine::Statues statues) {
    if (statues != StateMachine::Statues::Update || !main()) return;
    CarController* car = main()->carController();
    if (!car || !skySystem) return;
    // A count of -1 means idle. Only an idle counter can start a series, so isDirty staying true
    // during the series does not restart it.
    if (skySystem->isFalling() && car->isDirty && countRender_ < 0) {
        timer_.restart();
        countRender_ = 0;
    }
    if (countRender_ < 0) return;
    // The first render runs at once because the count is 0; each later one waits until more than a
    // second has passed. The count goes 1, 2, 3, 4, and 4 ends the series, so one car change gives
    // four renders over a little more than three seconds.
    if (countRender_ != 0 && timer_.time() <= 1.0f) return;
    timer_.restart();
    ++countRender_;
    CarRP::CarPipeline::startRender(0.1f);
    if (dataCameraRender) dataCameraRender->renderOnce();
    if (countRender_ > 3) {
        car->isDirty = false;
        countRender_ = -1;
        timer_.stop();
    }
}

}  // namespace Controller::App
