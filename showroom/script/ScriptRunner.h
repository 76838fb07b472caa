#pragma once
// Runs a host-command script against a started module exactly as a host does: commands go through the
// listener the module registered with the host, frames are stepped with the script's frame time, touches
// are injected into the platform input, and every answer and callback is printed with its frame number.
// Stops at the first unexpected answer, a wait that timed out or a frame that could not be written,
// naming the script line.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "showroom/script/Script.h"
#include "showroom/script/ScriptRecorder.h"
#include "platform/host/HostProxy.h"
#include "platform/host/InProcessHost.h"

namespace Showroom::Script {

// What the runner drives; the start-up of the module behind it is the caller's.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // The host's side: it receives the listener and the callbacks.
    virtual Platform::InProcessHost& host() = 0;
    // One frame of `dt` seconds.
    virtual void step(float dt) = 0;
    // Writes the screen after the last frame; false with `error`.
    virtual bool saveFrame(const std::filesystem::path& path, std::string& error) = 0;
};

struct RunOptions {
    // Where answers and callbacks are printed; none when null.
    std::ostream* out = nullptr;
    // Names the script in messages ("tour.txt:12: ...").
    std::string scriptName = "script";
    float frameTime = 1.0f / 30.0f;
    // Relative shot files are written under this folder (the caller's working folder when empty).
    std::filesystem::path baseFolder;
    // Records the run as a script of its own (commands, touches, frames, shots); none when null.
    std::shared_ptr<ScriptRecorder> recorder;
};

struct RunResult {
    bool ok = false;
    // The failing line (0 when none) and "NAME:LINE: what went wrong".
    int line = 0;
    std::string error;
    int frames = 0;
};

// Runs the steps of one script, or of lines that arrive one by one (a console): the listener, the
// frame count and the callbacks already printed carry over from one step to the next.
class ScriptRunner {
public:
    // `target` and `options` must outlive the runner.
    ScriptRunner(ScriptTarget& target, const RunOptions& options);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // One step; false with lastError() naming its line when it failed. A later step may still run.
    bool execute(const Step& step);
    // One frame of `dt` seconds (recorded, then the callbacks that arrived are printed).
    void frame(float dt);
    // Prints the callbacks that reached the host since the last look.
    void poll();
    // The listener the module registered; null before it did.
    const std::shared_ptr<Platform::HostProxy>& listener() const;
    int frames() const;
    float frameTime() const;
    const std::string& lastError() const;
    int lastErrorLine() const;

private:
    class Run;
    std::unique_ptr<Run> run_;
};

RunResult runScript(const Script& script, ScriptTarget& target, const RunOptions& options);

}  // namespace Showroom::Script
