#pragma once
// The car-independent base of the root component: it holds the current car and the lighting set of the
// loaded car, both written by the loader through the virtual writes that the root component replaces.
// The root's other fields (camera controller, pipeline asset, effect stacks, input) join it with the
// application root. Main thread only.

#include <memory>
#include <string>

#include "showroom/common/ACarBase.h"
#include "platform/core/Component.h"

namespace Controller {
class LightingAsset;
}

namespace Common {

class AMain : public Platform::Component {
public:
    std::string typeName() const override { return "AMain"; }

    // The loaded car component, or none (absent once destroyed).
    virtual Car::ACarBase* car() const { return car_.get(); }
    virtual void setCar(Car::ACarBase* car) { car_.reset(car); }
    virtual std::shared_ptr<Controller::LightingAsset> lightingAsset() const { return lightingAsset_; }
    virtual void setLightingAsset(std::shared_ptr<Controller::LightingAsset> asset) { lightingAsset_ = std::move(asset); }

private:
    Platform::Ref<Car::ACarBase> car_;
    std::shared_ptr<Controller::LightingAsset> lightingAsset_;
};

}  // namespace Common
