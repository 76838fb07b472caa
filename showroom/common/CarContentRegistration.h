#pragma once
// Registers the loadable car types of namespace Common::Car (the car and material presets) with the
// type registry. Called once at start, before car content is read; calling it again does nothing.

namespace Common::Car {

void registerCarContentTypes();

}  // namespace Common::Car
