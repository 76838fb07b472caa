/*
 * Carries out recorded graphics commands with OpenGL ES 3 calls on a context owned by EglContext.
 * Handles index tables of GL names; an entry whose creation failed stays empty, and later commands
 * that find it so do nothing. BeginPass selects the targets and marks the pass valid, Clear and
 * Draw work only in a valid pass, and EndPass resolves, builds mips and discards. Bindings and
 * render state go through cache_, and attached_ mirrors what hangs on passFbo_, so a name must be
 * dropped from both before GL deletes it. Commands make the context current before they touch GL.
 */
#include "platform/gfx/gles/GlesDevice.h"

#include <algorithm>
#include <cstring>

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/gfx/gles/EglContext.h"
#include "platform/gfx/gles/GlesFormats.h"

namespace Platform::Gfx::Gles {
namespace {

// Goes through GL's indexed extension list and compares whole strings, so a name that is a prefix
// of another cannot match. Needs a current context.
bool hasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

GLenum glTopology(Topology t) {
    switch (t) {
    case Topology::Triangles: return GL_TRIANGLES;
    case Topology::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Topology::Lines: return GL_LINES;
    case Topology::LineStrip: return GL_LINE_STRIP;
    case Topology::Points: return GL_POINTS;
    }
    return GL_TRIANGLES;
}

GLenum glWrap(WrapMode w) {
    switch (w) {
    case WrapMode::Repeat: return GL_REPEAT;
    case WrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case WrapMode::Mirror: return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

GLenum glTarget(TextureDimension d) {
    switch (d) {
    case TextureDimension::Tex2D: return GL_TEXTURE_2D;
    case TextureDimension::Cube: return GL_TEXTURE_CUBE_MAP;
    case TextureDimension::Tex2DArray: return GL_TEXTURE_2D_ARRAY;
    }
    return GL_TEXTURE_2D;
}

// Gives the target a shader sampler type reads from, in the same terms as glTarget(), so that Draw
// can compare it with the target of the bound texture.
GLenum samplerTarget(GLenum samplerType) {
    switch (samplerType) {
    case GL_SAMPLER_CUBE: return GL_TEXTURE_CUBE_MAP;
    case GL_SAMPLER_2D_ARRAY: return GL_TEXTURE_2D_ARRAY;
    default: return GL_TEXTURE_2D;
    }
}

const char* samplerTypeName(GLenum samplerType) {
    switch (samplerType) {
    case GL_SAMPLER_CUBE: return "samplerCube";
    case GL_SAMPLER_2D_ARRAY: return "sampler2DArray";
    default: return "sampler2D";
    }
}

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// The value a vertex input reads when the mesh does not have it: white for colours, else (0, 0, 0, 1).
std::array<float, 4> missingAttribute(int location) {
    if (location == static_cast<int>(VertexSemantic::Color)) return {1.0f, 1.0f, 1.0f, 1.0f};
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

// Sampler settings go into separate sampler objects at draw time and do not affect storage, so two
// descriptions that differ only there can share a pooled target.
TextureDesc withoutSampler(TextureDesc d) {
    d.sampler = SamplerState{};
    return d;
}

// The last texture unit is set aside for allocation, uploads and mip generation, so these do not
// replace a texture that a draw has bound. Draw skips samplers that were given this unit or a
// higher one.
constexpr int scratchUnit = GlesStateCache::maxUnits - 1;

}  // namespace

std::unique_ptr<GlesDevice> GlesDevice::create(const GlesDeviceConfig& config, std::string& error) {
    std::unique_ptr<GlesDevice> device(new GlesDevice());
    if (!device->init(config, error)) return nullptr;
    return device;
}

// The context comes first, as the queries and object creation after it need it current;
// EglContext::create() leaves it so.
bool GlesDevice::init(const GlesDeviceConfig& config, std::string& error) {
    sRGBScreen_ = config.sRGBScreen;
    egl_ = EglContext::create(config.nativeDisplay, config.nativeWindow, config.sRGBScreen, error);
    if (!egl_) return false;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Compares 11 characters, so 3.0, 3.1 and 3.2 all pass: a driver may return a newer version
    // than the 3.0 that was asked for.
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "no version") + ")";
        // Dropping the context here makes the destructor return early, before it tries to delete
        // GL objects that were not created yet.
        egl_.reset();
        return false;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    caps_.name = std::string("GLES ") + (renderer ? renderer : "?");
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    caps_.maxTextureSize = value;
    glGetIntegerv(GL_MAX_SAMPLES, &value);
    caps_.maxSamples = std::max(1, value);
    GLint drawBuffers = 0;
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &value);
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    // A pass is bound by three limits: attachment points, draw buffers and the fixed size of the
    // attachment arrays. With 8 attachments but 4 draw buffers, the result is at most 4.
    caps_.maxColorAttachments = std::min({value, drawBuffers, maxColorTargets});
    caps_.floatRenderTargets = hasExtension("GL_EXT_color_buffer_float");
    caps_.renderTextureTopDown = false;
    floatLinear_ = hasExtension("GL_OES_texture_float_linear");
    anisotropic_ = hasExtension("GL_EXT_texture_filter_anisotropic");
    if (anisotropic_) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
    if (hasExtension("GL_KHR_debug")) {
        pushGroup_ = reinterpret_cast<void (*)(GLenum, GLuint, GLsizei, const GLchar*)>(eglGetProcAddress("glPushDebugGroupKHR"));
        popGroup_ = reinterpret_cast<void (*)()>(eglGetProcAddress("glPopDebugGroupKHR"));
        // The two entry points are used as a pair or not at all, so a group cannot be pushed
        // without a way to pop it.
        if (!pushGroup_ || !popGroup_) pushGroup_ = nullptr, popGroup_ = nullptr;
    }

    cache_.reset();
    glGenVertexArrays(1, &vao_);
    // This vertex array stays bound for the life of the device. Attribute settings and the element
    // buffer binding are stored in it, so binding another one would leave the cached values out of
    // step with GL.
    glBindVertexArray(vao_);
    glGenFramebuffers(1, &passFbo_);
    glGenFramebuffers(1, &readFbo_);
    glGenFramebuffers(1, &writeFbo_);
    glGenBuffers(1, &instanceBuffer_);
    // A window brings its own buffers; offscreen the screen is a pair of renderbuffers.
    if (!egl_->hasWindow()) allocateScreen(config.screenSize);
    // EGL windows start with a swap interval of 1; the device's vertical-sync count starts at 0.
    egl_->setSwapInterval(vSyncCount());
    // Empties the error flags raised during setup, so the first command that checks for errors
    // does not report them as its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

GlesDevice::~GlesDevice() {
    // Deleting GL objects needs the context current. If that fails, the names are left to go with
    // the context, which shares its objects with no other.
    if (!egl_ || !egl_->makeCurrent()) return;
    // release() also updates the cache and passFbo_, so the textures, the pool and the screen go
    // before the framebuffers are deleted.
    for (auto& t : textures_) release(t);
    trimPool(true);
    release(screen_);
    for (auto b : buffers_)
        if (b) glDeleteBuffers(1, &b);
    for (auto& p : programs_)
        if (p) p->destroy();
    for (auto& [key, s] : samplers_) glDeleteSamplers(1, &s);
    GLuint fbos[] = {passFbo_, readFbo_, writeFbo_};
    glDeleteFramebuffers(3, fbos);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &vao_);
    glFinish();
    // The context goes last, after the deletes above have run in it.
    egl_.reset();
}

glm::ivec2 GlesDevice::screenSize() const { return egl_->hasWindow() ? egl_->windowSize() : offscreenSize_; }

const std::string& GlesDevice::contextKind() const { return egl_->kind(); }

GlesStats GlesDevice::stats() const {
    // The cache keeps its own counters; they are merged into a copy here, so stats_ itself does
    // not hold them.
    GlesStats s = stats_;
    s.state = cache_.counters();
    return s;
}

void GlesDevice::resizeScreen(glm::ivec2 size) {
    // A window's size is read from its surface, so there is nothing to allocate. An unchanged size
    // returns before the context is touched.
    if (egl_->hasWindow() || size == offscreenSize_ || !current()) return;
    allocateScreen(size);
}

void GlesDevice::vSyncChanged(int count) {
    if (current()) egl_->setSwapInterval(count);
}

void GlesDevice::allocateScreen(glm::ivec2 size) {
    // Keeps each side between 1 and the texture limit, so a minimised size such as (0, 720)
    // becomes (1, 720) instead of failing as empty storage.
    size = glm::clamp(size, glm::ivec2(1), glm::ivec2(caps_.maxTextureSize));
    offscreenSize_ = size;
    // The renderbuffer names are made once and only their storage is replaced on a resize.
    // Framebuffers refer to them by name, so passFbo_ and attached_ still agree afterwards.
    if (!screen_.colorBuffer) glGenRenderbuffers(1, &screen_.colorBuffer);
    if (!screen_.depth) glGenRenderbuffers(1, &screen_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, screen_.colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, sRGBScreen_ ? GL_SRGB8_ALPHA8 : GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, screen_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    screen_.depthAttachment = GL_DEPTH_STENCIL_ATTACHMENT;
    screen_.desc = TextureDesc{};
    screen_.desc.width = size.x;
    screen_.desc.height = size.y;
    screen_.desc.depthBits = 24;
    screen_.desc.renderTarget = true;
    screen_.desc.layers = screen_.desc.mipCount = screen_.desc.samples = 1;
}

// Guards the commands: each returns without a GL call when this is false. When the context is
// already current, it costs one EGL query.
bool GlesDevice::current() {
    if (egl_->makeCurrent()) return true;
    report(DiagnosticKind::Failed, "GlesDevice: the context cannot be made current on this thread");
    return false;
}

void GlesDevice::checkErrors([[maybe_unused]] const char* command) {
#ifndef NDEBUG
    // GL can hold more than one error flag, so it is read until empty. Builds with NDEBUG leave
    // the check out, and errors then stay set until allocate() clears them.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        report(DiagnosticKind::Failed, std::string(command) + ": GL error " + hex(e));
#endif
}

// Grows the table on demand, so for a valid handle the result is not null but may be an empty
// entry; callers test the entry's names as well. Treat the pointer as short-lived, since a later
// call may grow the table.
GlesDevice::GlTexture* GlesDevice::texture(TextureHandle h) {
    if (!h.valid()) return nullptr;
    if (h.index >= textures_.size()) textures_.resize(h.index + 1);
    return &textures_[h.index];
}

// Null has two meanings: the target is the window, which has no GL object to attach, or the
// texture does not exist. Callers that may get the window have to tell these apart first.
const GlesDevice::GlTexture* GlesDevice::attachmentTexture(const cmd::Attachment& a) {
    if (a.screen) return egl_->hasWindow() ? nullptr : &screen_;
    auto* t = texture(a.texture);
    return t && t->exists() ? t : nullptr;
}

std::string GlesDevice::attachmentName(const cmd::Attachment& a) const { return a.screen ? "<screen>" : textureName(a.texture); }

glm::ivec2 GlesDevice::levelSize(const cmd::Attachment& a) {
    if (a.screen) return screenSize();
    const auto* t = attachmentTexture(a);
    if (!t) return {0, 0};
    // Halves the base size once per mip and stops at 1: a 256x4 texture at mip 3 is 32x1.
    return {std::max(1, t->desc.width >> a.mip), std::max(1, t->desc.height >> a.mip)};
}

// Limits a requested sample count to what the format supports. GL is asked once per internal
// format and the highest count is remembered: a request for 8 where the highest is 4 gives 4. A
// format that lists no counts gives 1.
int GlesDevice::samplesFor(Format format, int requested) {
    if (requested <= 1) return 1;
    const auto f = glFormat(format);
    auto it = formatSamples_.find(static_cast<int>(f.internalFormat));
    if (it == formatSamples_.end()) {
        GLint count = 0;
        glGetInternalformativ(GL_RENDERBUFFER, f.internalFormat, GL_NUM_SAMPLE_COUNTS, 1, &count);
        GLint best = 1;
        if (count > 0) {
            std::vector<GLint> counts(static_cast<std::size_t>(count));
            glGetInternalformativ(GL_RENDERBUFFER, f.internalFormat, GL_SAMPLES, count, counts.data());
            best = *std::max_element(counts.begin(), counts.end());
        }
        it = formatSamples_.emplace(static_cast<int>(f.internalFormat), best).first;
    }
    return std::min(requested, it->second);
}

bool GlesDevice::allocate(GlTexture& t, const TextureDesc& d, const std::string& name, const char* call) {
    // Clears errors left by earlier commands, because the single check at the end must speak for
    // this allocation alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    const auto f = glFormat(d.format);
    t.desc = d;
    t.target = glTarget(d.dimension);
    // Multisampling is for render targets; other textures get one sample whatever they ask for.
    const int samples = d.renderTarget ? samplesFor(d.format, d.samples) : 1;
    t.desc.samples = samples;
    glGenTextures(1, &t.texture);
    cache_.bindTexture(scratchUnit, t.target, t.texture);
    if (d.dimension == TextureDimension::Tex2DArray)
        glTexStorage3D(t.target, d.mipCount, f.internalFormat, d.width, d.height, d.layers);
    else
        glTexStorage2D(t.target, d.mipCount, f.internalFormat, d.width, d.height);
    // OpenGL ES 3.0 has no multisampled textures. Passes therefore draw into this renderbuffer,
    // and the texture receives the resolved image at the end of the pass.
    if (samples > 1) {
        glGenRenderbuffers(1, &t.colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t.colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, f.internalFormat, d.width, d.height);
    }
    if (d.depthBits > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        const GLenum depthFormat = glDepthFormat(d.depthBits);
        // Colour and depth must have the same sample count or the framebuffer is incomplete, so
        // the limited count is used here too. A count of 0 gives plain storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, depthFormat, d.width, d.height);
        t.depthAttachment = depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    }
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return true;
    report(DiagnosticKind::Failed, std::string(call) + "(): '" + name + "' " + describe(d) + " cannot be allocated (GL error " +
                                       hex(e) + ")");
    // Gives back whatever was created and empties the entry, so later commands treat the texture
    // as missing.
    release(t);
    return false;
}

// GL detaches a deleted object just from the framebuffers bound at that time, and it may hand out
// the same name again. A stale entry in attached_ would then look like a match and BeginPass would
// skip the attach. So passFbo_ is stripped before the name is deleted.
void GlesDevice::forgetAttachedName(GLuint name) {
    bool used = false;
    // Textures and renderbuffers have separate name spaces, so a number can match an object of the
    // other kind. That merely costs a new attach in the next pass.
    for (const auto& a : attached_) used = used || (a.kind != 0 && a.name == name);
    if (!used) return;
    cache_.bindDrawFramebuffer(passFbo_);
    for (int i = 0; i <= maxColorTargets; ++i) {
        if (attached_[i].kind == 0) continue;
        const GLenum point = i == maxColorTargets ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, point, GL_RENDERBUFFER, 0);
        attached_[i] = AttachedImage{};
    }
}

// Deletes the GL objects of one texture and empties the entry, so a second call does nothing. The
// cache and passFbo_ forget each name while it is still valid.
void GlesDevice::release(GlTexture& t) {
    if (t.texture) {
        forgetAttachedName(t.texture);
        cache_.forgetTexture(t.texture);
        glDeleteTextures(1, &t.texture);
    }
    for (GLuint* rb : {&t.colorBuffer, &t.depth}) {
        if (!*rb) continue;
        forgetAttachedName(*rb);
        glDeleteRenderbuffers(1, rb);
    }
    t = GlTexture{};
}

// Deletes pooled targets, either the whole pool or those out of use. One given back in frame 10
// stays while frame() is at most 12 and goes at 13.
void GlesDevice::trimPool(bool all) {
    std::erase_if(pool_, [&](PooledTarget& p) {
        // A pooled target that was not asked for in the last two frames is given back.
        if (!all && p.lastFrame + 2 >= frame()) return false;
        release(p.texture);
        return true;
    });
}

// Returns a sampler object for these settings, made at first use and kept until the device goes.
// Sampler objects override the texture's own parameters, so one texture can be read with different
// settings in different draws.
GLuint GlesDevice::sampler(const SamplerState& s, bool mipmapped, bool linearAllowed) {
    const FilterMode filter = linearAllowed ? s.filter : FilterMode::Point;
    const int aniso = anisotropic_ ? std::clamp(s.anisotropy, 1, static_cast<int>(maxAnisotropy_)) : 1;
    // Packs the settings that reach GL into one number: filter from bit 0, wrapU from 2, wrapV
    // from 4, mipmapped at 6, anisotropy from 8. Values 1, 1, 0, mipmapped and 4 give 1 + 4 + 0 +
    // 64 + 1024 = 1093. Filter and wrap values must stay below 4, or they run into the next field.
    const std::uint32_t key = static_cast<std::uint32_t>(filter) | static_cast<std::uint32_t>(s.wrapU) << 2 |
                              static_cast<std::uint32_t>(s.wrapV) << 4 | (mipmapped ? 1u : 0u) << 6 |
                              static_cast<std::uint32_t>(aniso) << 8;
    if (auto it = samplers_.find(key); it != samplers_.end()) return it->second;
    GLuint name = 0;
    glGenSamplers(1, &name);
    GLenum minFilter = GL_NEAREST, magFilter = GL_NEAREST;
    switch (filter) {
    // A texture with one level gets a filter without mips; the mipmapped variants are chosen only
    // where there are levels to read.
    case FilterMode::Point: minFilter = mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST; break;
    case FilterMode::Bilinear:
        minFilter = mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        magFilter = GL_LINEAR;
        break;
    case FilterMode::Trilinear:
        minFilter = mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        magFilter = GL_LINEAR;
        break;
    }
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(glWrap(s.wrapU)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(glWrap(s.wrapV)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    if (aniso > 1) glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(aniso));
    samplers_.emplace(key, name);
    return name;
}

// Describes which GL image an attachment means. With render set, a multisampled target gives its
// renderbuffer, otherwise the resolved texture; the offscreen screen has no texture and gives its
// renderbuffer both ways. Kind 1 is a texture, 2 a renderbuffer and 0 an empty slot.
GlesDevice::AttachedImage GlesDevice::image(const GlTexture& t, const cmd::Attachment& a, bool render) const {
    if ((render && t.colorBuffer) || !t.texture) return {2, GL_RENDERBUFFER, t.colorBuffer, 0, 0};
    const int layer = t.desc.dimension == TextureDimension::Cube ? a.face : t.desc.dimension == TextureDimension::Tex2DArray ? a.slice : 0;
    return {1, t.target, t.texture, a.mip, layer};
}

void GlesDevice::attach(GLenum target, GLenum point, const AttachedImage& im) {
    // An empty slot attaches renderbuffer 0, which detaches whatever was at the point, be it a
    // texture or a renderbuffer.
    if (im.kind != 1)
        glFramebufferRenderbuffer(target, point, GL_RENDERBUFFER, im.kind == 2 ? im.name : 0);
    else if (im.target == GL_TEXTURE_2D_ARRAY)
        glFramebufferTextureLayer(target, point, im.name, im.level, im.layer);
    else if (im.target == GL_TEXTURE_CUBE_MAP)
        glFramebufferTexture2D(target, point, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(im.layer), im.name, im.level);
    else
        glFramebufferTexture2D(target, point, GL_TEXTURE_2D, im.name, im.level);
}

// Binds one attachment for a copy or a read. Returns true when something was attached to fbo,
// which the caller then takes off with detachSingle(); the window is bound directly and gives
// false. Apart from the window, the attachment must exist, as it is dereferenced here.
bool GlesDevice::bindSingle(GLenum target, GLuint fbo, const cmd::Attachment& a) {
    if (a.screen && egl_->hasWindow()) {
        target == GL_READ_FRAMEBUFFER ? cache_.bindReadFramebuffer(0) : cache_.bindDrawFramebuffer(0);
        if (target == GL_READ_FRAMEBUFFER) glReadBuffer(GL_BACK);
        return false;
    }
    target == GL_READ_FRAMEBUFFER ? cache_.bindReadFramebuffer(fbo) : cache_.bindDrawFramebuffer(fbo);
    attach(target, GL_COLOR_ATTACHMENT0, image(*attachmentTexture(a), a, false));
    if (target == GL_READ_FRAMEBUFFER) glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}

void GlesDevice::detachSingle(GLenum target) {
    // Leaves no reference behind, so a deleted texture's memory is not kept by this framebuffer.
    glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
}

// ---- frames -------------------------------------------------------------------------------------

void GlesDevice::execute(const cmd::BeginFrame&) { current(); }

void GlesDevice::releaseCached() {
    if (current()) trimPool(true);
}

void GlesDevice::execute(const cmd::EndFrame&) {
    if (!current()) return;
    // Commands that release temporaries only move them to the pool; this is where those left
    // unused are deleted.
    trimPool(false);
    checkErrors("EndFrame");
}

void GlesDevice::execute(const cmd::Present&) {
    if (!current()) return;
    std::string error;
    if (!egl_->swapBuffers(error)) report(DiagnosticKind::Failed, "present(): " + error);
}

// ---- buffers ------------------------------------------------------------------------------------

void GlesDevice::execute(const cmd::CreateBuffer& c) {
    if (!current()) return;
    // Both tables grow together, so one index is valid in both. The target is stored because
    // UpdateBuffer gets no buffer kind and must bind the buffer the way it was created.
    if (c.buffer.index >= buffers_.size()) {
        buffers_.resize(c.buffer.index + 1, 0);
        bufferTargets_.resize(c.buffer.index + 1, GL_ARRAY_BUFFER);
    }
    GLuint& b = buffers_[c.buffer.index];
    glGenBuffers(1, &b);
    const GLenum target = c.kind == BufferKind::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    bufferTargets_[c.buffer.index] = target;
    target == GL_ARRAY_BUFFER ? cache_.bindArrayBuffer(b) : cache_.bindElementBuffer(b);
    glBufferData(target, static_cast<GLsizeiptr>(c.data.size()), c.data.empty() ? nullptr : c.data.data(), GL_STATIC_DRAW);
    checkErrors("CreateBuffer");
}

void GlesDevice::execute(const cmd::UpdateBuffer& c) {
    if (!current() || c.buffer.index >= buffers_.size()) return;
    const GLuint b = buffers_[c.buffer.index];
    const GLenum target = bufferTargets_[c.buffer.index];
    target == GL_ARRAY_BUFFER ? cache_.bindArrayBuffer(b) : cache_.bindElementBuffer(b);
    // Replaces the whole storage, so the new data may have another size, and earlier draws that
    // still read the old contents are not disturbed. The hint changes to dynamic, since a buffer
    // updated once is likely to be updated again.
    glBufferData(target, static_cast<GLsizeiptr>(c.data.size()), c.data.empty() ? nullptr : c.data.data(), GL_DYNAMIC_DRAW);
    checkErrors("UpdateBuffer");
}

void GlesDevice::execute(const cmd::DestroyBuffer& c) {
    if (!current() || c.buffer.index >= buffers_.size()) return;
    GLuint& b = buffers_[c.buffer.index];
    // The cache forgets the name before GL can give it to a new buffer; otherwise the new buffer
    // could be taken for one that is already bound.
    cache_.forgetBuffer(b);
    glDeleteBuffers(1, &b);
    b = 0;
}

// ---- textures -----------------------------------------------------------------------------------

void GlesDevice::execute(const cmd::CreateTexture& c) {
    if (!current()) return;
    // The result is not needed: on failure allocate() has reported the error and left the entry
    // empty.
    allocate(*texture(c.texture), c.desc, textureName(c.texture), "createTexture");
}

void GlesDevice::execute(const cmd::UploadTexture& c) {
    if (!current()) return;
    auto* t = texture(c.texture);
    if (!t || !t->texture) return;
    const auto f = glFormat(t->desc.format);
    // The pixels cover one whole mip level, whose size is worked out as in levelSize(). The layer
    // in the command means a slice for arrays and a face for cubes.
    const int w = std::max(1, t->desc.width >> c.mip), h = std::max(1, t->desc.height >> c.mip);
    cache_.bindTexture(scratchUnit, t->target, t->texture);
    if (t->desc.dimension == TextureDimension::Tex2DArray)
        glTexSubImage3D(t->target, c.mip, 0, 0, c.layer, w, h, 1, f.uploadFormat, f.uploadType, c.pixels.data());
    else if (t->desc.dimension == TextureDimension::Cube)
        glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(c.layer), c.mip, 0, 0, w, h, f.uploadFormat,
                        f.uploadType, c.pixels.data());
    else
        glTexSubImage2D(t->target, c.mip, 0, 0, w, h, f.uploadFormat, f.uploadType, c.pixels.data());
    checkErrors("UploadTexture");
}

void GlesDevice::execute(const cmd::GenerateMips& c) {
    if (!current()) return;
    auto* t = texture(c.texture);
    if (!t || !t->texture || t->desc.mipCount <= 1) return;
    const auto f = glFormat(t->desc.format);
    // GL builds mips by filtering and rendering, so a format has to support both. Float formats
    // may lack either one, and the call would then raise a GL error instead of building mips.
    if ((f.needsFloatLinear && !floatLinear_) || (isFloat(t->desc.format) && !caps_.floatRenderTargets)) {
        report(DiagnosticKind::Unsupported, std::string(c.call ? c.call : "generateMips") + "(): '" + textureName(c.texture) +
                                                "': " + toString(t->desc.format) + " mips cannot be generated on this device");
        return;
    }
    cache_.bindTexture(scratchUnit, t->target, t->texture);
    glGenerateMipmap(t->target);
    checkErrors("GenerateMips");
}

void GlesDevice::execute(const cmd::DestroyTexture& c) {
    if (!current()) return;
    if (auto* t = texture(c.texture)) release(*t);
}

void GlesDevice::execute(const cmd::AcquireTemporary& c) {
    if (!current()) return;
    auto* t = texture(c.texture);
    const auto wanted = withoutSampler(c.desc);
    // Takes the first pooled target with an equal description before allocating a new one. A
    // reused target still holds the pixels of its last use.
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        // Pooled targets keep the description they were asked for (samples before clamping).
        if (withoutSampler(it->texture.desc) == wanted) {
            *t = it->texture;
            pool_.erase(it);
            ++stats_.temporariesReused;
            return;
        }
    }
    if (allocate(*t, c.desc, textureName(c.texture), "getTemporaryRT")) {
        // Puts the requested sample count back, as the pool search compares requests. If 8 were
        // asked for and 4 allocated, a stored 4 would not match the next request for 8. For
        // temporaries desc.samples is therefore not the real count, and resolveAndFinish() goes by
        // colorBuffer instead.
        t->desc.samples = c.desc.samples;
        ++stats_.temporariesAllocated;
    }
}

void GlesDevice::execute(const cmd::ReleaseTemporary& c) {
    if (!current()) return;
    auto* t = texture(c.texture);
    if (!t || !t->exists()) return;
    // The GL names move to the pool, and the entry is emptied right after so that they have one
    // owner. Otherwise a later DestroyTexture would delete objects the pool may hand out again.
    pool_.push_back({*t, frame()});
    *t = GlTexture{};
}

// ---- programs -----------------------------------------------------------------------------------

void GlesDevice::execute(const cmd::CreateProgram& c) {
    if (!current()) return;
    if (c.program.index >= programs_.size()) programs_.resize(c.program.index + 1);
    auto program = std::make_unique<GlesProgram>();
    std::string error;
    // A failed build leaves the table entry empty, so draws with this program are skipped, and the
    // failure is reported once here and not at each draw.
    if (!program->build(c.vertex, c.fragment, c.label.empty() ? programName(c.program) : c.label, error)) {
        report(DiagnosticKind::Failed, "createProgram(): " + error);
        markFailed(c.program);
        programs_[c.program.index].reset();
        return;
    }
    // build() leaves its program in use.
    cache_.useProgram(program->name());
    programs_[c.program.index] = std::move(program);
    ++stats_.programsBuilt;
    checkErrors("CreateProgram");
}

void GlesDevice::execute(const cmd::DestroyProgram& c) {
    if (!current() || c.program.index >= programs_.size() || !programs_[c.program.index]) return;
    // As with buffers, the cache drops the name before it is deleted and can be used again.
    cache_.forgetProgram(programs_[c.program.index]->name());
    programs_[c.program.index]->destroy();
    programs_[c.program.index].reset();
}

// ---- passes -------------------------------------------------------------------------------------

void GlesDevice::execute(const cmd::BeginPass& c) {
    // Starts out invalid, and valid is set only after the targets are bound and complete. Each
    // early return below thus makes Clear, Draw and EndPass skip their GL work for this pass.
    pass_ = CurrentPass{};
    pass_.open = true;
    pass_.pass = c;
    if (!current()) return;
    const char* call = c.call ? c.call : "beginPass";
    ++stats_.passes;

    bool anyScreen = c.hasDepth && c.depth.screen;
    for (const auto& a : c.colors) anyScreen = anyScreen || a.screen;
    pass_.window = anyScreen && egl_->hasWindow();
    glm::ivec2 size{caps_.maxTextureSize};
    // The pass covers the area common to its colour targets: 512x512 with 256x1024 gives 256x512.
    // The depth buffer sets the size only when there are no colours.
    for (const auto& a : c.colors) size = glm::min(size, levelSize(a));
    if (c.colors.empty() && c.hasDepth) size = levelSize(c.depth);

    if (pass_.window) {
        // The window is framebuffer 0, to which no texture can be attached, so it may stand only
        // with itself: its colour, its depth or both.
        const bool onlyScreen = (c.colors.empty() || (c.colors.size() == 1 && c.colors[0].screen)) && (!c.hasDepth || c.depth.screen);
        if (!onlyScreen) {
            report(DiagnosticKind::Unsupported, std::string(call) + "(): the window cannot be combined with texture targets");
            return;
        }
        cache_.bindDrawFramebuffer(0);
        // A pass with depth alone turns the colour output off, so the window's colours are not
        // touched.
        const GLenum back = c.colors.empty() ? GL_NONE : GL_BACK;
        glDrawBuffers(1, &back);
    } else {
        // Colour targets fill the slots from 0 and depth has the last slot. Unused slots stay at
        // kind 0, which takes off images left by an earlier pass.
        std::array<AttachedImage, maxColorTargets + 1> wanted{};
        for (std::size_t i = 0; i < c.colors.size(); ++i) {
            const auto* t = attachmentTexture(c.colors[i]);
            if (!t) return;  // its creation failed, which was reported
            wanted[i] = image(*t, c.colors[i], true);
        }
        if (c.hasDepth) {
            const auto* owner = attachmentTexture(c.depth);
            if (!owner) return;
            if (!owner->depth) {
                report(DiagnosticKind::InvalidDescription,
                       std::string(call) + "(): '" + attachmentName(c.depth) + "' has no depth buffer (depthBits 0)");
                return;
            }
            // For depth the layer field is used as a flag: 1 means the buffer also has stencil
            // bits and goes to the combined attachment point.
            wanted[maxColorTargets] = {2, GL_RENDERBUFFER, owner->depth, 0, owner->depthAttachment == GL_DEPTH_STENCIL_ATTACHMENT ? 1 : 0};
        }
        cache_.bindDrawFramebuffer(passFbo_);
        // Passes with the same images as the last one skip the attaching and the completeness
        // check; otherwise just the slots that differ are changed.
        if (wanted != attached_) {
            for (int i = 0; i < maxColorTargets; ++i)
                if (!(wanted[i] == attached_[i])) attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), wanted[i]);
            if (!(wanted[maxColorTargets] == attached_[maxColorTargets])) {
                const auto& d = wanted[maxColorTargets];
                // Both the depth and the stencil point are emptied first. Going from a
                // depth-stencil buffer to a plain depth buffer would otherwise leave the old one
                // at the stencil point.
                glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                if (d.kind != 0)
                    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, d.layer ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                              GL_RENDERBUFFER, d.name);
            }
            std::array<GLenum, maxColorTargets> buffers{};
            for (std::size_t i = 0; i < c.colors.size(); ++i) buffers[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
            if (c.colors.empty()) buffers[0] = GL_NONE;
            // The draw buffer list is stored in the framebuffer, so it holds for later passes that
            // skip this block. With no colours, one GL_NONE entry is sent.
            glDrawBuffers(std::max<GLsizei>(1, static_cast<GLsizei>(c.colors.size())), buffers.data());
            attached_ = wanted;
            const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
            if (status != GL_FRAMEBUFFER_COMPLETE) {
                std::string names;
                for (const auto& a : c.colors) names += (names.empty() ? "'" : ", '") + attachmentName(a) + "'";
                if (c.hasDepth) names += (names.empty() ? "depth of '" : " with the depth of '") + attachmentName(c.depth) + "'";
                report(DiagnosticKind::Failed, std::string(call) + "(): " + names + " do not form a complete framebuffer (" + hex(status) + ")");
                attached_ = {};
                return;
            }
        }
    }
    cache_.viewport(size.x, size.y);
    pass_.size = size;
    pass_.valid = true;

    // Content that is not loaded need not be kept from before the pass.
    std::array<GLenum, maxColorTargets + 2> discard{};
    GLsizei n = 0;
    for (std::size_t i = 0; i < c.colors.size(); ++i)
        if (c.colors[i].load == LoadAction::DontCare) discard[n++] = pass_.window ? GL_COLOR : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    // GL names the buffers of the window GL_COLOR and GL_DEPTH, while framebuffer objects go by
    // attachment point.
    if (c.hasDepth && c.depth.load == LoadAction::DontCare) discard[n++] = pass_.window ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    if (n > 0) glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, n, discard.data());
    checkErrors("BeginPass");
}

