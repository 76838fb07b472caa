#pragma once
// The rendering layer's entry to the device: which GfxDevice the frame draws on, set by whoever starts
// the device. Main thread only.

namespace Platform {

namespace Gfx {
class GfxDevice;
}

class Graphics {
public:
    // The device rendering goes to; nullptr when none was started. The caller keeps it alive while set.
    static Gfx::GfxDevice* device();
    static void setDevice(Gfx::GfxDevice* device);
};

}  // namespace Platform
