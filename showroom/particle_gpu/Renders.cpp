/*
 * Issues the instanced draws of a particle system, either at once through Graphics or recorded
 * into a command buffer. Both routes run the base ARender step first and only then read the
 * instance count, and they skip the draw when the count is not positive or the material or owning
 * system is null. Only the immediate route passes bounds, layer and camera.
 */
#include "showroom/particle_gpu/Renders.h"

#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "showroom/particle_gpu/AParticle.h"
#include "showroom/particle_gpu/MeshMgr.h"

namespace ParticleGPU {

void ARenderDirectMesh::process() {
    ARender::process();
    const int count = numInstance();
    // Fetched once into a local, so the pointer tested for null below is the same one that is
    // moved into the draw.
    auto m = mesh();
    if (count <= 0 || !m || !mat || !particle) return;
    Platform::Graphics::drawMeshInstancedProcedural(std::move(m), submeshIndex(), mat, particle->bounds(), count,
                                                    particle->mpb.get(), layer, particle->cam);
}

void ARenderDirectMesh::process(Platform::CommandBuffer& cmd) {
    ARender::process(cmd);
    draw(cmd);
}

void ARenderDirectMesh::draw(Platform::CommandBuffer& cmd) {
    const int count = numInstance();
    auto m = mesh();
    if (count <= 0 || !m || !mat || !particle) return;
    cmd.drawMeshInstancedProcedural(std::move(m), submeshIndex(), mat, 0, count, particle->mpb.get());
}

std::shared_ptr<Platform::Mesh> RenderDirectMeshDynamic::mesh() { return MeshMgr::GetMeshDynamic(meshDynamicType, num); }

void RenderDirectProcedural::process() {
    ARender::process();
    const int count = numInstance();
    if (count <= 0 || !mat || !particle) return;
    Platform::Graphics::drawProcedural(mat, particle->bounds(), topology, vertexCount, count, particle->cam,
                                       particle->mpb.get(), layer);
}

void RenderDirectProcedural::process(Platform::CommandBuffer& cmd) {
    ARender::process(cmd);
    const int count = numInstance();
    if (count <= 0 || !mat || !particle) return;
    cmd.drawProcedural(glm::mat4(1.0f), mat, 0, topology, vertexCount, count, particle->mpb.get());
}

}  // namespace ParticleGPU
