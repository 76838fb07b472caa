#pragma once
// Base of the page scenes (charging, blank, energy centre): backdrops that fade in over the default
// scene with a 0.7 s tween while the application shows another page. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "showroom/common/Side.h"
#include "showroom/tools/Anim.h"

namespace Controller::App {

class Main;

class AScene : public Platform::Component {
public:
    static constexpr float durationAnim = 0.7f;

    ~AScene() override;
    std::string typeName() const override { return "AScene"; }

    // Stores main and creates the show/hide tween.
    virtual void setup(Main* main);
    // Receives the tween's states: Start when showing begins and again when hiding has ended (the speed
    // tells which), Update in between, Stop when showing has ended.
    virtual void processAnim(Tools::Anim& anim) = 0;
    virtual void updateTheme() = 0;
    virtual float density() const { return density_; }
    virtual void setDensity(float value) { density_ = value; }

    // Drives the tween to 1 (show) or 0 (hide), animated or at once. Before setup nothing happens.
    void setVisible(bool value, bool isAnim);
    void onDestroy() override;

    Main* main() const { return main_; }
    Tools::Anim* anim() const { return anim_.get(); }

private:
    Main* main_ = nullptr;
    std::unique_ptr<Tools::Anim> anim_;
    float density_ = 0.0f;
};

// The charging scene's port state per side, which the charger command and the root's reset set.
class ISceneCharger {
public:
    virtual ~ISceneCharger() = default;
    virtual void setCharger(Common::Car::Side side, std::int32_t state) = 0;
};

}  // namespace Controller::App
