#include "showroom/particle_gpu/basic/ExtendEmitByTime.h"

#include <algorithm>
#include <cmath>

#include "showroom/particle_gpu/Property.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace ParticleGPU::Basic {

ExtendEmitByTime::Range ExtendEmitByTime::emitRange(float start, float deltaTime, float timer, int rateNum,
                                                    float startDelay, int num) {
    const float ramp = startDelay > 0.0f ? std::min(timer / startDelay, 1.0f) : 1.0f;
    const float k = deltaTime * static_cast<float>(rateNum) * ramp;
    if (!(k > 0.0f)) return {num, num, start, false};
    float b = start;
    float e = b + k;
    if (e > static_cast<float>(num)) {
        b = 0.0f;
        e = k;
    }
    return {static_cast<int>(std::floor(b)), static_cast<int>(std::floor(e)), e, true};
}

void ExtendEmitByTime::process(ParamState pass) {
    if (!has(_state, pass) || !particleBasic) return;
    auto& p = *particleBasic;
    const Range range = emitRange(start, p.deltaTime, p.timer, rateNum, startDelay, p.num);
    p.mpb->setInt(Property::startID, range.startID);
    p.mpb->setInt(Property::endID, range.endID);
    if (!range.emits) return;
    if (pass == ParamState::Emit) {
        const int width = std::max(p.size.x, 1);
        const int height = std::max(p.size.y, 1);
        const float first = std::floor(static_cast<float>(range.startID) / static_cast<float>(width)) / static_cast<float>(height);
        const float last = static_cast<float>(std::min(height, static_cast<int>(std::ceil(range.start / static_cast<float>(width))))) /
                           static_cast<float>(height);
        // A channel the emit pass both reads and writes swaps after it: the pass must then cover every
        // row, or the rows outside the range would come back one pass old.
        bool swaps = false;
        for (const auto& channel : p.channelRTs) swaps = swaps || (channel.isDoubleBuffer && channel.readsAndWrites(ParamState::Emit));
        p.mpb->setVector(Property::processRange, swaps ? glm::vec4(0.0f, 1.0f, 0.0f, 0.0f) : glm::vec4(first, last, 0.0f, 0.0f));
        if (!p.colorBuffersEmit.empty()) {
            p.cmd->beginSample("Emit");
            p.drawPass(p.colorBuffersEmit, p.passEmit);
            p.cmd->endSample("Emit");
            p.swapBuffers(ParamState::Emit);
            // The range is spent: the update pass of this step must not emit it again.
            p.mpb->setInt(Property::startID, p.num);
            p.mpb->setInt(Property::endID, p.num);
        }
    } else {
        p.mpb->setVector(Property::processRange, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    }
    start = range.start;
}

}  // namespace ParticleGPU::Basic
