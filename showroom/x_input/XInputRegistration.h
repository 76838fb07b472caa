#pragma once
// Registers the camera and input types that content files name (presets, controllers, triggers) with
// the TypeRegistry; the module calls it once at start, before content is loaded.

namespace XInput {

void registerXInputTypes();

}  // namespace XInput
