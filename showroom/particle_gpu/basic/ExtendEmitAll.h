#pragma once
// Emits every particle once per play: at the first pass of its kind after the system starts playing it
// draws the emit (or, in the update pass, the update) pass over all particles, "startID" 0 to "endID"
// num. Main thread only.

#include <string>

#include "showroom/particle_gpu/basic/AExtendEmit.h"

namespace ParticleGPU::Basic {

class ExtendEmitAll : public AExtendEmit {
public:
    std::string typeName() const override { return "ExtendEmitAll"; }
    void process(ParamState pass) override;

    bool isEmit = false;

protected:
    void onPlay() override { isEmit = true; }
};

}  // namespace ParticleGPU::Basic
