#pragma once
// The process-wide pool of command buffers that every subsystem recording GPU work uses. A buffer
// belongs to the caller from Get to Release; Release clears it and keeps it for the next Get (taking it
// by value makes a second release of the same buffer impossible). Main loop only.

#include <memory>
#include <string>

#include "platform/render/CommandBuffer.h"
#include "showroom/xrp/ObjectPool.h"

namespace XRP {

class CommandBufferPool {
public:
    // A buffer from the pool, or a new one when the pool is empty, named `name`.
    static std::unique_ptr<Platform::CommandBuffer> Get(std::string name);
    static void Release(std::unique_ptr<Platform::CommandBuffer> buffer);
    // The pool itself (counts, for tests and diagnostics).
    static ObjectPool<Platform::CommandBuffer>& pool();
};

}  // namespace XRP
