#include "platform/host/JniHost.h"

#include <string>

#include "platform/host/HostValue.h"

// Apart from JniHost.cpp: only what starts a JVM needs libjvm; the module library, loaded by a JVM,
// must not link it.
namespace Platform {

std::shared_ptr<JniHost> JniHost::create(const std::vector<std::string>& options) {
    JavaVM* vm = nullptr;
    jsize running = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &running) == JNI_OK && running > 0) {
        return attach(vm);
    }
    std::vector<JavaVMOption> javaOptions(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        javaOptions[i].optionString = const_cast<char*>(options[i].c_str());
        javaOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(javaOptions.size());
    args.options = javaOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (const jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args); status != JNI_OK) {
        throw HostError("JNI: starting the JVM failed with status " + std::to_string(status));
    }
    return attach(vm);
}

}  // namespace Platform
