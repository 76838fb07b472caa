/*
 * Translates recorded render commands into a linear stream of device commands, which take() hands
 * over. Per camera, setupCamera() comes first, because the camera target, matrices and clip planes
 * are read from it; encode() then dispatches each command to its operator(), and endFrame() closes
 * what is left open. Passes are opened lazily: target_ remembers the attachments, passOpen_ tells
 * whether a pass is running, and ensurePass() reopens one when a clear or draw needs it. Every
 * draw ends up in drawPass(), which merges property block, material, built-in, shader default and
 * global values into one self-contained Draw.
 */
#include "platform/render/CommandEncoder.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/render/BuiltinResources.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture.h"

namespace Platform {
namespace {

struct BuiltinIds {
    int objectToWorld = PropertyId::of("_ObjectToWorld");
    int worldToObject = PropertyId::of("_WorldToObject");
    int matrixV = PropertyId::of("_MatrixV");
    int matrixP = PropertyId::of("_MatrixP");
    int matrixVP = PropertyId::of("_MatrixVP");
    int cameraPos = PropertyId::of("_WorldSpaceCameraPos");
    int screenParams = PropertyId::of("_ScreenParams");
    int projectionParams = PropertyId::of("_ProjectionParams");
    int time = PropertyId::of("_Time");
    int mainTex = PropertyId::of("_MainTex");
};
// The table is built on the first call and then reused, so drawPass() compares plain ints and does
// not look names up for every uniform.
const BuiltinIds& ids() {
    static const BuiltinIds b;
    return b;
}

constexpr const char* instancingKeyword = "INSTANCING_ON";

// Returns false and leaves out untouched when the value is none of the listed numeric types, for
// example a texture identifier. Callers then go on to their next source for the value.
bool toUniform(int id, const PropertyValue& v, Gfx::UniformValue& out) {
    if (auto f = std::get_if<float>(&v)) out = Gfx::UniformValue::ofFloat(id, *f);
    else if (auto i = std::get_if<int>(&v)) out = Gfx::UniformValue::ofInt(id, *i);
    else if (auto vec = std::get_if<glm::vec4>(&v)) out = Gfx::UniformValue::ofVector(id, *vec);
    else if (auto m = std::get_if<glm::mat4>(&v)) out = Gfx::UniformValue::ofMatrix(id, *m);
    else if (auto fa = std::get_if<std::vector<float>>(&v)) out = Gfx::UniformValue::ofFloats(id, *fa);
    else if (auto va = std::get_if<std::vector<glm::vec4>>(&v)) out = Gfx::UniformValue::ofVectors(id, *va);
    else if (auto ma = std::get_if<std::vector<glm::mat4>>(&v)) out = Gfx::UniformValue::ofMatrices(id, *ma);
    else return false;
    return true;
}

// Readable names for error messages only; a temporary target is shown by the property name it was
// requested under.
std::string targetName(const RenderTargetIdentifier& id) {
    switch (id.kind()) {
    case RenderTargetIdentifier::Kind::None: return "<none>";
    case RenderTargetIdentifier::Kind::CameraTarget: return "<camera target>";
    case RenderTargetIdentifier::Kind::Temporary: return PropertyId::name(id.temporaryId());
    case RenderTargetIdentifier::Kind::Texture: return id.texture() ? id.texture()->name() : "<no texture>";
    }
    return "?";
}

}  // namespace

CommandEncoder::CommandEncoder(Gfx::GfxDevice& device, ShaderGlobals& globals) : device_(device), globals_(globals) {}

std::vector<Gfx::GfxCommand> CommandEncoder::take() {
    std::vector<Gfx::GfxCommand> out;
    // The swap leaves stream_ empty, so the next commands start a new stream and nothing is handed
    // over twice.
    out.swap(stream_);
    return out;
}

void CommandEncoder::setupCamera(const CameraSetup& camera) {
    // This has to be stored before the target is set below, since resolving the camera target
    // reads camera_.target. The view and projection are separate copies because SetViewProjection
    // and blits change them without touching the camera.
    camera_ = camera;
    view_ = camera.view;
    projection_ = camera.projection;
    // The camera's target becomes current, as if set without clearing; its pass is opened by the first
    // clear or draw, so that a camera whose commands set other targets first costs no empty pass.
    RenderCommand::SetRenderTarget c;
    c.colors.push_back({RenderTargetIdentifier::cameraTarget(), Gfx::LoadAction::Load, Gfx::StoreAction::Store});
    setRenderTarget(c, false);
}

void CommandEncoder::encode(const RenderCommand::Any& command) {
    // The variant picks the overload at compile time, so a new type in RenderCommand::Any does not
    // build until it has an operator() here.
    std::visit([this](const auto& c) { (*this)(c); }, command);
}

void CommandEncoder::encode(const std::vector<RenderCommand::Any>& commands) {
    for (const auto& c : commands) encode(c);
}

void CommandEncoder::finishPass() {
    // Emitted only for a pass that is still marked open, so calling this again, or after a copy
    // that already ended the pass, adds nothing.
    if (passOpen_) stream_.emplace_back(Gfx::cmd::EndPass{});
    passOpen_ = false;
}

void CommandEncoder::endFrame() {
    finishPass();
    closeSamples("the end of the frame");
    // Globals naming this frame's temporaries ("_MainTex" after a full-screen pass, a bloom level) would
    // dangle into the next frame, where a draw whose own values leave that sampler unset would reach them.
    std::vector<int> stale;
    // The ids are gathered first and removed after the loop, so the container is not changed while
    // it is being walked. This must run before temporaries_ is cleared, because membership there
    // decides which globals are stale.
    for (const auto& [id, value] : globals_.values().values()) {
        const auto* target = std::get_if<RenderTargetIdentifier>(&value);
        if (target && target->kind() == RenderTargetIdentifier::Kind::Temporary &&
            temporaries_.count(target->temporaryId()))
            stale.push_back(id);
    }
    for (int id : stale) globals_.values().remove(id);
    temporaries_.clear();
    // Without a target, a draw that comes before the next setupCamera() makes ensurePass() bind
    // the camera target again.
    hasTarget_ = false;
}

void CommandEncoder::closeSamples(const char* when) {
    // Walked from the innermost sample outwards, with one PopGroup for each PushGroup still open,
    // so the groups in the stream stay balanced.
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
        Log::warning("profiling sample '" + *it + "' was not ended by " + when);
        stream_.emplace_back(Gfx::cmd::PopGroup{});
    }
    samples_.clear();
}

