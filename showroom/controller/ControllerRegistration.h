#pragma once
// Registers the loadable types of the car model (car controller, extras, climate module, presets and
// versioned assets, the Common::Car presets they use, and the renderers car prefabs carry) with the
// type registry. Called once at start, before car or lighting content is read; calling it again does
// nothing.

namespace Controller {

void registerControllerTypes();

}  // namespace Controller
