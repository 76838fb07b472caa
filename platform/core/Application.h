#pragma once
// Process-wide application state that the module's code adjusts: the target frame rate, the vertical
// sync switch, and pause/resume. The Player honours the frame rate; the host's entry points raise
// pause and resume. Its state is a part of the Runtime.

#include <cstdint>
#include <functional>

namespace Platform {

class Application {
public:
    // Frames per second the real-clock player holds; 0 or less means as fast as possible.
    // Any thread may set it; the player reads it every frame.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);

    // 0: no vertical sync; n: present every n-th vertical blank (devices that have one).
    static int vSyncCount();
    static void setVSyncCount(int count);

    static bool isPaused();
    // Listeners run on the main thread with true on pause and false on resume.
    using PauseListener = std::function<void(bool paused)>;
    static std::uint64_t addPauseListener(PauseListener listener);
    static void removePauseListener(std::uint64_t id);
    // Called by the module's entry points on the main thread; repeated calls with the same state do nothing.
    static void setPaused(bool paused);
};

}  // namespace Platform
