#pragma once
// Keeps the last `num` states of selected channels in texture arrays (one per recorded channel, `num`
// slices, the channel's format): every `step` seconds the update pass also writes its new state into the
// next slice of the ring, which moves back by one slice per step. "ratioStepHistory" tells the shaders
// the fraction of a step elapsed since the last one. At most 3 recorded channels ("dataHistoryBuffer0"
// … "dataHistoryBuffer2"). Main thread only.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "showroom/particle_gpu/AExtend.h"

namespace ParticleGPU::Basic {

class ParticleBasic;

class ExtendHistory : public AExtend {
public:
    static constexpr int maxRecorded = 3;

    std::string typeName() const override { return "ExtendHistory"; }
    void fields(Platform::FieldVisitor& v) override;
    ParamState state() const override { return ParamState::Update; }
    void setup(AParticle* owner) override;
    void process(ParamState pass) override;

    // The channels recorded, each once, in channel order.
    std::vector<int> recordedChannels() const;

    int num = 16;
    // The first value of each pair names a channel to record.
    std::vector<glm::ivec2> indexChannels;
    float step = 0.03f;
    // System time of the last history step.
    float timer = 0.0f;
    ParticleBasic* particleBasic = nullptr;
};

}  // namespace ParticleGPU::Basic