// Finishes a pass on textures or the offscreen screen: resolves multisampled colours, rebuilds
// mips, then tells GL which contents are no longer needed. The discards are gathered and sent at
// the end, after the resolves have read their samples.
void GlesDevice::resolveAndFinish() {
    const auto& c = pass_.pass;
    std::array<GLenum, maxColorTargets + 2> discard{};
    GLsizei n = 0;
    for (std::size_t i = 0; i < c.colors.size(); ++i) {
        const auto& a = c.colors[i];
        const auto* t = attachmentTexture(a);
        if (!t) continue;
        // Having both a renderbuffer and a texture marks a multisampled target. The offscreen
        // screen has a renderbuffer alone and needs no resolve.
        const bool multisampled = !a.screen && t->colorBuffer && t->texture;
        // Colours that are not kept skip the resolve and the mips too, as nothing may rely on them
        // after the pass.
        if (a.store == StoreAction::DontCare || (t->desc.memoryless & MemorylessColor)) {
            discard[n++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
            continue;
        }
        if (multisampled) {
            // passFbo_ becomes the source and writeFbo_, with the texture attached, the
            // destination. The draw binding is thus no longer passFbo_ after a resolve.
            cache_.bindReadFramebuffer(passFbo_);
            glReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
            cache_.bindDrawFramebuffer(writeFbo_);
            attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image(*t, a, false));
            glBlitFramebuffer(0, 0, t->desc.width, t->desc.height, 0, 0, t->desc.width, t->desc.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            detachSingle(GL_DRAW_FRAMEBUFFER);
            ++stats_.resolves;
            // Once the texture has the resolved image, the samples themselves can go.
            if (t->desc.memoryless & MemorylessMSAA) discard[n++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        }
        // Has to follow the resolve, since the texture holds no new image before it. A pass into
        // another mip does not trigger it, because the lower levels are built from level 0.
        if (t->desc.autoGenerateMips && a.mip == 0 && t->texture) {
            cache_.bindTexture(scratchUnit, t->target, t->texture);
            glGenerateMipmap(t->target);
        }
    }
    if (c.hasDepth && !c.depth.screen) {
        const auto* owner = attachmentTexture(c.depth);
        if (owner && (c.depth.store == StoreAction::DontCare || (owner->desc.memoryless & MemorylessDepth)))
            discard[n++] = GL_DEPTH_ATTACHMENT;
    }
    if (n > 0) {
        // Bound again for reading because a resolve may have left writeFbo_ as the draw
        // framebuffer; the discard list refers to the points of passFbo_.
        cache_.bindReadFramebuffer(passFbo_);
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, n, discard.data());
    }
}

void GlesDevice::execute(const cmd::EndPass&) {
    // The window has nothing to resolve. The pass is reset either way, so commands after this
    // point find no valid pass.
    if (pass_.valid && !pass_.window && current()) resolveAndFinish();
    pass_ = CurrentPass{};
    checkErrors("EndPass");
}

void GlesDevice::execute(const cmd::Clear& c) {
    if (!pass_.valid || !current()) return;
    // Clears obey the write masks. After a draw with depth writes off, the depth buffer would keep
    // its old values without this.
    cache_.enableAllWrites();
    if (c.flags & ClearColor) {
        const std::size_t targets = pass_.pass.colors.size();
        // The index is the position in the draw buffer list, so each colour target of the pass is
        // cleared to the same colour.
        for (std::size_t i = 0; i < targets; ++i) glClearBufferfv(GL_COLOR, static_cast<GLint>(i), &c.color[0]);
    }
    if ((c.flags & ClearDepth) && pass_.pass.hasDepth) glClearBufferfv(GL_DEPTH, 0, &c.depth);
    checkErrors("Clear");
}

// ---- draws --------------------------------------------------------------------------------------

void GlesDevice::execute(const cmd::Draw& c) {
    if (!pass_.valid || !current()) return;
    if (c.program.index >= programs_.size() || !programs_[c.program.index]) return;
    auto& program = *programs_[c.program.index];
    const char* call = c.call ? c.call : "draw";

    // Comes before the uniforms, which go to the program in use.
    cache_.useProgram(program.name());
    cache_.setRenderState(c.state);
    for (const auto& u : c.uniforms) {
        // Values the program has no slot for are passed over. The result of set() tells whether
        // the value was sent or was the same as before, which the two counters keep apart.
        if (auto* slot = program.uniform(u.id)) program.set(*slot, u) ? ++stats_.uniformsSent : ++stats_.uniformsUnchanged;
    }
    for (const auto& b : c.textures) {
        const auto* s = program.sampler(b.id);
        if (!s || s->unit >= scratchUnit) continue;
        const auto* t = texture(b.texture);
        if (!t || !t->texture) continue;
        // A sampler of one type cannot read a texture of another target, so the binding is
        // reported and left out; the draw itself still goes ahead.
        if (samplerTarget(s->type) != t->target) {
            report(DiagnosticKind::InvalidDescription, std::string(call) + "(): '" + PropertyId::name(b.id) + "' is a " +
                                                           samplerTypeName(s->type) + ", '" + textureName(b.texture) + "' is a " +
                                                           toString(t->desc.dimension) + " texture");
            continue;
        }
        // Where a float format cannot be filtered on this device, point sampling is used. With a
        // linear filter GL treats such a texture as incomplete and it reads as black.
        const bool linear = floatLinear_ || !glFormat(t->desc.format).needsFloatLinear;
        cache_.bindTexture(s->unit, t->target, t->texture);
        cache_.bindSampler(s->unit, sampler(b.sampler, t->desc.mipCount > 1, linear));
    }

    // Vertex inputs: the mesh's attributes, offset by the base vertex; constants for what it lacks.
    const GLuint vbo = c.vertexBuffer.valid() && c.vertexBuffer.index < buffers_.size() ? buffers_[c.vertexBuffer.index] : 0;
    // One bit per vertex input supplied by the mesh; the loop below handles the inputs whose bit
    // is not set.
    std::uint32_t present = 0;
    if (vbo) {
        for (const auto& a : c.layout.attributes) {
            const int location = static_cast<int>(a.semantic);
            // OpenGL ES 3.0 has no draw call with a base vertex, so it is added to the attribute
            // offset: offset 12, base vertex 100 and stride 32 give byte 3212. A negative base
            // vertex counts as 0.
            const std::uintptr_t offset = a.offset + static_cast<std::uintptr_t>(std::max(0, c.baseVertex)) * c.layout.stride;
            cache_.attributePointer(location, vbo, a.components, c.layout.stride, offset, 0);
            present |= 1u << location;
        }
    }
    for (int location = 0; location < static_cast<int>(VertexSemantic::Count); ++location) {
        if (present & (1u << location)) continue;
        // An input left enabled by an earlier draw would go on reading that mesh's buffer. Once
        // disabled, it takes the constant, which is set just for inputs the program uses.
        cache_.disableAttribute(location);
        if (program.usesAttribute(location)) cache_.attributeConstant(location, missingAttribute(location));
    }
    int instances = c.instanceCount;
    if (!c.instanceMatrices.empty()) {
        // Drawing more instances than there are matrices would read past the end of the data, so
        // the count is lowered to the number supplied.
        if (static_cast<int>(c.instanceMatrices.size()) < instances) {
            report(DiagnosticKind::InvalidDescription, std::string(call) + "(): " + std::to_string(instances) + " instances with " +
                                                           std::to_string(c.instanceMatrices.size()) + " matrices");
            instances = static_cast<int>(c.instanceMatrices.size());
        }
        cache_.bindArrayBuffer(instanceBuffer_);
        // One buffer serves every instanced draw. Its storage is replaced each time, so draws
        // still waiting keep their own matrices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances * sizeof(glm::mat4)), c.instanceMatrices.data(), GL_STREAM_DRAW);
        // A matrix input takes four consecutive locations, one per column, at byte offsets 0, 16,
        // 32 and 48. The divisor of 1 moves on one matrix per instance instead of per vertex.
        for (int column = 0; column < 4; ++column)
            cache_.attributePointer(instanceMatrixLocation + column, instanceBuffer_, 4, sizeof(glm::mat4),
                                    static_cast<std::uintptr_t>(column) * sizeof(glm::vec4), 1);
    } else {
        for (int column = 0; column < 4; ++column) {
            cache_.disableAttribute(instanceMatrixLocation + column);
            if (program.usesAttribute(instanceMatrixLocation + column)) {
                // Without matrices, a program that has the instance input gets the identity:
                // column 2, for example, becomes (0, 0, 1, 0). The same shader thus works for
                // plain draws.
                std::array<float, 4> identity{};
                identity[column] = 1.0f;
                cache_.attributeConstant(instanceMatrixLocation + column, identity);
            }
        }
    }

    const GLenum mode = glTopology(c.topology);
    const GLuint ibo = c.indexBuffer.valid() && c.indexBuffer.index < buffers_.size() ? buffers_[c.indexBuffer.index] : 0;
    if (ibo && c.indexCount > 0) {
        cache_.bindElementBuffer(ibo);
        // GL wants a byte offset into the index buffer. Indices are 32 bits wide, so first index 6
        // becomes 24.
        const auto* offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t));
        if (instances == 1) glDrawElements(mode, c.indexCount, GL_UNSIGNED_INT, offset);
        else glDrawElementsInstanced(mode, c.indexCount, GL_UNSIGNED_INT, offset, instances);
    } else if (c.vertexCount > 0) {
        // Used when there is no index buffer or no indices. It starts at 0, because the base
        // vertex is already in the attribute offsets.
        if (instances == 1) glDrawArrays(mode, 0, c.vertexCount);
        else glDrawArraysInstanced(mode, 0, c.vertexCount, instances);
    }
    ++stats_.draws;
    checkErrors("Draw");
}

