#pragma once
// Continuous emission into a ring of particle indices: rateNum particles per second, ramped up linearly
// over the first startDelay seconds after play. Each pass of its kind emits [floor(start), floor(start
// + k)) with k = deltaTime × rate, wrapping to particle 0 when the range would pass num; the fraction of
// `start` carries over, so low rates still emit rateNum per second on average. In the emit pass it draws
// the emit pass over the rows of the range; in the update pass it only sets the range, which the update
// shader emits itself. Main thread only.

#include <string>

#include "showroom/particle_gpu/basic/AExtendEmit.h"

namespace ParticleGPU::Basic {

class ExtendEmitByTime : public AExtendEmit {
public:
    std::string typeName() const override { return "ExtendEmitByTime"; }
    void fields(Platform::FieldVisitor& v) override;
    void process(ParamState pass) override;

    // The range of this step: (startID, endID) as written, and `start` after it.
    struct Range {
        int startID = 0;
        int endID = 0;
        float start = 0.0f;
        // False when k <= 0: nothing to emit (startID = endID = num, start unchanged).
        bool emits = false;
    };
    // The emission rule on its own: `start` before the step, the step's deltaTime, the time since play.
    static Range emitRange(float start, float deltaTime, float timer, int rateNum, float startDelay, int num);

    int rateNum = 100;
    float startDelay = 10.0f;
    float start = 0.0f;

protected:
    void onPlay() override { start = 0.0f; }
};

}  // namespace ParticleGPU::Basic
