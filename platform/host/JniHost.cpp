/*
 * Carries calls both ways between C++ and a Java virtual machine through JNI. attach() resolves
 * the needed classes and method ids into a shared Runtime, and findClass() wraps a Java class
 * whose callStatic() turns HostValues into a JNI signature and arguments. A HostProxy becomes a
 * Java proxy that holds only a number; when Java calls it, nativeInvoke looks the number up,
 * converts the arguments, runs the native object and converts its result back. Java exceptions
 * surface as HostError, and C++ exceptions as Java ones. The runtime and the proxy registry are
 * process-wide, each behind its own mutex.
 */
#include "platform/host/JniHost.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/host/HostProxy.h"
#include "platform/host/Utf16.h"

namespace Platform {

namespace {

// Written with slashes because FindClass takes the internal form; Class.forName in loadClass takes
// the dotted form.
constexpr const char* handlerClassName = "com/showroom/host/NativeInvocationHandler";

// Detaches, at thread exit, a thread that environment() attached; threads attached by others are left alone.
struct Attachment {
    // Stays null on threads that were attached elsewhere, which makes the destructor do nothing
    // there.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local Attachment attachment;

// Local references made on a natively attached thread live until the thread detaches unless a frame
// bounds them.
class LocalFrame {
public:
    // The capacity is what the JVM must guarantee up front. A failed push leaves an
    // OutOfMemoryError pending, which is cleared so that the HostError is the only report of it.
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != JNI_OK) {
            env_->ExceptionClear();
            throw HostError("JNI: out of memory for local references");
        }
    }
    // Every local reference created since the constructor dies here; one that must outlive the
    // frame has to be made global first.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// Goes through UTF-16 because NewStringUTF expects JNI's modified UTF-8, which encodes NUL and
// characters above U+FFFF differently from standard UTF-8. The result is a local reference owned
// by the caller's frame.
jstring toJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Copies the UTF-16 units into a buffer of our own, so there is nothing to release afterwards;
// unpaired surrogates, which Java strings may hold, are handled by utf16ToUtf8.
std::string fromJavaString(JNIEnv* env, jstring text) {
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

// Signatures need the internal form of a class name: "com.example.Listener" becomes
// "com/example/Listener". A '$' of a nested class is the same in both forms.
std::string binaryToInternal(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '.') {
            c = '/';
        }
    }
    return out;
}

}  // namespace

// Global references and method ids resolved once per JVM; read-only afterwards, so usable from any thread.
struct JniHost::Runtime : std::enable_shared_from_this<JniHost::Runtime> {
    JavaVM* vm = nullptr;
    // Global reference to the loader of the glue class; loadClass searches through it whatever
    // thread it runs on.
    jobject loader = nullptr;
    jclass classClass = nullptr;
    jclass proxyClass = nullptr;
    jclass handlerClass = nullptr;
    jclass throwableClass = nullptr;
    jclass integerClass = nullptr;
    jclass floatClass = nullptr;
    jclass booleanClass = nullptr;
    jclass stringClass = nullptr;
    jclass illegalArgumentClass = nullptr;
    jclass runtimeExceptionClass = nullptr;
    // Method ids are valid only while their class stays loaded, which the global class references
    // above ensure.
    jmethodID forName = nullptr;
    jmethodID getClassLoader = nullptr;
    jmethodID newProxyInstance = nullptr;
    jmethodID handlerInit = nullptr;
    jmethodID throwableToString = nullptr;
    jmethodID integerValueOf = nullptr;
    jmethodID intValue = nullptr;
    jmethodID floatValueOf = nullptr;
    jmethodID floatValue = nullptr;
    jmethodID booleanValueOf = nullptr;
    jmethodID booleanValue = nullptr;

    // Clears a pending exception and returns its text; empty when none was pending.
    std::string takeException(JNIEnv* env) const {
        jthrowable thrown = env->ExceptionOccurred();
        if (!thrown) {
            return {};
        }
        // Must come before the toString call: JNI does not allow calling Java methods while an
        // exception is pending.
        env->ExceptionClear();
        std::string text = "Java exception";
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, throwableToString));
        // toString is Java code and can itself throw or return null; in both cases the generic
        // text stays.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (described) {
            text = fromJavaString(env, described);
        }
        return text;
    }

    // Belongs after each JNI call that can run Java code, since a pending exception makes most
    // further JNI calls illegal. The exception is cleared as its text is taken, so the HostError
    // leaves the environment usable.
    void throwOnException(JNIEnv* env, const std::string& context) const {
        if (env->ExceptionCheck()) {
            throw HostError(context + ": " + takeException(env));
        }
    }

    // Calls Class.forName with the glue's loader, because FindClass on a natively attached thread
    // sees only the system class loader. The name is dotted, JNI_TRUE runs the class's static
    // initializer, and the result is a local reference.
    jclass loadClass(JNIEnv* env, std::string_view name) const {
        jstring javaName = toJavaString(env, name);
        auto found = static_cast<jclass>(env->CallStaticObjectMethod(classClass, forName, javaName, JNI_TRUE, loader));
        throwOnException(env, "class " + std::string(name));
        return found;
    }

    jobject newProxy(JNIEnv* env, const std::shared_ptr<HostProxy>& proxy) const;
    jobject toJava(JNIEnv* env, const HostValue& value) const;
    HostValue fromJava(JNIEnv* env, jobject value) const;
};

