/*
 * Draws the festival backdrop each frame and keeps a particle effect cycling between bursts and
 * rests. The effect's variables are cached in members and sent again by play, because a restart
 * needs them all. setup fixes the view matrix and the first picture, setVisible starts the cycle,
 * and onTransition followed by doTransition fades "ratio". onUpdateCamParam refreshes the
 * projection and the crop values, which backdrop and floor must share to line up.
 */
#include "showroom/scenes/SceneFestival.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/PropertyId.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Shader.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"
#include "showroom/xrp/LightSystem.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/RenderProxyMgr.h"

namespace Controller::App {

// The particle effect is not among the visited fields; whoever builds the scene has to assign it.
void SceneFestival::fields(Platform::FieldVisitor& v) {
    ADefaultScene::fields(v);
    Platform::field(v, "_colorDirect", _colorDirect);
    Platform::field(v, "_colorAmbient", _colorAmbient);
    Platform::field(v, "_dirDirect", _dirDirect);
    Platform::field(v, "mesh", mesh);
    Platform::field(v, "matBG", matBG);
    Platform::field(v, "matFloor", matFloor);
    Platform::field(v, "texDay", texDay);
    Platform::field(v, "texNight", texNight);
    Platform::field(v, "aspectBG", aspectBG);
}

glm::mat4 SceneFestival::BuildPerspectiveWithLensShift(float fovY, float aspect, float near, float far,
                                                       const glm::vec2& lensShift, bool gpuCorrect) {
    const float f = 1.0f / std::tan(glm::radians(fovY) * 0.5f);
    glm::mat4 m(0.0f);  // glm is column-major: m[column][row]
    m[0][0] = f / aspect;
    m[1][1] = f;
    // These two terms are multiplied by z and then divided by w = -z, so the shift is the same at
    // every depth: before device conversion, lensShift.y = 0.1 moves the image by -0.2 in
    // normalised coordinates.
    m[2][0] = 2.0f * lensShift.x / aspect;
    m[2][1] = 2.0f * lensShift.y;
    // Together with the next term this maps the near plane to -1 and the far plane to 1; near and
    // far must differ.
    m[2][2] = (near + far) / (near - far);
    m[3][2] = 2.0f * far * near / (near - far);
    m[2][3] = -1.0f;
    m[3][3] = 0.0f;
    return gpuCorrect ? Platform::Camera::deviceProjectionMatrix(m, true) : m;
}

// The value is kept even without an effect, so the getters stay right and play can send it later.
void SceneFestival::setRatio(float value) {
    ratio_ = value;
    if (particle) particle->setVariable("ratio", value);
}

void SceneFestival::setEnable(float value) {
    enable_ = value;
    if (particle) particle->setVariable("enable", value);
}

void SceneFestival::play() {
    if (!particle) return;
    particle->setPlaying(true);
    // A fresh start takes the variables again.
    particle->setVariable("ratio", ratio_);
    particle->setVariable("enable", enable_);
    particle->setVariableMatrix("mtxMV", mtxMV_);
    particle->setVariableMatrix("mtxP", mtxP_);
}

void SceneFestival::dispose() {
    if (particle) particle->dispose();
}

void SceneFestival::setup(Main* main) {
    ADefaultScene::setup(main);
    timer_.stop();
    const Platform::Camera* cam = main && main->camController ? main->camController->cam.get() : nullptr;
    if (cam) {
        // The view matrix is written only here, so the effect keeps the camera pose of setup;
        // later camera updates change only the projection.
        mtxMV_ = cam->worldToCameraMatrix() * glm::translate(glm::mat4(1.0f), transform()->position());
        if (particle) particle->setVariableMatrix("mtxMV", mtxMV_);
    }
    setTime(0.5f);
}

void SceneFestival::setTime(float time) {
    static const int mainTex = Platform::PropertyId::of("_MainTex");
    // Both bounds are exclusive: exactly 0.25 or 0.75 shows the night picture.
    const auto& picture = time > 0.25f && time < 0.75f ? texDay : texNight;
    for (const auto& material : {matBG, matFloor})
        if (material) material->setTexture(mainTex, picture);
}

void SceneFestival::updateTime(Tools::Anim& anim) {
    if (anim.state() == Tools::AnimState::Update) setTime(anim.progressTarget());
}

void SceneFestival::setVisible(bool visible) {
    if (sceneObject()) sceneObject()->setActive(visible);
    if (!visible) {
        dispose();
        return;
    }
    // ratio_ and enable_ are set before play, which sends them with the start. The camera values
    // come last, since they may have changed while the scene was hidden.
    setRatio(1.0f);
    setEnable(1.0f);
    timer_.restart();
    play();
    onUpdateCamParam();
}

void SceneFestival::onTransition(bool value) {
    // Starting from the current ratio lets a fade be reversed midway without a jump: fading out
    // from 0.4 gives 0.2 at half progress. Call this before doTransition, which reads both ends.
    ratioStart_ = ratio_;
    ratioEnd_ = value ? 1.0f : 0.0f;
}

void SceneFestival::doTransition(Tools::Anim& anim) {
    switch (anim.state()) {
        case Tools::AnimState::Start: play(); break;
        case Tools::AnimState::Update:
            setRatio(ratioStart_ + (ratioEnd_ - ratioStart_) * std::clamp(anim.progress(), 0.0f, 1.0f));
            break;
        case Tools::AnimState::Stop:
            // The effect goes on playing only after a fade in; a fade out ends at 0 and halts it.
            if (particle) particle->setPlaying(ratioEnd_ > 0.0f);
            break;
    }
}

// The switch is static, so a Start has to be followed by a Stop, or the proxies stay off beyond
// this scene.
void SceneFestival::onStatuesChange(StateMachine::Statues statues) {
    if (statues == StateMachine::Statues::Start)
        XRP::RenderProxyMgr::isEnable = false;
    else if (statues == StateMachine::Statues::Stop)
        XRP::RenderProxyMgr::isEnable = true;
}

void SceneFestival::onUpdateCamParam() {
    Main* m = main();
    const Platform::Camera* cam = m && m->camController ? m->camController->cam.get() : nullptr;
    if (!cam) return;
    const float width = static_cast<float>(std::max(cam->pixelWidth(), 1));
    const float height = static_cast<float>(cam->pixelHeight());
    static const int aspectId = Platform::PropertyId::of("aspectBG");
    for (const auto& material : {matBG, matFloor}) {
        if (!material) continue;
        // For a 1920 x 1080 view and a picture of aspect 2, x is 0.5625 / 2 = 0.28125. aspectBG
        // must not be 0.
        material->setVector(Property::paramY, glm::vec4(height / width / aspectBG, cam->lensShift().y, 0.0f, 0.0f));
        // The shaders also need the picture's own shape to crop it.
        material->setFloat(aspectId, aspectBG);
    }
    // Only the first view's field of view is used, with 30 as the fallback when there is none.
    const float fov = m->views.empty() || !m->views[0] ? 30.0f : m->views[0]->fov;
    const float fovY = m->camController->getFovRaw(fov);
    mtxP_ = BuildPerspectiveWithLensShift(fovY, cam->aspect(), cam->nearClipPlane(), cam->farClipPlane(), cam->lensShift(), true);
    if (particle) particle->setVariableMatrix("mtxP", mtxP_);
}

void SceneFestival::setLightData(const std::shared_ptr<LightingAsset>& lightingAsset) {
    // The scene's own colours are applied even without a lighting set; only the harmonics and the
    // reflection map need one. The shorter of the two arrays limits the copy.
    XRP::LightSystem::setColorDirect(_colorDirect);
    XRP::LightSystem::setColorAmbient(_colorAmbient);
    if (!lightingAsset) return;
    const std::size_t n = std::min(lightingAsset->SH.size(), XRP::PropertyXRP::SH.size());
    for (std::size_t i = 0; i < n; ++i) Platform::Shader::setGlobalVector(XRP::PropertyXRP::SH[i], lightingAsset->SH[i]);
    Platform::Shader::setGlobalTexture(XRP::PropertyXRP::_ReflMapDefault, lightingAsset->texture);
}

void SceneFestival::update() {
    if (mesh && matBG) Platform::Graphics::drawMesh(mesh, glm::mat4(1.0f), matBG, 0);
    // One cycle takes about 135 s: 15 s with "enable" at 1, then 120 s at 0. The exact comparison
    // with 0 works because enable_ is only ever set to 0 or 1.
    if (enable_ > 0.0f && timer_.time() > durationOn) {
        timer_.restart();
        setEnable(0.0f);
    } else if (enable_ == 0.0f && timer_.time() > durationOff) {
        CarRP::CarPipeline::startRender(0.1f);
        timer_.restart();
        // The old run is dropped before the next burst, and enable_ is back at 1 by the time play
        // sends the variables.
        dispose();
        setEnable(1.0f);
        play();
    }
}

// The effect is held by a shared pointer that others may hold too, so it is disposed of
// explicitly.
void SceneFestival::onDestroy() { dispose(); }

}  // namespace Controller::App
