#pragma once
// The frame clock: sampled once per frame by the Player on the main thread. Values are atomics so that
// code on a host thread may read them; only the Player writes them.

#include <cstdint>

namespace Platform {

class Time {
public:
    // Seconds since the player started, as sampled at the start of the current frame.
    static float time();
    // Seconds between the previous frame's sample and this one.
    static float deltaTime();
    // Frames begun since the player started; the first frame is 1.
    static std::uint64_t frameCount();
    // Wall-clock seconds since the process first asked, independent of frames.
    static double realtimeSinceStartup();

private:
    friend class Player;
    static void reset();
    static void beginFrame(double time, float deltaTime);
};

}  // namespace Platform