namespace {

// What a Java proxy's handle names. The handles are numbers, never addresses: a proxy the host still
// holds after its native object was released (the module stopped) names nothing and gets an exception.
struct NativeProxy {
    std::shared_ptr<HostProxy> proxy;
    // Gives nativeInvoke its class and method ids, and tells releaseProxies which entries belong
    // to its runtime.
    std::shared_ptr<const JniHost::Runtime> runtime;
};

// Any thread: written when proxies are made and released, read by every call through a proxy.
std::mutex proxiesMutex;
std::unordered_map<jlong, std::shared_ptr<const NativeProxy>> proxies;
// Counts up and is not reset, so a stale handle cannot come to name a newer proxy.
jlong nextProxyHandle = 1;

// Returns a copy of the shared pointer, so the native object survives a release on another thread
// while a call is running. The call itself happens after the lock is gone, which lets it create
// proxies of its own.
std::shared_ptr<const NativeProxy> proxyOf(jlong handle) {
    std::lock_guard lock(proxiesMutex);
    const auto it = proxies.find(handle);
    return it == proxies.end() ? nullptr : it->second;
}

// The runtime of the process's JVM; the proxies' handles keep it alive, the natives reach it through them.
std::mutex runtimeMutex;
std::shared_ptr<const JniHost::Runtime> processRuntime;

// Entry point from Java, bound to the handler class by makeRuntime. No C++ exception may unwind
// into the JVM, so each one is caught and raised as a Java exception; the null returned with it is
// ignored by Java. There is no LocalFrame because the returned local reference would die with it.
jobject JNICALL nativeInvoke(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
    const auto native = proxyOf(handle);
    if (!native) {
        jclass illegalState = env->FindClass("java/lang/IllegalStateException");
        // When FindClass fails, its own exception is already pending and reaches the Java caller
        // instead.
        if (illegalState) env->ThrowNew(illegalState, "the module's object behind this proxy was released (the module stopped)");
        return nullptr;
    }
    const auto& runtime = *native->runtime;
    try {
        const std::string name = fromJavaString(env, method);
        std::vector<HostValue> values;
        // java.lang.reflect.Proxy passes null rather than an empty array for a method without
        // parameters.
        const jsize count = args ? env->GetArrayLength(args) : 0;
        values.reserve(static_cast<std::size_t>(count));
        for (jsize i = 0; i < count; ++i) {
            jobject arg = env->GetObjectArrayElement(args, i);
            values.push_back(runtime.fromJava(env, arg));
            // The value has been copied into C++ by now; dropping each reference keeps the count
            // constant however many arguments there are.
            env->DeleteLocalRef(arg);
        }
        return runtime.toJava(env, native->proxy->invoke(name, values));
    } catch (const HostError& error) {
        env->ThrowNew(runtime.illegalArgumentClass, error.what());
    } catch (const std::exception& error) {
        env->ThrowNew(runtime.runtimeExceptionClass, error.what());
    } catch (...) {
        env->ThrowNew(runtime.runtimeExceptionClass, "native failure");
    }
    return nullptr;
}

// FindClass returns a local reference that would end with makeRuntime's frame, hence the global
// one. It searches the loader of the calling context, which is why the first attach has to run
// where the glue class is visible.
jclass globalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        throw HostError(std::string("JNI: class ") + name + " not found");
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// A failed lookup leaves a NoSuchMethodError pending; it is cleared and replaced by a HostError
// naming the method and its signature.
jmethodID method(JNIEnv* env, jclass cls, const char* name, const char* signature, bool isStatic) {
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, name, signature) : env->GetMethodID(cls, name, signature);
    if (!id) {
        env->ExceptionClear();
        throw HostError(std::string("JNI: method ") + name + signature + " not found");
    }
    return id;
}

