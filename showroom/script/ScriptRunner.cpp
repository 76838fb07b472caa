/*
 * Executes script steps one at a time against a target and keeps the state that links them. Each
 * step goes through Run::run(), which dispatches on its kind; whatever needs time to pass ends up
 * in Run::frame(), which records the frame, steps the target and then looks for new callbacks.
 * That look is also how the module's listener is found, and commands cannot run before it.
 * Failures are stored with their line and returned as false, which makes runScript() stop while a
 * caller of ScriptRunner may go on.
 */
#include "showroom/script/ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "platform/host/HostValue.h"
#include "platform/input/Input.h"

#include <glm/common.hpp>

namespace Showroom::Script {
namespace {

namespace fs = std::filesystem;

// The listener interface's methods are called by the host on this object.
constexpr const char* listenerSetter = "setListenerAndroid_Lmuex";

// A callback argument as printed: texts up to their first line break (stack traces are long).
std::string firstLine(const Platform::HostValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        const auto end = s->find('\n');
        if (end != std::string::npos) return formatValue(s->substr(0, end)) + " ...";
    }
    return formatValue(value);
}

bool answerMatches(const std::string& answer, const std::string& expect) {
    // rfind with position 0 tests for a prefix, so "ok" accepts JSON that starts with a true
    // result, whatever fields follow. Any other expectation must equal the whole answer.
    if (expect == "ok") return answer == "true" || answer.rfind("{\"result\":true", 0) == 0;
    if (expect == "failed") return answer == "false" || answer.rfind("{\"result\":false", 0) == 0;
    return answer == expect;
}

}  // namespace

// Holds the state that outlives a step. The options are kept by reference, but the recorder is
// shared and the frame time is copied, because FrameTime steps change it.
class ScriptRunner::Run {
public:
    Run(ScriptTarget& target, const RunOptions& options)
        : target_(target), options_(options), recorder_(options.recorder), frameTime_(options.frameTime) {}

    bool run(const Step& step) {
        line_ = step.line;
        // Clearing the last failure first lets lastError() describe the latest step alone.
        result_.error.clear();
        result_.line = 0;
        const bool ok = execute(step);
        // Flushed after a failure too, so the record includes the frames that led up to it.
        if (recorder_) recorder_->flush();
        return ok;
    }

    bool fail(const std::string& what) {
        result_.line = line_;
        result_.error = options_.scriptName + ":" + std::to_string(line_) + ": " + what;
        return false;
    }

    void print(const std::string& text) {
        if (options_.out) *options_.out << "[frame " << frame_ << "] " << text << std::endl;
    }

    // Prints the callbacks that reached the host since the last look; the listener is kept.
    void printCallbacks() {
        const auto calls = target_.host().calls();
        // seen_ is an index into the host's call log, which must only grow while the runner lives;
        // each entry is handled once.
        for (; seen_ < calls.size(); ++seen_) {
            const auto& call = calls[seen_];
            if (call.method == listenerSetter) {
                if (!call.args.empty())
                    if (const auto* p = std::get_if<std::shared_ptr<Platform::HostProxy>>(&call.args[0]))
                        listener_ = recorder_ ? recorder_->wrap(*p) : *p;
                continue;
            }
            // Registering a listener is neither printed nor recorded as a callback, since the loop
            // has already moved on by here.
            if (recorder_) recorder_->callback(call.method);
            std::string args;
            for (const auto& a : call.args) args += (args.empty() ? "" : ", ") + firstLine(a);
            print("callback " + call.method + "(" + args + ")");
        }
    }

    void frame(float dt) {
        // Recorded before the step, so that a timed callback arriving in this frame finds it still
        // pending and can replace it with a wait. The counter moves before the callbacks are
        // printed, so those of the first frame show frame 1.
        if (recorder_) recorder_->frame(dt);
        target_.step(dt);
        ++frame_;
        printCallbacks();
    }

    bool command(const Step& step) {
        if (!listener_) return fail(step.name + ": the module has registered no listener (did it start?)");
        Platform::HostValue answer;
        try {
            // There is no recorder call here: with a recorder set, listener_ is the wrapper that
            // records the command and its answer.
            answer = listener_->invoke(step.name, step.args);
        } catch (const Platform::HostError& e) {
            return fail(step.name + ": the listener refused the call: " + e.what());
        }
        const std::string text = answerText(answer);
        // Printed before the expectation is checked, so the output shows the answer even when the
        // step fails.
        print("line " + std::to_string(step.line) + ": " + formatStep(step) + " -> " + text);
        printCallbacks();
        if (step.expect && !answerMatches(text, *step.expect))
            return fail(step.name + " answered " + text + ", expected " + *step.expect);
        return true;
    }

