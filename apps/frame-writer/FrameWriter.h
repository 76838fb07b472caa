#pragma once
// Writes frames as PNG files on a thread of its own, so that the frame loop only reads the pixels back and
// hands them over. Frames are written in the order queued; at most `maxQueued` wait (queueing more blocks
// until one is written, which bounds the memory). The first failure is kept: later frames are dropped and
// `finish` reports it.
//
// Threads: one producer (the frame loop) calls write and finish; the writer thread encodes.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "apps/frame-writer/PngEncoder.h"
#include "platform/gfx/Image.h"

namespace Showroom::FrameWriter {

class FrameWriter {
public:
    explicit FrameWriter(std::size_t maxQueued = 4, int compressionLevel = fastCompressionLevel);
    // Writes what is queued, then stops.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues one frame; false (with the first failure in `error`) once a write has failed.
    bool write(Platform::Gfx::Image image, std::filesystem::path path, std::string& error);
    // Waits until every queued frame is written; false with the first failure.
    bool finish(std::string& error);

    // Frames written so far (any thread).
    std::size_t written() const;

private:
    struct Job {
        Platform::Gfx::Image image;
        std::filesystem::path path;
    };
    void run();

    const std::size_t maxQueued_;
    const int compressionLevel_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool busy_ = false;  // a job is being encoded
    bool stop_ = false;
    std::size_t written_ = 0;
    std::string error_;
    std::thread thread_;
};

}  // namespace Showroom::FrameWriter
