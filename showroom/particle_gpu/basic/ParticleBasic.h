#pragma once
// The concrete particle system: up to eight state channels in float render targets (one texel per
// particle entry), advanced by full-screen passes of one material. The emit pass writes new particles
// and the update pass integrates them, each writing every channel it may write at once as multiple
// render targets; channels a pass both reads and writes are ping-ponged and swapped after the pass. The
// update pass covers only the texel rows of drawn particles ("processRange"). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "showroom/particle_gpu/AParticle.h"
#include "showroom/particle_gpu/basic/ParticleChannelRT.h"

namespace ParticleGPU::Basic {

class ParticleBasic : public AParticle {
public:
    static constexpr int maxChannels = 8;

    std::string typeName() const override { return "ParticleBasic"; }
    void fields(Platform::FieldVisitor& v) override;

    // Toggles the channels that `mode` reads and writes, points "ParticleBufferRT" + i at each source and
    // refreshes the destination lists.
    void swapBuffers(ParamState mode);
    // Draws the full-screen quad with `mat` into `targets` (every writable channel at once), pass `pass`,
    // the shared property block.
    void drawPass(const std::vector<Platform::RenderTargetBinding>& targets, int pass);
    // The processed rows for `n` buffer entries: (0, min(ceil(n / width), height) / height, 0, 0).
    glm::vec4 rowsFor(int n) const;

    // Up to 8 channels; set before init.
    std::vector<ParticleChannelRT> channelRTs;
    std::shared_ptr<Platform::Shader> shader;
    std::shared_ptr<Platform::Material> mat;
    std::vector<Platform::RenderTargetBinding> colorBuffersEmit;
    std::vector<Platform::RenderTargetBinding> colorBuffersUpdate;
    // colorBuffersUpdate followed by the history arrays (their slice set per history step).
    std::vector<Platform::RenderTargetBinding> colorBuffersUpdateEx;
    // History arrays, indexed by recorded channel (from ExtendHistory).
    std::vector<std::shared_ptr<Platform::RenderTexture>> buffersDstEx;
    int indexBufferDstEx = 0;
    bool isDstEx = false;
    glm::ivec2 size{0, 0};

protected:
    bool check() override;
    void doInit() override;
    void doPlay() override;
    void doDispose() override;
    void applyParamGlobal() override;
    void update(Platform::CommandBuffer& cmd) override;

private:
    // Channel of each entry of the destination lists, in list order.
    std::vector<int> emitChannels_;
    std::vector<int> updateChannels_;
};

}  // namespace ParticleGPU::Basic
