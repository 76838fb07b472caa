package com.showroom.host;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * Behind every host-interface proxy the module hands to the host: forwards each call, by method name and
 * with its boxed arguments, to the native object the handle names. Created by native code only.
 * The native object is released once the proxy is no longer reachable.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();

    private final long handle;

    private NativeInvocationHandler(long handle) {
        this.handle = handle;
        CLEANER.register(this, () -> nativeRelease(handle));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        // The Object methods keep Java's identity semantics, so the host can store the proxy in collections.
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "equals":
                    return proxy == args[0];
                case "hashCode":
                    return System.identityHashCode(proxy);
                case "toString":
                    return "NativeProxy@" + Integer.toHexString(System.identityHashCode(proxy));
                default:
                    break;
            }
        }
        return nativeInvoke(handle, method.getName(), args);
    }

    // Throws IllegalArgumentException when the native object has no such method or the arguments do not fit.
    private static native Object nativeInvoke(long handle, String method, Object[] args);

    private static native void nativeRelease(long handle);
}
