#pragma once
// The device's command set, declared once. SHOWROOM_GFX_COMMANDS lists every command; the stream type
// (GfxCommand), the device interface (GfxDevice), the GLES device and the recording device are all
// generated from that list, so a command cannot be added to one of them and forgotten in another.
//
// Commands own their data (vertex bytes, pixels, sources): a stream has one owner, the caller of
// GfxDevice::submit, and the device reads it during that call only. `call` names the engine-level call
// that produced a command ("setRenderTarget", "blit", ...) so that a refusal can say where it came from.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/GfxHandle.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Image.h"

#define SHOWROOM_GFX_COMMANDS(X) \
    X(BeginFrame)                \
    X(EndFrame)                  \
    X(Present)                   \
    X(CreateBuffer)              \
    X(UpdateBuffer)              \
    X(DestroyBuffer)             \
    X(CreateTexture)             \
    X(UploadTexture)             \
    X(GenerateMips)              \
    X(DestroyTexture)            \
    X(AcquireTemporary)          \
    X(ReleaseTemporary)          \
    X(CreateProgram)             \
    X(DestroyProgram)            \
    X(BeginPass)                 \
    X(EndPass)                   \
    X(Clear)                     \
    X(Draw)                      \
    X(CopyTexture)               \
    X(ReadPixels)                \
    X(PushGroup)                 \
    X(PopGroup)

namespace Platform::Gfx::cmd {

struct BeginFrame {
    std::uint64_t frame = 0;
};
// Temporary targets still acquired here are reported and released; deferred destructions run.
struct EndFrame {};
// Shows the screen: swaps a window surface; nothing for the offscreen screen.
struct Present {};

struct CreateBuffer {
    BufferHandle buffer;
    BufferKind kind = BufferKind::Vertex;
    std::vector<std::byte> data;
};
// Replaces the whole content; the size may change.
struct UpdateBuffer {
    BufferHandle buffer;
    std::vector<std::byte> data;
};
struct DestroyBuffer {
    BufferHandle buffer;
};

struct CreateTexture {
    TextureHandle texture;
    TextureDesc desc;
};
// One mip level of one face (cube) or slice (array). Pixels are bottom row first, packed, in the
// upload representation of desc.format (see uploadBytesPerPixel).
struct UploadTexture {
    TextureHandle texture;
    int mip = 0;
    int layer = 0;
    std::vector<std::byte> pixels;
};
struct GenerateMips {
    TextureHandle texture;
    const char* call = nullptr;
};
struct DestroyTexture {
    TextureHandle texture;
};

// A render target for the rest of the frame; the device may hand out pooled memory of the same
// description. It must be released before EndFrame.
struct AcquireTemporary {
    TextureHandle texture;
    TextureDesc desc;
};
struct ReleaseTemporary {
    TextureHandle texture;
    const char* call = nullptr;
};

// GLSL ES 3.00 sources. `label` names the shader, pass and variant in compile and link errors.
struct CreateProgram {
    ProgramHandle program;
    std::string vertex;
    std::string fragment;
    std::string label;
};
struct DestroyProgram {
    ProgramHandle program;
};

// The screen, or a texture at a face (cube), mip level and slice (array).
struct Attachment {
    bool screen = false;
    TextureHandle texture;
    int face = 0;
    int mip = 0;
    int slice = 0;
    LoadAction load = LoadAction::Load;
    StoreAction store = StoreAction::Store;
};

// Binds the attachments until EndPass. The depth buffer is the one owned by `depth` (the screen's or a
// texture's, created with depthBits); without one the pass has no depth. Multisampled colour targets
// resolve at EndPass when stored.
struct BeginPass {
    std::vector<Attachment> colors;
    bool hasDepth = false;
    Attachment depth;
    const char* call = nullptr;
};
struct EndPass {};

struct Clear {
    std::uint8_t flags = ClearAll;
    glm::vec4 color{0.0f};
    float depth = 1.0f;
};

struct TextureBinding {
    int id = -1;  // PropertyId of the sampler uniform
    TextureHandle texture;
    SamplerState sampler;
};

// What a draw came from, for the recording device's records. Only a device that keeps labels
// (GfxDevice::keepsDrawLabels) is given one; the draw carries its id.
struct DrawLabel {
    std::string material;
    std::string shader;
    std::string pass;
    std::vector<std::string> keywords;
    std::string object;
};

// Draws with the program, state, buffers and resolved inputs of the current pass. Without a vertex
// buffer the draw is procedural (vertexCount vertices, positions made by the vertex shader). With
// instanceMatrices each instance gets its matrix as the a_instanceMatrix attribute.
struct Draw {
    ProgramHandle program;
    RenderState state;
    BufferHandle vertexBuffer;
    VertexLayout layout;
    BufferHandle indexBuffer;  // invalid: not indexed
    Topology topology = Topology::Triangles;
    int firstIndex = 0;
    int indexCount = 0;
    int baseVertex = 0;
    int vertexCount = 0;
    int instanceCount = 1;
    std::vector<glm::mat4> instanceMatrices;
    std::vector<UniformValue> uniforms;
    std::vector<TextureBinding> textures;
    // The id GfxDevice::keepDrawLabel gave this draw's label; 0 for none.
    std::uint32_t label = 0;
    const char* call = nullptr;
};

// Copies a whole level of a face/slice to another texture of the same size (screen allowed as either
// side). Outside a pass.
struct CopyTexture {
    Attachment source;
    Attachment destination;
    const char* call = nullptr;
};

// Reads a level into `result` (bottom row first): RGBA8 for 8-bit targets, RGBA32F for float ones.
struct ReadPixels {
    Attachment source;
    std::shared_ptr<Image> result;
    const char* call = nullptr;
};

// Profiling samples nest.
struct PushGroup {
    std::string name;
};
struct PopGroup {};

}  // namespace Platform::Gfx::cmd

namespace Platform::Gfx {

#define SHOWROOM_GFX_VARIANT_ENTRY(Name) cmd::Name,
// std::variant of every command, in list order. The trailing std::monostate closes the macro's comma list.
using GfxCommand = std::variant<SHOWROOM_GFX_COMMANDS(SHOWROOM_GFX_VARIANT_ENTRY) std::monostate>;
#undef SHOWROOM_GFX_VARIANT_ENTRY

// The command's name as listed ("BeginPass", ...).
#define SHOWROOM_GFX_NAME_DECL(Name) \
    inline const char* commandName(const cmd::Name&) { return #Name; }
SHOWROOM_GFX_COMMANDS(SHOWROOM_GFX_NAME_DECL)
#undef SHOWROOM_GFX_NAME_DECL
inline const char* commandName(const std::monostate&) { return "None"; }

}  // namespace Platform::Gfx
