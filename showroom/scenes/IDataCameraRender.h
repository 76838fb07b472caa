#pragma once
// The render of the car that the precipitation particles collide with (a camera-render data source of
// the particle subsystem). The sky-system scene asks it to render again after the car changed while it
// rains or snows. Main thread only.

namespace Controller::App {

class IDataCameraRender {
public:
    virtual ~IDataCameraRender() = default;
    // Renders the car once at the next frame.
    virtual void renderOnce() = 0;
};

}  // namespace Controller::App
