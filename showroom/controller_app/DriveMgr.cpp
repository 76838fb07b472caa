/*
 * Two sources turn the wheels here: a one-time drive-in tween that slides the car body into place,
 * and a per-frame step that integrates speed into a wheel angle. The step stands aside while the
 * tween plays, so they never fight over the wheels. Angle and speed also feed the road through
 * updateRoad. Drive-in listeners live in an immutable list that is swapped atomically, which lets
 * other threads register while the main thread is calling them.
 */
#include "showroom/controller_app/DriveMgr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/common/Func.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/EffectMgr.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"

namespace Controller::App {

namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// Maps an angle into one turn from 0 up to 2π. fmod keeps the sign of its input, hence the added
// turn for negatives: -1 becomes about 5.28.
float wrapTwoPi(float angle) {
    float r = std::fmod(angle, twoPi);
    if (r < 0.0f) r += twoPi;
    return r;
}

// True when yaw (degrees) lies within 5° of 90° or 270°: the wheels are seen edge-on there.
bool isSideView(float yaw) {
    float y = std::fmod(yaw, 360.0f);
    if (y < 0.0f) y += 360.0f;
    return std::abs(y - 90.0f) <= 5.0f || std::abs(y - 270.0f) <= 5.0f;
}

}  // namespace

DriveMgr::DriveMgr(Main* main) : main_(main) {
    updateRoad();
    animDriveIn_ = std::make_unique<::Tools::Anim>([this](::Tools::Anim& anim) { processDriveIn(anim); }, durationDriveIn);
}

// The tween's callback captures this, so it is disposed before the members go away.
DriveMgr::~DriveMgr() { animDriveIn_->Dispose(); }

void DriveMgr::setIsDriving(bool value) {
    if (value == isDriving_) return;
    isDriving_ = value;
    // Only the angle restarts; speed_ is kept, so a car told to stop still brakes from its current
    // speed.
    angleWheel_ = 0.0f;
    if (main_->effectMgr) main_->effectMgr->update();
}

void DriveMgr::driveIn() {
    if (!isFirstTimes_) {
        API_Bridge::onCarAnimationFinish();
        return;
    }
    isFirstTimes_ = false;
    animDriveIn_->replay();
}

void DriveMgr::processDriveIn(::Tools::Anim& anim) {
    Common::Car::ACarBase* car = main_->car();
    Platform::SceneObject* root = car ? car->sceneObject() : nullptr;
    Platform::SceneObject* body = root ? root->child(0) : nullptr;
    switch (anim.state()) {
        case ::Tools::AnimState::Start:
            if (body) body->transform().setLocalPosition({-3.0f, 0.0f, 0.0f});
            break;
        case ::Tools::AnimState::Update: {
            const float q = 1.0f - anim.progress();
            // Cubic ease-out, fast at first and slowing to rest. At progress 0.5, q is 0.5 and e
            // is 1 - 0.5 * 0.25 * 2.5 = 0.6875, which puts the body at x = -0.94. The wheels make
            // exactly one turn over the whole run.
            const float e = 1.0f - 0.5f * q * q * (3.0f - q);
            if (body) body->transform().setLocalPosition({(1.0f - e) * -3.0f, 0.0f, 0.0f});
            if (car) car->rollWheels(-twoPi * e, true);
            raiseOnChange();
            break;
        }
        case ::Tools::AnimState::Stop:
            if (body) body->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
            API_Bridge::onCarAnimationFinish();
            break;
    }
    CarRP::CarPipeline::startRender(0.1f);
}

void DriveMgr::update() {
    if (animDriveIn_->isPlaying() || !main_->carController()) return;
    const float dt = Platform::Time::deltaTime();
    if (isDriving_) {
        // Lowering speedMax below the current speed takes effect in the next frame without
        // braking.
        speed_ = std::min(speed_ + acceleration * dt, speedMax.load(std::memory_order_relaxed));
        angleWheel_ -= dt * speed_;
    } else {
        speed_ = std::max(speed_ - acceleration * dt, 0.0f);
        const float before = angleWheel_;
        angleWheel_ -= dt * std::max(speed_, speedCoastMin);
        // The angle only falls, so its wrapped value can rise only when it has just passed a whole
        // turn; that is where the wheels may rest. From -6.2 to -6.36 the wrapped value goes from
        // 0.08 to 6.21, and the angle snaps to 0. The same test cancels the coasting step of a car
        // already at rest.
        if (speed_ == 0.0f && angleWheel_ != 0.0f && wrapTwoPi(angleWheel_) > wrapTwoPi(before)) angleWheel_ = 0.0f;
    }
    if (speed_ > 0.0f || angleWheel_ != 0.0f) {
        auto* cam = main_->camController.get();
        // Only the wheel update is skipped in a side view. The angle keeps advancing and the road
        // keeps moving, so the wheels pick up the current angle once the camera turns away.
        if (!(cam && isSideView(cam->yaw))) main_->carController()->rollWheels(angleWheel_, true);
        updateRoad();
    }
}

void DriveMgr::reset() {
    animDriveIn_->pause();
    setIsDriving(false);
    // Needed although setIsDriving clears the angle too: that call returns early when driving is
    // already off, and the wheels may still be coasting. isFirstTimes_ is untouched, so a reset
    // does not bring the drive-in back.
    angleWheel_ = 0.0f;
    speed_ = 0.0f;
    updateRoad();
}

void DriveMgr::updateRoad() {
    const float t = angleWheel_ * 0.3f;
    if (main_->matRoad) {
        main_->matRoad->setFloat(Property::_Alpha, speed_ / 20.0f);
        main_->matRoad->setFloat(Property::timeDriving, t);
    }
    Platform::Shader::setGlobalFloat(Property::timeDriving, t);
    Common::Func::SetVisibility(main_->road.get(), speed_ > 0.0f);
    Platform::Shader::setGlobalFloat(Property::driving, std::clamp(speed_ / 20.0f, 0.0f, 1.0f));
    CarRP::CarPipeline::startRender(0.1f);
}

std::uint64_t DriveMgr::addOnChange(std::function<void()> listener) {
    const std::uint64_t id = ++lastListenerId_;
    auto current = onChange_.load();
    // Copy, change, then publish. If another thread published first, the exchange fails and loads
    // its list into current, and the loop rebuilds from that. The listener is copied, not moved,
    // because a retry needs it again.
    while (true) {
        auto next = std::make_shared<Listeners>(*current);
        next->emplace_back(id, listener);
        if (onChange_.compare_exchange_weak(current, std::shared_ptr<const Listeners>(std::move(next)))) return id;
    }
}

void DriveMgr::removeOnChange(std::uint64_t id) {
    auto current = onChange_.load();
    while (true) {
        auto next = std::make_shared<Listeners>(*current);
        std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
        if (onChange_.compare_exchange_weak(current, std::shared_ptr<const Listeners>(std::move(next)))) return;
    }
}

void DriveMgr::raiseOnChange() const {
    // The snapshot keeps this list alive during the calls, so listeners may add or remove entries
    // meanwhile; a listener removed during the round can still be called once more.
    const auto listeners = onChange_.load();
    for (const auto& [id, listener] : *listeners)
        if (listener) listener();
}

}  // namespace Controller::App
