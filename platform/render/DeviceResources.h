#pragma once
// The device handles an engine object (mesh, texture, shader variant) owns on each device it was used
// on, with the content version each one holds. When the object goes away, or asks for it, the handles
// go to their devices' release queues and are destroyed at the end of the frame; a device that is gone
// already is skipped. A copy of the owner starts without handles. Main thread only.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace Platform {

template <class H>
class DeviceResources {
public:
    struct Entry {
        std::weak_ptr<Gfx::ReleaseQueue> queue;
        std::uint64_t key = 0;
        H handle;
        std::uint64_t version = 0;
    };

    DeviceResources() = default;
    DeviceResources(const DeviceResources&) {}
    DeviceResources& operator=(const DeviceResources&) {
        releaseAll();
        return *this;
    }
    ~DeviceResources() { releaseAll(); }

    Entry* find(Gfx::GfxDevice& device, std::uint64_t key = 0) {
        const auto* queue = device.releaseQueue().get();
        std::erase_if(entries_, [](const Entry& e) { return e.queue.expired(); });
        for (auto& e : entries_)
            if (e.key == key && e.queue.lock().get() == queue) return &e;
        return nullptr;
    }

    Entry& add(Gfx::GfxDevice& device, std::uint64_t key, H handle, std::uint64_t version) {
        entries_.push_back({device.releaseQueue(), key, handle, version});
        return entries_.back();
    }

    void releaseAll() {
        for (auto& e : entries_)
            if (auto queue = e.queue.lock()) queue->push(e.handle);
        entries_.clear();
    }

    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace Platform
