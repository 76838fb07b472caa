#pragma once
// Registers the car pipeline's loadable types (and those of the base pipeline and the effect stack it
// uses) with the type registry; called once at module start.

namespace CarRP {

void registerCarRPTypes();

}  // namespace CarRP
