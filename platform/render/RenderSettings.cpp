/*
 * Reads and writes one ambient colour kept in the current Runtime; the getter returns a copy, so
 * changes go through setAmbientLight.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Runtime.h"

namespace Platform {
namespace {
struct State {
    Color ambient{0.212f, 0.227f, 0.259f, 1.0f};
};
State& state() { return Runtime::current().part<State>(); }
}  // namespace

Color RenderSettings::ambientLight() { return state().ambient; }
void RenderSettings::setAmbientLight(const Color& color) { state().ambient = color; }

}  // namespace Platform