// Resolves everything or throws. The caller stores the result only after a complete return, so a
// half-filled Runtime is not seen by other threads.
std::shared_ptr<const JniHost::Runtime> makeRuntime(JavaVM* vm) {
    JNIEnv* env = JniHost::environment(vm);
    LocalFrame frame(env, 16);
    auto runtime = std::make_shared<JniHost::Runtime>();
    runtime->vm = vm;
    runtime->classClass = globalClass(env, "java/lang/Class");
    runtime->proxyClass = globalClass(env, "java/lang/reflect/Proxy");
    runtime->handlerClass = globalClass(env, handlerClassName);
    runtime->throwableClass = globalClass(env, "java/lang/Throwable");
    runtime->integerClass = globalClass(env, "java/lang/Integer");
    runtime->floatClass = globalClass(env, "java/lang/Float");
    runtime->booleanClass = globalClass(env, "java/lang/Boolean");
    runtime->stringClass = globalClass(env, "java/lang/String");
    runtime->illegalArgumentClass = globalClass(env, "java/lang/IllegalArgumentException");
    runtime->runtimeExceptionClass = globalClass(env, "java/lang/RuntimeException");
    runtime->forName = method(env, runtime->classClass, "forName",
                              "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", true);
    runtime->getClassLoader = method(env, runtime->classClass, "getClassLoader", "()Ljava/lang/ClassLoader;", false);
    runtime->newProxyInstance = method(
        env, runtime->proxyClass, "newProxyInstance",
        "(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/reflect/InvocationHandler;)Ljava/lang/Object;", true);
    // The handler's constructor takes one Java long, the proxy handle.
    runtime->handlerInit = method(env, runtime->handlerClass, "<init>", "(J)V", false);
    runtime->throwableToString = method(env, runtime->throwableClass, "toString", "()Ljava/lang/String;", false);
    runtime->integerValueOf = method(env, runtime->integerClass, "valueOf", "(I)Ljava/lang/Integer;", true);
    runtime->intValue = method(env, runtime->integerClass, "intValue", "()I", false);
    runtime->floatValueOf = method(env, runtime->floatClass, "valueOf", "(F)Ljava/lang/Float;", true);
    runtime->floatValue = method(env, runtime->floatClass, "floatValue", "()F", false);
    runtime->booleanValueOf = method(env, runtime->booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;", true);
    runtime->booleanValue = method(env, runtime->booleanClass, "booleanValue", "()Z", false);

    // Runs after the method ids are resolved, because it needs getClassLoader, and
    // throwOnException needs throwableToString.
    jobject loader = env->CallObjectMethod(runtime->handlerClass, runtime->getClassLoader);
    runtime->throwOnException(env, "class loader of the glue class");
    runtime->loader = env->NewGlobalRef(loader);

    // Binding by pointer needs no exported symbol. The signature lists the parameters of
    // nativeInvoke after the environment and class, so the two must change together; the casts
    // only satisfy JNI's non-const fields.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("nativeInvoke"),
         const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&nativeInvoke)},
    };
    if (env->RegisterNatives(runtime->handlerClass, natives, 1) != JNI_OK) {
        throw HostError("JNI: registering the glue natives failed: " + runtime->takeException(env));
    }
    return runtime;
}

// One handle to a host class; method ids are looked up once per name and signature.
class JniClass : public HostClass {
public:
    // Takes over cls, which must be a global reference because the destructor deletes it.
    JniClass(std::shared_ptr<const JniHost::Runtime> runtime, jclass cls, std::string name)
        : runtime_(std::move(runtime)), class_(cls), name_(std::move(name)) {}

    ~JniClass() override {
        if (JNIEnv* env = environmentOrNull()) {
            env->DeleteGlobalRef(class_);
        }
    }

