#pragma once
// Turns recorded rendering commands into the device's command stream: resolves targets (the camera's,
// temporaries by id, textures) into attachments, opens passes when draws need one, and builds each draw
// from the mesh, the material's shader pass and keyword variant, and uniform values looked up in this
// order: the draw's property block, the material's own values, the built-in per-draw and per-camera
// values, the shader's declared defaults, the globals in force. Globals change in command order.
// One encoder serves one frame of a render context, or one immediate execution. Main thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/GfxDevice.h"
#include "platform/render/CommandBuffer.h"

namespace Platform {

class RenderTexture;
class ShaderGlobals;

// The camera values draws see after RenderContext::setupCameraProperties.
struct CameraSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // nullptr: the screen.
    std::shared_ptr<RenderTexture> target;
};

class CommandEncoder {
public:
    CommandEncoder(Gfx::GfxDevice& device, ShaderGlobals& globals);

    // Device commands made so far; take() hands them over and starts a new stream.
    std::vector<Gfx::GfxCommand>& stream() { return stream_; }
    std::vector<Gfx::GfxCommand> take();

    void setupCamera(const CameraSetup& camera);
    void encode(const RenderCommand::Any& command);
    void encode(const std::vector<RenderCommand::Any>& commands);
    // Ends an open pass.
    void finishPass();
    // Forgets the temporary targets (their handles went stale at the end of the frame) and the globals
    // that name them, and closes the profiling samples left open (a warning each), so that device groups
    // stay balanced.
    void endFrame();
    // Closes the samples left open, naming `when` in the warnings.
    void closeSamples(const char* when);

    // Frame time for "_Time" (seconds).
    void setTime(float seconds) { time_ = seconds; }

private:
    struct Temporary {
        Gfx::TextureHandle handle;
        RenderTextureDescriptor descriptor;
        Gfx::SamplerState sampler;
        bool released = false;
    };
    struct Resolved {
        Gfx::TextureHandle handle;
        bool screen = false;
        int depthBits = 0;
        glm::ivec2 size{0};
        Gfx::SamplerState sampler;
    };
    struct DrawRequest {
        Mesh* mesh = nullptr;
        int submesh = 0;
        Material* material = nullptr;
        int pass = -1;
        glm::mat4 matrix{1.0f};
        const MaterialPropertyBlock* block = nullptr;
        const std::vector<glm::mat4>* instanceMatrices = nullptr;
        int instanceCount = 1;
        Gfx::Topology topology = Gfx::Topology::Triangles;
        int vertexCount = 0;
        const std::string* object = nullptr;
        const char* call = "drawMesh";
    };

    void operator()(const RenderCommand::SetRenderTarget& c);
    void operator()(const RenderCommand::ClearRenderTarget& c);
    void operator()(const RenderCommand::GetTemporary& c);
    void operator()(const RenderCommand::ReleaseTemporary& c);
    void operator()(const RenderCommand::Blit& c);
    void operator()(const RenderCommand::DrawMesh& c);
    void operator()(const RenderCommand::DrawRendererList& c);
    void operator()(const RenderCommand::SetGlobal& c);
    void operator()(const RenderCommand::SetGlobalKeyword& c);
    void operator()(const RenderCommand::SetViewProjection& c);
    void operator()(const RenderCommand::BeginSample& c);
    void operator()(const RenderCommand::EndSample& c);
    void operator()(const RenderCommand::CopyTexture& c);
    void operator()(const RenderCommand::ReadPixels& c);

    bool resolve(const RenderTargetIdentifier& id, Resolved& out, const char* call);
    bool attachment(const RenderTargetIdentifier& id, Gfx::cmd::Attachment& out, Resolved& resolved, const char* call);
    // Makes the pass the current target; `open`: begins it in the stream now.
    void beginPass(Gfx::cmd::BeginPass pass, glm::ivec2 size, bool intoTexture, bool open);
    void setRenderTarget(const RenderCommand::SetRenderTarget& c, bool open);
    // Opens the current target again (loading its content) when a pass was closed in between.
    bool ensurePass(const char* call);
    void draw(const DrawRequest& request);
    void drawPass(const DrawRequest& request, int pass);
    bool resolveTexture(const PropertyValue* value, Gfx::cmd::TextureBinding& binding, glm::vec4& texelSize, const char* call);

    Gfx::GfxDevice& device_;
    ShaderGlobals& globals_;
    std::vector<Gfx::GfxCommand> stream_;
    std::unordered_map<int, Temporary> temporaries_;
    std::vector<std::string> samples_;  // open profiling samples, innermost last

    CameraSetup camera_;
    glm::mat4 view_{1.0f};
    glm::mat4 projection_{1.0f};
    float time_ = 0.0f;

    // The last target set, reopened with Load when a copy or release closed its pass.
    bool hasTarget_ = false;
    bool passOpen_ = false;
    Gfx::cmd::BeginPass target_;
    glm::ivec2 targetSize_{0};
    bool targetIsTexture_ = false;
    std::vector<std::uint64_t> targetKeys_;
};

}  // namespace Platform
