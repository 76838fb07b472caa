/*
 * Front half of the graphics device: checks a stream of commands against the handles it knows
 * before a backend carries them out. submit() hands each command in turn to its prepare() overload
 * and calls execute() when that returns true. A false return means the command was refused or that
 * prepare() has already done the backend work. Handles move from Reserved to Alive when their
 * create command passes, and are freed by the destroy or release command. Texture descriptions,
 * retired names and the open pass are kept beside the handle tables, so refusals can be explained
 * and passes closed in time.
 */
#include "platform/gfx/GfxDevice.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Platform::Gfx {

// Non-float formats count as renderable on every device; float ones depend on the
// floatRenderTargets capability. Format::None is turned down first because the isFloat() test
// alone would let it through or judge it as a real format.
bool DeviceCaps::supportsRenderFormat(Format format) const {
    if (format == Format::None) return false;
    return isFloat(format) ? floatRenderTargets : true;
}

const char* toString(DiagnosticKind kind) {
    switch (kind) {
    case DiagnosticKind::UseAfterRelease: return "UseAfterRelease";
    case DiagnosticKind::DoubleRelease: return "DoubleRelease";
    case DiagnosticKind::LeakedTemporary: return "LeakedTemporary";
    case DiagnosticKind::UnknownHandle: return "UnknownHandle";
    case DiagnosticKind::InvalidDescription: return "InvalidDescription";
    case DiagnosticKind::Unsupported: return "Unsupported";
    case DiagnosticKind::Failed: return "Failed";
    }
    // Reached for a value outside the enumerators, such as a cast integer.
    return "?";
}

// Destruction is recorded here rather than run, so a handle can be given up at any moment, even in
// mid-pass; the backend work waits for drainReleases(). The mutex lets pushes come from several
// threads.
void ReleaseQueue::push(BufferHandle h) {
    std::lock_guard lock(mutex_);
    pending_.emplace_back(cmd::DestroyBuffer{h});
}

void ReleaseQueue::push(TextureHandle h) {
    std::lock_guard lock(mutex_);
    pending_.emplace_back(cmd::DestroyTexture{h});
}

void ReleaseQueue::push(ProgramHandle h) {
    std::lock_guard lock(mutex_);
    pending_.emplace_back(cmd::DestroyProgram{h});
}

// Appends the pending commands in push order and leaves the queue empty, so each is handed over
// once. Existing entries in `stream` are kept.
void ReleaseQueue::drainInto(std::vector<GfxCommand>& stream) {
    std::lock_guard lock(mutex_);
    for (auto& c : pending_) stream.push_back(std::move(c));
    pending_.clear();
}

// The queue is held by shared_ptr, so a copy of that pointer keeps it alive even after the device
// is gone.
GfxDevice::GfxDevice() : releaseQueue_(std::make_shared<ReleaseQueue>()) {}

GfxDevice::~GfxDevice() = default;

// Allocating gives out a handle and a name but no backend object. The matching create command must
// come through submit() before use, since the create overloads of prepare() accept a handle in the
// Reserved state alone.
BufferHandle GfxDevice::allocateBuffer(std::string name) { return buffers_.allocate<BufferTag>(std::move(name)); }
TextureHandle GfxDevice::allocateTexture(std::string name) { return textures_.allocate<TextureTag>(std::move(name)); }
ProgramHandle GfxDevice::allocateProgram(std::string name) { return programs_.allocate<ProgramTag>(std::move(name)); }

// Acquired temporaries are counted too: endFrame finds leaked ones by this same walk.
std::size_t GfxDevice::aliveTextures() {
    std::size_t n = 0;
    textures_.forEachAlive([&](std::uint32_t, HandleAllocator::Slot&) { ++n; });
    return n;
}

std::size_t GfxDevice::aliveBuffers() {
    std::size_t n = 0;
    buffers_.forEachAlive([&](std::uint32_t, HandleAllocator::Slot&) { ++n; });
    return n;
}

