#pragma once
// Writes a session as a host-command script while it runs: every host command with the answer it got (as
// the expected answer), every touch event, the frames and their frame time, the screenshots, and a `wait`
// where a callback of work that runs on its own time (a load, a cache clear) arrived. Replaying the
// script reproduces the session's frames. Lines are flushed as they are written, so that a session that
// ends badly leaves its script behind.
//
// Commands may be recorded from any thread (the listener wrapper takes a lock); frames, touches and
// callbacks from the main thread.

#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/host/HostProxy.h"
#include "platform/input/Touch.h"

namespace Showroom::Script {

class ScriptRecorder : public std::enable_shared_from_this<ScriptRecorder> {
public:
    // `out` must outlive the recorder.
    explicit ScriptRecorder(std::ostream& out, float frameTime = 1.0f / 30.0f);
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // A listener that answers as `listener` does and records every call with its answer.
    std::shared_ptr<Platform::HostProxy> wrap(std::shared_ptr<Platform::HostProxy> listener);

    void command(std::string_view name, std::span<const Platform::HostValue> args, const Platform::HostValue& answer);
    void frame(float dt);
    void touch(std::int32_t finger, Platform::TouchPhase phase, const glm::vec2& position);
    void shot(const std::filesystem::path& file);
    // A callback reached the host after the last recorded frame; those of work on its own time become a
    // `wait` in place of that frame.
    void callback(std::string_view name);
    // A comment line ("# text"), e.g. how to replay the record.
    void comment(std::string_view text);
    // Writes the frames not yet written.
    void flush();

    // Held while a command is answered and recorded, a touch is injected and recorded, or a frame samples
    // its input, takes its host work and is recorded: each lands on the same side of a frame line as the
    // frame it is taken in, so the replay applies it in that frame. Recursive: a command may send a
    // callback before it answers.
    std::recursive_mutex& order() { return order_; }

    // Callbacks that arrive on the work's own time rather than after a known number of frames.
    static bool isTimedCallback(std::string_view name);

private:
    void line(const std::string& text);
    void flushFrames();

    std::recursive_mutex order_;
    std::mutex mutex_;
    std::ostream& out_;
    float frameTime_;
    int pendingFrames_ = 0;
};

}  // namespace Showroom::Script
