/*
 * Turns each call into one command object appended to commands_, so the order of calls is the
 * order in which CommandEncoder later visits them. Matrices, descriptors and property blocks go in
 * by value, while materials and meshes go in as shared pointers that stay alive as long as the
 * command does. Nothing is checked against the device here: apart from a null read-back image, bad
 * arguments are recorded too and dealt with when the command is encoded. The draw calls that name
 * a mesh or a vertex count all fill the same DrawMesh struct and differ in which fields they leave
 * at their defaults.
 */
#include "platform/render/CommandBuffer.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace Platform {
namespace {

// Null and empty blocks both become nullptr, so a draw without overrides allocates nothing.
// Otherwise the draw gets its own immutable copy, and the caller may refill its block for the next
// draw without changing this one.
std::shared_ptr<const MaterialPropertyBlock> copyOf(const MaterialPropertyBlock* block) {
    return block && !block->isEmpty() ? std::make_shared<const MaterialPropertyBlock>(*block) : nullptr;
}

}  // namespace

using namespace RenderCommand;

void CommandBuffer::setRenderTarget(const RenderTargetIdentifier& color, RenderBufferLoadAction load,
                                    RenderBufferStoreAction store) {
    // The depth identifier stays at kind None, which makes the encoder use the first colour
    // target's own depth buffer. That depth buffer then gets the same load and store actions as
    // the colour.
    SetRenderTarget c;
    c.colors.push_back({color, load, store});
    c.depthLoad = load;
    c.depthStore = store;
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::setRenderTarget(const RenderTargetIdentifier& color, RenderBufferLoadAction colorLoad,
                                    RenderBufferStoreAction colorStore, const RenderTargetIdentifier& depth,
                                    RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore) {
    SetRenderTarget c;
    c.colors.push_back({color, colorLoad, colorStore});
    c.depth = depth;
    c.depthLoad = depthLoad;
    c.depthStore = depthStore;
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::setRenderTarget(const std::vector<RenderTargetBinding>& colors, const RenderTargetIdentifier& depth,
                                    RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore) {
    commands_.emplace_back(SetRenderTarget{colors, depth, depthLoad, depthStore});
}

void CommandBuffer::clearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth) {
    commands_.emplace_back(ClearRenderTarget{clearDepth, clearColor, color, depth});
}

void CommandBuffer::getTemporaryRT(int id, const RenderTextureDescriptor& descriptor, Gfx::FilterMode filter) {
    commands_.emplace_back(GetTemporary{id, descriptor, filter});
}

void CommandBuffer::getTemporaryRT(int id, int width, int height, int depthBits, Gfx::FilterMode filter, Gfx::Format format,
                                   int msaaSamples) {
    // Only the sample count has to be set after construction; the descriptor overload then does
    // the recording, so both forms produce the same GetTemporary command.
    RenderTextureDescriptor d(width, height, format, depthBits);
    d.msaaSamples = msaaSamples;
    getTemporaryRT(id, d, filter);
}

void CommandBuffer::releaseTemporaryRT(int id) { commands_.emplace_back(ReleaseTemporary{id}); }

void CommandBuffer::blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                         std::shared_ptr<Material> material, int pass, FullscreenMesh mesh, const MaterialPropertyBlock* block) {
    Blit c{source, destination, std::move(material), pass, mesh, std::nullopt};
    // The block is held by value in the command. An empty block is stored as well, and the encoder
    // drops it if it is still empty once the source texture has been added.
    if (block) c.block = *block;
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::drawFullscreen(std::shared_ptr<Material> material, int pass, FullscreenMesh mesh,
                                   const MaterialPropertyBlock* block) {
    // With source and destination both left at kind None, the encoder keeps the current target and
    // adds no "_MainTex", which is what sets this apart from blit().
    Blit c{{}, {}, std::move(material), pass, mesh, std::nullopt};
    if (block) c.block = *block;
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::copyTexture(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination) {
    commands_.emplace_back(CopyTexture{source, destination});
}

void CommandBuffer::readPixels(const RenderTargetIdentifier& source, std::shared_ptr<Gfx::Image> result) {
    // A null image is dropped at recording, so each ReadPixels command in the list has somewhere
    // to put its pixels.
    if (result) commands_.emplace_back(ReadPixels{source, std::move(result)});
}

void CommandBuffer::drawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                             int submesh, int pass, const MaterialPropertyBlock* block) {
    DrawMesh c;
    c.mesh = std::move(mesh);
    c.matrix = matrix;
    c.material = std::move(material);
    c.submesh = submesh;
    c.pass = pass;
    c.block = copyOf(block);
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::drawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material, int pass,
                                      std::vector<glm::mat4> matrices, const MaterialPropertyBlock* block) {
    // The object matrix stays identity, because the placement comes from the per-instance
    // matrices.
    DrawMesh c;
    c.mesh = std::move(mesh);
    c.material = std::move(material);
    c.submesh = submesh;
    c.pass = pass;
    c.block = copyOf(block);
    // The count is read before the vector is moved from on the next line. Three matrices give 3;
    // an empty list gives 0, and the encoder skips a draw with no instances.
    c.instanceCount = static_cast<int>(matrices.size());
    c.instanceMatrices = std::move(matrices);
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::drawMeshInstancedProcedural(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                                int pass, int count, const MaterialPropertyBlock* block) {
    DrawMesh c;
    c.mesh = std::move(mesh);
    c.material = std::move(material);
    c.submesh = submesh;
    c.pass = pass;
    c.block = copyOf(block);
    // instanceMatrices stays empty, so the encoder takes this count as it is and does not switch
    // on INSTANCING_ON by itself.
    c.instanceCount = count;
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::drawProcedural(const glm::mat4& matrix, std::shared_ptr<Material> material, int pass,
                                   Gfx::Topology topology, int vertexCount, int instanceCount,
                                   const MaterialPropertyBlock* block) {
    // The mesh is left null, which is how the encoder tells a procedural draw apart: it then uses
    // topology and vertexCount in place of the mesh's buffers and submesh ranges.
    DrawMesh c;
    c.matrix = matrix;
    c.material = std::move(material);
    c.pass = pass;
    c.block = copyOf(block);
    c.instanceCount = instanceCount;
    c.topology = topology;
    c.vertexCount = vertexCount;
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::drawRenderer(const MeshRenderer& renderer, std::shared_ptr<Material> material, int submesh, int pass) {
    DrawMesh c;
    c.mesh = renderer.mesh();
    // The transform is sampled now; moving the renderer after this call does not move the recorded
    // draw.
    c.matrix = renderer.localToWorldMatrix();
    c.material = std::move(material);
    c.submesh = submesh;
    c.pass = pass;
    c.block = renderer.propertyBlock();
    // The name only serves error messages and draw labels, so a renderer without a scene object is
    // still drawn, with an empty name.
    c.object = renderer.sceneObject() ? renderer.sceneObject()->name() : std::string();
    commands_.emplace_back(std::move(c));
}

void CommandBuffer::drawRendererList(const RendererList& list) { commands_.emplace_back(DrawRendererList{list}); }

// The argument's type selects the alternative held in PropertyValue, and the encoder picks the
// uniform type from that. An int therefore has to stay an int here and not turn into a float.
void CommandBuffer::setGlobalFloat(int id, float value) { commands_.emplace_back(SetGlobal{id, value}); }
void CommandBuffer::setGlobalInt(int id, int value) { commands_.emplace_back(SetGlobal{id, value}); }
void CommandBuffer::setGlobalVector(int id, const glm::vec4& value) { commands_.emplace_back(SetGlobal{id, value}); }
// Stored as a vec4, so a colour reaches shaders the same way as setGlobalVector().
void CommandBuffer::setGlobalColor(int id, const Color& value) { commands_.emplace_back(SetGlobal{id, value.toVec4()}); }
void CommandBuffer::setGlobalMatrix(int id, const glm::mat4& value) { commands_.emplace_back(SetGlobal{id, value}); }
// Only the identifier is recorded. It is resolved at each draw that samples it, so a temporary
// target has to be held still at that point, not just when the global is set.
void CommandBuffer::setGlobalTexture(int id, const RenderTargetIdentifier& texture) {
    commands_.emplace_back(SetGlobal{id, texture});
}
void CommandBuffer::setGlobalFloatArray(int id, std::vector<float> values) {
    commands_.emplace_back(SetGlobal{id, std::move(values)});
}
void CommandBuffer::setGlobalVectorArray(int id, std::vector<glm::vec4> values) {
    commands_.emplace_back(SetGlobal{id, std::move(values)});
}
void CommandBuffer::setGlobalMatrixArray(int id, std::vector<glm::mat4> values) {
    commands_.emplace_back(SetGlobal{id, std::move(values)});
}
// Enabling and disabling share one command type and differ in its flag, so they take effect in the
// order in which they were recorded.
void CommandBuffer::enableShaderKeyword(std::string keyword) { commands_.emplace_back(SetGlobalKeyword{std::move(keyword), true}); }
void CommandBuffer::disableShaderKeyword(std::string keyword) {
    commands_.emplace_back(SetGlobalKeyword{std::move(keyword), false});
}

void CommandBuffer::setViewProjectionMatrices(const glm::mat4& view, const glm::mat4& projection) {
    commands_.emplace_back(SetViewProjection{view, projection});
}

void CommandBuffer::beginSample(std::string name) { commands_.emplace_back(BeginSample{std::move(name)}); }
// The encoder closes the innermost open sample; the name given here is used only in the warning
// for an end without a begin.
void CommandBuffer::endSample(std::string name) { commands_.emplace_back(EndSample{std::move(name)}); }

}  // namespace Platform
