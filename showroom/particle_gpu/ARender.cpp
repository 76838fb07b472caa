/*
 * Gives renderers their instance range and passes its start to the material.
 */
#include "showroom/particle_gpu/ARender.h"

#include "showroom/particle_gpu/AParticle.h"
#include "showroom/particle_gpu/Property.h"

namespace ParticleGPU {

// With num 512, a range of (100, -1) gives 412 and (100, 50) gives 50.
int ARender::numInstance() const {
    if (rangeInstance.y >= 0) return rangeInstance.y;
    return particle ? particle->num - rangeInstance.x : 0;
}

void ARender::process() {
    if (mat) mat->setInt(Property::instOffset, rangeInstance.x);
}

void ARender::process(Platform::CommandBuffer&) {
    if (mat) mat->setInt(Property::instOffset, rangeInstance.x);
}

}  // namespace ParticleGPU
