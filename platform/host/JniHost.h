#pragma once
// The host transport to a Java virtual machine. Host classes are found through the class loader that loaded
// the module's Java glue, so lookups work from any thread; proxies are java.lang.reflect.Proxy objects whose
// handler (com.showroom.host.NativeInvocationHandler) calls HostProxy::invoke by method name. Threads that
// are not yet attached to the JVM are attached on first use and detached when they end.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostBridge.h"

namespace Platform {

class JniHost : public HostBridge {
public:
    struct Runtime;

    // Uses a running JVM: the one that loaded the module (call from JNI_OnLoad) or one the app started. The
    // calling thread's class loader must see the module's glue class. Throws HostError when it does not.
    static std::shared_ptr<JniHost> attach(JavaVM* vm);

    // Starts a JVM inside this process (desktop tools, benchmarks) with options such as
    // "-Djava.class.path=...", or uses the one already running. Throws HostError when it cannot start.
    // In showroom_platform_jvm (links libjvm), not in the module library.
    static std::shared_ptr<JniHost> create(const std::vector<std::string>& options);

    explicit JniHost(std::shared_ptr<const Runtime> runtime);
    ~JniHost() override;

    std::shared_ptr<HostClass> findClass(std::string_view name) override;

    JavaVM* vm() const;

    // Releases the native objects behind the proxies this host handed out; a call through one of them
    // afterwards throws IllegalStateException in Java. The destructor does this too (the module's stop).
    void releaseProxies();

    // The calling thread's environment, attaching the thread as a daemon when it is not attached yet.
    static JNIEnv* environment(JavaVM* vm);

private:
    std::shared_ptr<const Runtime> runtime_;
};

}  // namespace Platform
