#pragma once
// Frame-by-frame driver for objects that step through the Dispatcher: a scene holding the one
// Dispatcher component, stepped by hand with a fixed frame time.

#include "FrameClock.h"
#include "showroom/tools/Dispatcher.h"

namespace TestSupport {

class DispatcherFrames : public FrameClock {
public:
    explicit DispatcherFrames(float frameTime) : frameTime_(frameTime) {
        scene().createObject("Dispatcher")->addComponent<Tools::Dispatcher>();
    }

    // Runs n frames of frameTime each; frame() counts them from 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame_;
            step(frameTime_);
        }
    }
    int frame() const { return frame_; }

private:
    float frameTime_;
    int frame_ = 0;
};

}  // namespace TestSupport
