#pragma once
// Emits every particle once per play: at the first pass of its kind after the system starts playing it
// draws the emit (or, in the update pass, the update) pass over all particles, "startID" 0 to "endID"
// num. Main thread only.

#include <cstdint>
#include <string>

#include "showroom/particle_gpu/AExtend.h"

namespace ParticleGPU::Basic {

class ParticleBasic;

class ExtendEmitAll : public AExtend {
public:
    std::string typeName() const override { return "ExtendEmitAll"; }
    ParamState state() const override { return _state; }
    void setup(AParticle* owner) override;
    void process(ParamState pass) override;
    void dispose() override;

    ParamState _state = ParamState::Update;
    ParticleBasic* particleBasic = nullptr;
    bool isEmit = false;

private:
    std::uint64_t subscription_ = 0;
};

}  // namespace ParticleGPU::Basic
