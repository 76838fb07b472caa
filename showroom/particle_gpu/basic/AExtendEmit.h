#pragma once
// The shared part of the two emitters: the pass they run in (`_state`, Update unless authored), the
// owner as ParticleBasic, and the subscription to the owner's state changes through which each starts
// over at every play. Main thread only.

#include <cstdint>
#include <string>

#include "showroom/particle_gpu/AExtend.h"

namespace ParticleGPU::Basic {

class ParticleBasic;

class AExtendEmit : public AExtend {
public:
    ~AExtendEmit() override;
    std::string typeName() const override { return "AExtendEmit"; }
    void fields(Platform::FieldVisitor& v) override;
    ParamState state() const override { return _state; }
    void setup(AParticle* owner) override;
    void dispose() override;

    ParamState _state = ParamState::Update;
    ParticleBasic* particleBasic = nullptr;

protected:
    // Called when the owner starts playing.
    virtual void onPlay() = 0;

private:
    std::uint64_t subscription_ = 0;
};

}  // namespace ParticleGPU::Basic