// Turns an identifier into a device handle, size, depth bits and sampler. The size is that of the
// full image; attachment() reduces it to the mip level. On false the caller has to give up its
// command or use a fallback.
bool CommandEncoder::resolve(const RenderTargetIdentifier& id, Resolved& out, const char* call) {
    out = Resolved{};
    switch (id.kind()) {
    case RenderTargetIdentifier::Kind::None:
        Log::error(std::string(call) + "(): no target given");
        return false;
    case RenderTargetIdentifier::Kind::CameraTarget:
        // A camera that renders into a texture is resolved like any other identifier of that
        // texture; only a camera without one ends up at the screen.
        if (camera_.target) return resolve(RenderTargetIdentifier(camera_.target), out, call);
        out.screen = true;
        // A nonzero depth count makes setRenderTarget() attach the screen's depth when only a
        // colour target was named.
        out.depthBits = 24;
        out.size = device_.screenSize();
        return true;
    case RenderTargetIdentifier::Kind::Temporary: {
        auto it = temporaries_.find(id.temporaryId());
        if (it == temporaries_.end()) {
            Log::error(std::string(call) + "(): '" + PropertyId::name(id.temporaryId()) +
                       "' is not a temporary target of this frame (getTemporaryRT was not called)");
            return false;
        }
        // A released target keeps its stale handle, so that the device reports the use after release.
        out.handle = it->second.handle;
        out.depthBits = it->second.descriptor.depthBufferBits;
        out.size = {it->second.descriptor.width, it->second.descriptor.height};
        out.sampler = it->second.sampler;
        return true;
    }
    case RenderTargetIdentifier::Kind::Texture: {
        const auto& texture = id.texture();
        if (!texture) {
            Log::error(std::string(call) + "(): the texture is missing");
            return false;
        }
        // The stream is passed along so that whatever the texture has to add to it comes before
        // the command that uses the handle.
        out.handle = texture->ensureOnDevice(device_, stream_);
        if (!out.handle.valid()) return false;
        // Only render textures can supply a depth buffer; for other textures the value from the
        // reset above stays.
        if (auto rt = dynamic_cast<const RenderTexture*>(texture.get())) out.depthBits = rt->depthBufferBits();
        out.size = {texture->width(), texture->height()};
        out.sampler = texture->sampler();
        return true;
    }
    }
    return false;
}