    // Derives the Java signature from the types the arguments hold: an int32 and a string give
    // "(ILjava/lang/String;)V". The Java method must therefore be static, return void and declare
    // exactly those types, so int matches but Integer does not.
    void callStatic(std::string_view methodName, std::span<const HostValue> args) override {
        JNIEnv* env = JniHost::environment(runtime_->vm);
        // Bounds the strings and proxies created for the arguments; Java keeps alive whatever it
        // stored during the call.
        LocalFrame frame(env, static_cast<jint>(8 + args.size()));
        const std::string where = name_ + "." + std::string(methodName);
        std::string signature = "(";
        // One union slot per argument; the member written must agree with the letter added to the
        // signature, since JNI reads the slot by that letter.
        std::vector<jvalue> values(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            const HostValue& arg = args[i];
            if (const auto* v = std::get_if<std::int32_t>(&arg)) {
                signature += 'I';
                values[i].i = *v;
            } else if (const auto* f = std::get_if<float>(&arg)) {
                signature += 'F';
                values[i].f = *f;
            } else if (const auto* b = std::get_if<bool>(&arg)) {
                signature += 'Z';
                values[i].z = *b ? JNI_TRUE : JNI_FALSE;
            } else if (const auto* s = std::get_if<std::string>(&arg)) {
                signature += "Ljava/lang/String;";
                values[i].l = toJavaString(env, *s);
            } else if (const auto* p = std::get_if<std::shared_ptr<HostProxy>>(&arg)) {
                signature += 'L';
                signature += binaryToInternal((*p)->interfaceName());
                signature += ';';
                values[i].l = runtime_->newProxy(env, *p);
            } else {
                // An empty value offers no Java type to write into the signature.
                throw HostError(where + ": an argument has no value");
            }
        }
        signature += ")V";
        jmethodID id = staticMethod(env, std::string(methodName), signature);
        env->CallStaticVoidMethodA(class_, id, values.data());
        // An exception thrown by the host method arrives at the caller as a HostError prefixed
        // with class and method.
        runtime_->throwOnException(env, where);
    }

private:
    // Unlike environment(), this neither attaches the thread nor throws, as the destructor that
    // uses it must not let an exception out.
    JNIEnv* environmentOrNull() const {
        JNIEnv* env = nullptr;
        if (runtime_->vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
            return nullptr;
        }
        return env;
    }

    // The lock is not held during the JNI lookup. Two threads may both look up the same method;
    // they get the same id, and emplace keeps the first entry. A failed lookup is not cached, so
    // the next call tries again.
    jmethodID staticMethod(JNIEnv* env, const std::string& methodName, const std::string& signature) {
        // Overloads get separate entries; the signature starts with '(', so name and signature
        // cannot run together ambiguously.
        const std::string key = methodName + signature;
        {
            std::lock_guard lock(mutex_);
            if (auto found = methods_.find(key); found != methods_.end()) {
                return found->second;
            }
        }
        jmethodID id = env->GetStaticMethodID(class_, methodName.c_str(), signature.c_str());
        if (!id) {
            throw HostError(name_ + "." + methodName + signature + ": " + runtime_->takeException(env));
        }
        std::lock_guard lock(mutex_);
        methods_.emplace(key, id);
        return id;
    }

    std::shared_ptr<const JniHost::Runtime> runtime_;
    jclass class_;
    std::string name_;
    // Guards methods_ only; the other members do not change after construction.
    std::mutex mutex_;
    std::map<std::string, jmethodID> methods_;
};

}  // namespace

// Registers the native object under a new handle, builds a Java handler around that number, and
// has java.lang.reflect.Proxy create an object implementing the interface. The result is a local
// reference in the caller's frame.
jobject JniHost::Runtime::newProxy(JNIEnv* env, const std::shared_ptr<HostProxy>& proxy) const {
    jclass interfaceClass = loadClass(env, proxy->interfaceName());
    // The proxy class is defined in the interface's own loader, because Proxy rejects a loader
    // from which the interface is not visible.
    jobject interfaceLoader = env->CallObjectMethod(interfaceClass, getClassLoader);
    throwOnException(env, "class loader of " + proxy->interfaceName());
    jobjectArray interfaces = env->NewObjectArray(1, classClass, interfaceClass);
    throwOnException(env, "proxy interfaces");

    // The registry owns the native object until the host transport is released (JniHost::releaseProxies).
    jlong handle = 0;
    {
        std::lock_guard lock(proxiesMutex);
        handle = nextProxyHandle++;
        // shared_from_this requires that the Runtime is owned by a shared_ptr, as makeRuntime
        // arranges.
        proxies.emplace(handle, std::make_shared<const NativeProxy>(NativeProxy{proxy, shared_from_this()}));
    }
    jobject handler = env->NewObject(handlerClass, handlerInit, handle);
    // Without a handler nothing in Java knows the handle, so its entry is taken out again before
    // the error is reported.
    if (!handler || env->ExceptionCheck()) {
        {
            std::lock_guard lock(proxiesMutex);
            proxies.erase(handle);
        }
        throwOnException(env, "proxy handler");
        throw HostError("proxy handler: not created");
    }
    jobject created = env->CallStaticObjectMethod(proxyClass, newProxyInstance, interfaceLoader, interfaces, handler);
    throwOnException(env, "proxy of " + proxy->interfaceName());
    return created;
}

