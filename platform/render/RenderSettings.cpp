#include "platform/render/RenderSettings.h"

namespace Platform {
namespace {
constexpr Color defaultAmbient{0.212f, 0.227f, 0.259f, 1.0f};
Color gAmbient = defaultAmbient;
}  // namespace

Color RenderSettings::ambientLight() { return gAmbient; }
void RenderSettings::setAmbientLight(const Color& color) { gAmbient = color; }
void RenderSettings::reset() { gAmbient = defaultAmbient; }

}  // namespace Platform
