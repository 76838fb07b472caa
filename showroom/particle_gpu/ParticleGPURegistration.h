#pragma once
// Registers the particle types that content files can author (systems, channels, extensions, data
// sources, variables, textures, renderers) with the TypeRegistry; calling it again does nothing. A
// system's "shader" and a renderer's "mat" may name content (a ".shader" file, a Material object) once
// the render layer's types are registered; code may also set them.

namespace ParticleGPU {

void registerParticleGPUTypes();

}  // namespace ParticleGPU
