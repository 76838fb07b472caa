/*
 * Owns a channel's one or two textures and tracks which is the source. setup creates them with
 * buffer0 as the source, swap flips the roles after a pass, and dispose returns the channel to its
 * unallocated state. With a single buffer both pointers share one texture, so source and
 * destination are the same.
 */
#include "showroom/particle_gpu/basic/ParticleChannelRT.h"

#include "platform/core/Color.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"

namespace ParticleGPU::Basic {
namespace {

std::shared_ptr<Platform::RenderTexture> makeBuffer(const glm::ivec2& size, Platform::Gfx::Format format, std::string name) {
    Platform::RenderTextureDescriptor desc(size.x, size.y, format, 0);
    auto rt = std::make_shared<Platform::RenderTexture>(desc, std::move(name));
    rt->setFilterMode(Platform::Gfx::FilterMode::Point);
    rt->setWrapMode(Platform::Gfx::WrapMode::Clamp);
    rt->create();
    return rt;
}

}  // namespace

std::string ParticleChannelRT::getBufferName(int index, int code) {
    return "particleBufferRT" + std::to_string(index) + "_" + std::to_string(code);
}

void ParticleChannelRT::setup(const glm::ivec2& size, int index) {
    isSwap = false;
    buffer0 = makeBuffer(size, format, getBufferName(index, 0));
    // Reading in one pass and writing in another needs no second buffer: readable = Emit with
    // writable = Update has no pass in common, so buffer1 aliases buffer0.
    isDoubleBuffer = readsAndWrites(ParamState::Emit) || readsAndWrites(ParamState::Update);
    buffer1 = isDoubleBuffer ? makeBuffer(size, format, getBufferName(index, 1)) : buffer0;
}

void ParticleChannelRT::reset() {
    // A buffer of its own, run at once: the targets of any command list being recorded are untouched.
    if (!Platform::Graphics::device()) return;
    Platform::CommandBuffer cmd("Particle Reset");
    // Both are cleared because either may be the source; isSwap stays as it is.
    for (const auto& buffer : {buffer0, buffer1}) {
        if (!buffer) continue;
        cmd.setRenderTarget(buffer);
        cmd.clearRenderTarget(false, true, Platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
    Platform::Graphics::executeCommandBuffer(cmd);
}

void ParticleChannelRT::swap(ParamState mode) {
    if (isDoubleBuffer && readsAndWrites(mode)) isSwap = !isSwap;
}

void ParticleChannelRT::dispose() {
    if (buffer1 && buffer1 != buffer0) buffer1->release();
    if (buffer0) buffer0->release();
    buffer0.reset();
    buffer1.reset();
    isSwap = false;
    isDoubleBuffer = false;
}

}  // namespace ParticleGPU::Basic
