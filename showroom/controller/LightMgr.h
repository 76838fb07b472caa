#pragma once
// The car's light manager: switches the car's light set on and off and runs the hazard-style flash,
// in which the flash lights blink at 1 Hz for DurationFlash seconds. Created by the car controller over
// its PresetCarController. Main thread only; the flash steps inside the Dispatcher's per-frame
// callbacks while it runs, and the destructor leaves them.

#include <memory>

#include "showroom/controller/PresetCarController.h"

namespace Controller {

class LightMgr {
public:
    static constexpr float DurationFlash = 10.0f;

    // Prepares every light of the preset (flash lights first) and keeps the preset.
    explicit LightMgr(std::shared_ptr<PresetCarController> presetCarController);
    LightMgr(const LightMgr&) = delete;
    LightMgr& operator=(const LightMgr&) = delete;
    ~LightMgr();

    // Every light of `lights` to ratio 1 (on) or 0, and 0.1 s of live frames.
    void setLight(bool v);
    // true starts a flash, or, while one runs, keeps its blink phase and runs it 10 s from its last
    // whole second; false stops a running flash with every flash light at ratio 0.
    void setLightFlash(bool value);

    bool stateLight() const { return stateLight_; }
    bool stateFlash() const { return stateFlash_; }
    float timeFlash() const { return timeFlash_; }
    const std::shared_ptr<PresetCarController>& presetCarController() const { return presetCarController_; }

private:
    // One frame of a running flash.
    void stepFlash();
    // Lights back on when switched on, leaves the per-frame callbacks, 0.1 s of live frames.
    void endFlash();

    std::shared_ptr<PresetCarController> presetCarController_;
    bool stateLight_ = false;
    bool stateFlash_ = false;
    float timeFlash_ = 0.0f;
};

}  // namespace Controller
