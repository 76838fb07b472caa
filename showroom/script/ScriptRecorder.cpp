/*
 * Turns session events into script lines. Frames are not written as they come: frame() counts
 * them, and the count goes out as one line ahead of the next event's line, so lines keep the order
 * of events. The recording methods take mutex_ and then call flushFrames() and line(), which do
 * not lock themselves. mutex_ is not recursive, so code that holds it must not call another method
 * that locks it.
 */
#include "showroom/script/ScriptRecorder.h"

#include <vector>

#include "showroom/script/Script.h"

namespace Showroom::Script {
namespace {

class RecordingListener final : public Platform::HostProxy {
public:
    RecordingListener(std::shared_ptr<Platform::HostProxy> inner, std::shared_ptr<ScriptRecorder> recorder)
        : HostProxy(inner->interfaceName()), inner_(std::move(inner)), recorder_(std::move(recorder)) {}

    Platform::HostValue invoke(std::string_view method, std::span<const Platform::HostValue> args) override {
        // The order lock spans the call and its record, while mutex_ is taken inside command(),
        // after the answer is known. A callback recorded during the call can therefore take mutex_
        // without deadlock.
        std::lock_guard ordered(recorder_->order());
        Platform::HostValue answer = inner_->invoke(method, args);
        recorder_->command(method, args, answer);
        return answer;
    }

private:
    std::shared_ptr<Platform::HostProxy> inner_;
    std::shared_ptr<ScriptRecorder> recorder_;
};

Step stepOf(Step::Kind kind) {
    Step step;
    step.kind = kind;
    return step;
}
Step frameTimeStep(float dt) {
    Step step = stepOf(Step::Kind::FrameTime);
    step.seconds = dt;
    return step;
}

}  // namespace

ScriptRecorder::ScriptRecorder(std::ostream& out, float frameTime) : out_(out), frameTime_(frameTime) {
    line("# recorded session; frame time " + formatValue(frameTime));
    line(formatStep(frameTimeStep(frameTime)));
}

ScriptRecorder::~ScriptRecorder() { flush(); }

std::shared_ptr<Platform::HostProxy> ScriptRecorder::wrap(std::shared_ptr<Platform::HostProxy> listener) {
    if (!listener) return nullptr;
    // shared_from_this() needs a recorder that a shared_ptr already owns; the wrapper then shares
    // that ownership.
    return std::make_shared<RecordingListener>(std::move(listener), shared_from_this());
}

bool ScriptRecorder::isTimedCallback(std::string_view name) {
    return name == "onLoadCarFinish" || name == "onLoadCarError" || name == "onClearCacheCallback";
}

void ScriptRecorder::line(const std::string& text) { out_ << text << '\n' << std::flush; }

void ScriptRecorder::flushFrames() {
    if (pendingFrames_ > 0) {
        Step step = stepOf(Step::Kind::Frames);
        step.frames = pendingFrames_;
        line(formatStep(step));
    }
    pendingFrames_ = 0;
}

void ScriptRecorder::command(std::string_view name, std::span<const Platform::HostValue> args, const Platform::HostValue& answer) {
    Step step;
    step.kind = Step::Kind::Command;
    step.name = std::string(name);
    step.args.assign(args.begin(), args.end());
    // Answers of other types get no expectation, so the replay does not check them.
    if (std::holds_alternative<bool>(answer) || std::holds_alternative<std::string>(answer)) step.expect = answerText(answer);
    std::lock_guard lock(mutex_);
    // Only the 42 commands are lines of a script; anything else the host tried is a comment.
    if (!commandSignature(name)) {
        flushFrames();
        line("# the host called " + std::string(name));
        return;
    }
    flushFrames();
    line(formatStep(step));
}

void ScriptRecorder::frame(float dt) {
    std::lock_guard lock(mutex_);
    // Frames counted so far ran at the old step, so they go out before the new time. At frame time
    // 0.03, two frames of 0.03 and one of 0.05 give a line for 2 frames, a frame time line and a
    // count of 1. NaN fails the range test and writes no frame time.
    if (dt != frameTime_ && dt >= 0.0f && dt <= 1.0f) {
        flushFrames();
        frameTime_ = dt;
        line(formatStep(frameTimeStep(dt)));
    }
    ++pendingFrames_;
}

void ScriptRecorder::touch(std::int32_t finger, Platform::TouchPhase phase, const glm::vec2& position) {
    std::lock_guard lock(mutex_);
    flushFrames();
    Step step = stepOf(Step::Kind::Touch);
    step.finger = finger;
    step.phase = phase == Platform::TouchPhase::Stationary ? Platform::TouchPhase::Moved : phase;
    step.from = position;
    line(formatStep(step));
}

void ScriptRecorder::shot(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    flushFrames();
    Step step = stepOf(Step::Kind::Shot);
    step.file = file;
    line(formatStep(step));
}

void ScriptRecorder::callback(std::string_view name) {
    if (!isTimedCallback(name)) return;
    std::lock_guard lock(mutex_);
    // The frame in which it arrived becomes the wait: the replay takes as many frames as the work needs.
    if (pendingFrames_ > 0) --pendingFrames_;
    // With 5 frames counted, 4 are written here and the wait stands for the fifth.
    flushFrames();
    Step step = stepOf(Step::Kind::Wait);
    step.name = std::string(name);
    step.seconds = defaultWaitTimeout;
    line(formatStep(step));
}

void ScriptRecorder::comment(std::string_view text) {
    std::lock_guard lock(mutex_);
    flushFrames();
    // A line break would end the comment and leave the rest to be parsed as a step.
    std::string one(text);
    for (char& c : one)
        if (c == '\n' || c == '\r') c = ' ';
    line("# " + one);
}

void ScriptRecorder::flush() {
    std::lock_guard lock(mutex_);
    flushFrames();
}

}  // namespace Showroom::Script