std::size_t GfxDevice::alivePrograms() {
    std::size_t n = 0;
    programs_.forEachAlive([&](std::uint32_t, HandleAllocator::Slot&) { ++n; });
    return n;
}

// Queued destroys run before releaseCached(), so whatever they give back has been given back by
// then.
void GfxDevice::collect() {
    drainReleases();
    releaseCached();
}

void GfxDevice::drainReleases() {
    // Moved into a local list first, so the queue's mutex is not held while the backend runs.
    std::vector<GfxCommand> deferred;
    releaseQueue_->drainInto(deferred);
    // The queue holds destroy commands only; their prepare() runs the backend itself.
    for (auto& d : deferred) {
        if (auto b = std::get_if<cmd::DestroyBuffer>(&d)) prepare(*b);
        else if (auto t = std::get_if<cmd::DestroyTexture>(&d)) prepare(*t);
        else if (auto p = std::get_if<cmd::DestroyProgram>(&d)) prepare(*p);
    }
}

// Looks at the live table first, then at the retired names, so messages can still name a texture
// after its slot is freed. Empty when neither knows the handle. The const_cast serves the
// non-const find(); nothing is modified.
std::string GfxDevice::textureName(TextureHandle h) const {
    if (auto slot = const_cast<HandleAllocator&>(textures_).find(h)) return slot->name;
    if (auto it = retiredTextures_.find(h.key()); it != retiredTextures_.end()) return it->second.name;
    return {};
}

std::string GfxDevice::programName(ProgramHandle h) const {
    if (auto slot = const_cast<HandleAllocator&>(programs_).find(h)) return slot->name;
    return {};
}

// Gives the description as adjusted by prepare(), for example with the clamped sample count, not
// the one requested. Null for a handle not created or already retired; the pointer must not be
// kept past retire(), which erases the entry.
const TextureDesc* GfxDevice::textureDesc(TextureHandle h) const {
    auto it = descs_.find(h.key());
    return it == descs_.end() ? nullptr : &it->second;
}

void GfxDevice::report(DiagnosticKind kind, std::string message) {
    // Logged before the next line moves the text away.
    Log::error(message);
    diagnostics_.push_back({kind, std::move(message)});
}

// The mark lasts until the program is destroyed. Until then check() turns the program down without
// a new report, so its draws are dropped quietly instead of repeating an error each frame.
void GfxDevice::markFailed(ProgramHandle h) { failedPrograms_[h.key()] = true; }

bool GfxDevice::failed(ProgramHandle h) const { return failedPrograms_.count(h.key()) != 0; }

// Commands run strictly in stream order, and a refused one does not stop those after it. prepare()
// and execute() alternate per command, so each check sees the state left by the commands before
// it.
void GfxDevice::submit(std::span<const GfxCommand> stream) {
    for (const auto& command : stream) {
        std::visit(
            [this](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                // The monostate entry closes the variant's type list and has no prepare() or
                // execute() overload.
                if constexpr (!std::is_same_v<T, std::monostate>) {
                    if (prepare(c)) execute(c);
                }
            },
            command);
    }
}

// True for an Alive texture; otherwise one diagnostic is reported, chosen by what is known of the
// handle: reserved but not created, retired, or unknown. `call` may be null, in which case
// `fallbackCall` names the source.
bool GfxDevice::check(TextureHandle h, const char* call, const char* fallbackCall) {
    const char* where = call ? call : fallbackCall;
    auto slot = textures_.find(h);
    if (slot && slot->state == HandleAllocator::State::Alive) return true;
    if (slot) {
        report(DiagnosticKind::UnknownHandle,
               std::string(where) + "(): '" + slot->name + "' is used before it was created");
        return false;
    }
    // The key still matches after the slot is freed because retire() stored the name under it. The
    // stored frame number tells a release in this frame from an older one.
    if (auto it = retiredTextures_.find(h.key()); it != retiredTextures_.end()) {
        const auto& r = it->second;
        std::string when = r.frame == frame_ ? "earlier in this frame" : "in an earlier frame";
        report(DiagnosticKind::UseAfterRelease, std::string(where) + "(): '" + r.name + "' was " +
                                                    (r.temporary ? "released " : "destroyed ") + when);
        return false;
    }
    report(DiagnosticKind::UnknownHandle, std::string(where) + "(): unknown texture handle");
    return false;
}

