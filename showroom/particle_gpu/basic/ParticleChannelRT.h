#pragma once
// One state channel of a ParticleBasic: a float render target of the state buffer's size, one texel per
// particle entry, point filtered and clamped. A channel that some pass both reads and writes (their
// masks share Emit or Update) has a second buffer, and the two swap after each such pass, so that the
// source is always what the last pass wrote. Main thread only.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/RenderTexture.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/particle_gpu/State.h"

namespace ParticleGPU::Basic {

class ParticleChannelRT {
public:
    // "particleBufferRT{index}_{code}".
    static std::string getBufferName(int index, int code);
    // The authored part (format and pass masks) for content files.
    void fields(Platform::FieldVisitor& v);

    void setup(const glm::ivec2& size, int index);
    // Clears both buffers to (0, 0, 0, 0) now.
    void reset();
    // Toggles the source when double-buffered and `mode` both reads and writes the channel.
    void swap(ParamState mode);
    // Releases both buffers (the second only when distinct).
    void dispose();

    // The pass both reads and writes the channel.
    bool readsAndWrites(ParamState mode) const { return shares(readable & writable, mode); }
    const std::shared_ptr<Platform::RenderTexture>& bufferSrc() const { return isSwap ? buffer1 : buffer0; }
    const std::shared_ptr<Platform::RenderTexture>& bufferDst() const { return isSwap ? buffer0 : buffer1; }

    Platform::Gfx::Format format = Platform::Gfx::Format::RGBA16F;
    ParamState readable = ParamState::All;
    ParamState writable = ParamState::All;
    std::shared_ptr<Platform::RenderTexture> buffer0;
    std::shared_ptr<Platform::RenderTexture> buffer1;
    bool isSwap = false;
    bool isDoubleBuffer = false;
};

}  // namespace ParticleGPU::Basic
