#pragma once
// Lets the real-clock frame loop sleep through frames that would do nothing and wakes it when work arrives.
// The loop may sleep only when the render pipeline said its frames draw nothing now (`setRenderIdle`) and no
// frame source needs frames (a download stepped per frame, a running tween or timer). Whatever hands work to
// the main loop from outside calls `wake`: a host command, an input event, a render request, pause/resume,
// quitting.
//
// Threads: wake, setRenderIdle and sequence from any thread. Sources may be added and removed on any thread
// but are asked on the main thread (under a lock that a source must not take again by adding or removing
// one), so a source reads main-thread state without a lock of its own.

#include <chrono>
#include <cstdint>
#include <functional>

namespace Platform {

class FrameWake {
public:
    // Work arrived that the next frame must see. Any thread; never blocks for long.
    static void wake();
    // Counts the wakes; the loop reads it when a frame begins and sleeps only if it has not moved since.
    static std::uint64_t sequence();

    // The render pipeline's word after each frame: true when the next frame would draw nothing. A pipeline
    // that goes away clears it. Any thread.
    static void setRenderIdle(bool idle);
    static bool renderIdle();

    // A main-thread check that answers true while its owner needs frames although the picture is still.
    using NeedsFrames = std::function<bool()>;
    static std::uint64_t addSource(NeedsFrames source);
    static void removeSource(std::uint64_t id);
    // True when some source needs frames now. Main thread.
    static bool sourcesNeedFrames();

    // True when the loop may sleep now: the pipeline is idle and no source needs frames. Main thread.
    static bool idle() { return renderIdle() && !sourcesNeedFrames(); }
    // Blocks until the sequence differs from `seen` (or `timeout` passes); true when it waited at all, false
    // when a wake had already come. Main thread.
    static bool sleep(std::uint64_t seen, std::chrono::milliseconds timeout = std::chrono::milliseconds::max());
    // The number of times sleep blocked (diagnostics, benchmarks). Any thread.
    static std::uint64_t sleeps();
    // True while sleep blocks (diagnostics, tests). Any thread.
    static bool asleep();
};

}  // namespace Platform
