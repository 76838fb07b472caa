#pragma once
// Registers the effect stack and its modules with the type registry (and the rendering layer's types
// their materials need); called once at module start.

namespace FX {

void registerFXTypes();

}  // namespace FX
