/*
 * Turns executed commands into text and structured records instead of GPU work. The execute
 * overloads append to one ordered command list, while passes and draws also get records of their
 * own. Draws depend on earlier commands: the open pass supplies their targets, the stack of open
 * groups their path, and a label stored beforehand through keepDrawLabel() their material, shader
 * and object names. Those links live apart from the records, so clearing the records in the middle
 * of a frame does not break the draws that follow.
 */
#include "platform/gfx/recording/RecordingDevice.h"

#include <algorithm>
#include <string>

#include "platform/core/PropertyId.h"

namespace Platform::Gfx {
namespace {

// 'name', built by appending (GCC 12 flags "'" + name as an overlapping copy in release builds).
std::string inQuotes(const std::string& name) {
    std::string q = "'";
    q += name;
    q += '\'';
    return q;
}

}  // namespace

// Returns the first component of the stored value; nullopt means the draw was not given that name,
// which differs from being given 0.
std::optional<float> RecordingDevice::Draw::floatValue(const std::string& name) const {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) return std::nullopt;
    return it->second.value[0];
}

std::optional<glm::vec4> RecordingDevice::Draw::vectorValue(const std::string& name) const {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) return std::nullopt;
    return it->second.vector();
}

std::optional<glm::mat4> RecordingDevice::Draw::matrixValue(const std::string& name) const {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) return std::nullopt;
    return it->second.matrix();
}

