#pragma once
// The car-independent base of the root component: the orbit camera, the current car, the pipeline
// settings with the two post-processing stacks, the input manager and tap-to-pick. The loader writes the
// car and the lighting set through the virtual writes that the root component replaces.
//
// Main thread only, except hostView(): the snapshot that host threads read (published by the main thread).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "showroom/common/ACarBase.h"
#include "showroom/common/HostView.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/InputMgr.h"

namespace Controller {
class LightingAsset;
}
namespace CarRP {
class CarPipelineAsset;
}
namespace FX {
class PostProcessingAsset;
}

namespace Common {

class AMain : public Platform::Component {
public:
    AMain();
    ~AMain() override;
    std::string typeName() const override { return "AMain"; }
    void fields(Platform::FieldVisitor& v) override;

    // The loaded car component, or none (absent once destroyed).
    virtual Car::ACarBase* car() const { return car_.get(); }
    virtual void setCar(Car::ACarBase* car) { car_.reset(car); }
    virtual std::shared_ptr<Controller::LightingAsset> lightingAsset() const { return lightingAsset_; }
    virtual void setLightingAsset(std::shared_ptr<Controller::LightingAsset> asset) { lightingAsset_ = std::move(asset); }

    // Creates the input manager over camController with onClickEnd on its tap, hooks the pipeline's resize
    // notification (game cameras: the fov axis follows the screen's orientation) and asks for 0.1 s of
    // live frames on every camera change. Without a camera controller it warns once and hooks nothing.
    void start() override;
    // Leaves the pipeline's resize notification and the camera's change event.
    void onDestroy() override;

    // Tap-to-pick: the ray through screen pixel pos from the camera; the nearest hit trigger (the earlier
    // of equal distances) runs its action. duration is not used.
    void onClickEnd(const glm::vec2& pos, float duration);
    // true: fxDefault, false: fxSimple becomes the pipeline's post-processing stack.
    void setFX(bool v);

    // The latest published snapshot; never null. Any thread.
    std::shared_ptr<const HostView> hostView() const;

    // Authored.
    Platform::Ref<XInput::CamController> camController;
    std::shared_ptr<CarRP::CarPipelineAsset> carPipelineAsset;
    std::shared_ptr<FX::PostProcessingAsset> fxDefault;
    std::shared_ptr<FX::PostProcessingAsset> fxSimple;

    // Start-up.
    std::unique_ptr<XInput::InputMgr> inputMgr;

protected:
    // Publishes a snapshot of the page (an SN value), the car and its presets, and defaultFovRange. Main
    // thread. A snapshot of the same car keeps sharing its drive-type atomic.
    void publishHostView(std::int32_t page, glm::vec2 defaultFovRange);

private:
    Platform::Ref<Car::ACarBase> car_;
    std::shared_ptr<Controller::LightingAsset> lightingAsset_;
    // Written by the main thread, read by host threads. A mutex rather than std::atomic<std::shared_ptr>:
    // libstdc++ 12's atomic shared pointer is reported as racing by ThreadSanitizer.
    mutable std::mutex hostViewMutex_;
    std::shared_ptr<const HostView> hostView_;
    std::uint64_t resizeHandler_ = 0;
    std::uint64_t changeHandler_ = 0;
};

}  // namespace Common
