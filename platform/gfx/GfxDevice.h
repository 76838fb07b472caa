#pragma once
// The device seam: everything the renderer asks of a GPU is a command of SHOWROOM_GFX_COMMANDS, handed
// over as a stream at submit. This base class owns the handle slots and checks every stream before a
// backend sees it: stale handles (a resource destroyed, a temporary target released), double releases
// and temporary targets left at the end of a frame are refused with a diagnostic that names the call
// and the target, and the offending command is skipped. Backends implement one execute() per command.
//
// Threads: one thread records and submits (the main thread); a device is not shared between threads.

#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/GfxCommands.h"
#include "platform/gfx/GfxHandle.h"

namespace Platform::Gfx {

struct DeviceCaps {
    std::string name;
    int maxTextureSize = 4096;
    int maxSamples = 4;
    int maxColorAttachments = 4;
    bool floatRenderTargets = true;  // RGBA16F, RGBA32F, R11G11B10F, R16F, RG16F, R32F as colour targets
    // True when rendering into a texture stores rows top down, so projections need a vertical flip there.
    bool renderTextureTopDown = false;

    bool supportsRenderFormat(Format format) const;
};

enum class DiagnosticKind { UseAfterRelease, DoubleRelease, LeakedTemporary, UnknownHandle, InvalidDescription, Unsupported, Failed };
const char* toString(DiagnosticKind kind);

struct Diagnostic {
    DiagnosticKind kind;
    std::string message;
};

// Resources whose owners went away while a device was alive queue their handles here; the device
// destroys them at the end of the frame, so commands recorded earlier in the frame may still use them.
// Any thread may push.
class ReleaseQueue {
public:
    void push(BufferHandle h);
    void push(TextureHandle h);
    void push(ProgramHandle h);
    // Moves the queued destroy commands to the end of `stream`.
    void drainInto(std::vector<GfxCommand>& stream);

private:
    std::mutex mutex_;
    std::vector<GfxCommand> pending_;
};

class GfxDevice {
public:
    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    virtual const DeviceCaps& caps() const = 0;
    // Size of the screen (the window, or the offscreen screen) in pixels.
    virtual glm::ivec2 screenSize() const = 0;
    // The offscreen screen becomes `size` pixels (a window's screen follows its window instead).
    virtual void resizeScreen(glm::ivec2 /*size*/) {}

    // Handles exist from here; the GPU objects are made when their Create/Acquire command runs.
    BufferHandle allocateBuffer(std::string name);
    TextureHandle allocateTexture(std::string name);
    ProgramHandle allocateProgram(std::string name);

    // Checks and runs every command in order.
    void submit(std::span<const GfxCommand> stream);

    // Resources still alive: for leak checks in tests.
    std::size_t aliveTextures();
    std::size_t aliveBuffers();
    std::size_t alivePrograms();

    // Outside a frame: destroys what the release queue holds and gives back memory kept for reuse
    // (pooled targets), so that a stopped module leaves nothing of its own on the device.
    void collect();

    // Refusals since the last clear, in order; each one was also written to the log as an error.
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
    void clearDiagnostics() { diagnostics_.clear(); }

    const std::shared_ptr<ReleaseQueue>& releaseQueue() const { return releaseQueue_; }

    // Name a texture handle was allocated with ("" when unknown); stale handles keep their old name
    // for the rest of the frame in which they went stale.
    std::string textureName(TextureHandle h) const;
    std::string programName(ProgramHandle h) const;
    std::uint64_t frame() const { return frame_; }
    const TextureDesc* textureDesc(TextureHandle h) const;

    // Whether draws are to carry their label (material, shader, pass, keywords and object names). A device
    // that keeps labels hands out an id per label, which the draw carries back to it; the others keep
    // none, so that no names are copied per draw for them. Main thread.
    virtual bool keepsDrawLabels() const { return false; }
    virtual std::uint32_t keepDrawLabel(cmd::DrawLabel /*label*/) { return 0; }

    // Vertical blanks each present waits for (0: none, the default). Devices that present to a window
    // apply it through vSyncChanged; others keep it only to report it.
    void setVSyncCount(int count);
    int vSyncCount() const { return vSyncCount_; }

protected:
#define SHOWROOM_GFX_EXECUTE_DECL(Name) virtual void execute(const cmd::Name& c) = 0;
    SHOWROOM_GFX_COMMANDS(SHOWROOM_GFX_EXECUTE_DECL)
#undef SHOWROOM_GFX_EXECUTE_DECL

    // For backends that fail to make an object (compile error, out of memory): the slot is kept (so
    // the handle stays valid) but commands that use it are skipped with one diagnostic per use site.
    void markFailed(ProgramHandle h);
    bool failed(ProgramHandle h) const;

    void report(DiagnosticKind kind, std::string message);

    // Called by setVSyncCount when the count changes.
    virtual void vSyncChanged(int /*count*/) {}
    // Called by collect(): backends give back what they keep for reuse.
    virtual void releaseCached() {}

private:
#define SHOWROOM_GFX_PREPARE_DECL(Name) bool prepare(const cmd::Name& c);
    SHOWROOM_GFX_COMMANDS(SHOWROOM_GFX_PREPARE_DECL)
#undef SHOWROOM_GFX_PREPARE_DECL
    bool prepare(const std::monostate&) { return false; }

    // Checks a handle a command uses; `call` and `what` go into the message.
    bool check(TextureHandle h, const char* call, const char* fallbackCall);
    bool check(BufferHandle h, const char* call);
    bool check(ProgramHandle h, const char* call);
    bool checkAttachment(const cmd::Attachment& a, const char* call, const char* fallbackCall);
    void retire(TextureHandle h, bool temporary);
    // Ends the open pass when it renders into `h`, so that its resolve and store happen first.
    void endPassUsing(TextureHandle h);
    void endPass();
    // Runs the destroy commands of the release queue.
    void drainReleases();

    struct Retired {
        std::string name;
        bool temporary = false;
        std::uint64_t frame = 0;
    };

    HandleAllocator buffers_;
    HandleAllocator textures_;
    HandleAllocator programs_;
    std::unordered_map<std::uint64_t, TextureDesc> descs_;
    std::unordered_map<std::uint64_t, Retired> retiredTextures_;
    std::unordered_map<std::uint64_t, bool> failedPrograms_;
    std::vector<Diagnostic> diagnostics_;
    std::shared_ptr<ReleaseQueue> releaseQueue_;
    std::uint64_t frame_ = 0;
    int vSyncCount_ = 0;
    bool inPass_ = false;
    std::vector<std::uint64_t> passTextures_;  // keys of the textures bound by the open pass
};

}  // namespace Platform::Gfx
