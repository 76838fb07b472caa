#pragma once
// The module's main thread, as a host that is no C++ program (the JVM) needs it: a thread of the
// module's own that makes the GLES device (offscreen at a size, or on a native window), starts the
// ShowroomModule on it and renders frames on the real clock at Application::targetFrameRate until
// stopped. Resize, pause, resume and frame capture are handed to that thread; touches go straight to
// the module's input, which any thread may feed.
//
// Threads: every member may be called from any thread; start and stop must not overlap (the JNI entry
// serialises them).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <glm/vec2.hpp>

#include "platform/core/ModuleConfig.h"
#include "platform/input/Touch.h"

namespace Platform {
class HostBridge;
}

namespace Showroom {

class SessionRecording;
class ShowroomModule;

class ModuleThread {
public:
    struct Surface {
        // Offscreen screen size when nativeWindow is 0.
        glm::ivec2 size{1280, 720};
        // An EGLNativeWindowType (ANativeWindow* on Android); the caller keeps it alive until stop returns.
        std::uintptr_t nativeWindow = 0;
    };

    ModuleThread();
    ~ModuleThread();
    ModuleThread(const ModuleThread&) = delete;
    ModuleThread& operator=(const ModuleThread&) = delete;

    // Starts the thread and waits until the module runs on it; false with `error` when the device or
    // the module could not start (the thread has ended then) or it runs already.
    bool start(const Platform::ModuleConfig& config, const Surface& surface, std::shared_ptr<Platform::HostBridge> host,
               std::string& error);
    // Before start: the session (commands, callbacks, frames, touches, saved frames) is recorded.
    void setRecording(std::shared_ptr<SessionRecording> recording) { recording_ = std::move(recording); }
    bool running() const;

    void resize(glm::ivec2 size);
    void touch(std::int32_t pointerId, Platform::TouchPhase phase, glm::vec2 position);
    void pause();
    void resume();
    // Renders one frame on the module's thread, its clock advanced to the present like every frame's, and
    // writes the screen to `path` as PNG; waits for it.
    bool saveFrame(const std::filesystem::path& path, std::string& error);
    // Stops the module (everything it took is given back), ends and joins the thread.
    void stop();

private:
    using Clock = std::chrono::steady_clock;

    void loop(Platform::ModuleConfig config, Surface surface, std::shared_ptr<Platform::HostBridge> host);
    // Runs `task` on the module's thread and waits for it; false when the thread does not run.
    bool runOnThread(std::function<void()> task);
    void post(std::function<void()> task);
    // One frame on the module's thread with the time passed since the last one; returns the present.
    Clock::time_point stepToNow();

    std::unique_ptr<ShowroomModule> module_;
    // When the last frame was stepped; the module's thread only.
    Clock::time_point lastFrame_;
    std::shared_ptr<SessionRecording> recording_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_.
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    bool started_ = false;
    bool startDone_ = false;
    std::string startError_;
};

}  // namespace Showroom
