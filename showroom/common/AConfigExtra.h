#pragma once
// Base of the components that show one piece of optional equipment (roof rack, tow hook, ...). They sit
// on the car's root object next to the car component, which collects them when it is created and
// forwards setConfigExtra to every one whose bits are all inside the request.

#include <string>

#include "showroom/common/ConfigExtra.h"
#include "platform/core/Component.h"

namespace Common::Car {

class AConfigExtra : public Platform::Component {
public:
    std::string typeName() const override { return "AConfigExtra"; }
    void fields(Platform::FieldVisitor& v) override;

    // Called once by the car when it is created.
    virtual void setup() = 0;
    // 0 off, 1 on, or any value the host sends.
    virtual void set(float v) = 0;
    // Called by the car when it is destroyed.
    virtual void dispose() = 0;

    // The bits this extra answers to; unique among the extras of one car. 0 never answers.
    ConfigExtra id{};
};

}  // namespace Common::Car