bool GfxDevice::check(BufferHandle h, const char* call) {
    auto slot = buffers_.find(h);
    if (slot && slot->state == HandleAllocator::State::Alive) return true;
    report(DiagnosticKind::UnknownHandle, std::string(call) + "(): buffer '" + (slot ? slot->name : std::string("?")) +
                                              "' does not exist");
    return false;
}

bool GfxDevice::check(ProgramHandle h, const char* call) {
    auto slot = programs_.find(h);
    // A program that exists but is marked failed gives false with no report.
    if (slot && slot->state == HandleAllocator::State::Alive) return !failed(h);
    report(DiagnosticKind::UnknownHandle, std::string(call) + "(): program does not exist");
    return false;
}

// Checks that the texture is alive and that mip, face and slice exist in it. The screen has no
// handle or levels to check. With mipCount 3, mips 0 to 2 pass and 3 is refused.
bool GfxDevice::checkAttachment(const cmd::Attachment& a, const char* call, const char* fallbackCall) {
    if (a.screen) return true;
    if (!check(a.texture, call, fallbackCall)) return false;
    const auto* desc = textureDesc(a.texture);
    const char* where = call ? call : fallbackCall;
    const auto name = textureName(a.texture);
    if (!desc) return true;
    if (a.mip < 0 || a.mip >= desc->mipCount) {
        report(DiagnosticKind::InvalidDescription, std::string(where) + "(): '" + name + "' has no mip " + std::to_string(a.mip));
        return false;
    }
    // Non-cube textures have the single face 0; array slices are checked separately against
    // `layers`.
    const int faces = desc->dimension == TextureDimension::Cube ? 6 : 1;
    if (a.face < 0 || a.face >= faces || a.slice < 0 || a.slice >= desc->layers) {
        report(DiagnosticKind::InvalidDescription,
               std::string(where) + "(): '" + name + "' has no face " + std::to_string(a.face) + " / slice " + std::to_string(a.slice));
        return false;
    }
    return true;
}

// Closes the open pass, if there is one; a second call does nothing. It calls execute() directly
// because prepare(EndPass) comes back here.
void GfxDevice::endPass() {
    if (inPass_) execute(cmd::EndPass{});
    inPass_ = false;
    passTextures_.clear();
}

// Ends the pass when `h` is one of its attachments, so the backend finishes with the texture
// before it is freed. Textures merely sampled by draws are not tracked in passTextures_.
void GfxDevice::endPassUsing(TextureHandle h) {
    if (std::find(passTextures_.begin(), passTextures_.end(), h.key()) != passTextures_.end()) endPass();
}

// Forgets a texture but remembers its name and frame for later messages. The name must be copied
// before free() gives up the slot. Backend work has to be done by the caller beforehand.
void GfxDevice::retire(TextureHandle h, bool temporary) {
    auto slot = textures_.find(h);
    retiredTextures_[h.key()] = Retired{slot ? slot->name : std::string(), temporary, frame_};
    descs_.erase(h.key());
    textures_.free(h);
}

// Negative counts become 0, and vSyncChanged() is called just when the stored value really
// changes: going from 0 to -1 does nothing.
void GfxDevice::setVSyncCount(int count) {
    count = std::max(count, 0);
    if (count == vSyncCount_) return;
    vSyncCount_ = count;
    vSyncChanged(count);
}

bool GfxDevice::prepare(const cmd::BeginFrame& c) {
    // Retired textures are stamped with this number, so it must be set before any other command of
    // the frame.
    frame_ = c.frame;
    return true;
}

