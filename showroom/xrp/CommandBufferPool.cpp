/*
 * Lends out named command buffers from one shared pool, which is built on the first call.
 */
#include "showroom/xrp/CommandBufferPool.h"

namespace XRP {

ObjectPool<Platform::CommandBuffer>& CommandBufferPool::pool() {
    static ObjectPool<Platform::CommandBuffer> buffers({}, [](Platform::CommandBuffer& buffer) { buffer.clear(); });
    return buffers;
}

std::unique_ptr<Platform::CommandBuffer> CommandBufferPool::Get(std::string name) {
    auto buffer = pool().Get();
    // Named on each Get, since a reused buffer may have served another caller.
    buffer->setName(std::move(name));
    return buffer;
}

void CommandBufferPool::Release(std::unique_ptr<Platform::CommandBuffer> buffer) { pool().Release(std::move(buffer)); }

}  // namespace XRP