bool CommandEncoder::attachment(const RenderTargetIdentifier& id, Gfx::cmd::Attachment& out, Resolved& resolved,
                                const char* call) {
    if (!resolve(id, resolved, call)) return false;
    out.screen = resolved.screen;
    out.texture = resolved.handle;
    out.face = id.face();
    out.mip = id.mip();
    out.slice = id.slice();
    // Each mip halves the size, and the clamp keeps both sides at 1 or more: 1024x512 at mip 3
    // gives 128x64, and 8x1 at mip 2 gives 2x1 where the shift alone would give 2x0.
    resolved.size = glm::max(glm::ivec2(1), resolved.size >> id.mip());
    return true;
}

void CommandEncoder::beginPass(Gfx::cmd::BeginPass pass, glm::ivec2 size, bool intoTexture, bool open) {
    // The keys of the pass's textures let ReleaseTemporary notice that it gives back a target
    // being drawn into. Screen attachments have no handle to release and are left out.
    targetKeys_.clear();
    for (const auto& a : pass.colors)
        if (!a.screen) targetKeys_.push_back(a.texture.key());
    if (pass.hasDepth && !pass.depth.screen) targetKeys_.push_back(pass.depth.texture.key());
    // Copied before the pass is moved into the stream below; ensurePass() rebuilds later passes
    // from this copy.
    target_ = pass;
    targetSize_ = size;
    targetIsTexture_ = intoTexture;
    hasTarget_ = true;
    if (open) {
        // A pass still open (one that nothing closed) ends here, before the next one begins.
        finishPass();
        stream_.emplace_back(std::move(pass));
    }
    // With open false the target is only remembered, and the first clear or draw opens the pass
    // through ensurePass().
    passOpen_ = open;
}

// Makes sure a pass is running before a clear or draw. There are three cases: one is already open,
// no target is set and the camera's is bound, or the remembered target is opened again. False
// means that no target could be bound and the caller must emit nothing.
bool CommandEncoder::ensurePass(const char* call) {
    if (passOpen_) return true;
    if (!hasTarget_) {
        RenderCommand::SetRenderTarget c;
        c.colors.push_back({RenderTargetIdentifier::cameraTarget(), Gfx::LoadAction::Load, Gfx::StoreAction::Store});
        (*this)(c);
        return passOpen_;
    }
    auto pass = target_;
    // Reopening must keep what is already in the target. In the sequence draw, copyTexture, draw,
    // the copy ends the pass, and the second draw would lose the first one's result if the
    // original load action were applied again.
    for (auto& a : pass.colors) a.load = Gfx::LoadAction::Load;
    pass.depth.load = Gfx::LoadAction::Load;
    pass.call = call;
    beginPass(std::move(pass), targetSize_, targetIsTexture_, true);
    return true;
}

void CommandEncoder::operator()(const RenderCommand::SetRenderTarget& c) { setRenderTarget(c, true); }

