package com.lumex.mynativeapp;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * What the desktop host received from the module: every call of a static method of {@link API}, with its
 * arguments and the name of the thread it arrived on. A callback named in {@link #failing} throws instead,
 * as a broken host would.
 */
public final class HostLog {
    public record Entry(String method, List<Object> args, String thread) {}

    public static final Set<String> failing = ConcurrentHashMap.newKeySet();

    private static final List<Entry> entries = new ArrayList<>();

    private HostLog() {}

    static void record(String method, Object... args) {
        if (failing.contains(method)) {
            throw new IllegalStateException("host failure in " + method);
        }
        synchronized (entries) {
            entries.add(new Entry(method, Arrays.asList(args), Thread.currentThread().getName()));
        }
    }

    public static List<Entry> entries() {
        synchronized (entries) {
            return new ArrayList<>(entries);
        }
    }

    public static void clear() {
        synchronized (entries) {
            entries.clear();
        }
    }
}
