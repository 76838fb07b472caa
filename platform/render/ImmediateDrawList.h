#pragma once
// The draws handed to the renderer for one frame without a renderer component (mesh drawers, particle
// renderers): each is culled and drawn by the ordinary renderer lists of every camera, or of one camera
// when given, and the list is emptied after the frame was rendered. Draws of a frame that nothing
// rendered (no device attached) are dropped when the next frame adds its first, so they never pile up.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/CullingResults.h"

namespace Platform {

class Camera;

class ImmediateDrawList {
public:
    struct Entry {
        VisibleObject object;
        const Camera* camera = nullptr;  // nullptr: every camera
    };

    void add(VisibleObject object, const Camera* camera) {
        const std::uint64_t frame = Time::frameCount();
        if (frame != frame_) entries_.clear(), frame_ = frame;
        entries_.push_back({std::move(object), camera});
    }
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace Platform
