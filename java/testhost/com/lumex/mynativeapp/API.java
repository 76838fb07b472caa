package com.lumex.mynativeapp;

/**
 * Desktop stand-in for the host's callback class: keeps the listener the module registers and records every
 * callback in {@link HostLog}.
 */
public final class API {
    private static volatile Interface_Android_Lumex listener;

    private API() {}

    public static void setListenerAndroid_Lmuex(Interface_Android_Lumex value) {
        HostLog.record("setListenerAndroid_Lmuex");
        listener = value;
    }

    /** The registered listener, or null before the module has started. */
    public static Interface_Android_Lumex listener() {
        return listener;
    }

    public static void onGameReady() { HostLog.record("onGameReady"); }

    public static void onLoadCarStart() { HostLog.record("onLoadCarStart"); }

    public static void onLoadCarProgress(float progress) { HostLog.record("onLoadCarProgress", progress); }

    public static void onLoadCarFinish() { HostLog.record("onLoadCarFinish"); }

    public static void onLoadCarError(String error) { HostLog.record("onLoadCarError", error); }

    public static void onRemoveCarFinish() { HostLog.record("onRemoveCarFinish"); }

    public static void onCarAnimationFinish() { HostLog.record("onCarAnimationFinish"); }

    public static void onSetViewFinish(int viewType) { HostLog.record("onSetViewFinish", viewType); }

    public static void onClickCar() { HostLog.record("onClickCar"); }

    public static void onClearCacheCallback(boolean cleared) { HostLog.record("onClearCacheCallback", cleared); }

    public static void onErrorLog(String message, String stackTrace) { HostLog.record("onErrorLog", message, stackTrace); }
}
