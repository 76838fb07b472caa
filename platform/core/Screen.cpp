#include "platform/core/Screen.h"

#include <atomic>

namespace Platform {
namespace {

// Written on the main thread by the surface owner; read anywhere.
std::atomic<int> gWidth{1280};
std::atomic<int> gHeight{720};
std::atomic<float> gDpi{160.0f};

}  // namespace

int Screen::width() { return gWidth.load(std::memory_order_relaxed); }
int Screen::height() { return gHeight.load(std::memory_order_relaxed); }
void Screen::setSize(int width, int height) {
    gWidth.store(width > 0 ? width : 1, std::memory_order_relaxed);
    gHeight.store(height > 0 ? height : 1, std::memory_order_relaxed);
}
float Screen::dpi() { return gDpi.load(std::memory_order_relaxed); }
void Screen::setDpi(float dpi) { gDpi.store(dpi > 0 ? dpi : 160.0f, std::memory_order_relaxed); }

}  // namespace Platform
