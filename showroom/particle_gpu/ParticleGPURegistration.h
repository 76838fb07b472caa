#pragma once
// Registers the particle types that content files can author (systems, channels, extensions, data
// sources, variables, textures, renderers) with the TypeRegistry; calling it again does nothing. Shaders
// are not content references: code that plays a system sets ParticleBasic::shader and the renderers'
// materials, as it does for the pipeline's shaders.

namespace ParticleGPU {

void registerParticleGPUTypes();

}  // namespace ParticleGPU
