#pragma once
// Registers the base pipeline's loadable types with the type registry; called once at module start.

namespace XRP {

void registerXRPTypes();

}  // namespace XRP
