#include "platform/core/Object.h"

#include "platform/core/Log.h"

namespace Platform {
namespace {

// One counter for the whole process; 0 is never handed out, so it can mean "no object".
std::atomic<std::uint32_t> gNextId{1};
// Objects whose memory exists now (constructed, not yet destroyed); any thread.
std::atomic<std::size_t> gLive{0};

std::uint32_t takeId() {
    const std::uint32_t id = gNextId.fetch_add(1, std::memory_order_relaxed);
    if (id == 0xFFFFFFFFu) Log::error("Object: identity codes exhausted; codes would repeat from here");
    return id;
}

}  // namespace

Object::Object() : id_(takeId()), liveness_(std::make_shared<Object*>(this)) { gLive.fetch_add(1, std::memory_order_relaxed); }

Object::Object(std::string name) : id_(takeId()), name_(std::move(name)), liveness_(std::make_shared<Object*>(this)) {
    gLive.fetch_add(1, std::memory_order_relaxed);
}

Object::Object(const Object& other) : id_(takeId()), name_(other.name_), liveness_(std::make_shared<Object*>(this)) {
    gLive.fetch_add(1, std::memory_order_relaxed);
}

Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

Object::~Object() {
    *liveness_ = nullptr;
    gLive.fetch_sub(1, std::memory_order_relaxed);
}

std::uint32_t Object::peekNextId() { return gNextId.load(std::memory_order_relaxed); }

std::size_t Object::liveCount() { return gLive.load(std::memory_order_relaxed); }

}  // namespace Platform