bool RecordingDevice::Draw::hasKeyword(const std::string& keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// No driver is asked, so the limits are constants; mutableCaps() lets a caller change them
// afterwards.
RecordingDevice::RecordingDevice(glm::ivec2 screenSize) : screen_(screenSize) {
    caps_.name = "Recording";
    caps_.maxTextureSize = 16384;
    caps_.maxSamples = 8;
    caps_.maxColorAttachments = 8;
}

// Matches any part of the path: "Shadow" finds a draw in "Frame/MainShadows", and an empty string
// finds all draws. The pointers refer into draws_, so recording another draw or calling
// clearRecords() can invalidate them.
std::vector<const RecordingDevice::Draw*> RecordingDevice::drawsIn(const std::string& group) const {
    std::vector<const Draw*> out;
    for (const auto& d : draws_)
        if (d.group.find(group) != std::string::npos) out.push_back(&d);
    return out;
}

std::vector<std::string> RecordingDevice::commandNames() const {
    std::vector<std::string> out;
    for (const auto& c : commands_) out.push_back(c.name);
    return out;
}

std::uint32_t RecordingDevice::keepDrawLabel(cmd::DrawLabel label) {
    // Ids count up from 1, which leaves 0 free to match no label.
    const std::uint32_t id = nextLabel_++;
    labels_.emplace(id, std::move(label));
    return id;
}

// The open pass, open groups, waiting labels and the count of created programs are kept.
void RecordingDevice::clearRecords() {
    commands_.clear();
    passes_.clear();
    draws_.clear();
}

// The screen has no texture to look up, so it gets the fixed screenName.
std::string RecordingDevice::name(const cmd::Attachment& a) const { return a.screen ? screenName : textureName(a.texture); }

RecordingDevice::Target RecordingDevice::target(const cmd::Attachment& a) const {
    return {name(a), a.face, a.mip, a.slice, a.load, a.store};
}

void RecordingDevice::execute(const cmd::BeginFrame& c) { add("BeginFrame", std::to_string(c.frame)); }
void RecordingDevice::execute(const cmd::EndFrame&) { add("EndFrame", {}); }
void RecordingDevice::execute(const cmd::Present&) { add("Present", {}); }

// Only the size is recorded; the bytes themselves are not kept.
void RecordingDevice::execute(const cmd::CreateBuffer& c) {
    add("CreateBuffer", std::to_string(c.data.size()) + " bytes");
}
void RecordingDevice::execute(const cmd::UpdateBuffer& c) {
    add("UpdateBuffer", std::to_string(c.data.size()) + " bytes");
}
void RecordingDevice::execute(const cmd::DestroyBuffer&) { add("DestroyBuffer", {}); }

void RecordingDevice::execute(const cmd::CreateTexture& c) {
    add("CreateTexture", inQuotes(textureName(c.texture)) + " " + describe(c.desc));
}
void RecordingDevice::execute(const cmd::UploadTexture& c) {
    add("UploadTexture", inQuotes(textureName(c.texture)) + " mip " + std::to_string(c.mip) + " layer " + std::to_string(c.layer));
}
void RecordingDevice::execute(const cmd::GenerateMips& c) { add("GenerateMips", inQuotes(textureName(c.texture))); }
void RecordingDevice::execute(const cmd::DestroyTexture& c) { add("DestroyTexture", inQuotes(textureName(c.texture))); }

void RecordingDevice::execute(const cmd::AcquireTemporary& c) {
    add("AcquireTemporary", inQuotes(textureName(c.texture)) + " " + describe(c.desc));
}
void RecordingDevice::execute(const cmd::ReleaseTemporary& c) {
    add("ReleaseTemporary", inQuotes(textureName(c.texture)));
}

void RecordingDevice::execute(const cmd::CreateProgram& c) {
    // Counted apart from the command list, so the total survives clearRecords().
    ++programsCreated_;
    add("CreateProgram", c.label);
}
void RecordingDevice::execute(const cmd::DestroyProgram&) { add("DestroyProgram", {}); }

void RecordingDevice::execute(const cmd::BeginPass& c) {
    Pass pass;
    // A std::string must not be built from a null pointer, so an absent call becomes an empty
    // string.
    pass.call = c.call ? c.call : "";
    std::string detail;
    for (const auto& a : c.colors) {
        pass.colors.push_back(target(a));
        // The trailing space separates this entry from the next colour or the depth part, as in
        // "'A' load=DontCare store=Store depth 'B' ...".
        detail += inQuotes(name(a)) + " load=" + toString(a.load) + " store=" + toString(a.store) + " ";
    }
    if (c.hasDepth) {
        pass.depth = target(c.depth);
        detail += "depth '" + name(c.depth) + "' load=" + toString(c.depth.load) + " store=" + toString(c.depth.store);
    }
    passes_.push_back(pass);
    // A copy of its own, because the element in passes_ can move when the vector grows and
    // disappears in clearRecords().
    currentPass_ = pass;
    add("BeginPass", detail);
}

void RecordingDevice::execute(const cmd::EndPass&) {
    // From here until the next BeginPass, a draw is recorded without targets.
    currentPass_.reset();
    add("EndPass", {});
}

void RecordingDevice::execute(const cmd::Clear& c) {
    std::string detail;
    // Both flags together give "color depth"; colour alone keeps its trailing space.
    if (c.flags & ClearColor) detail += "color ";
    if (c.flags & ClearDepth) detail += "depth";
    add("Clear", detail);
}

void RecordingDevice::execute(const cmd::Draw& c) {
    Draw d;
    // The first colour target names the draw; depth is used only when the pass has no colours, and
    // outside a pass the name stays empty.
    if (currentPass_) {
        for (const auto& t : currentPass_->colors) d.targets.push_back(t.name);
        if (!d.targets.empty()) d.target = d.targets.front();
        else if (currentPass_->depth) d.target = currentPass_->depth->name;
    }
    // Each label serves the one draw it was made for.
    if (auto it = labels_.find(c.label); it != labels_.end()) {
        d.material = std::move(it->second.material);
        d.shader = std::move(it->second.shader);
        d.pass = std::move(it->second.pass);
        d.object = std::move(it->second.object);
        d.keywords = std::move(it->second.keywords);
        // Erased only after the moves above, which still read through `it`. A second draw with the
        // same id finds no label and is recorded with empty names.
        labels_.erase(it);
    }
    d.instanceCount = c.instanceCount;
    // Exactly one kind of count is kept: a draw with an index buffer and 36 indices records 36 and
    // 0, one without records 0 and its vertex count.
    d.indexCount = c.indexBuffer.valid() ? c.indexCount : 0;
    d.vertexCount = c.indexBuffer.valid() ? 0 : c.vertexCount;
    d.topology = c.topology;
    d.instanceMatrices = !c.instanceMatrices.empty();
    d.state = c.state;
    // Open groups "Frame" and "Opaque" give "Frame/Opaque"; without open groups the path is empty.
    for (std::size_t i = 0; i < groups_.size(); ++i) d.group += (i ? "/" : "") + groups_[i];
    // Keyed by name, so if an id appears twice in the list the later value replaces the earlier
    // one.
    for (const auto& u : c.uniforms) d.uniforms[PropertyId::name(u.id)] = u;
    for (const auto& t : c.textures) d.textures[PropertyId::name(t.id)] = textureName(t.texture);
    // The text is built before the push below, which moves the strings out of `d`.
    add("Draw", inQuotes(d.material) + " " + d.shader + " pass '" + d.pass + "' into '" + d.target + "' x" +
                    std::to_string(d.instanceCount));
    draws_.push_back(std::move(d));
}

void RecordingDevice::execute(const cmd::CopyTexture& c) {
    add("CopyTexture", inQuotes(name(c.source)) + " -> '" + name(c.destination) + "'");
}

// Nothing was rendered, so the result gets an image of the right size and format but no pixels
// from the source. `result` must point to a live image.
void RecordingDevice::execute(const cmd::ReadPixels& c) {
    glm::ivec2 size = screen_;
    Format format = Format::RGBA8;
    if (!c.source.screen) {
        if (const auto* desc = textureDesc(c.source.texture)) {
            // Each mip halves the size, never below 1: a 320x180 texture gives 80x45 at mip 2 and
            // 1x1 at mip 9. A texture without a description keeps the screen size and RGBA8.
            size = {std::max(1, desc->width >> c.source.mip), std::max(1, desc->height >> c.source.mip)};
            if (isFloat(desc->format)) format = Format::RGBA32F;
        }
    }
    *c.result = Image::make(size.x, size.y, format);
    add("ReadPixels", inQuotes(name(c.source)));
}

void RecordingDevice::execute(const cmd::PushGroup& c) {
    groups_.push_back(c.name);
    add("PushGroup", c.name);
}

void RecordingDevice::execute(const cmd::PopGroup&) {
    // A pop without a matching push is still recorded but leaves the empty stack alone.
    if (!groups_.empty()) groups_.pop_back();
    add("PopGroup", {});
}

}  // namespace Platform::Gfx
