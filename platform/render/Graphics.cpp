/*
 * Queues immediate draws for culling and runs command buffers directly on the render device. The
 * draw methods capture their arguments in a VisibleObject and add it to the draw list, optionally
 * tied to one camera; they need no device at that point. executeCommandBuffer instead encodes and
 * submits at once, and readPixels and saveToPng are built on it. The device pointer and the list
 * live in the current Runtime, so setDevice must come before anything is executed.
 */
#include "platform/render/Graphics.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/CommandEncoder.h"
#include "platform/render/ImmediateDrawList.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShaderGlobals.h"

namespace Platform {
namespace {

// The render device and this frame's immediate draws. Main thread only.
struct State {
    // Not owned: whoever sets it keeps it alive and resets it to nullptr before it goes away.
    Gfx::GfxDevice* device = nullptr;
    ImmediateDrawList drawList;
};

State& state() { return Runtime::current().part<State>(); }

// Copies the block so that the caller can change or reuse it after queuing the draw. A null and an
// empty block both become nullptr.
std::shared_ptr<const MaterialPropertyBlock> copyOf(const MaterialPropertyBlock* block) {
    return block && !block->isEmpty() ? std::make_shared<const MaterialPropertyBlock>(*block) : nullptr;
}

}  // namespace

Gfx::GfxDevice* Graphics::device() { return state().device; }
void Graphics::setDevice(Gfx::GfxDevice* device) { state().device = device; }

ImmediateDrawList& Graphics::drawList() { return state().drawList; }

void Graphics::drawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material, int layer,
                        const Camera* camera, int submesh, const MaterialPropertyBlock* block) {
    if (!mesh || !material) return;
    VisibleObject o;
    // Bounds and name are read before the mesh pointer is moved into the object below.
    o.worldBounds = transformBounds(mesh->bounds(), matrix);
    o.name = mesh->name();
    o.mesh = std::move(mesh);
    o.submesh = submesh;
    o.materials = {std::move(material)};
    o.localToWorld = matrix;
    o.layer = layer;
    // Sets every rendering layer bit, where a VisibleObject starts with only the lowest one.
    o.renderingLayerMask = ~0u;
    o.block = copyOf(block);
    drawList().add(std::move(o), camera);
}

void Graphics::drawMeshInstancedProcedural(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                           const Bounds& bounds, int count, const MaterialPropertyBlock* block, int layer,
                                           const Camera* camera) {
    if (!mesh || !material || count <= 0) return;
    VisibleObject o;
    o.name = mesh->name();
    o.mesh = std::move(mesh);
    o.submesh = submesh;
    o.materials = {std::move(material)};
    // Taken as world bounds unchanged, since localToWorld stays the identity here; they must
    // enclose all instances or culling may drop the whole draw.
    o.worldBounds = bounds;
    o.layer = layer;
    o.renderingLayerMask = ~0u;
    o.block = copyOf(block);
    o.instanceCount = count;
    drawList().add(std::move(o), camera);
}

void Graphics::drawProcedural(std::shared_ptr<Material> material, const Bounds& bounds, Gfx::Topology topology,
                              int vertexCount, int instanceCount, const Camera* camera, const MaterialPropertyBlock* block,
                              int layer) {
    if (!material || vertexCount <= 0 || instanceCount <= 0) return;
    VisibleObject o;
    o.name = material->name();
    // Replaces the default -1, which would pair submeshes with materials; the mesh stays null,
    // which marks the draw as procedural.
    o.submesh = 0;
    o.materials = {std::move(material)};
    o.worldBounds = bounds;
    o.layer = layer;
    o.renderingLayerMask = ~0u;
    o.block = copyOf(block);
    o.instanceCount = instanceCount;
    o.topology = topology;
    o.vertexCount = vertexCount;
    drawList().add(std::move(o), camera);
}

void Graphics::executeCommandBuffer(const CommandBuffer& buffer) {
    Gfx::GfxDevice* device = state().device;
    if (!device) {
        Log::error("Graphics.executeCommandBuffer('" + buffer.name() + "'): no render device");
        return;
    }
    CommandEncoder encoder(*device, ShaderGlobals::global());
    encoder.encode(buffer.commands());
    // The pass and any samples left open are closed before take(), so that their closing commands
    // are part of the submitted stream.
    encoder.finishPass();
    encoder.closeSamples(("the end of command buffer '" + buffer.name() + "'").c_str());
    auto stream = encoder.take();
    device->submit(stream);
}

Gfx::Image Graphics::readPixels(const RenderTargetIdentifier& target) {
    auto image = std::make_shared<Gfx::Image>();
    CommandBuffer buffer("Read pixels");
    buffer.readPixels(target, image);
    // Without a device this only logs an error, and the image comes back as it was created.
    executeCommandBuffer(buffer);
    return std::move(*image);
}

bool Graphics::saveToPng(const RenderTargetIdentifier& target, const std::filesystem::path& path, std::string& error) {
    const auto image = readPixels(target);
    if (image.empty()) {
        error = "cannot read the target back for '" + path.string() + "'";
        return false;
    }
    return image.savePng(path, error);
}

}  // namespace Platform
