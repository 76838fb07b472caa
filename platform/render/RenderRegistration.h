#pragma once
// Registers the rendering layer's loadable types (MeshRenderer, Camera, Material) with the
// TypeRegistry, and ".shader" files as content assets, so that prefabs, scenes and data files can carry
// renderers, cameras and materials with their shaders. Called once at start with
// the other subsystems' registrations; calling it again does nothing.

namespace Platform {

void registerRenderTypes();

}  // namespace Platform