// Builds the attachments for a pass and hands them to beginPass(). If one of them cannot be
// resolved, no target stays set, so a later draw falls back to the camera target and does not use
// a half-built one.
void CommandEncoder::setRenderTarget(const RenderCommand::SetRenderTarget& c, bool open) {
    Gfx::cmd::BeginPass pass;
    pass.call = "setRenderTarget";
    glm::ivec2 size{0};
    bool intoTexture = false;
    Resolved first;
    for (std::size_t i = 0; i < c.colors.size(); ++i) {
        Gfx::cmd::Attachment a;
        Resolved r;
        if (!attachment(c.colors[i].target, a, r, "setRenderTarget")) {
            passOpen_ = false;
            hasTarget_ = false;
            return;
        }
        a.load = c.colors[i].load;
        a.store = c.colors[i].store;
        // The first colour target decides the pass size and, when no depth target is named,
        // whether there is a depth buffer.
        if (i == 0) {
            first = r;
            size = r.size;
        }
        // One texture among the targets is enough for the pass to count as rendering into a
        // texture, which later selects the projection in drawPass().
        intoTexture = intoTexture || !r.screen;
        pass.colors.push_back(a);
    }
    if (c.depth.kind() != RenderTargetIdentifier::Kind::None) {
        Resolved r;
        if (!attachment(c.depth, pass.depth, r, "setRenderTarget")) {
            passOpen_ = false;
            hasTarget_ = false;
            return;
        }
        // A named depth target with no depth bits is accepted but gives a pass without depth.
        pass.hasDepth = r.depthBits > 0;
        // In a depth-only pass, such as a shadow map, the size and the screen flag have to come
        // from the depth target.
        if (pass.colors.empty()) {
            size = r.size;
            intoTexture = !r.screen;
        }
    } else if (!pass.colors.empty() && first.depthBits > 0) {
        // Copying the colour attachment selects the same face, mip and slice for depth. The copied
        // load and store actions are replaced by the depth ones below, so that assignment has to
        // come afterwards.
        pass.depth = pass.colors.front();
        pass.hasDepth = true;
    }
    pass.depth.load = c.depthLoad;
    pass.depth.store = c.depthStore;
    // Reached, for example, with an empty colour list and a depth target whose descriptor has 0
    // depth bits.
    if (pass.colors.empty() && !pass.hasDepth) {
        Log::error("setRenderTarget(): neither a colour target nor a depth buffer");
        passOpen_ = false;
        hasTarget_ = false;
        return;
    }
    beginPass(std::move(pass), size, intoTexture, open);
}

void CommandEncoder::operator()(const RenderCommand::ClearRenderTarget& c) {
    // Checked before ensurePass(), so a clear that clears nothing does not open a pass.
    if (!c.clearColor && !c.clearDepth) return;
    if (!ensurePass("clearRenderTarget")) return;
    Gfx::cmd::Clear clear;
    clear.flags = static_cast<std::uint8_t>((c.clearColor ? Gfx::ClearColor : 0) | (c.clearDepth ? Gfx::ClearDepth : 0));
    clear.color = c.color.toVec4();
    clear.depth = c.depth;
    stream_.emplace_back(clear);
}

void CommandEncoder::operator()(const RenderCommand::GetTemporary& c) {
    auto it = temporaries_.find(c.id);
    if (it != temporaries_.end() && !it->second.released) {
        // Asking again for a target still held: the same description keeps it, another one replaces it.
        if (it->second.descriptor == c.descriptor) {
            // The filter is not part of the comparison, so asking again with another filter only
            // changes how later draws sample the target. The handle and the contents stay.
            it->second.sampler.filter = c.filter;
            return;
        }
        (*this)(RenderCommand::ReleaseTemporary{c.id});
    }
    Temporary t;
    t.descriptor = c.descriptor;
    auto desc = c.descriptor.toTextureDesc(c.filter, Gfx::WrapMode::Clamp);
    t.sampler = desc.sampler;
    // The handle exists at once, so the commands that follow can refer to it, while the acquire
    // itself is a command in the stream.
    t.handle = device_.allocateTexture(PropertyId::name(c.id));
    stream_.emplace_back(Gfx::cmd::AcquireTemporary{t.handle, desc});
    // Also overwrites the entry of a target released earlier under this id, so the id can be
    // requested again within a frame and then stands for the new handle.
    temporaries_[c.id] = t;
}

void CommandEncoder::operator()(const RenderCommand::ReleaseTemporary& c) {
    auto it = temporaries_.find(c.id);
    if (it == temporaries_.end()) {
        Log::error("releaseTemporaryRT(): '" + PropertyId::name(c.id) + "' was never requested in this frame");
        return;
    }
    // Released twice: the stale handle goes to the device, which reports the double release.
    const auto key = it->second.handle.key();
    // Giving back an attachment of the running pass marks that pass as over. The remembered target
    // stays, so a further draw opens a pass that names the stale handle, which the device can then
    // report.
    if (passOpen_ && std::find(targetKeys_.begin(), targetKeys_.end(), key) != targetKeys_.end()) passOpen_ = false;
    stream_.emplace_back(Gfx::cmd::ReleaseTemporary{it->second.handle, "releaseTemporaryRT"});
    // The entry is flagged and not erased: resolve() still finds the stale handle, and
    // GetTemporary knows that it has to allocate a new one.
    it->second.released = true;
}

