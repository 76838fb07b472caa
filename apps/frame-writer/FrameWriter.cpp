/*
 * Passes frames through a bounded queue to one encoding thread. One mutex guards the queue, flags,
 * count and first error, and one condition variable serves both sides, hence notify_all and a
 * predicate on each wait. Encoding itself runs unlocked.
 */
#include "apps/frame-writer/FrameWriter.h"

#include <utility>

namespace Showroom::FrameWriter {

// A limit of 0 would make write wait forever, so it becomes 1. The thread starts last, after the
// members that run uses.
FrameWriter::FrameWriter(std::size_t maxQueued, int compressionLevel)
    : maxQueued_(maxQueued > 0 ? maxQueued : 1), compressionLevel_(compressionLevel), thread_([this] { run(); }) {}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool FrameWriter::write(Platform::Gfx::Image image, std::filesystem::path path, std::string& error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < maxQueued_ || !error_.empty(); });
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    queue_.push_back({std::move(image), std::move(path)});
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool FrameWriter::finish(std::string& error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return (queue_.empty() && !busy_) || !error_.empty(); });
    if (error_.empty()) return true;
    error = error_;
    return false;
}

std::size_t FrameWriter::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void FrameWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || stop_; });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock as the pop, so finish cannot see an empty queue while this frame
        // is still being encoded.
        busy_ = true;
        lock.unlock();
        changed_.notify_all();
        std::string failure;
        const bool ok = writePng(job.image, job.path, failure, compressionLevel_);
        lock.lock();
        busy_ = false;
        if (ok) {
            ++written_;
        } else if (error_.empty()) {
            error_ = failure;
            // Emptied so that the destructor's join need not wait for further frames.
            queue_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace Showroom::FrameWriter
