#pragma once
// Registers the effect stack's loadable types with the type registry; called once at module start.

namespace FX {

void registerFXTypes();

}  // namespace FX
