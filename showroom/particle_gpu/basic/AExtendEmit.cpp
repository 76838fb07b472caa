/*
 * Ties an emitter to its owner's state changes, so that each change to Playing calls onPlay.
 */
#include "showroom/particle_gpu/basic/AExtendEmit.h"

#include "showroom/particle_gpu/AParticle.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace ParticleGPU::Basic {

AExtendEmit::~AExtendEmit() = default;

void AExtendEmit::setup(AParticle* owner) {
    // Drops any earlier subscription first; otherwise a repeated setup would leave two handlers
    // calling onPlay.
    dispose();
    AExtend::setup(owner);
    particleBasic = dynamic_cast<ParticleBasic*>(owner);
    subscription_ = owner->onStateChanged.add([this](State s) {
        if (s == State::Playing) onPlay();
    });
}

void AExtendEmit::dispose() {
    if (subscription_ && particle) particle->onStateChanged.remove(subscription_);
    subscription_ = 0;
}

}  // namespace ParticleGPU::Basic