// ---- copies and readback -----------------------------------------------------------------------

void GlesDevice::execute(const cmd::CopyTexture& c) {
    if (!current()) return;
    // The screen is left out of the test because attachmentTexture() also gives null for a window.
    // Past this point bindSingle() can rely on the attachments.
    if ((!c.source.screen && !attachmentTexture(c.source)) || (!c.destination.screen && !attachmentTexture(c.destination))) return;
    const auto from = levelSize(c.source), to = levelSize(c.destination);
    const bool readAttached = bindSingle(GL_READ_FRAMEBUFFER, readFbo_, c.source);
    const bool drawAttached = bindSingle(GL_DRAW_FRAMEBUFFER, writeFbo_, c.destination);
    if (!drawAttached) {
        const GLenum back = GL_BACK;
        // A depth-only pass may have switched the window's colour output off, so it is turned on
        // again before the copy.
        glDrawBuffers(1, &back);
    }
    // Equal sizes copy texel by texel; otherwise the image is scaled with linear filtering. For
    // multisampled textures both ends are the resolved image and not the samples.
    glBlitFramebuffer(0, 0, from.x, from.y, 0, 0, to.x, to.y, GL_COLOR_BUFFER_BIT, from == to ? GL_NEAREST : GL_LINEAR);
    if (readAttached) detachSingle(GL_READ_FRAMEBUFFER);
    if (drawAttached) detachSingle(GL_DRAW_FRAMEBUFFER);
    if (!c.destination.screen) {
        const auto* t = attachmentTexture(c.destination);
        // A copy into level 0 makes the lower mips out of date, as a pass does.
        if (t->desc.autoGenerateMips && c.destination.mip == 0 && t->texture) {
            cache_.bindTexture(scratchUnit, t->target, t->texture);
            glGenerateMipmap(t->target);
        }
    }
    checkErrors("CopyTexture");
}