// Java expects an Object back from the handler, so numbers and booleans are boxed through valueOf.
// An empty value becomes null, which is also what a void method returns.
jobject JniHost::Runtime::toJava(JNIEnv* env, const HostValue& value) const {
    struct Convert {
        const Runtime& runtime;
        JNIEnv* env;
        jobject operator()(std::monostate) const { return nullptr; }
        jobject operator()(std::int32_t v) const { return env->CallStaticObjectMethod(runtime.integerClass, runtime.integerValueOf, v); }
        jobject operator()(float v) const {
            // A float passed through C variadic arguments is promoted to double, and JNI reads it
            // back that way.
            return env->CallStaticObjectMethod(runtime.floatClass, runtime.floatValueOf, static_cast<jdouble>(v));
        }
        jobject operator()(bool v) const {
            return env->CallStaticObjectMethod(runtime.booleanClass, runtime.booleanValueOf, v ? JNI_TRUE : JNI_FALSE);
        }
        jobject operator()(const std::string& v) const { return toJavaString(env, v); }
        jobject operator()(const std::shared_ptr<HostProxy>& v) const { return runtime.newProxy(env, v); }
    };
    // std::visit needs an overload for every alternative, so a type added to HostValue does not
    // compile until it is handled here.
    jobject converted = std::visit(Convert{*this, env}, value);
    throwOnException(env, "result conversion");
    return converted;
}

// Reverse of toJava for the boxed types and String; null becomes the empty value. Other types are
// refused instead of narrowed, so a Long or Double argument raises an error even if its value
// would fit.
HostValue JniHost::Runtime::fromJava(JNIEnv* env, jobject value) const {
    if (!value) {
        return std::monostate{};
    }
    HostValue converted;
    if (env->IsInstanceOf(value, stringClass)) {
        converted = fromJavaString(env, static_cast<jstring>(value));
    } else if (env->IsInstanceOf(value, integerClass)) {
        converted = static_cast<std::int32_t>(env->CallIntMethod(value, intValue));
    } else if (env->IsInstanceOf(value, floatClass)) {
        converted = static_cast<float>(env->CallFloatMethod(value, floatValue));
    } else if (env->IsInstanceOf(value, booleanClass)) {
        converted = env->CallBooleanMethod(value, booleanValue) == JNI_TRUE;
    } else {
        throw HostError("argument of an unsupported type (expected int, float, boolean or String)");
    }
    throwOnException(env, "argument conversion");
    return converted;
}

JNIEnv* JniHost::environment(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return env;
    }
    // Only a detached thread can be helped by attaching; other states mean the JVM does not offer
    // the requested version.
    if (state != JNI_EDETACHED) {
        throw HostError("JNI: unsupported JNI version");
    }
    // As a daemon, the thread does not hold up the JVM's shutdown.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        throw HostError("JNI: attaching the thread failed");
    }
    attachment.vm = vm;
    return env;
}

// Holds the lock while the runtime is built, so threads attaching at once share one set of global
// references and register the natives once. A different JVM gets a new runtime; existing hosts
// keep theirs through their own pointers.
std::shared_ptr<JniHost> JniHost::attach(JavaVM* vm) {
    std::lock_guard lock(runtimeMutex);
    if (!processRuntime || processRuntime->vm != vm) {
        processRuntime = makeRuntime(vm);
    }
    return std::make_shared<JniHost>(processRuntime);
}

JniHost::JniHost(std::shared_ptr<const Runtime> runtime) : runtime_(std::move(runtime)) {}

JniHost::~JniHost() { releaseProxies(); }

// Removes the entries that carry this host's runtime. A call already past proxyOf holds its own
// reference, so its native object lives until that call returns.
void JniHost::releaseProxies() {
    std::unordered_map<jlong, std::shared_ptr<const NativeProxy>> released;
    {
        std::lock_guard lock(proxiesMutex);
        for (auto it = proxies.begin(); it != proxies.end();) {
            if (it->second->runtime == runtime_) {
                // Copied before the erase, so erasing does not drop the last reference while the
                // lock is held.
                released.insert(*it);
                it = proxies.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroyed outside the lock: a proxy's destructor may call back into the host.
}

JavaVM* JniHost::vm() const { return runtime_->vm; }

std::shared_ptr<HostClass> JniHost::findClass(std::string_view name) {
    JNIEnv* env = environment(runtime_->vm);
    LocalFrame frame(env, 8);
    jclass found = runtime_->loadClass(env, name);
    // The local reference ends with the frame, so JniClass gets a global one to own.
    return std::make_shared<JniClass>(runtime_, static_cast<jclass>(env->NewGlobalRef(found)), std::string(name));
}

}  // namespace Platform
