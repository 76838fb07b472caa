// The native module the Java test host loads: installs a JniHost on the JVM that loaded it, sets the bridge
// up on an EchoApi and sends callbacks when the Java side asks for them.

#include <jni.h>

#include <mutex>
#include <thread>
#include <vector>

#include "showroom/controller_app/API_Bridge.h"
#include "platform/core/Log.h"
#include "platform/host/JniHost.h"
#include "tests/bridge/EchoApi.h"

namespace {

using Controller::App::API_Bridge;

// Global because setup is given its address, which has to stay valid after start returns.
BridgeTest::EchoApi echoApi;
// Guards warnings, which the log callback fills and takeWarnings empties, possibly on different
// threads.
std::mutex warningsMutex;
std::vector<std::string> warnings;

void sendEveryCallback() {
    API_Bridge::onGameReady();
    API_Bridge::onLoadCarStart();
    API_Bridge::onLoadCarProgress(0.375f);
    API_Bridge::onLoadCarFinish();
    // The quotes here and the Chinese text and line break below are characters that a wrong escape
    // or encoding on the way to Java would change.
    API_Bridge::onLoadCarError("download \"car\" failed");
    API_Bridge::onRemoveCarFinish();
    API_Bridge::onCarAnimationFinish();
    API_Bridge::onSetViewFinish(14);
    API_Bridge::onClickCar();
    API_Bridge::onClearCacheCallback(false);
    API_Bridge::onErrorLog("错误", "at Main.start\n");
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    Platform::Log::setConsoleOutput(false);
    // Added before the host is attached, so that warnings logged during the attach are kept too.
    Platform::Log::addListener([](const std::string& text, const std::string&, Platform::LogType type) {
        if (type == Platform::LogType::Warning) {
            std::lock_guard lock(warningsMutex);
            warnings.push_back(text);
        }
    });
    try {
        Platform::HostBridge::setCurrent(Platform::JniHost::attach(vm));
    } catch (const Platform::HostError&) {
        // A C++ exception must not leave a JNI function. Returning JNI_ERR makes the JVM refuse
        // the library, so the failure shows on the Java side when it loads.
        return JNI_ERR;
    }
    return JNI_VERSION_10;
}

JNIEXPORT void JNICALL Java_showroom_test_BridgeHostTest_start(JNIEnv*, jclass) { API_Bridge::setup(&echoApi); }

JNIEXPORT void JNICALL Java_showroom_test_BridgeHostTest_sendCallbacks(JNIEnv*, jclass) { sendEveryCallback(); }

JNIEXPORT void JNICALL Java_showroom_test_BridgeHostTest_sendCallbacksFromNativeThread(JNIEnv*, jclass) {
    // A new std::thread is not attached to the JVM, unlike the Java thread that made this call.
    // The join ensures that the sending is over when the call returns.
    std::thread sender(sendEveryCallback);
    sender.join();
}

JNIEXPORT jobjectArray JNICALL Java_showroom_test_BridgeHostTest_takeWarnings(JNIEnv* env, jclass) {
    std::vector<std::string> taken;
    {
        // The swap empties the shared list, so a warning is handed out once, and the lock is
        // released before the JNI calls below.
        std::lock_guard lock(warningsMutex);
        taken.swap(warnings);
    }
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(taken.size()), env->FindClass("java/lang/String"), nullptr);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        env->SetObjectArrayElement(out, static_cast<jsize>(i), env->NewStringUTF(taken[i].c_str()));
    }
    return out;
}

}  // extern "C"
