// The module's JNI entry: JNI_OnLoad binds the native methods of com.showroom.ShowroomModule and keeps
// the JVM host transport; the methods start and stop the module on its own thread (ModuleThread) and
// hand it the host's surface, sizes, touches and life-cycle events. Built into libshowroom.so only.

#include <jni.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/ModuleConfig.h"
#include "platform/host/JniHost.h"
#include "platform/input/Input.h"
#include "platform/core/Screen.h"
#include "showroom/module/ModuleThread.h"
#include "showroom/module/SessionRecording.h"

#if defined(__ANDROID__)
#include <android/native_window_jni.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* moduleClassName = "com/showroom/ShowroomModule";

// Written in JNI_OnLoad; the transport lives for the process (the JVM keeps the library loaded).
std::shared_ptr<Platform::JniHost> gHost;
// Start and stop are serialised by gLifeMutex; every call reads the running module through gModule, so
// that a touch on the UI thread never meets a module that stop is destroying.
std::mutex gLifeMutex;
std::atomic<std::shared_ptr<Showroom::ModuleThread>> gModule;

std::shared_ptr<Showroom::ModuleThread> running() { return gModule.load(std::memory_order_acquire); }
#if defined(__ANDROID__)
// The window of the running module's surface, released after the module stopped.
ANativeWindow* gWindow = nullptr;
#endif

std::string toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(text, chars);
    return out;
}

jstring toJava(JNIEnv* env, const std::string& text) { return env->NewStringUTF(text.c_str()); }

// The built-in content next to the library: <lib>/../share/showroom/content (an installed tree) or
// <lib>/content; empty when neither exists (then the usual search, ModuleConfig::findContentFolder).
fs::path contentNextToLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&contentNextToLibrary), &info) && info.dli_fname) {
        const fs::path folder = fs::path(info.dli_fname).parent_path();
        std::error_code ec;
        for (const auto& candidate : {folder / ".." / "share" / "showroom" / "content", folder / "content"})
            if (fs::is_directory(candidate / "shaders", ec)) return fs::weakly_canonical(candidate, ec);
    }
    return {};
}

// Where the session is recorded as a script: the JVM's system property "showroom.record", else
// $SHOWROOM_RECORD; empty: not recorded.
std::string recordFile(JNIEnv* env) {
    std::string file;
    if (jclass system = env->FindClass("java/lang/System")) {
        jmethodID get = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
        jstring key = env->NewStringUTF("showroom.record");
        if (get && key) file = toString(env, static_cast<jstring>(env->CallStaticObjectMethod(system, get, key)));
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (key) env->DeleteLocalRef(key);
        env->DeleteLocalRef(system);
    } else {
        env->ExceptionClear();
    }
    if (file.empty())
        if (const char* value = std::getenv("SHOWROOM_RECORD")) file = value;
    return file;
}

jstring JNICALL nativeStart(JNIEnv* env, jclass, jstring dataFolder, jstring cacheFolder, jobject surface, jint width, jint height) {
    std::lock_guard life(gLifeMutex);
    std::string error;
    if (auto current = running(); current && current->running()) {
        error = "start: the module is running already";
        Platform::Log::error(error);
        return toJava(env, error);
    }
    Platform::ModuleConfig config;
    config.dataFolder = toString(env, dataFolder);
    config.cacheFolder = toString(env, cacheFolder);
    // $SHOWROOM_CONTENT_DIR, when set, wins (ModuleConfig::findContentFolder reads it).
    if (!std::getenv("SHOWROOM_CONTENT_DIR")) config.contentFolder = contentNextToLibrary();
    if (config.dataFolder.empty() || config.cacheFolder.empty()) {
        error = "start: the data and the cache folder must be given";
        Platform::Log::error(error);
        return toJava(env, error);
    }
    Showroom::ModuleThread::Surface target;
    target.size = {width, height};
    if (surface) {
#if defined(__ANDROID__)
        gWindow = ANativeWindow_fromSurface(env, surface);
        if (!gWindow) return toJava(env, "start: the surface has no native window");
        target.nativeWindow = reinterpret_cast<std::uintptr_t>(gWindow);
#else
        return toJava(env, "start: a surface object is for Android; pass null to render offscreen");
#endif
    } else if (width <= 0 || height <= 0) {
        error = "start: an offscreen size must be positive, not " + std::to_string(width) + "x" + std::to_string(height);
        Platform::Log::error(error);
        return toJava(env, error);
    }
    auto module = std::make_shared<Showroom::ModuleThread>();
    if (const std::string file = recordFile(env); !file.empty()) {
        auto recording = Showroom::SessionRecording::open(file, target.size, error);
        if (!recording) {
            error = "start: " + error;
            Platform::Log::error(error);
            return toJava(env, error);
        }
        Platform::Log::message("start: recording the session into " + file);
        module->setRecording(std::move(recording));
    }
    if (!module->start(config, target, gHost, error)) {
#if defined(__ANDROID__)
        if (gWindow) ANativeWindow_release(gWindow);
        gWindow = nullptr;
#endif
        error = "start: " + error;
        Platform::Log::error(error);
        return toJava(env, error);
    }
    gModule.store(module, std::memory_order_release);
    return nullptr;
}

