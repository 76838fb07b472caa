/*
 * Advances the particle state by drawing into the channel textures. Initialisation sizes those
 * textures and builds one target list per pass. Each update sets the row range, draws into the
 * destinations and then calls swapBuffers, which binds the freshly written textures as sources in
 * the shared property block. The target lists, their channel index lists and the channels' swap
 * flags must stay in step, so swapBuffers has to follow a pass that writes a channel it also
 * reads.
 */
#include "showroom/particle_gpu/basic/ParticleBasic.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "showroom/particle_gpu/Func.h"
#include "showroom/particle_gpu/Property.h"
#include "showroom/xrp/Const.h"

namespace ParticleGPU::Basic {

bool ParticleBasic::check() {
    if (!isCompute()) return computeMode != paramStateNone;
    if (!shader) {
        Platform::Log::error("ParticleBasic '" + name() + "': shader is missing");
        return false;
    }
    if (channelRTs.size() > maxChannels) {
        Platform::Log::error("ParticleBasic '" + name() + "': " + std::to_string(channelRTs.size()) +
                             " channels, at most 8");
        return false;
    }
    return true;
}

void ParticleBasic::doInit() {
    size = Func::GetTextureSize(num * num2D);
    AParticle::doInit();
    mpb->setVector(Property::processRange, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    // Emptied before the early return, so a second init does not append to the lists of the first.
    colorBuffersEmit.clear();
    colorBuffersUpdate.clear();
    colorBuffersUpdateEx.clear();
    emitChannels_.clear();
    updateChannels_.clear();
    if (!isCompute()) return;
    for (std::size_t i = 0; i < channelRTs.size(); ++i) channelRTs[i].setup(size, static_cast<int>(i));
    mat = std::make_shared<Platform::Material>(shader, name());
    const auto binding = [](const std::shared_ptr<Platform::RenderTexture>& rt) {
        Platform::RenderTargetBinding b;
        b.target = rt;
        // Load keeps the texels of rows outside processRange, which the pass leaves unwritten.
        b.load = Platform::RenderBufferLoadAction::Load;
        return b;
    };
    if (has(computeMode, ParamState::Update)) {
        for (std::size_t i = 0; i < channelRTs.size(); ++i) {
            if (!shares(channelRTs[i].writable, ParamState::Update)) continue;
            colorBuffersUpdate.push_back(binding(channelRTs[i].bufferDst()));
            updateChannels_.push_back(static_cast<int>(i));
        }
        // The history targets come after the channel targets. swapBuffers and update both rely on
        // this order, and null history entries leave no gap.
        colorBuffersUpdateEx = colorBuffersUpdate;
        for (const auto& history : buffersDstEx)
            if (history) colorBuffersUpdateEx.push_back(binding(history));
    }
    if (has(computeMode, ParamState::Emit)) {
        for (std::size_t i = 0; i < channelRTs.size(); ++i) {
            if (!shares(channelRTs[i].writable, ParamState::Emit)) continue;
            colorBuffersEmit.push_back(binding(channelRTs[i].bufferDst()));
            emitChannels_.push_back(static_cast<int>(i));
        }
    }
}

void ParticleBasic::doPlay() {
    AParticle::doPlay();
    if (isCompute() && isResetChannelsOnPlay)
        for (auto& channel : channelRTs) channel.reset();
}

void ParticleBasic::doDispose() {
    AParticle::doDispose();
    for (auto& channel : channelRTs) channel.dispose();
    for (const auto& history : buffersDstEx)
        if (history) history->release();
    buffersDstEx.clear();
    colorBuffersEmit.clear();
    colorBuffersUpdate.clear();
    colorBuffersUpdateEx.clear();
}

void ParticleBasic::swapBuffers(ParamState mode) {
    for (std::size_t i = 0; i < channelRTs.size() && i < maxChannels; ++i) {
        channelRTs[i].swap(mode);
        if (channelRTs[i].bufferSrc()) mpb->setTexture(Property::ParticleBufferRT[i], std::static_pointer_cast<Platform::Texture>(channelRTs[i].bufferSrc()));
    }
    // Both lists are refreshed whichever pass ran: a channel swapped by the update pass also
    // changes where the next emit must write.
    for (std::size_t k = 0; k < emitChannels_.size(); ++k)
        colorBuffersEmit[k].target = channelRTs[static_cast<std::size_t>(emitChannels_[k])].bufferDst();
    for (std::size_t k = 0; k < updateChannels_.size(); ++k) {
        const auto& dst = channelRTs[static_cast<std::size_t>(updateChannels_[k])].bufferDst();
        colorBuffersUpdate[k].target = dst;
        colorBuffersUpdateEx[k].target = dst;
    }
}

void ParticleBasic::applyParamGlobal() {
    AParticle::applyParamGlobal();
    mpb->setInt(Property::wParticleRT, size.x);
    if (!isCompute()) return;
    for (std::size_t i = 0; i < channelRTs.size() && i < maxChannels; ++i)
        if (channelRTs[i].bufferSrc()) mpb->setTexture(Property::ParticleBufferRT[i], std::static_pointer_cast<Platform::Texture>(channelRTs[i].bufferSrc()));
}

void ParticleBasic::drawPass(const std::vector<Platform::RenderTargetBinding>& targets, int pass) {
    cmd->setRenderTarget(targets);
    cmd->drawMesh(XRP::Const::fullscreenQuad(), glm::mat4(1.0f), mat, 0, pass, mpb.get());
}

// Rounds up to whole rows, so a partly used row is still processed: with a 64 by 64 texture, n =
// 100 gives (100 + 63) / 64 = 2 rows and y = 2 / 64 = 0.03125.
glm::vec4 ParticleBasic::rowsFor(int n) const {
    const int width = std::max(size.x, 1);
    const int height = std::max(size.y, 1);
    const int rows = std::min((n + width - 1) / width, height);
    return {0.0f, static_cast<float>(rows) / static_cast<float>(height), 0.0f, 0.0f};
}

void ParticleBasic::update(Platform::CommandBuffer& buffer) {
    if (!has(computeMode, ParamState::Update) || colorBuffersUpdate.empty()) return;
    int n = 0;
    for (const auto& r : renders) {
        if (!r || !r->enable) continue;
        // A negative count means up to the last particle: with num = 1000 and range (200, -1),
        // count is 800 and n reaches num2D * 1000. Rows are processed from 0, so entries before
        // the range are covered too.
        const int count = r->rangeInstance.y < 0 ? num - r->rangeInstance.x : r->rangeInstance.y;
        n = std::max(n, num2D * (r->rangeInstance.x + count));
    }
    // With no enabled renderer the whole state still advances.
    if (n == 0) n = num * num2D;
    mpb->setVector(Property::processRange, rowsFor(n));
    buffer.beginSample("Update");
    if (isDstEx) {
        // Works on a copy, so the stored list keeps its bindings and only this draw's targets name
        // the slice.
        auto targets = colorBuffersUpdateEx;
        for (std::size_t k = colorBuffersUpdate.size(); k < targets.size(); ++k)
            targets[k].target = Platform::RenderTargetIdentifier(targets[k].target.texture(), 0, 0, indexBufferDstEx);
        drawPass(targets, passUpdate);
    } else {
        drawPass(colorBuffersUpdate, passUpdate);
    }
    buffer.endSample("Update");
    // Swapping before the draw would make the pass read the older state and overwrite the current
    // one.
    swapBuffers(ParamState::Update);
}

}  // namespace ParticleGPU::Basic
