/*
 * Keeps a ring of past particle states in texture arrays, one array per recorded channel and one
 * slice per history step. setup creates the arrays and hands them to the owner, so the owner's
 * size and channels must be ready by then. process then picks the slice to write, raises the
 * owner's isDstEx flag when a step is due, and publishes the ring position and the fraction of the
 * current step.
 */
#include "showroom/particle_gpu/basic/ExtendHistory.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "showroom/particle_gpu/Property.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace ParticleGPU::Basic {

// Walks the channels rather than the pairs, so the result is ascending, names a channel once even
// if several pairs use it, and drops indices the owner does not have.
std::vector<int> ExtendHistory::recordedChannels() const {
    std::vector<int> out;
    const int channels = particleBasic ? static_cast<int>(particleBasic->channelRTs.size()) : 0;
    for (int c = 0; c < channels; ++c)
        if (std::any_of(indexChannels.begin(), indexChannels.end(), [c](const glm::ivec2& pair) { return pair.x == c; }))
            out.push_back(c);
    return out;
}

void ExtendHistory::setup(AParticle* owner) {
    AExtend::setup(owner);
    particleBasic = dynamic_cast<ParticleBasic*>(owner);
    timer = 0.0f;
    if (!particleBasic) return;
    auto& p = *particleBasic;
    // The ring runs downward: with num = 4 it starts at 3, and the due steps then use 2, 1, 0 and
    // 3 again.
    p.indexBufferDstEx = num - 1;
    const auto channels = recordedChannels();
    if (static_cast<int>(channels.size()) > maxRecorded)
        Platform::Log::error("ExtendHistory '" + name() + "': " + std::to_string(channels.size()) +
                             " recorded channels, at most 3; the first 3 are kept");
    for (std::size_t k = 0; k < channels.size() && k < maxRecorded; ++k) {
        const auto& channel = p.channelRTs[static_cast<std::size_t>(channels[k])];
        Platform::RenderTextureDescriptor desc(p.size.x, p.size.y, channel.format, 0);
        desc.dimension = Platform::Gfx::TextureDimension::Tex2DArray;
        // A texture array needs at least one slice, even when num is zero.
        desc.volumeDepth = std::max(num, 1);
        auto array = std::make_shared<Platform::RenderTexture>(desc, "dataHistoryBuffer_" + name() + std::to_string(k));
        array->setFilterMode(Platform::Gfx::FilterMode::Point);
        array->setWrapMode(Platform::Gfx::WrapMode::Clamp);
        array->create();
        p.buffersDstEx.push_back(array);
        p.mpb->setTexture(Property::dataHistoryBuffer[k], std::static_pointer_cast<Platform::Texture>(array));
    }
}

void ExtendHistory::process(ParamState) {
    if (!particleBasic) return;
    auto& p = *particleBasic;
    const bool due = p.timer - timer > step;
    // Assigned on every call, so the flag falls back to false on a pass where no step is due.
    p.isDstEx = due && !p.buffersDstEx.empty();
    if (due) {
        p.indexBufferDstEx = p.indexBufferDstEx <= 0 ? num - 1 : p.indexBufferDstEx - 1;
        p.mpb->setInt(Property::indexHistoryDst, p.indexBufferDstEx);
        p.mpb->setInt(Property::numHistory, num);
        // Whole steps only, so the ring keeps a fixed spacing in time while frames vary.
        timer += std::floor((p.timer - timer) / step) * step;
    }
    const float ratio = step > 0.0f ? (p.timer - timer) / step : 0.0f;
    // With step 0.1 and 0.25 elapsed, timer has advanced by 0.2 and the ratio is 0.5. An elapsed
    // time of exactly one step is not yet due, and its ratio of 1 wraps to 0.
    p.mpb->setFloat(Property::ratioStepHistory, std::clamp(ratio - std::floor(ratio), 0.0f, 1.0f));
    p.mpb->setFloat(Property::stepHistory, p.isDstEx ? 1.0f : 0.0f);
}

}  // namespace ParticleGPU::Basic