void CommandEncoder::operator()(const RenderCommand::Blit& c) {
    const bool toTarget = c.destination.kind() != RenderTargetIdentifier::Kind::None;
    if (toTarget) {
        RenderCommand::SetRenderTarget target;
        target.colors.push_back({c.destination, Gfx::LoadAction::Load, Gfx::StoreAction::Store});
        (*this)(target);
        // Without this return, a destination that could not be resolved would send the draw into
        // the camera target through ensurePass().
        if (!passOpen_) return;
    }
    // A local copy, because the source is added to it below and the recorded command is const and
    // may be encoded again.
    MaterialPropertyBlock block = c.block ? *c.block : MaterialPropertyBlock();
    if (c.source.kind() != RenderTargetIdentifier::Kind::None) {
        if (c.source.kind() == RenderTargetIdentifier::Kind::CameraTarget && !camera_.target) {
            Log::error("blit(): the screen cannot be read as a source; render into a target first");
            return;
        }
        // Set after the caller's values are copied, so the source wins over a "_MainTex" already
        // in the block.
        block.setTexture(ids().mainTex, c.source);
    }
    Material* material = c.material ? c.material.get() : BuiltinResources::copyMaterial().get();
    const auto savedView = view_;
    const auto savedProjection = projection_;
    // The mesh is already in clip space, so identity matrices keep it covering the view. The saved
    // matrices are put back after the draw, so the blit does not disturb the draws that follow.
    view_ = projection_ = glm::mat4(1.0f);
    DrawRequest r;
    r.mesh = BuiltinResources::fullscreenMesh(c.mesh).get();
    r.material = material;
    // A pass index only has meaning for the caller's material; the built-in copy uses its pass 0.
    r.pass = c.material ? c.pass : 0;
    // The request points at the local block, which is sound because draw() copies what it needs
    // into the stream before it returns.
    r.block = block.isEmpty() ? nullptr : &block;
    r.call = toTarget ? "blit" : "drawFullscreen";
    draw(r);
    view_ = savedView;
    projection_ = savedProjection;
}

void CommandEncoder::operator()(const RenderCommand::DrawMesh& c) {
    DrawRequest r;
    r.mesh = c.mesh.get();
    r.submesh = c.submesh;
    r.material = c.material.get();
    r.pass = c.pass;
    r.matrix = c.matrix;
    r.block = c.block.get();
    // A null pointer separates a plain instance count from per-instance matrices; only the latter
    // makes drawPass() turn on the instancing keyword.
    r.instanceMatrices = c.instanceMatrices.empty() ? nullptr : &c.instanceMatrices;
    r.instanceCount = c.instanceCount;
    r.topology = c.topology;
    r.vertexCount = c.vertexCount;
    r.object = &c.object;
    r.call = c.mesh ? (c.instanceMatrices.empty() ? "drawMesh" : "drawMeshInstanced") : "drawProcedural";
    draw(r);
}

void CommandEncoder::operator()(const RenderCommand::DrawRendererList& c) {
    // Items are drawn in list order. They share one pass as long as it stays open, since
    // ensurePass() returns at once for the second and later items.
    for (const auto& item : c.list.items()) {
        const auto& o = c.list.object(item);
        DrawRequest r;
        r.mesh = o.mesh.get();
        r.submesh = item.submesh;
        r.material = item.material.get();
        r.pass = item.pass;
        r.matrix = o.localToWorld;
        r.block = o.block.get();
        r.instanceCount = o.instanceCount;
        r.topology = o.topology;
        r.vertexCount = o.vertexCount;
        r.object = &o.name;
        r.call = "drawRenderers";
        draw(r);
    }
}

// Applied while encoding, so draws encoded earlier keep the values they copied, and later ones see
// the new value, including those of other command buffers that use the same globals.
void CommandEncoder::operator()(const RenderCommand::SetGlobal& c) { globals_.values().set(c.id, c.value); }

