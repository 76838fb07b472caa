#pragma once
// Registers the engine core's own component types (Transform) with the TypeRegistry. Each subsystem
// has one such function; the module calls them all once at start, before content is loaded.

namespace Platform {

void registerCoreTypes();

}  // namespace Platform
