#include "platform/core/Object.h"

#include "platform/core/Log.h"

namespace Platform {
namespace {

// One counter for the whole process; 0 is never handed out, so it can mean "no object".
std::atomic<std::uint32_t> gNextId{1};

std::uint32_t takeId() {
    const std::uint32_t id = gNextId.fetch_add(1, std::memory_order_relaxed);
    if (id == 0xFFFFFFFFu) Log::error("Object: identity codes exhausted; codes would repeat from here");
    return id;
}

}  // namespace

Object::Object() : id_(takeId()), liveness_(std::make_shared<Object*>(this)) {}

Object::Object(std::string name) : id_(takeId()), name_(std::move(name)), liveness_(std::make_shared<Object*>(this)) {}

Object::Object(const Object& other) : id_(takeId()), name_(other.name_), liveness_(std::make_shared<Object*>(this)) {}

Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

Object::~Object() { *liveness_ = nullptr; }

std::uint32_t Object::peekNextId() { return gNextId.load(std::memory_order_relaxed); }

}  // namespace Platform
