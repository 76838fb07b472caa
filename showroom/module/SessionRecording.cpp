/*
 * Writes a host session as a script. wrap() puts a recording layer around the host bridge for
 * callbacks and the listener, while ModuleThread reports frames, touches and saved frames. Frames
 * and touches can come from different threads, so they share the recorder's order() lock, which
 * fixes their sequence.
 */
#include "showroom/module/SessionRecording.h"

#include <vector>

#include "platform/host/HostBridge.h"
#include "platform/host/HostProxy.h"
#include "showroom/script/ScriptRecorder.h"

namespace Showroom {
namespace {

// The listener reaches the host through this static method of the host class.
constexpr std::string_view listenerSetter = "setListenerAndroid_Lmuex";

// Stands in front of a host class and notes the name of a static call, without its arguments,
// before passing it on. A setter call that carries a listener is the exception: it goes unnoted,
// with the listener swapped for the recorder's wrapper.
class RecordingClass final : public Platform::HostClass {
public:
    RecordingClass(std::shared_ptr<Platform::HostClass> inner, std::shared_ptr<Script::ScriptRecorder> recorder)
        : inner_(std::move(inner)), recorder_(std::move(recorder)) {}

    void callStatic(std::string_view method, std::span<const Platform::HostValue> args) override {
        if (method == listenerSetter && !args.empty()) {
            if (const auto* listener = std::get_if<std::shared_ptr<Platform::HostProxy>>(&args[0])) {
                std::vector<Platform::HostValue> wrapped(args.begin(), args.end());
                wrapped[0] = recorder_->wrap(*listener);
                inner_->callStatic(method, wrapped);
                return;
            }
        }
        recorder_->callback(method);
        inner_->callStatic(method, args);
    }

private:
    std::shared_ptr<Platform::HostClass> inner_;
    std::shared_ptr<Script::ScriptRecorder> recorder_;
};

class RecordingBridge final : public Platform::HostBridge {
public:
    RecordingBridge(std::shared_ptr<Platform::HostBridge> inner, std::shared_ptr<Script::ScriptRecorder> recorder)
        : inner_(std::move(inner)), recorder_(std::move(recorder)) {}

    std::shared_ptr<Platform::HostClass> findClass(std::string_view name) override {
        return std::make_shared<RecordingClass>(inner_->findClass(name), recorder_);
    }

private:
    std::shared_ptr<Platform::HostBridge> inner_;
    std::shared_ptr<Script::ScriptRecorder> recorder_;
};

}  // namespace

std::unique_ptr<SessionRecording> SessionRecording::open(const std::filesystem::path& file, glm::ivec2 size, std::string& error) {
    std::unique_ptr<SessionRecording> recording(new SessionRecording());
    recording->file_ = file;
    recording->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!recording->out_) {
        error = "cannot write the session record " + file.string();
        return nullptr;
    }
    // The recorder writes to the stream inside this heap object, which stays in place when the
    // unique_ptr is returned.
    recording->recorder_ = std::make_shared<Script::ScriptRecorder>(recording->out_);
    const std::string wxh = std::to_string(size.x) + "x" + std::to_string(size.y);
    recording->recorder_->comment("a host session through the JNI entry at " + wxh + "; replay: showroom-run script " +
                                  file.filename().string() + " --size " + wxh);
    return recording;
}

SessionRecording::~SessionRecording() {
    // recorder_ is null when open() gave up before making it.
    if (recorder_) recorder_->flush();
}

std::shared_ptr<Platform::HostBridge> SessionRecording::wrap(std::shared_ptr<Platform::HostBridge> host) {
    if (!host) return nullptr;
    return std::make_shared<RecordingBridge>(std::move(host), recorder_);
}

// Held until frame() unlocks it on the same thread, so a touch falls wholly before or after the
// span between the two calls. Without the matching frame(), later touches would block.
void SessionRecording::beginFrame() { recorder_->order().lock(); }

void SessionRecording::frame(float dt) {
    recorder_->frame(dt);
    recorder_->order().unlock();
}

void SessionRecording::touch(std::int32_t finger, Platform::TouchPhase phase, glm::vec2 position, const std::function<void()>& inject) {
    // Noting and injecting under one lock keeps a frame from being recorded between the two.
    std::lock_guard ordered(recorder_->order());
    recorder_->touch(finger, phase, position);
    inject();
}

// The folder is dropped: out/a.png is noted as a.png.
void SessionRecording::shot(const std::filesystem::path& path) { recorder_->shot(path.filename()); }

}  // namespace Showroom