void CommandEncoder::operator()(const RenderCommand::SetGlobalKeyword& c) {
    c.enabled ? globals_.enableKeyword(c.keyword) : globals_.disableKeyword(c.keyword);
}

void CommandEncoder::operator()(const RenderCommand::SetViewProjection& c) {
    // Nothing is emitted here: the matrices take effect when drawPass() computes uniforms and last
    // until the next such command or setupCamera().
    view_ = c.view;
    projection_ = c.projection;
}

void CommandEncoder::operator()(const RenderCommand::BeginSample& c) {
    // The name is kept so that closeSamples() can say which sample was left open.
    samples_.push_back(c.name);
    stream_.emplace_back(Gfx::cmd::PushGroup{c.name});
}

void CommandEncoder::operator()(const RenderCommand::EndSample& c) {
    // Without an open sample nothing is emitted, since a PopGroup here would have no PushGroup to
    // match.
    if (samples_.empty()) {
        Log::warning("endSample('" + c.name + "'): no profiling sample is open");
        return;
    }
    samples_.pop_back();
    stream_.emplace_back(Gfx::cmd::PopGroup{});
}

void CommandEncoder::operator()(const RenderCommand::CopyTexture& c) {
    Gfx::cmd::CopyTexture copy;
    copy.call = "copyTexture";
    Resolved source, destination;
    if (!attachment(c.source, copy.source, source, "copyTexture") ||
        !attachment(c.destination, copy.destination, destination, "copyTexture"))
        return;
    // The sizes are those of the chosen mip levels, so mip 1 of a 512x512 texture can be copied
    // into mip 0 of a 256x256 one.
    if (source.size != destination.size) {
        Log::error("copyTexture(): '" + targetName(c.source) + "' and '" + targetName(c.destination) + "' differ in size");
        return;
    }
    stream_.emplace_back(std::move(copy));
    passOpen_ = false;  // the device ends the pass around copies
}

void CommandEncoder::operator()(const RenderCommand::ReadPixels& c) {
    Gfx::cmd::ReadPixels read;
    read.call = "readPixels";
    // The shared pointer keeps the image alive in the stream; its pixels are there only once the
    // device has run the command.
    read.result = c.result;
    Resolved source;
    if (!attachment(c.source, read.source, source, "readPixels")) return;
    stream_.emplace_back(std::move(read));
    passOpen_ = false;  // the device ends the pass around read-backs
}

bool CommandEncoder::resolveTexture(const PropertyValue* value, Gfx::cmd::TextureBinding& binding, glm::vec4& texelSize,
                                    const char* call) {
    const auto* id = value ? std::get_if<RenderTargetIdentifier>(value) : nullptr;
    // An absent value, a value of another type and a null texture are ordinary cases that return
    // false without a message; the caller then binds a default texture.
    if (!id || id->kind() == RenderTargetIdentifier::Kind::None) return false;
    if (id->kind() == RenderTargetIdentifier::Kind::Texture && !id->texture()) return false;
    if (id->kind() == RenderTargetIdentifier::Kind::CameraTarget && !camera_.target) {
        Log::error(std::string(call) + "(): the screen cannot be sampled");
        return false;
    }
    Resolved r;
    if (!resolve(*id, r, call)) return false;
    binding.texture = r.handle;
    binding.sampler = r.sampler;
    // Holds 1/width, 1/height, width and height: a 200x100 texture gives 0.005, 0.01, 200 and 100.
    // The clamp avoids a division by zero for an empty size.
    texelSize = {1.0f / float(std::max(1, r.size.x)), 1.0f / float(std::max(1, r.size.y)), float(r.size.x), float(r.size.y)};
    return true;
}