// The order matters: the pass closes first because a leaked target may be attached to it, then
// leaks and queued destroys are handled, and the backend's own EndFrame runs last, through
// submit().
bool GfxDevice::prepare(const cmd::EndFrame&) {
    endPass();
    // Gathered first and released afterwards, because retire() frees slots and would change the
    // table during the walk.
    std::vector<TextureHandle> leaked;
    textures_.forEachAlive([&](std::uint32_t index, HandleAllocator::Slot& slot) {
        if (slot.temporary) leaked.push_back(TextureHandle{index, slot.generation});
    });
    for (auto h : leaked) {
        report(DiagnosticKind::LeakedTemporary,
               "endFrame(): temporary target '" + textureName(h) + "' was not released by the end of the frame");
        execute(cmd::ReleaseTemporary{h, "endFrame"});
        retire(h, true);
    }
    drainReleases();
    // Names of stale handles are kept for one more frame, for "released in an earlier frame".
    std::erase_if(retiredTextures_, [&](const auto& entry) { return entry.second.frame + 1 < frame_; });
    return true;
}

bool GfxDevice::prepare(const cmd::Present&) { return true; }

bool GfxDevice::prepare(const cmd::CreateBuffer& c) {
    auto slot = buffers_.find(c.buffer);
    // Refuses a second create on the same handle as well as a stale one.
    if (!slot || slot->state != HandleAllocator::State::Reserved) {
        report(DiagnosticKind::UnknownHandle, "createBuffer(): handle is not reserved");
        return false;
    }
    slot->state = HandleAllocator::State::Alive;
    return true;
}

bool GfxDevice::prepare(const cmd::UpdateBuffer& c) { return check(c.buffer, "updateBuffer"); }

bool GfxDevice::prepare(const cmd::DestroyBuffer& c) {
    auto slot = buffers_.find(c.buffer);
    if (!slot) return false;  // never created or already gone: nothing to free
    // A buffer reserved but never created has nothing in the backend, yet its slot must still be
    // freed.
    const bool alive = slot->state == HandleAllocator::State::Alive;
    if (alive) execute(c);
    buffers_.free(c.buffer);
    // False because execute() has already run above; true would make submit() destroy it twice.
    return false;
}

bool GfxDevice::prepare(const cmd::CreateTexture& c) {
    auto slot = textures_.find(c.texture);
    if (!slot || slot->state != HandleAllocator::State::Reserved) {
        report(DiagnosticKind::UnknownHandle, "createTexture(): handle is not reserved");
        return false;
    }
    // Work is done on a copy since the stream is const. A refusal below leaves the handle
    // Reserved, so later uses are reported as coming before creation.
    auto desc = c.desc;
    std::string reason;
    if (!validate(desc, reason, caps().maxTextureSize)) {
        report(DiagnosticKind::InvalidDescription, "createTexture(): '" + slot->name + "': " + reason);
        return false;
    }
    if (desc.renderTarget && !caps().supportsRenderFormat(desc.format)) {
        report(DiagnosticKind::Unsupported,
               "createTexture(): '" + slot->name + "': " + toString(desc.format) + " is not renderable on this device");
        return false;
    }
    // Too many samples is not an error: a request for 8 on a device with 4 is created with 4.
    if (desc.samples > caps().maxSamples) desc.samples = caps().maxSamples;
    slot->state = HandleAllocator::State::Alive;
    descs_[c.texture.key()] = desc;
    // An unchanged description lets submit() run the original command. A changed one is executed
    // here in adjusted form, and false keeps the original from running as well.
    if (desc == c.desc) return true;
    execute(cmd::CreateTexture{c.texture, desc});
    return false;
}

bool GfxDevice::prepare(const cmd::UploadTexture& c) {
    if (!check(c.texture, nullptr, "uploadTexture")) return false;
    // Safe to dereference once check() passes: a texture becomes Alive together with its entry in
    // descs_, and retire() removes both.
    const auto& d = *textureDesc(c.texture);
    const int faces = d.dimension == TextureDimension::Cube ? 6 : d.layers;
    // Each level halves the size, rounding down but not below 1: a 256x64 texture at mip 7 is 2x1,
    // so at 4 bytes per pixel exactly 8 bytes are expected.
    const int w = std::max(1, d.width >> c.mip), h = std::max(1, d.height >> c.mip);
    const auto expected = static_cast<std::size_t>(w) * h * uploadBytesPerPixel(d.format);
    if (c.mip < 0 || c.mip >= d.mipCount || c.layer < 0 || c.layer >= faces || c.pixels.size() != expected) {
        report(DiagnosticKind::InvalidDescription, "uploadTexture(): '" + textureName(c.texture) + "': level " +
                                                       std::to_string(c.mip) + " layer " + std::to_string(c.layer) +
                                                       " with " + std::to_string(c.pixels.size()) + " bytes does not fit " +
                                                       describe(d));
        return false;
    }
    return true;
}

