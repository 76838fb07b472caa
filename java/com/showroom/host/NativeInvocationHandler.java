package com.showroom.host;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * Behind every host-interface proxy the module hands to the host: forwards each call, by method name and
 * with its boxed arguments, to the native object the handle names. Created by native code only.
 * The handle is a number the module keeps a table of, not an address: the module releases its objects
 * when it stops, and a call through a proxy kept beyond that throws IllegalStateException. Nothing here
 * needs a reference queue or a cleaner, so the class works from Android API 24 on.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private final long handle;

    private NativeInvocationHandler(long handle) {
        this.handle = handle;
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

    // Throws IllegalArgumentException when the native object has no such method or the arguments do not
    // fit, IllegalStateException when it was released.
    private static native Object nativeInvoke(long handle, String method, Object[] args);
}
