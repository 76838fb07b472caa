#pragma once
// Records a host's session with the module as a host-command script (docs/SCRIPTS.md), for a field bug
// report that becomes a repro: the host transport is wrapped so that the listener the module hands the
// host records every command with its answer, and every callback is seen (a load's end becomes a
// `wait`); the frame thread reports each frame's clock step, the entry each touch and each frame the host
// saves. `showroom-run script FILE` replays it. Any thread; lines are flushed as written.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/input/Touch.h"

namespace Platform {
class HostBridge;
}
namespace Showroom::Script {
class ScriptRecorder;
}

namespace Showroom {

class SessionRecording {
public:
    // Opens `file` for writing, for a surface of `size` pixels (noted in the record: the replay's --size);
    // null with `error` when it cannot be written.
    static std::unique_ptr<SessionRecording> open(const std::filesystem::path& file, glm::ivec2 size, std::string& error);
    ~SessionRecording();
    SessionRecording(const SessionRecording&) = delete;
    SessionRecording& operator=(const SessionRecording&) = delete;

    // The transport to start the module with: `host` with the listener and the callbacks recorded.
    std::shared_ptr<Platform::HostBridge> wrap(std::shared_ptr<Platform::HostBridge> host);

    // A frame begins: host commands and touches wait until frame(dt) has recorded it (the frame samples its
    // input and marks its host work in between).
    void beginFrame();
    // The frame of `dt` seconds that beginFrame() opened.
    void frame(float dt);
    // Positions as the module takes them (pixels from the bottom left), as the replay injects them again;
    // `inject` hands the touch to the module in the same step, so no frame start falls between the two.
    void touch(std::int32_t finger, Platform::TouchPhase phase, glm::vec2 position, const std::function<void()>& inject);
    // The host saved the screen to `path`: a shot of its file name (the replay writes into its own folder).
    void shot(const std::filesystem::path& path);

    const std::filesystem::path& file() const { return file_; }

private:
    SessionRecording() = default;

    std::filesystem::path file_;
    std::ofstream out_;
    std::shared_ptr<Script::ScriptRecorder> recorder_;
};

}  // namespace Showroom