bool GfxDevice::prepare(const cmd::GenerateMips& c) { return check(c.texture, c.call, "generateMips"); }

bool GfxDevice::prepare(const cmd::DestroyTexture& c) {
    auto slot = textures_.find(c.texture);
    // A handle already gone is ignored without a report, unlike a repeated temporary release.
    if (!slot) return false;
    // Temporaries must go back through ReleaseTemporary, the command that tells the backend it is
    // a temporary target.
    if (slot->temporary) {
        report(DiagnosticKind::InvalidDescription, "destroyTexture(): '" + slot->name + "' is a temporary target");
        return false;
    }
    // The pass must end while the attachment still exists, then the backend destroys it, and the
    // slot is freed last.
    endPassUsing(c.texture);
    if (slot->state == HandleAllocator::State::Alive) execute(c);
    retire(c.texture, false);
    return false;
}

bool GfxDevice::prepare(const cmd::AcquireTemporary& c) {
    auto slot = textures_.find(c.texture);
    if (!slot || slot->state != HandleAllocator::State::Reserved) {
        report(DiagnosticKind::UnknownHandle, "getTemporaryRT(): handle is not reserved");
        return false;
    }
    auto desc = c.desc;
    // Forced on whatever the caller asked for. A request without it therefore differs from c.desc
    // below and is executed here in adjusted form.
    desc.renderTarget = true;
    std::string reason;
    if (!validate(desc, reason, caps().maxTextureSize)) {
        report(DiagnosticKind::InvalidDescription, "getTemporaryRT(): '" + slot->name + "': " + reason);
        return false;
    }
    if (!caps().supportsRenderFormat(desc.format)) {
        report(DiagnosticKind::Unsupported,
               "getTemporaryRT(): '" + slot->name + "': " + toString(desc.format) + " is not renderable on this device");
        return false;
    }
    if (desc.samples > caps().maxSamples) desc.samples = caps().maxSamples;
    slot->state = HandleAllocator::State::Alive;
    // Set only on success; it is what endFrame's leak search and the release check go by.
    slot->temporary = true;
    descs_[c.texture.key()] = desc;
    if (desc == c.desc) return true;
    execute(cmd::AcquireTemporary{c.texture, desc});
    return false;
}

bool GfxDevice::prepare(const cmd::ReleaseTemporary& c) {
    const char* where = c.call ? c.call : "releaseTemporaryRT";
    auto slot = textures_.find(c.texture);
    if (!slot) {
        // A retired temporary means a double release; a retired ordinary texture or an unrecorded
        // key is reported as unknown.
        if (auto it = retiredTextures_.find(c.texture.key()); it != retiredTextures_.end() && it->second.temporary) {
            report(DiagnosticKind::DoubleRelease, std::string(where) + "(): '" + it->second.name + "' was already released");
        } else {
            report(DiagnosticKind::UnknownHandle, std::string(where) + "(): unknown temporary target");
        }
        return false;
    }
    // Also catches a handle whose acquire was refused, since the flag was not set then.
    if (!slot->temporary) {
        report(DiagnosticKind::InvalidDescription, std::string(where) + "(): '" + slot->name + "' is not a temporary target");
        return false;
    }
    endPassUsing(c.texture);
    if (slot->state == HandleAllocator::State::Alive) execute(c);
    retire(c.texture, true);
    return false;
}