    bool wait(const Step& step) {
        // Counts the callbacks of this name that earlier waits used up. If two have arrived and
        // one is consumed, this wait returns without a frame and the next one needs a third
        // arrival. A timeout consumes nothing.
        std::size_t& consumed = consumed_[step.name];
        const auto arrived = [&] { return target_.host().callCount(step.name) > consumed; };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(step.seconds);
        while (!arrived()) {
            // The limit is real time, checked between frames: a long frame can overrun it, and a
            // callback that arrives in that frame still counts.
            if (std::chrono::steady_clock::now() >= deadline)
                return fail("wait " + step.name + ": no callback within " + formatValue(step.seconds) + " s");
            frame(frameTime_);
            // Loads run on worker threads: give them the processor between frames.
            if (!arrived()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ++consumed;
        return true;
    }

    void inject(std::int32_t finger, Platform::TouchPhase phase, const glm::vec2& p) {
        // Injecting does not step a frame; a Touch step relies on a later step to do that.
        if (recorder_) recorder_->touch(finger, phase, p);
        Platform::Input::main().injectTouch(finger, phase, p);
    }

    // Fingers down, moved over `frames` frames from a to b, up: one frame each for down and up.
    void gesture(const std::vector<std::pair<glm::vec2, glm::vec2>>& fingers, int frames) {
        for (std::size_t f = 0; f < fingers.size(); ++f) inject(static_cast<std::int32_t>(f), Platform::TouchPhase::Began, fingers[f].first);
        frame(frameTime_);
        for (int i = 1; i <= frames; ++i) {
            // Starts at 1 because the down event already reported the start point. With 10 frames
            // t runs from 0.1 to 1, and the whole gesture takes 12 frames. With 0 frames the loop,
            // and so the division, is skipped.
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            for (std::size_t f = 0; f < fingers.size(); ++f)
                inject(static_cast<std::int32_t>(f), Platform::TouchPhase::Moved, glm::mix(fingers[f].first, fingers[f].second, t));
            frame(frameTime_);
        }
        for (std::size_t f = 0; f < fingers.size(); ++f) inject(static_cast<std::int32_t>(f), Platform::TouchPhase::Ended, fingers[f].second);
        frame(frameTime_);
    }

    bool shot(const Step& step) {
        fs::path path = step.file;
        if (path.is_relative() && !options_.baseFolder.empty()) path = options_.baseFolder / path;
        const fs::path folder = path.parent_path();
        std::error_code ec;
        // The error_code overload reports a failed lookup as false instead of throwing, so it ends
        // as a script error.
        if (!folder.empty() && !fs::is_directory(folder, ec)) return fail("shot " + path.string() + ": no folder " + folder.string());
        std::string error;
        if (!target_.saveFrame(path, error)) return fail("shot " + path.string() + ": " + error);
        // Recorded only once the image is saved, and with the path as the script gave it, so the
        // record does not depend on baseFolder.
        if (recorder_) recorder_->shot(step.file);
        print("line " + std::to_string(step.line) + ": shot " + path.string());
        return true;
    }

    bool execute(const Step& step) {
        using Kind = Step::Kind;
        switch (step.kind) {
            case Kind::Command: return command(step);
            case Kind::Wait: return wait(step);
            case Kind::Frames:
                for (int i = 0; i < step.frames; ++i) frame(frameTime_);
                return true;
            case Kind::Sleep: {
                // Frames without clock time never add up to any.
                const int n = frameTime_ > 0.0f ? static_cast<int>(std::ceil(step.seconds / frameTime_ - 1e-4f)) : 0;
                for (int i = 0; i < n; ++i) frame(frameTime_);
                return true;
            }
            // The recorder is not told here; it notices the new value at the next frame.
            case Kind::FrameTime: frameTime_ = step.seconds; return true;
            case Kind::Shot: return shot(step);
            case Kind::Touch: inject(step.finger, step.phase, step.from); return true;
            case Kind::Tap:
                // Down and up are injected in separate frames, so the press lasts one whole step.
                inject(0, Platform::TouchPhase::Began, step.from);
                frame(frameTime_);
                inject(0, Platform::TouchPhase::Ended, step.from);
                frame(frameTime_);
                return true;
            case Kind::Drag: gesture({{step.from, step.to}}, step.frames); return true;
            case Kind::Pinch: {
                // The fingers lie on a horizontal line through the centre. Centre (400, 300) with
                // distance 100 to 300 moves finger 0 from x 350 to 250 and finger 1 from 450 to
                // 550, both at y 300.
                const glm::vec2 c = step.from;
                const glm::vec2 h0{step.distance.x * 0.5f, 0.0f};
                const glm::vec2 h1{step.distance.y * 0.5f, 0.0f};
                gesture({{c - h0, c - h1}, {c + h0, c + h1}}, step.frames);
                return true;
            }
        }
        return true;
    }

    ScriptTarget& target_;
    const RunOptions& options_;
    std::shared_ptr<ScriptRecorder> recorder_;
    float frameTime_;
    int frame_ = 0;
    int line_ = 0;
    std::size_t seen_ = 0;
    std::shared_ptr<Platform::HostProxy> listener_;
    std::map<std::string, std::size_t> consumed_;
    RunResult result_;
};

ScriptRunner::ScriptRunner(ScriptTarget& target, const RunOptions& options) : run_(std::make_unique<Run>(target, options)) {
    // Picks up a listener registered before the runner existed, so the first step can already be a
    // command.
    run_->printCallbacks();
}
// Defined here because unique_ptr needs the complete Run to delete it, and the header only
// declares that class.
ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::execute(const Step& step) { return run_->run(step); }
void ScriptRunner::frame(float dt) { run_->frame(dt); }
void ScriptRunner::poll() { run_->printCallbacks(); }
const std::shared_ptr<Platform::HostProxy>& ScriptRunner::listener() const { return run_->listener_; }
int ScriptRunner::frames() const { return run_->frame_; }
float ScriptRunner::frameTime() const { return run_->frameTime_; }
const std::string& ScriptRunner::lastError() const { return run_->result_.error; }
int ScriptRunner::lastErrorLine() const { return run_->result_.line; }

RunResult runScript(const Script& script, ScriptTarget& target, const RunOptions& options) {
    ScriptRunner runner(target, options);
    RunResult result;
    for (const Step& step : script.steps) {
        if (!runner.execute(step)) {
            result.line = runner.lastErrorLine();
            result.error = runner.lastError();
            break;
        }
    }
    result.frames = runner.frames();
    // fail() always sets a text, so an empty error means that no step failed.
    result.ok = result.error.empty();
    return result;
}

}  // namespace Showroom::Script
