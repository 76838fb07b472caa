#pragma once
// An extra whose material fades over 8 s: the tween's progress is written to the material's "ratio".

#include <memory>

#include "showroom/common/AConfigExtra.h"
#include "showroom/common/AnimEx.h"

namespace Platform {
class Material;
}

namespace Controller {

class ConfigExtraLightAnim final : public Common::Car::AConfigExtra {
public:
    static constexpr float duration = 8.0f;

    std::string typeName() const override { return "ConfigExtraLightAnim"; }
    void fields(Platform::FieldVisitor& v) override;

    // Creates the tween (id 0) and jumps it to 0.
    void setup() override;
    // Animates towards v.
    void set(float v) override;
    void dispose() override;

    Common::Tools::AnimEx* anim() const { return anim_.get(); }

    std::shared_ptr<Platform::Material> mat;

private:
    void update(Tools::Anim& anim);

    std::unique_ptr<Common::Tools::AnimEx> anim_;
};

}  // namespace Controller