bool GfxDevice::prepare(const cmd::CreateProgram& c) {
    auto slot = programs_.find(c.program);
    if (!slot || slot->state != HandleAllocator::State::Reserved) {
        report(DiagnosticKind::UnknownHandle, "createProgram(): handle is not reserved");
        return false;
    }
    // Alive means only that the handle was created; whether the program can be used is recorded
    // separately by markFailed().
    slot->state = HandleAllocator::State::Alive;
    return true;
}

bool GfxDevice::prepare(const cmd::DestroyProgram& c) {
    auto slot = programs_.find(c.program);
    if (!slot) return false;
    if (slot->state == HandleAllocator::State::Alive) execute(c);
    // The failure mark goes with the program, so failedPrograms_ does not keep keys of destroyed
    // ones.
    failedPrograms_.erase(c.program.key());
    programs_.free(c.program);
    return false;
}

bool GfxDevice::prepare(const cmd::BeginPass& c) {
    // Beginning a pass implicitly ends the previous one, even if this one is then refused.
    endPass();
    if (c.colors.empty() && !c.hasDepth) {
        report(DiagnosticKind::InvalidDescription, std::string(c.call ? c.call : "beginPass") + "(): no attachments");
        return false;
    }
    if (static_cast<int>(c.colors.size()) > caps().maxColorAttachments) {
        report(DiagnosticKind::Unsupported, std::string(c.call ? c.call : "beginPass") + "(): " +
                                                std::to_string(c.colors.size()) + " colour targets, the device has " +
                                                std::to_string(caps().maxColorAttachments));
        return false;
    }
    for (const auto& a : c.colors)
        if (!checkAttachment(a, c.call, "beginPass")) return false;
    if (c.hasDepth && !checkAttachment(c.depth, c.call, "beginPass")) return false;
    // Set after every check has passed, so a refused pass leaves none open: its clears are dropped
    // and its draws reported, rather than landing in the previous target.
    inPass_ = true;
    for (const auto& a : c.colors)
        if (!a.screen) passTextures_.push_back(a.texture.key());
    if (c.hasDepth && !c.depth.screen) passTextures_.push_back(c.depth.texture.key());
    return true;
}

bool GfxDevice::prepare(const cmd::EndPass&) {
    // endPass() runs the backend command itself when a pass is open, so an unmatched EndPass is
    // harmless and false avoids a second execution.
    endPass();
    return false;
}

// Outside a pass a clear is dropped without a report, while a draw in the same place gets one.
bool GfxDevice::prepare(const cmd::Clear&) { return inPass_; }

bool GfxDevice::prepare(const cmd::Draw& c) {
    const char* where = c.call ? c.call : "draw";
    if (!inPass_) {
        report(DiagnosticKind::InvalidDescription, std::string(where) + "(): no render target is set");
        return false;
    }
    if (!check(c.program, where)) return false;
    if (c.vertexBuffer.valid() && !check(c.vertexBuffer, where)) return false;
    if (c.indexBuffer.valid() && !check(c.indexBuffer, where)) return false;
    // One dead texture drops the whole draw.
    for (const auto& t : c.textures)
        if (!check(t.texture, c.call, "draw")) return false;
    // Empty draws, with no instances or neither indices nor vertices, are skipped without a
    // report.
    return c.instanceCount > 0 && (c.indexCount > 0 || c.vertexCount > 0);
}

bool GfxDevice::prepare(const cmd::CopyTexture& c) {
    // Copies run outside a pass, so an open one is ended, and the caller must begin a new pass to
    // go on drawing. A bad source stops the check before the destination is looked at.
    endPass();
    return checkAttachment(c.source, c.call, "copyTexture") && checkAttachment(c.destination, c.call, "copyTexture");
}

bool GfxDevice::prepare(const cmd::ReadPixels& c) {
    endPass();
    // A null result drops the read without a report; the pass has been ended all the same.
    return c.result && checkAttachment(c.source, c.call, "readPixels");
}

bool GfxDevice::prepare(const cmd::PushGroup&) { return true; }
bool GfxDevice::prepare(const cmd::PopGroup&) { return true; }

}  // namespace Platform::Gfx
