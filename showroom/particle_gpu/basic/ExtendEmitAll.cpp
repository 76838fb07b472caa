/*
 * Draws one emit pass over the whole particle range after each play, then swaps the buffers and
 * disarms itself until onPlay arms it again.
 */
#include "showroom/particle_gpu/basic/ExtendEmitAll.h"

#include "showroom/particle_gpu/Property.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace ParticleGPU::Basic {

void ExtendEmitAll::process(ParamState pass) {
    // Returning here keeps isEmit set, so the emission waits for a matching pass.
    if (!has(_state, pass) || !isEmit || !particleBasic || !has(particleBasic->computeMode, ParamState::Emit)) return;
    auto& p = *particleBasic;
    if (!p.colorBuffersEmit.empty() && !p.channelRTs.empty() && p.channelRTs[0].bufferSrc()) {
        p.cmd->beginSample("Emit");
        p.mpb->setInt(Property::startID, 0);
        p.mpb->setInt(Property::endID, p.num);
        p.mpb->setVector(Property::processRange, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
        p.drawPass(p.colorBuffersEmit, pass == ParamState::Emit ? p.passEmit : p.passUpdate);
        p.cmd->endSample("Emit");
        p.swapBuffers(ParamState::Emit);
        // The range is spent: the passes that follow in this step must not emit it again.
        p.mpb->setInt(Property::startID, p.num);
        p.mpb->setInt(Property::endID, p.num);
    }
    // Cleared even when there were no buffers to draw into, so the emission is not retried before
    // the next play.
    isEmit = false;
}

}  // namespace ParticleGPU::Basic