// Checks a request and runs one pass or all of them. The checks come before ensurePass(), so a
// rejected draw leaves no empty pass in the stream.
void CommandEncoder::draw(const DrawRequest& r) {
    if (!r.material || !r.material->shader()) {
        Log::error(std::string(r.call) + "(): no material or shader" + (r.object && !r.object->empty() ? " for '" + *r.object + "'" : ""));
        return;
    }
    const int passes = r.material->passCount();
    // Only the upper bound is an error, because a negative index asks for every pass. With 2
    // passes, 2 is rejected, 1 draws the second pass and -1 draws both.
    if (r.pass >= passes) {
        Log::error(std::string(r.call) + "(): material '" + r.material->name() + "' has no pass " + std::to_string(r.pass));
        return;
    }
    if (r.mesh && (r.submesh < 0 || r.submesh >= r.mesh->subMeshCount())) {
        Log::error(std::string(r.call) + "(): mesh '" + r.mesh->name() + "' has no submesh " + std::to_string(r.submesh));
        return;
    }
    // Zero instances or vertices is a normal result of an empty list, so it is skipped without a
    // message.
    if (r.instanceCount <= 0 || (!r.mesh && r.vertexCount <= 0)) return;
    if (!ensurePass(r.call)) return;
    if (r.pass >= 0) {
        drawPass(r, r.pass);
    } else {
        for (int p = 0; p < passes; ++p) drawPass(r, p);
    }
}

