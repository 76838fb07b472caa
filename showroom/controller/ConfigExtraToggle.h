#pragma once
// An extra shown by swapping two objects: t0 is visible exactly while the extra is off (v = 0), t1
// exactly while it is on (v > 0). Either may be missing.

#include "showroom/common/AConfigExtra.h"
#include "platform/core/Transform.h"

namespace Controller {

class ConfigExtraToggle final : public Common::Car::AConfigExtra {
public:
    std::string typeName() const override { return "ConfigExtraToggle"; }
    void fields(Platform::FieldVisitor& v) override;

    void setup() override {}
    void set(float v) override;
    void dispose() override {}

    Platform::Ref<Platform::Transform> t0;
    Platform::Ref<Platform::Transform> t1;
};

}  // namespace Controller
