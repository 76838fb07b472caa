package showroom.test;

import com.lumex.mynativeapp.API;
import com.lumex.mynativeapp.HostLog;
import com.lumex.mynativeapp.Interface_Android_Lumex;
import java.lang.reflect.Proxy;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The desktop host driving the module through the JVM: loads the native test module, receives the listener,
 * calls every command from four threads at once and checks each answer, and checks the callbacks it
 * receives. The native side answers every command with a text repeating its arguments (EchoApi). With
 * "--missing NAME" the host class on the class path lacks the callback NAME.
 * Prints "N passed, N failed" and exits non-zero when a check failed.
 */
public final class BridgeHostTest {
    // The commands in slot order with their argument types: S String, I int, F float, Z boolean.
    private static final String[][] COMMANDS = {
        {"setCarType", "S"},
        {"setCarPaint", "I"},
        {"setWheelType", "I"},
        {"setInteriorMaterial", "I"},
        {"setMSAA", "I"},
        {"setTargetFPS", "I"},
        {"setFX", "Z"},
        {"setConfigExtra", "IF"},
        {"setAssetBundlePath", "S"},
        {"clearCache", ""},
        {"setCar", "S"},
        {"showCar", ""},
        {"removeCar", ""},
        {"isCarReady", "S"},
        {"setView", "I"},
        {"setDriving", "Z"},
        {"setOTA", "Z"},
        {"setSentryMode", "Z"},
        {"setDrivingSpeed", "F"},
        {"setLayout", "IFFF"},
        {"setDefaultScene", "I"},
        {"setDoor", "IF"},
        {"setDoorWindow", "IF"},
        {"setTrunk", "F"},
        {"setTirePressure", "IZ"},
        {"setCharger", "II"},
        {"setTime", "FZ"},
        {"setRainy", "FZ"},
        {"setSnowy", "FZ"},
        {"setCloudy", "FZ"},
        {"setYin", "FZ"},
        {"setRenderExtraTime", "FF"},
        {"setFloorReflection", "Z"},
        {"setSkySystem", "Z"},
        {"setLight", "Z"},
        {"setLicense", "S"},
        {"setSun", "Z"},
        {"setDarkTheme", "Z"},
        {"setLightFlash", "Z"},
        {"setSeatHeat", "II"},
        {"setAirFlow", "I"},
        {"setAmbientScent", "Z"}
    };

    private static final String[] CALLBACKS = {
        "onGameReady", "onLoadCarStart", "onLoadCarProgress", "onLoadCarFinish", "onLoadCarError",
        "onRemoveCarFinish", "onCarAnimationFinish", "onSetViewFinish", "onClickCar", "onClearCacheCallback",
        "onErrorLog"
    };

    private static final AtomicInteger passed = new AtomicInteger();
    private static final AtomicInteger failed = new AtomicInteger();

    private static native void start();

    private static native void sendCallbacks();

    private static native void sendCallbacksFromNativeThread();

    private static native String[] takeWarnings();

    public static void main(String[] argv) throws Exception {
        String missing = argv.length == 2 && argv[0].equals("--missing") ? argv[1] : null;
        System.load(System.getProperty("showroom.module"));
        start();
        Interface_Android_Lumex listener = API.listener();
        check(listener != null, "the host received the listener");
        if (listener != null) {
            checkCommandsFromFourThreads(listener);
            checkSpecialArguments(listener);
        }
        checkCallbacks(missing);
        System.out.println(passed.get() + " passed, " + failed.get() + " failed");
        System.exit(failed.get() == 0 ? 0 : 1);
    }

    private static void check(boolean condition, String what) {
        if (condition) {
            passed.incrementAndGet();
        } else {
            failed.incrementAndGet();
            System.out.println("FAILED: " + what);
        }
    }