void CommandEncoder::drawPass(const DrawRequest& r, int passIndex) {
    Material& material = *r.material;
    Shader& shader = *material.shader();
    const Shader::Pass& pass = shader.passes()[passIndex];

    // A keyword counts as on if either the material or the globals enable it; disabling it
    // globally does not switch it off for a material that sets it.
    std::uint64_t mask = shader.variantMask(material.shaderKeywords()) | shader.variantMask(globals_.keywords());
    // The bit is set only when the shader knows the keyword; at index 3 it adds 8 to the mask.
    if (r.instanceMatrices)
        if (const int i = shader.keywordIndex(instancingKeyword); i >= 0) mask |= std::uint64_t(1) << i;

    Gfx::cmd::Draw d;
    d.program = shader.program(device_, stream_, passIndex, mask);
    d.state = pass.state;
    d.call = r.call;
    d.instanceCount = r.instanceCount;
    if (r.instanceMatrices) {
        d.instanceMatrices = *r.instanceMatrices;
        // With matrices present, their number replaces the requested count, so the two cannot
        // disagree.
        d.instanceCount = static_cast<int>(d.instanceMatrices.size());
    }
    if (r.mesh) {
        const auto copy = r.mesh->ensureOnDevice(device_, stream_);
        // Without a vertex buffer the draw is dropped, before any of its textures or uniforms are
        // gathered.
        if (!copy.vertexBuffer.valid()) return;
        const auto& sub = r.mesh->subMesh(r.submesh);
        d.vertexBuffer = copy.vertexBuffer;
        d.layout = copy.layout;
        d.indexBuffer = copy.indexBuffer;
        d.topology = sub.topology;
        d.firstIndex = sub.indexStart;
        d.indexCount = sub.indexCount;
        d.baseVertex = sub.baseVertex;
    } else {
        d.topology = r.topology;
        d.vertexCount = r.vertexCount;
    }

    const auto& b = ids();
    // The projection is adapted to the device and to whether the pass draws into a texture. Both
    // _MatrixP and _MatrixVP use this result, so a shader may mix them.
    const glm::mat4 projection = Camera::deviceProjectionMatrix(projection_, targetIsTexture_, device_.caps());
    auto builtin = [&](int id, Gfx::UniformValue& out) {
        if (id == b.objectToWorld) out = Gfx::UniformValue::ofMatrix(id, r.matrix);
        else if (id == b.worldToObject) out = Gfx::UniformValue::ofMatrix(id, glm::inverse(r.matrix));
        else if (id == b.matrixVP) out = Gfx::UniformValue::ofMatrix(id, projection * view_);
        else if (id == b.matrixV) out = Gfx::UniformValue::ofMatrix(id, view_);
        else if (id == b.matrixP) out = Gfx::UniformValue::ofMatrix(id, projection);
        else if (id == b.cameraPos) out = Gfx::UniformValue::ofVector(id, glm::vec4(glm::vec3(glm::inverse(view_)[3]), 1.0f));
        else if (id == b.screenParams) {
            // The clamp to 1 keeps the divisions below finite. An 800x400 target gives 800, 400,
            // 1.00125 and 1.0025.
            const glm::vec2 s = glm::max(glm::vec2(1.0f), glm::vec2(targetSize_));
            out = Gfx::UniformValue::ofVector(id, {s.x, s.y, 1.0f + 1.0f / s.x, 1.0f + 1.0f / s.y});
        } else if (id == b.projectionParams) {
            out = Gfx::UniformValue::ofVector(id, {1.0f, camera_.nearClip, camera_.farClip, 1.0f / camera_.farClip});
        } else if (id == b.time) {
            // At a time of 10 this gives 0.5, 10, 20 and 30.
            out = Gfx::UniformValue::ofVector(id, {time_ / 20.0f, time_, time_ * 2.0f, time_ * 3.0f});
        } else {
            return false;
        }
        return true;
    };

    const PropertySheet* block = r.block ? &r.block->values() : nullptr;
    // Values in the draw's block override those of the material; null means that neither has the
    // id.
    auto lookup = [&](int id) -> const PropertyValue* {
        if (block)
            if (auto v = block->find(id)) return v;
        return material.findValue(id);
    };

    // Samplers first: their sizes feed NAME_TexelSize uniforms.
    std::vector<std::pair<int, glm::vec4>> texelSizes;
    for (const auto& s : pass.samplers) {
        Gfx::cmd::TextureBinding binding;
        binding.id = s.id;
        glm::vec4 texel{1.0f};
        const PropertyValue* value = lookup(s.id);
        // For samplers the globals come before the shader's declared default, the reverse of the
        // order used for uniforms below.
        if (!value) value = globals_.values().find(s.id);
        if (!resolveTexture(value, binding, texel, r.call)) {
            const auto* declared = shader.findProperty(s.id);
            // The default is chosen to fit the sampler's type, with "white" for a sampler the
            // shader does not declare as a property.
            auto fallback = BuiltinResources::defaultTexture(s.type, declared ? declared->defaultTexture : "white");
            binding.texture = fallback->ensureOnDevice(device_, stream_);
            binding.sampler = fallback->sampler();
            texel = fallback->texelSize();
        }
        // A texture without a valid handle is neither bound nor listed with a texel size.
        if (!binding.texture.valid()) continue;
        texelSizes.emplace_back(s.id, texel);
        d.textures.push_back(binding);
    }

    d.uniforms.reserve(pass.uniforms.size());
    for (const auto& u : pass.uniforms) {
        Gfx::UniformValue value;
        const PropertyValue* v = lookup(u.id);
        // The sources are tried in a fixed order: block or material, built-in, declared default,
        // global, texel size. A value that cannot become a uniform counts as not found, and a
        // global is reached only if the shader declares no usable default.
        bool found = v && toUniform(u.id, *v, value);
        if (!found) found = builtin(u.id, value);
        if (!found) {
            if (const auto* declared = shader.findProperty(u.id)) found = toUniform(u.id, declared->defaultValue, value);
        }
        if (!found) {
            if (const auto* g = globals_.values().find(u.id)) found = toUniform(u.id, *g, value);
        }
        if (!found) {
            // NAME_TexelSize of a bound sampler NAME.
            static constexpr std::string_view suffix = "_TexelSize";
            const auto& name = PropertyId::name(u.id);
            // The strict length test leaves at least one character for the sampler's name:
            // "_MainTex_TexelSize" yields "_MainTex", while the bare suffix is refused.
            if (name.size() > suffix.size() && name.ends_with(suffix)) {
                const int samplerId = PropertyId::find(std::string_view(name).substr(0, name.size() - suffix.size()));
                for (const auto& [id, texel] : texelSizes)
                    if (id == samplerId) found = (value = Gfx::UniformValue::ofVector(u.id, texel), true);
            }
        }
        // A uniform that no source could fill is left out of the draw and not sent as zero.
        if (found) d.uniforms.push_back(std::move(value));
    }

    // The label's strings are built only for a device that keeps them, which spares other devices
    // the cost on every draw.
    if (device_.keepsDrawLabels()) {
        d.label = device_.keepDrawLabel(
            Gfx::cmd::DrawLabel{material.name(), shader.name(), pass.name, shader.variantKeywords(mask), r.object ? *r.object : std::string()});
    }
    // Appended last, so anything the program, mesh or textures added to the stream above comes
    // before the draw that depends on it.
    stream_.emplace_back(std::move(d));
}

}  // namespace Platform
