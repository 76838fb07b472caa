#include "showroom/environment/EnvironmentRegistration.h"

#include "platform/render/RenderRegistration.h"
#include "platform/serialize/TypeRegistry.h"
#include "showroom/environment/SkySystem.h"
#include "showroom/particle_gpu/ParticleGPURegistration.h"

namespace Environment {

void registerEnvironmentTypes() {
    // The sky content carries materials, shader files and particle systems.
    Platform::registerRenderTypes();
    ParticleGPU::registerParticleGPUTypes();
    Platform::TypeRegistry::add<SkySystem>("SkySystem");
}

}  // namespace Environment
