/*
 * Owns the thread on which the ShowroomModule starts, steps and stops. start() launches loop() and
 * blocks until that reports success or failure; afterwards other threads reach the module through
 * tasks_, which loop() drains between frames, while touches bypass the queue. One mutex guards the
 * flags and the queue, and one condition variable serves the start handshake, new tasks and
 * quitting. stop() raises quit_ and joins.
 */
#include "showroom/module/ModuleThread.h"

#include <chrono>
#include <future>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/host/HostBridge.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "showroom/module/SessionRecording.h"
#include "showroom/module/ShowroomModule.h"

namespace Showroom {

namespace {

// Frame rate while the module asks for none (Application::targetFrameRate() <= 0): no busy loop.
constexpr int fallbackFrameRate = 60;

}  // namespace

ModuleThread::ModuleThread() : module_(std::make_unique<ShowroomModule>()) {}

// Destroying a joinable std::thread terminates the program, so the thread is joined first.
ModuleThread::~ModuleThread() { stop(); }

bool ModuleThread::running() const {
    std::lock_guard lock(mutex_);
    return started_ && !quit_;
}

bool ModuleThread::start(const Platform::ModuleConfig& config, const Surface& surface,
                         std::shared_ptr<Platform::HostBridge> host, std::string& error) {
    {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) {
            error = "the module is running already";
            return false;
        }
        quit_ = false;
        started_ = false;
        startDone_ = false;
        startError_.clear();
        tasks_.clear();
    }
    if (recording_) host = recording_->wrap(std::move(host));
    thread_ = std::thread([this, config, surface, host = std::move(host)]() mutable { loop(config, surface, std::move(host)); });
    std::unique_lock lock(mutex_);
    // Waits on startDone_ rather than started_, because a failed start has to wake the caller too.
    wake_.wait(lock, [this] { return startDone_; });
    if (started_) return true;
    error = startError_;
    lock.unlock();
    // Once joined, thread_ is no longer joinable and start() may be tried again.
    thread_.join();
    return false;
}

void ModuleThread::loop(Platform::ModuleConfig config, Surface surface, std::shared_ptr<Platform::HostBridge> host) {
    std::string error;
    Platform::Gfx::Gles::GlesDeviceConfig deviceConfig;
    deviceConfig.screenSize = surface.size;
    deviceConfig.nativeWindow = surface.nativeWindow;
    deviceConfig.sRGBScreen = true;
    // An OpenGL ES context belongs to the thread it is current on, so the device is made and
    // destroyed on this one.
    auto device = Platform::Gfx::Gles::GlesDevice::create(deviceConfig, error);
    const bool ok = device && module_->start(config, *device, std::move(host), error);
    {
        std::lock_guard lock(mutex_);
        started_ = ok;
        startDone_ = true;
        if (!ok) startError_ = device ? error : "cannot start the GLES device: " + error;
    }
    wake_.notify_all();
    if (!ok) return;
    if (recording_) {
        module_->setBeforeInput([this] { recording_->beginFrame(); });
        module_->setAfterInput([this] { recording_->frame(Platform::Time::deltaTime()); });
    }

    lastFrame_ = Clock::now();
    for (;;) {
        std::deque<std::function<void()>> tasks;
        bool quit = false;
        {
            std::unique_lock lock(mutex_);
            // Paused: no frames, only the host's requests.
            if (Platform::Application::isPaused()) wake_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
            // The batch is taken under the lock but run without it, so a task can post another
            // without deadlock.
            tasks.swap(tasks_);
            quit = quit_;
        }
        for (auto& task : tasks) task();
        // Tested after the batch: quit_ was read together with the swap and nothing is queued once
        // it is set, so a runOnThread() caller accepted before stop() still gets its task run.
        if (quit) break;
        if (Platform::Application::isPaused()) {
            lastFrame_ = Clock::now();
            continue;
        }
        const auto now = stepToNow();
        const int fps = Platform::Application::targetFrameRate() > 0 ? Platform::Application::targetFrameRate() : fallbackFrameRate;
        // The deadline counts from the frame's start: at 60 frames per second it lies about 16.7
        // ms later, so a 10 ms frame waits some 6.7 ms and a 20 ms one not at all. A new task ends
        // the wait early.
        const auto next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, next, [this] { return quit_ || !tasks_.empty(); });
    }
    // The module was started on this device, so it has to stop while the device still exists.
    module_->stop();
    device.reset();
}

ModuleThread::Clock::time_point ModuleThread::stepToNow() {
    const auto now = Clock::now();
    module_->step(std::chrono::duration<float>(now - lastFrame_).count());
    // Keeps a capture between two regular frames from counting time twice: steps at 0, 5 and 16 ms
    // advance the module by 5 and then 11 ms.
    lastFrame_ = now;
    return now;
}

void ModuleThread::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (!started_ || quit_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

bool ModuleThread::runOnThread(std::function<void()> task) {
    // std::function needs a copyable callable and a promise can only be moved, so the task holds
    // it through a shared_ptr.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    {
        std::lock_guard lock(mutex_);
        if (!started_ || quit_) return false;
        tasks_.push_back([task = std::move(task), done] {
            task();
            done->set_value();
        });
    }
    wake_.notify_all();
    // The module's own thread must not get here: it would wait for a queue that it alone empties.
    finished.wait();
    return true;
}

void ModuleThread::resize(glm::ivec2 size) {
    post([this, size] { module_->resize(size); });
}

void ModuleThread::touch(std::int32_t pointerId, Platform::TouchPhase phase, glm::vec2 position) {
    if (recording_ && running()) {
        recording_->touch(pointerId, phase, position, [&] { module_->touch(pointerId, phase, position); });
        return;
    }
    module_->touch(pointerId, phase, position);
}

void ModuleThread::pause() {
    post([this] { module_->pause(); });
}

void ModuleThread::resume() {
    post([this] { module_->resume(); });
}

bool ModuleThread::saveFrame(const std::filesystem::path& path, std::string& error) {
    bool saved = false;
    std::string why;
    // Capturing locals by reference works because runOnThread() waits for the task. A paused
    // module is served too, since loop() still takes tasks.
    const bool ran = runOnThread([&] {
        // The frame shows the scene as it stands now: the clock advances to the present like any frame's,
        // so tweens started by commands (a door swinging) are where the real time has taken them even when
        // the module's frames run slow.
        stepToNow();
        saved = Platform::Graphics::saveToPng(Platform::RenderTargetIdentifier::cameraTarget(), path, why);
    });
    if (!ran) {
        error = "the module is not running";
        return false;
    }
    if (!saved) error = why;
    if (saved && recording_) recording_->shot(path);
    return saved;
}

void ModuleThread::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        quit_ = true;
    }
    wake_.notify_all();
    // Joined without holding the mutex, which loop() needs in order to see quit_.
    thread_.join();
    std::lock_guard lock(mutex_);
    started_ = false;
    tasks_.clear();
}

}  // namespace Showroom
