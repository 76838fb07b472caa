#include "platform/host/HostBridge.h"

#include <atomic>

#include "platform/core/AtomicShared.h"

namespace Platform {

namespace {

std::atomic<std::shared_ptr<HostBridge>>& installedHost() {
    static std::atomic<std::shared_ptr<HostBridge>> host;
    return host;
}

}  // namespace

std::shared_ptr<HostBridge> HostBridge::current() { return loadShared(installedHost()); }

void HostBridge::setCurrent(std::shared_ptr<HostBridge> host) {
    installedHost().store(std::move(host), std::memory_order_release);
}

}  // namespace Platform
