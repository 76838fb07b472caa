#pragma once
// The application's light manager: copies the light of a target source into the pipeline's main light
// and ambient colour, and cross-fades from the current source to a target over 0.7 s. No operation of
// this system gives it a target, so updateLight returns at once and the cross-fade never starts; the
// current source is the current default scene's light. Main thread only.

#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/Color.h"
#include "showroom/environment/ILightProcessData.h"
#include "showroom/tools/Anim.h"

namespace Controller::App {

class Main;

class LightMgr {
public:
    static constexpr float durationLight = 0.7f;

    explicit LightMgr(Main* main);
    LightMgr(const LightMgr&) = delete;
    LightMgr& operator=(const LightMgr&) = delete;
    ~LightMgr();

    // With a target at full density: its direction, direct and ambient colours become the pipeline's.
    void updateLight();
    // Starts the cross-fade from cur towards target. Nothing calls it in this system.
    void transitionTo(Environment::ILightProcessData* target);

    Environment::ILightProcessData* cur = nullptr;
    Environment::ILightProcessData* target() const { return target_; }
    ::Tools::Anim& animLight() { return *animLight_; }

private:
    void processLight(::Tools::Anim& anim);

    Main* main_;
    std::unique_ptr<::Tools::Anim> animLight_;
    Platform::Color colorAmbient_;
    Platform::Color colorDirect_;
    glm::vec3 dirDirect_{0.0f, 1.0f, 0.0f};
    Environment::ILightProcessData* target_ = nullptr;
};

}  // namespace Controller::App
