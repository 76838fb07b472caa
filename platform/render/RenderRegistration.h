#pragma once
// Registers the rendering layer's loadable component types (MeshRenderer, Camera) with the
// TypeRegistry, so that prefabs and scenes can carry renderers and cameras. Called once at start with
// the other subsystems' registrations; calling it again does nothing.

namespace Platform {

void registerRenderTypes();

}  // namespace Platform
