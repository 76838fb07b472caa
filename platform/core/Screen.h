#pragma once
// Size of the module's output surface in pixels, set by whoever owns the surface (the device start-up,
// a resize from the host); origin at the bottom left.

namespace Platform {

class Screen {
public:
    static int width();
    static int height();
    // Any thread may read; the surface owner writes on the main thread.
    static void setSize(int width, int height);
    static float dpi();
    static void setDpi(float dpi);
};

}  // namespace Platform