    private static void checkCommandsFromFourThreads(Interface_Android_Lumex listener) throws InterruptedException {
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 4; ++t) {
            final int thread = t;
            threads.add(new Thread(() -> {
                for (int round = 0; round < 200; ++round) {
                    for (int slot = 0; slot < COMMANDS.length; ++slot) {
                        Object[] args = arguments(COMMANDS[slot][1], thread, round);
                        Object answer = invoke(listener, COMMANDS[slot][0], args);
                        Object expected = expectedAnswer(slot, COMMANDS[slot][0], args);
                        check(expected.equals(answer),
                              COMMANDS[slot][0] + Arrays.toString(args) + " answered " + answer + ", expected " + expected);
                    }
                }
            }, "caller-" + t));
        }
        threads.forEach(Thread::start);
        for (Thread thread : threads) {
            thread.join();
        }
    }

    private static void checkSpecialArguments(Interface_Android_Lumex listener) {
        check(listener.setCar(null).equals("{\"result\":true,\"message\":\"setCar|\"}"), "a null String arrives as empty text");
        String emoji = "car \uD83D\uDE97 \"青石小舟\" \\ \n";
        check(listener.setLicense(emoji).equals(expectedAnswer(35, "setLicense", new Object[] {emoji})),
              "text outside the basic plane, quotes and escapes survive the round trip");
        check(listener.isCarReady("ready") && !listener.isCarReady("other"), "isCarReady answers a bare boolean");
        check(listener.equals(listener) && listener.hashCode() == System.identityHashCode(listener)
                  && listener.toString().startsWith("NativeProxy@"),
              "the listener keeps Java's identity semantics");
        try {
            Proxy.getInvocationHandler(listener).invoke(
                listener, Interface_Android_Lumex.class.getMethod("setDoor", int.class, float.class), new Object[] {"0", 1f});
            check(false, "a call with mismatched arguments is refused");
        } catch (IllegalArgumentException e) {
            check(e.getMessage().contains("argument 0 is String, expected int"), "the refusal names the argument: " + e.getMessage());
        } catch (Throwable e) {
            check(false, "a mismatched call raised " + e);
        }
    }

    private static void checkCallbacks(String missing) {
        List<String> expected = new ArrayList<>(Arrays.asList(CALLBACKS));
        if (missing != null) {
            expected.remove(missing);
        }
        List<String> expectedWarnings = missing == null ? List.of() : List.of(missing + " not found");

        HostLog.clear();
        sendCallbacks();
        List<HostLog.Entry> received = HostLog.entries();
        check(names(received).equals(expected), "callbacks from the Java thread: " + names(received));
        check(Arrays.asList(takeWarnings()).equals(expectedWarnings), "warnings after the callbacks");
        String self = Thread.currentThread().getName();
        check(received.stream().allMatch(e -> e.thread().equals(self)), "callbacks arrive on the calling thread");
        checkArguments(received);

        HostLog.clear();
        sendCallbacksFromNativeThread();
        received = HostLog.entries();
        check(names(received).equals(expected), "callbacks from a native thread: " + names(received));
        check(received.stream().noneMatch(e -> e.thread().equals(self)), "callbacks from a native thread arrive there");
        check(Arrays.asList(takeWarnings()).equals(expectedWarnings), "warnings after the native thread's callbacks");

        // A host method that throws: only its warning, and the callbacks after it still arrive.
        HostLog.clear();
        HostLog.failing.add("onLoadCarFinish");
        sendCallbacks();
        HostLog.failing.clear();
        List<String> withoutFailing = new ArrayList<>(expected);
        withoutFailing.remove("onLoadCarFinish");
        check(names(HostLog.entries()).equals(withoutFailing), "callbacks around a failing one: " + names(HostLog.entries()));
        List<String> warnings = new ArrayList<>(List.of("onLoadCarFinish not found"));
        warnings.addAll(expectedWarnings);
        check(Arrays.asList(takeWarnings()).equals(warnings), "the failing callback's warning");
    }

    private static void checkArguments(List<HostLog.Entry> received) {
        for (HostLog.Entry entry : received) {
            List<Object> args = entry.args();
            switch (entry.method()) {
                case "onLoadCarProgress": check(args.equals(List.of(0.375f)), "onLoadCarProgress " + args); break;
                case "onLoadCarError": check(args.equals(List.of("download \"car\" failed")), "onLoadCarError " + args); break;
                case "onSetViewFinish": check(args.equals(List.of(14)), "onSetViewFinish " + args); break;
                case "onClearCacheCallback": check(args.equals(List.of(false)), "onClearCacheCallback " + args); break;
                case "onErrorLog": check(args.equals(List.of("错误", "at Main.start\n")), "onErrorLog " + args); break;
                default: check(args.isEmpty(), entry.method() + " " + args); break;
            }
        }
    }

    private static List<String> names(List<HostLog.Entry> entries) {
        List<String> out = new ArrayList<>();
        entries.forEach(e -> out.add(e.method()));
        return out;
    }

    // Arguments that differ per thread and round, so that an answer meant for another call cannot match.
    private static Object[] arguments(String types, int thread, int round) {
        Object[] args = new Object[types.length()];
        for (int i = 0; i < args.length; ++i) {
            switch (types.charAt(i)) {
                case 'S': args[i] = round % 2 == 0 ? "ready" : "t" + thread + " \"青\" \\ " + round; break;
                case 'I': args[i] = thread * 100000 + round * 10 + i - 7; break;
                case 'F': args[i] = thread + round / 8.0f - i * 0.1f; break;
                default: args[i] = (thread + round + i) % 2 == 0; break;
            }
        }
        return args;
    }

    private static Object expectedAnswer(int slot, String command, Object[] args) {
        StringBuilder echo = new StringBuilder(command);
        for (Object arg : args) {
            echo.append('|');
            if (arg instanceof Float) {
                echo.append(String.format("f%08x", Float.floatToRawIntBits((Float) arg)));
            } else {
                echo.append(arg);
            }
        }
        if (command.equals("isCarReady")) {
            return Boolean.valueOf(args[0].equals("ready"));
        }
        return "{\"result\":" + (slot % 2 == 0) + ",\"message\":\"" + jsonEscape(echo.toString()) + "\"}";
    }

    private static String jsonEscape(String text) {
        StringBuilder out = new StringBuilder();
        for (char c : text.toCharArray()) {
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\b': out.append("\\b"); break;
                case '\f': out.append("\\f"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) {
                        out.append(String.format("\\u%04x", (int) c));
                    } else {
                        out.append(c);
                    }
            }
        }
        return out.toString();
    }

    private static Object invoke(Interface_Android_Lumex listener, String name, Object[] a) {
        switch (name) {
            case "setCarType": return listener.setCarType((String) a[0]);
            case "setCarPaint": return listener.setCarPaint((Integer) a[0]);
            case "setWheelType": return listener.setWheelType((Integer) a[0]);
            case "setInteriorMaterial": return listener.setInteriorMaterial((Integer) a[0]);
            case "setMSAA": return listener.setMSAA((Integer) a[0]);
            case "setTargetFPS": return listener.setTargetFPS((Integer) a[0]);
            case "setFX": return listener.setFX((Boolean) a[0]);
            case "setConfigExtra": return listener.setConfigExtra((Integer) a[0], (Float) a[1]);
            case "setAssetBundlePath": return listener.setAssetBundlePath((String) a[0]);
            case "clearCache": return listener.clearCache();
            case "setCar": return listener.setCar((String) a[0]);
            case "showCar": return listener.showCar();
            case "removeCar": return listener.removeCar();
            case "isCarReady": return listener.isCarReady((String) a[0]);
            case "setView": return listener.setView((Integer) a[0]);
            case "setDriving": return listener.setDriving((Boolean) a[0]);
            case "setOTA": return listener.setOTA((Boolean) a[0]);
            case "setSentryMode": return listener.setSentryMode((Boolean) a[0]);
            case "setDrivingSpeed": return listener.setDrivingSpeed((Float) a[0]);
            case "setLayout": return listener.setLayout((Integer) a[0], (Float) a[1], (Float) a[2], (Float) a[3]);
            case "setDefaultScene": return listener.setDefaultScene((Integer) a[0]);
            case "setDoor": return listener.setDoor((Integer) a[0], (Float) a[1]);
            case "setDoorWindow": return listener.setDoorWindow((Integer) a[0], (Float) a[1]);
            case "setTrunk": return listener.setTrunk((Float) a[0]);
            case "setTirePressure": return listener.setTirePressure((Integer) a[0], (Boolean) a[1]);
            case "setCharger": return listener.setCharger((Integer) a[0], (Integer) a[1]);
            case "setTime": return listener.setTime((Float) a[0], (Boolean) a[1]);
            case "setRainy": return listener.setRainy((Float) a[0], (Boolean) a[1]);
            case "setSnowy": return listener.setSnowy((Float) a[0], (Boolean) a[1]);
            case "setCloudy": return listener.setCloudy((Float) a[0], (Boolean) a[1]);
            case "setYin": return listener.setYin((Float) a[0], (Boolean) a[1]);
            case "setRenderExtraTime": return listener.setRenderExtraTime((Float) a[0], (Float) a[1]);
            case "setFloorReflection": return listener.setFloorReflection((Boolean) a[0]);
            case "setSkySystem": return listener.setSkySystem((Boolean) a[0]);
            case "setLight": return listener.setLight((Boolean) a[0]);
            case "setLicense": return listener.setLicense((String) a[0]);
            case "setSun": return listener.setSun((Boolean) a[0]);
            case "setDarkTheme": return listener.setDarkTheme((Boolean) a[0]);
            case "setLightFlash": return listener.setLightFlash((Boolean) a[0]);
            case "setSeatHeat": return listener.setSeatHeat((Integer) a[0], (Integer) a[1]);
            case "setAirFlow": return listener.setAirFlow((Integer) a[0]);
            case "setAmbientScent": return listener.setAmbientScent((Boolean) a[0]);
            default: throw new IllegalArgumentException(name);
        }
    }
}