void GlesDevice::execute(const cmd::ReadPixels& c) {
    if (!current()) return;
    if (!c.source.screen && !attachmentTexture(c.source)) return;
    const auto size = levelSize(c.source);
    // Float sources are read as 32-bit floats, so values outside 0 to 1 survive; others are read
    // as bytes. Pixels take 16 or 4 bytes, so rows need no padding at GL's default pack alignment
    // of 4.
    const bool floats = !c.source.screen && isFloat(attachmentTexture(c.source)->desc.format);
    *c.result = Image::make(size.x, size.y, floats ? Format::RGBA32F : Format::RGBA8);
    const bool attached = bindSingle(GL_READ_FRAMEBUFFER, readFbo_, c.source);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, floats ? GL_FLOAT : GL_UNSIGNED_BYTE, c.result->pixels.data());
    // The window branch of bindSingle() attaches nothing, so there is nothing to take off then.
    if (attached) detachSingle(GL_READ_FRAMEBUFFER);
    checkErrors("ReadPixels");
}

// ---- profiling ----------------------------------------------------------------------------------

void GlesDevice::execute(const cmd::PushGroup& c) {
    if (!pushGroup_ || !current()) return;
    // The length is passed along, so GL does not look for the end of the string itself.
    pushGroup_(GL_DEBUG_SOURCE_APPLICATION_KHR, 0, static_cast<GLsizei>(c.name.size()), c.name.c_str());
    // Counted only when a group was really pushed, which lets PopGroup tell a matching pop from a
    // stray one.
    ++groupDepth_;
}

void GlesDevice::execute(const cmd::PopGroup&) {
    // An unmatched pop would underflow GL's group stack.
    if (!popGroup_ || groupDepth_ == 0 || !current()) return;
    popGroup_();
    --groupDepth_;
}

}  // namespace Platform::Gfx::Gles
