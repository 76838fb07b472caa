#pragma once
// An extra that slides out along a quadratic Bezier curve from its rest position through pos0 to pos1
// (translater) and turns to `angles` during the last 70 % of the motion (rotator). Angles are local
// Euler degrees, positions local positions.

#include <memory>

#include <glm/vec3.hpp>

#include "showroom/common/AConfigExtra.h"
#include "showroom/common/AnimEx.h"
#include "platform/core/Transform.h"

namespace Controller {

class ConfigExtraRotateAndTranslate2 final : public Common::Car::AConfigExtra {
public:
    std::string typeName() const override { return "ConfigExtraRotateAndTranslate2"; }
    void fields(Platform::FieldVisitor& v) override;

    // Creates the tween (id 0) of `duration` seconds.
    void setup() override;
    // Animates towards v.
    void set(float v) override;
    void dispose() override;

    Common::Tools::AnimEx* anim() const { return anim_.get(); }

    Platform::Ref<Platform::Transform> rotator;
    Platform::Ref<Platform::Transform> translater;
    float duration = 3.0f;
    glm::vec3 angles{0.0f, 0.0f, -10.0f};
    glm::vec3 pos0{-0.02f, 0.01f, 0.0f};
    glm::vec3 pos1{-0.03f, -0.02f, 0.0f};

private:
    void update(Tools::Anim& anim);

    std::unique_ptr<Common::Tools::AnimEx> anim_;
};

}  // namespace Controller
