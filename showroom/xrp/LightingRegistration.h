#pragma once
// Registers the lighting components ("XLighting", "Lighting", "LightingCar") with the type registry;
// called once at module start, next to registerXRPTypes().

namespace XRP {

void registerLightingTypes();

}  // namespace XRP
