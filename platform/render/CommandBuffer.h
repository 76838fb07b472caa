#pragma once
// A named list of rendering commands, recorded now and run later: by a render context (in command order,
// among the context's other work, when the context submits) or at once through
// Graphics::executeCommandBuffer. Recording captures values (matrices, blocks, descriptors) as they
// are; materials and textures are read when the commands run. Temporary targets are named by a
// property id, requested with getTemporaryRT and given back with releaseTemporaryRT within the frame;
// misuse (use after release, double release, a target never released) is reported by the device.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Image.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/RenderTextureDescriptor.h"
#include "platform/render/RendererList.h"

namespace Platform {

class Material;
class Mesh;
class MeshRenderer;
class Texture;

using RenderBufferLoadAction = Gfx::LoadAction;
using RenderBufferStoreAction = Gfx::StoreAction;

// The clip-space mesh full-screen draws use: one triangle over the view, or a two-triangle quad.
enum class FullscreenMesh { Triangle, Quad };

// One colour target with its load and store actions.
struct RenderTargetBinding {
    RenderTargetIdentifier target;
    RenderBufferLoadAction load = RenderBufferLoadAction::Load;
    RenderBufferStoreAction store = RenderBufferStoreAction::Store;
};

namespace RenderCommand {

struct SetRenderTarget {
    std::vector<RenderTargetBinding> colors;
    // Kind None: the first colour target's own depth buffer (none when it has no depth bits).
    RenderTargetIdentifier depth;
    RenderBufferLoadAction depthLoad = RenderBufferLoadAction::Load;
    RenderBufferStoreAction depthStore = RenderBufferStoreAction::Store;
};
struct ClearRenderTarget {
    bool clearDepth = true;
    bool clearColor = true;
    Color color;
    float depth = 1.0f;
};
struct GetTemporary {
    int id = -1;
    RenderTextureDescriptor descriptor;
    Gfx::FilterMode filter = Gfx::FilterMode::Point;
};
struct ReleaseTemporary {
    int id = -1;
};
// Draws `source` (as "_MainTex") into `destination` through a material pass on a full-screen mesh.
struct Blit {
    RenderTargetIdentifier source;  // kind None: no source texture
    RenderTargetIdentifier destination;
    std::shared_ptr<Material> material;  // nullptr: a plain copy
    int pass = -1;                       // -1: every pass
    FullscreenMesh mesh = FullscreenMesh::Triangle;
    std::optional<MaterialPropertyBlock> block;
};
// Mesh, instanced (matrices, or a count with procedural instance data) and procedural draws.
struct DrawMesh {
    std::shared_ptr<Mesh> mesh;  // nullptr: procedural
    glm::mat4 matrix{1.0f};
    std::shared_ptr<Material> material;
    int submesh = 0;
    int pass = -1;  // -1: every pass
    std::shared_ptr<const MaterialPropertyBlock> block;
    std::vector<glm::mat4> instanceMatrices;
    int instanceCount = 1;
    Gfx::Topology topology = Gfx::Topology::Triangles;
    int vertexCount = 0;
    std::string object;
};
struct DrawRendererList {
    RendererList list;
};
struct SetGlobal {
    int id = -1;
    PropertyValue value;
};
struct SetGlobalKeyword {
    std::string keyword;
    bool enabled = true;
};
struct SetViewProjection {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};
struct BeginSample {
    std::string name;
};
struct EndSample {
    std::string name;
};
struct CopyTexture {
    RenderTargetIdentifier source;
    RenderTargetIdentifier destination;
};
// Fills `result` with the pixels of one level of a target when the command runs.
struct ReadPixels {
    RenderTargetIdentifier source;
    std::shared_ptr<Gfx::Image> result;
};

using Any = std::variant<SetRenderTarget, ClearRenderTarget, GetTemporary, ReleaseTemporary, Blit, DrawMesh,
                         DrawRendererList, SetGlobal, SetGlobalKeyword, SetViewProjection, BeginSample, EndSample,
                         CopyTexture, ReadPixels>;

}  // namespace RenderCommand

class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = "Unnamed") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Forgets every recorded command; the name stays.
    void clear() { commands_.clear(); }
    std::size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }
    const std::vector<RenderCommand::Any>& commands() const { return commands_; }

    // --- targets ---
    void setRenderTarget(const RenderTargetIdentifier& color, RenderBufferLoadAction load = RenderBufferLoadAction::Load,
                         RenderBufferStoreAction store = RenderBufferStoreAction::Store);
    // Colour with its own actions, and the depth of another target with its actions.
    void setRenderTarget(const RenderTargetIdentifier& color, RenderBufferLoadAction colorLoad,
                         RenderBufferStoreAction colorStore, const RenderTargetIdentifier& depth,
                         RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore);
    // Several colour targets (drawn at once by fragment outputs 0, 1, …) and a depth target.
    void setRenderTarget(const std::vector<RenderTargetBinding>& colors, const RenderTargetIdentifier& depth = {},
                         RenderBufferLoadAction depthLoad = RenderBufferLoadAction::Load,
                         RenderBufferStoreAction depthStore = RenderBufferStoreAction::Store);
    void clearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth = 1.0f);

    // --- temporary targets ---
    void getTemporaryRT(int id, const RenderTextureDescriptor& descriptor, Gfx::FilterMode filter = Gfx::FilterMode::Point);
    void getTemporaryRT(int id, int width, int height, int depthBits = 0, Gfx::FilterMode filter = Gfx::FilterMode::Point,
                        Gfx::Format format = Gfx::Format::RGBA8, int msaaSamples = 1);
    void releaseTemporaryRT(int id);

    // --- full-screen passes and copies ---
    void blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
              std::shared_ptr<Material> material = nullptr, int pass = -1, FullscreenMesh mesh = FullscreenMesh::Triangle,
              const MaterialPropertyBlock* block = nullptr);
    // A full-screen draw into the current target, without a source texture.
    void drawFullscreen(std::shared_ptr<Material> material, int pass = 0, FullscreenMesh mesh = FullscreenMesh::Triangle,
                        const MaterialPropertyBlock* block = nullptr);
    // A whole level of a face/slice into another target of the same size.
    void copyTexture(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination);
    // The pixels of `source` (its face, mip and slice; the camera target or the screen too) read back
    // into `result` when the buffer runs: RGBA8, or RGBA32F for float targets; bottom row first.
    void readPixels(const RenderTargetIdentifier& source, std::shared_ptr<Gfx::Image> result);

    // --- draws ---
    void drawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                  int submesh = 0, int pass = -1, const MaterialPropertyBlock* block = nullptr);
    // One draw per matrix, as one instanced draw ("a_instanceMatrix"; the INSTANCING_ON keyword is set).
    void drawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material, int pass,
                           std::vector<glm::mat4> matrices, const MaterialPropertyBlock* block = nullptr);
    // `count` instances whose data the shader reads by instance index.
    void drawMeshInstancedProcedural(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                     int pass, int count, const MaterialPropertyBlock* block = nullptr);
    // `vertexCount` vertices made by the vertex shader, `instanceCount` times.
    void drawProcedural(const glm::mat4& matrix, std::shared_ptr<Material> material, int pass, Gfx::Topology topology,
                        int vertexCount, int instanceCount = 1, const MaterialPropertyBlock* block = nullptr);
    // The renderer's mesh at its transform with its property block; `material` instead of its own.
    void drawRenderer(const MeshRenderer& renderer, std::shared_ptr<Material> material, int submesh = 0, int pass = -1);
    void drawRendererList(const RendererList& list);

    // --- globals, in command order ---
    void setGlobalFloat(int id, float value);
    void setGlobalInt(int id, int value);
    void setGlobalVector(int id, const glm::vec4& value);
    void setGlobalColor(int id, const Color& value);
    void setGlobalMatrix(int id, const glm::mat4& value);
    void setGlobalTexture(int id, const RenderTargetIdentifier& texture);
    void setGlobalFloatArray(int id, std::vector<float> values);
    void setGlobalVectorArray(int id, std::vector<glm::vec4> values);
    void setGlobalMatrixArray(int id, std::vector<glm::mat4> values);
    void enableShaderKeyword(std::string keyword);
    void disableShaderKeyword(std::string keyword);

    // View and projection of the draws that follow (GL conventions, as Camera gives them).
    void setViewProjectionMatrices(const glm::mat4& view, const glm::mat4& projection);

    // Profiling samples nest; the device sees them as groups.
    void beginSample(std::string name);
    void endSample(std::string name);

private:
    std::string name_;
    std::vector<RenderCommand::Any> commands_;
};

}  // namespace Platform
