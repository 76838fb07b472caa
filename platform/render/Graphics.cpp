#include "platform/render/Graphics.h"

namespace Platform {
namespace {
Gfx::GfxDevice* gDevice = nullptr;
}

Gfx::GfxDevice* Graphics::device() { return gDevice; }
void Graphics::setDevice(Gfx::GfxDevice* device) { gDevice = device; }

}  // namespace Platform
