#pragma once
// The real device: runs the command set on OpenGL ES 3.0 through EGL. Offscreen, the "screen" is a
// framebuffer of the configured size (colour RGBA8 and a 24-bit depth buffer) on Mesa's surfaceless
// platform, or on the default display with a pbuffer where that platform is missing; with a native
// window it is the window surface. Programs are compiled and linked when their CreateProgram runs
// (errors are logged with the shader, pass and variant, and the variant's draws are skipped); targets
// are allocated for every format of Format (float ones need EXT_color_buffer_float), multisampled
// targets render into multisample renderbuffers and resolve into their texture at the end of each pass
// that stores them; passes bind several colour targets, cube faces, array slices and mip levels;
// instanced draws read their matrices from a per-draw instance buffer. A state cache skips calls that
// would not change GL state, and released temporary targets go to a pool that later acquisitions of the
// same description reuse. GL errors are checked after every command in debug builds only.
//
// Threads: one thread makes, uses and destroys a device; it makes its context current on that thread
// whenever a command runs, so several devices may live on one thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/gles/GlesProgram.h"
#include "platform/gfx/gles/GlesStateCache.h"

namespace Platform::Gfx::Gles {

class EglContext;

struct GlesDeviceConfig {
    // Size of the offscreen screen; ignored with a window (the screen follows the surface).
    glm::ivec2 screenSize{1280, 720};
    // An EGLNativeWindowType (X11 Window id, wl_egl_window*, ...) or 0 for offscreen rendering.
    std::uintptr_t nativeWindow = 0;
    // The EGLNativeDisplayType the window lives on (X11 Display*, ...), or null for the default.
    void* nativeDisplay = nullptr;
    // The screen stores the linear colour the shaders write sRGB-encoded, as a display shows it (an sRGB
    // offscreen screen, or a window surface in the sRGB colour space where EGL_KHR_gl_colorspace is there).
    // Off, the screen holds the linear values as they are (what shader tests read back).
    bool sRGBScreen = false;
};

// What the device did, for tests and benchmarks.
struct GlesStats {
    std::uint64_t passes = 0;
    std::uint64_t draws = 0;
    std::uint64_t resolves = 0;
    std::uint64_t programsBuilt = 0;
    std::uint64_t uniformsSent = 0;
    std::uint64_t uniformsUnchanged = 0;
    std::uint64_t temporariesAllocated = 0;
    std::uint64_t temporariesReused = 0;
    StateCounters state;
};

class GlesDevice final : public GfxDevice {
public:
    // Null with `error` set when EGL or an OpenGL ES 3 context is not available.
    static std::unique_ptr<GlesDevice> create(const GlesDeviceConfig& config, std::string& error);
    ~GlesDevice() override;

    const DeviceCaps& caps() const override { return caps_; }
    glm::ivec2 screenSize() const override;
    // Offscreen only: reallocates the screen at the new size (its content is lost).
    void resizeScreen(glm::ivec2 size) override;
    // "surfaceless", "default display, pbuffer" or "window".
    const std::string& contextKind() const;
    GlesStats stats() const;

private:
    struct GlTexture {
        TextureDesc desc;
        GLenum target = 0;
        GLuint texture = 0;      // sampled, read back and copied; the resolve target of multisampled ones
        GLuint colorBuffer = 0;  // renderbuffer rendered into instead of the texture (multisampled, or the screen)
        GLuint depth = 0;        // depth renderbuffer, sampled like the colour
        GLenum depthAttachment = GL_DEPTH_ATTACHMENT;
        bool exists() const { return texture != 0 || colorBuffer != 0; }
    };
    struct PooledTarget {
        GlTexture texture;
        std::uint64_t lastFrame = 0;
    };
    struct CurrentPass {
        bool open = false;
        bool valid = false;
        bool window = false;  // rendering into the window's default framebuffer
        cmd::BeginPass pass;
        glm::ivec2 size{0};
    };
    // One attachment point of a framebuffer: kind (0 none, 1 texture, 2 renderbuffer), the texture's
    // target, GL name, level and face or slice.
    struct AttachedImage {
        int kind = 0;
        GLenum target = 0;
        GLuint name = 0;
        int level = 0;
        int layer = 0;
        friend bool operator==(const AttachedImage&, const AttachedImage&) = default;
    };

    GlesDevice() = default;
    bool init(const GlesDeviceConfig& config, std::string& error);

    // Window only: the swap interval (0 presents at once; n waits for n vertical blanks).
    void vSyncChanged(int count) override;
    void releaseCached() override;

#define SHOWROOM_GFX_EXECUTE_OVERRIDE(Name) void execute(const cmd::Name& c) override;
    SHOWROOM_GFX_COMMANDS(SHOWROOM_GFX_EXECUTE_OVERRIDE)
#undef SHOWROOM_GFX_EXECUTE_OVERRIDE

    bool current();
    void checkErrors(const char* command);
    GlTexture* texture(TextureHandle h);
    const GlTexture* attachmentTexture(const cmd::Attachment& a);
    std::string attachmentName(const cmd::Attachment& a) const;
    glm::ivec2 levelSize(const cmd::Attachment& a);
    bool allocate(GlTexture& t, const TextureDesc& desc, const std::string& name, const char* call);
    void release(GlTexture& t);
    void trimPool(bool all);
    int samplesFor(Format format, int requested);
    GLuint sampler(const SamplerState& state, bool mipmapped, bool linearAllowed);
    AttachedImage image(const GlTexture& t, const cmd::Attachment& a, bool render) const;
    void attach(GLenum target, GLenum point, const AttachedImage& image);
    // Binds `a` as colour attachment 0 of `fbo` on `target` for reading or copying; false for the window.
    bool bindSingle(GLenum target, GLuint fbo, const cmd::Attachment& a);
    void detachSingle(GLenum target);
    void forgetAttachedName(GLuint name);
    void resolveAndFinish();
    void allocateScreen(glm::ivec2 size);

    std::unique_ptr<EglContext> egl_;
    DeviceCaps caps_;
    GlesStateCache cache_;
    GlesStats stats_;
    bool floatLinear_ = false;
    bool anisotropic_ = false;
    float maxAnisotropy_ = 1.0f;
    void (*pushGroup_)(GLenum, GLuint, GLsizei, const GLchar*) = nullptr;
    void (*popGroup_)() = nullptr;
    int groupDepth_ = 0;

    glm::ivec2 offscreenSize_{0};
    bool sRGBScreen_ = false;
    GlTexture screen_;  // offscreen only
    GLuint vao_ = 0;
    GLuint passFbo_ = 0;
    GLuint readFbo_ = 0;
    GLuint writeFbo_ = 0;
    GLuint instanceBuffer_ = 0;
    static constexpr int maxColorTargets = 8;
    // What passFbo_ holds: colour points, then the depth point.
    std::array<AttachedImage, maxColorTargets + 1> attached_{};
    CurrentPass pass_;

    std::vector<GlTexture> textures_;  // by handle index
    std::vector<GLuint> buffers_;      // by handle index
    std::vector<GLenum> bufferTargets_;
    std::vector<std::unique_ptr<GlesProgram>> programs_;  // by handle index
    std::vector<PooledTarget> pool_;
    std::unordered_map<std::uint32_t, GLuint> samplers_;
    std::unordered_map<int, int> formatSamples_;
    std::vector<float> instanceData_;
};

}  // namespace Platform::Gfx::Gles