void JNICALL nativeStop(JNIEnv*, jclass) {
    std::lock_guard life(gLifeMutex);
    auto module = gModule.exchange(nullptr, std::memory_order_acq_rel);
    if (!module) return;
    module->stop();
    // Proxies the host still holds answer IllegalStateException from now on.
    if (gHost) gHost->releaseProxies();
#if defined(__ANDROID__)
    if (gWindow) ANativeWindow_release(gWindow);
    gWindow = nullptr;
#endif
}

void JNICALL nativeResize(JNIEnv*, jclass, jint width, jint height) {
    if (auto module = running()) module->resize({width, height});
}

void JNICALL nativeTouch(JNIEnv*, jclass, jint pointerId, jint phase, jfloat x, jfloat y) {
    // No life lock: touches arrive on the UI thread at any rate; the module drops them while stopped.
    if (auto module = running()) {
        const glm::vec2 position = Platform::Input::fromTopLeft({x, y}, Platform::Screen::height());
        module->touch(pointerId, static_cast<Platform::TouchPhase>(phase), position);
    }
}

void JNICALL nativePause(JNIEnv*, jclass) {
    if (auto module = running()) module->pause();
}

void JNICALL nativeResume(JNIEnv*, jclass) {
    if (auto module = running()) module->resume();
}

jstring JNICALL nativeSaveFrame(JNIEnv* env, jclass, jstring path) {
    std::string error = "saveFrame: the module is not running";
    if (auto module = running(); module && module->saveFrame(toString(env, path), error)) return nullptr;
    return toJava(env, error);
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    try {
        gHost = Platform::JniHost::attach(vm);
    } catch (const std::exception& e) {
        // Without the glue classes the module still runs, without a host.
        Platform::Log::error(std::string("JNI_OnLoad: no host transport: ") + e.what());
        if (env->ExceptionCheck()) env->ExceptionClear();
    }
    jclass moduleClass = env->FindClass(moduleClassName);
    if (!moduleClass) {
        env->ExceptionClear();
        Platform::Log::error(std::string("JNI_OnLoad: ") + moduleClassName + " not found; the module cannot be started");
        return JNI_VERSION_1_6;
    }
    const JNINativeMethod methods[] = {
        {const_cast<char*>("start"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/Object;II)Ljava/lang/String;"),
         reinterpret_cast<void*>(&nativeStart)},
        {const_cast<char*>("resize"), const_cast<char*>("(II)V"), reinterpret_cast<void*>(&nativeResize)},
        {const_cast<char*>("touch"), const_cast<char*>("(IIFF)V"), reinterpret_cast<void*>(&nativeTouch)},
        {const_cast<char*>("pause"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativePause)},
        {const_cast<char*>("resume"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeResume)},
        {const_cast<char*>("saveFrame"), const_cast<char*>("(Ljava/lang/String;)Ljava/lang/String;"), reinterpret_cast<void*>(&nativeSaveFrame)},
        {const_cast<char*>("stop"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeStop)},
    };
    if (env->RegisterNatives(moduleClass, methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
        env->ExceptionClear();
        Platform::Log::error("JNI_OnLoad: the native methods of com.showroom.ShowroomModule could not be bound");
    }
    env->DeleteLocalRef(moduleClass);
    return JNI_VERSION_1_6;
}
