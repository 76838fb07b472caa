#pragma once
// An extra that unfolds in two turns: rotator1 turns to angles1 during the first tenth of the motion,
// then rotator0 turns to angles0 during the remaining nine tenths. Angles are local Euler degrees.

#include <memory>

#include <glm/vec3.hpp>

#include "showroom/common/AConfigExtra.h"
#include "showroom/common/AnimEx.h"
#include "platform/core/Transform.h"

namespace Controller {

class ConfigExtraRotate2 final : public Common::Car::AConfigExtra {
public:
    std::string typeName() const override { return "ConfigExtraRotate2"; }
    void fields(Platform::FieldVisitor& v) override;

    // Creates the tween (id 0) of `duration` seconds.
    void setup() override;
    // Animates towards v.
    void set(float v) override;
    void dispose() override;

    Common::Tools::AnimEx* anim() const { return anim_.get(); }

    Platform::Ref<Platform::Transform> rotator0;
    Platform::Ref<Platform::Transform> rotator1;
    float duration = 3.0f;
    glm::vec3 angles0{0.0f, 0.0f, 3.1f};
    glm::vec3 angles1{0.0f, 0.0f, -1.0f};

private:
    void update(Tools::Anim& anim);

    std::unique_ptr<Common::Tools::AnimEx> anim_;
};

}  // namespace Controller
