/*
 * Keeps the installed host as an atomic shared pointer inside the current Runtime, so replacing it
 * cannot free a bridge that a caller still holds.
 */
#include "platform/host/HostBridge.h"

#include <atomic>

#include "platform/core/AtomicShared.h"
#include "platform/core/Runtime.h"

namespace Platform {

namespace {

struct Installed {
    std::atomic<std::shared_ptr<HostBridge>> host;
};

std::atomic<std::shared_ptr<HostBridge>>& installedHost() { return Runtime::current().part<Installed>().host; }

}  // namespace

std::shared_ptr<HostBridge> HostBridge::current() { return loadShared(installedHost()); }

void HostBridge::setCurrent(std::shared_ptr<HostBridge> host) {
    // Release order publishes the host's finished construction together with the pointer.
    installedHost().store(std::move(host), std::memory_order_release);
}

}  // namespace Platform
