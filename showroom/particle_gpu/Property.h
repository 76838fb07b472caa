#pragma once
// ParticleGPU.Property: the shader property identifiers of the particle framework, interned once.
// Safe to read from any thread.

#include <array>

namespace ParticleGPU {

struct Property {
    static const int time;               // "time": seconds since play
    static const int deltaTime;          // "deltaTime": interval of this step
    static const int indexFrame;         // "indexFrame": step counter (int)
    static const int numParticle;        // "numParticle": particles of the system (int)
    static const int numParticleBuffer;  // "numParticleBuffer": buffer entries per particle (int)
    static const int processRange;       // "processRange": processed rows as fractions of the buffer height
    static const int instOffset;         // "instOffset": first instance a renderer draws (int)
    static const int wParticleRT;        // "wParticleRT": width of the state buffers in texels (int)
    static const std::array<int, 8> ParticleBufferRT;    // "ParticleBufferRT0" ... "ParticleBufferRT7"
    static const std::array<int, 8> ParticleExBufferRT;  // "ParticleExBufferRT0" ... "ParticleExBufferRT7"
    static const std::array<int, 3> dataHistoryBuffer;   // "dataHistoryBuffer0" ... "dataHistoryBuffer2"
    static const int startID;            // "startID": first particle index emitted in this step (int)
    static const int endID;              // "endID": end of the emitted range (int)
    static const int indexHistoryDst;    // "indexHistoryDst": history slice written by this step
    static const int numHistory;         // "numHistory": slices of the history arrays
    static const int ratioStepHistory;   // "ratioStepHistory": fraction of a history step elapsed
    static const int stepHistory;        // "stepHistory": 1 when this pass writes history
    // Declared for shaders; the framework writes none of them.
    static const int rtSizeParam, segmentParam0, segmentParam1, rtParam0, rtParam1, size, gridParam, rtParam, rtGrid0,
        rtGrid1, rtGridVelocity;
};

}  // namespace ParticleGPU
