/*
 * Keeps the output size and pixel density as atomics in a Surface held by the current Runtime, so
 * readers need no lock.
 */
#include "platform/core/Screen.h"

#include <atomic>

#include "platform/core/Runtime.h"

namespace Platform {
namespace {

// Written on the main thread by the surface owner; read anywhere.
struct Surface {
    std::atomic<int> width{1280};
    std::atomic<int> height{720};
    std::atomic<float> dpi{160.0f};
};

Surface& surface() { return Runtime::current().part<Surface>(); }

}  // namespace

int Screen::width() { return surface().width.load(std::memory_order_relaxed); }
int Screen::height() { return surface().height.load(std::memory_order_relaxed); }
void Screen::setSize(int width, int height) {
    // Sizes below 1 are raised to 1, so dividing by width or height cannot hit zero; setSize(0,
    // -5) stores 1 by 1.
    surface().width.store(width > 0 ? width : 1, std::memory_order_relaxed);
    surface().height.store(height > 0 ? height : 1, std::memory_order_relaxed);
}
float Screen::dpi() { return surface().dpi.load(std::memory_order_relaxed); }
// The comparison is also false for NaN, which therefore ends up as the default too.
void Screen::setDpi(float dpi) { surface().dpi.store(dpi > 0 ? dpi : 160.0f, std::memory_order_relaxed); }

}  // namespace Platform
