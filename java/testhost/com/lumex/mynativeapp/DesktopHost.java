package com.lumex.mynativeapp;

import com.showroom.ShowroomModule;

import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.function.Predicate;
import java.util.function.Supplier;

/**
 * The desktop stand-in for the host app: loads libshowroom.so (its path in -Dshowroom.library), starts the
 * module offscreen, receives the listener and "onGameReady", feeds touches and life-cycle events, receives
 * callbacks from its own thread and from the module's thread, loads the demo sedan from the built bundles
 * (-Dshowroom.bundles) through setAssetBundlePath and setCar, shows it and sends every one of the 42
 * commands, comparing each answer with the exact text; frames before and after the doors open, the paint
 * changes and the plate text is set are compared where the car is. It stops and starts again in the same
 * JVM for a shorter second round. Frames go to the folder given as the first argument. Prints
 * "N passed, M failed".
 */
public final class DesktopHost {
    // The demo sedan's name and what its bundle offers: two wheel designs, the port on the right, the
    // battery-electric type only, the spoiler (16) and the tow hook (4) as extras.
    private static final String CAR = "DemoSedan";
    private static final String BATTERY = "\u7eaf\u7535";
    private static final String RANGE_EXTENDER = "\u589e\u7a0b\u5f0f";
    private static final String ROOF_RACK = "\u884c\u674e\u67b6";
    private static final String PLATE = "\u4eacA123456";
    private static final String BRAND = "\u9752\u77f3\u5c0f\u821f";
    // How long a frame may take to settle (llvmpipe under AddressSanitizer on a loaded machine).
    private static final double SETTLE_SECONDS = 30;

    private static int passed;
    private static int failed;
    private static int round;

    private DesktopHost() {}

    private static void check(boolean condition, String what) {
        if (condition) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: round " + round + ": " + what);
        }
    }

    private static List<HostLog.Entry> calls(String method, Predicate<HostLog.Entry> which) {
        return HostLog.entries().stream().filter(e -> e.method().equals(method) && which.test(e)).toList();
    }

    private static List<HostLog.Entry> calls(String method) {
        return calls(method, e -> true);
    }

    // The callbacks of the module's thread arrive a frame later: wait up to `seconds`.
    private static List<HostLog.Entry> awaitCalls(String method, Predicate<HostLog.Entry> which, double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            List<HostLog.Entry> found = calls(method, which);
            if (!found.isEmpty()) return found;
            Thread.sleep(20);
        }
        return calls(method, which);
    }

    private static boolean arrives(String method, Predicate<HostLog.Entry> which) throws InterruptedException {
        return !awaitCalls(method, which, 20).isEmpty();
    }

    // A callback that arrives once more than it had when the command was sent.
    private static boolean arrivesAgain(String method, Predicate<HostLog.Entry> which, int before) throws InterruptedException {
        long end = System.nanoTime() + 20_000_000_000L;
        while (System.nanoTime() < end && calls(method, which).size() <= before) Thread.sleep(20);
        return calls(method, which).size() > before;
    }

    private static Predicate<HostLog.Entry> withArgument(Object value) {
        return e -> e.args().size() == 1 && value.equals(e.args().get(0));
    }

    private static String answer(boolean result, String message) {
        return "{\"result\":" + result + ",\"message\":\"" + message + "\"}";
    }

    private static String ok(String message) {
        return answer(true, message);
    }

    private static String refused(String message) {
        return answer(false, message);
    }

    private static void expect(String what, String got, String expected) {
        check(expected.equals(got), what + " answers " + expected + ", got " + got);
    }

    // A command and the exact answer it must give.
    private record Case(String what, Supplier<String> command, String expected) {}

    private static void expectAll(Case... cases) {
        for (Case c : cases) expect(c.what(), c.command().get(), c.expected());
    }

    private static void noErrorsSoFar(String when) {
        check(calls("onErrorLog").isEmpty(), "no error reached the host " + when + ": " + calls("onErrorLog"));
    }

    // Start, the listener, refused calls, input, life cycle, a frame and a resize, before any car.
    private static Interface_Android_Lumex start(Path work, HostFrames frames) throws Exception {
        HostLog.clear();
        String error = ShowroomModule.start(work.resolve("data").toString(), work.resolve("cache").toString(), null, 320, 180);
        check(error == null, "start: " + error);
        if (error != null) return null;

        Interface_Android_Lumex listener = API.listener();
        check(listener != null, "the module registered its listener");
        check(calls("setListenerAndroid_Lmuex").size() == 1, "one listener registration");
        check(calls("onGameReady").size() == 1, "onGameReady when start returns");
        check(calls("onSetViewFinish").isEmpty(), "no view callback before the host has a listener");
        noErrorsSoFar("during a normal start");
        if (listener == null) return null;
        check(listener.equals(listener) && !listener.toString().isEmpty(), "the listener keeps Java's identity methods");

        // A refused start is answered at once and reported on the calling thread.
        String again = ShowroomModule.start(work.resolve("data").toString(), work.resolve("cache").toString(), null, 320, 180);
        check(again != null && again.contains("running already"), "a second start is refused: " + again);
        String caller = Thread.currentThread().getName();
        check(!calls("onErrorLog", e -> e.thread().equals(caller) && String.valueOf(e.args().get(0)).contains("running already")).isEmpty(),
              "onErrorLog from the host's thread");

        // A bad size is refused on the module's thread, whose error reaches the host from there.
        ShowroomModule.resize(0, 0);
        List<HostLog.Entry> fromModule = awaitCalls("onErrorLog", e -> String.valueOf(e.args().get(0)).contains("resize(0, 0)"), 10);
        check(!fromModule.isEmpty() && !fromModule.get(0).thread().equals(caller), "onErrorLog from the module's thread: " + fromModule);
        HostLog.clear();

        // A drag across the surface, a pause and a resume.
        ShowroomModule.touch(0, ShowroomModule.PHASE_BEGAN, 100, 90);
        for (int i = 1; i <= 5; ++i) ShowroomModule.touch(0, ShowroomModule.PHASE_MOVED, 100 + 20 * i, 90);
        ShowroomModule.touch(0, ShowroomModule.PHASE_ENDED, 200, 90);
        ShowroomModule.pause();
        Thread.sleep(100);
        ShowroomModule.resume();

        BufferedImage image = frames.save("host-frame-" + round);
        check(image != null && image.getWidth() == 320 && image.getHeight() == 180, "the frame is 320x180");
        if (image != null) {
            // The background is a sky gradient: the top and the bottom rows differ, and nothing is black.
            int top = image.getRGB(160, 2);
            int bottom = image.getRGB(160, 177);
            check(top != bottom, "the frame shows the background gradient");
            check((top & 0xffffff) != 0 && (bottom & 0xffffff) != 0, "the frame is not black");
        }

        // A resize reaches the offscreen surface before the next frame; then back to the working size.
        ShowroomModule.resize(160, 90);
        BufferedImage small = frames.save("host-frame-" + round + "-small");
        check(small != null && small.getWidth() == 160 && small.getHeight() == 90, "the frame after resize(160, 90) is 160x90");
        ShowroomModule.resize(320, 180);
        return listener;
    }

    // The demo sedan through the host's commands: before a car, the load with its callbacks, the drive-in.
    private static boolean loadCar(Interface_Android_Lumex listener, Path work) throws Exception {
        expectAll(
            new Case("setDoor without a car", () -> listener.setDoor(0, 1.0f), refused("Failed, please wait until car loaded")),
            new Case("showCar without a car", listener::showCar, refused("Failed, please wait until car loaded")),
            new Case("setLicense without a car", () -> listener.setLicense(PLATE), refused("Failed, please wait until car loaded")));
        check(!listener.isCarReady(CAR), "no car is ready before setCar");

        String bundles = work.resolve("bundles").toUri().toString();
        expectAll(
            new Case("setAssetBundlePath empty", () -> listener.setAssetBundlePath(""), refused("setAssetBundlePath : value() is null or empty")),
            new Case("setAssetBundlePath", () -> listener.setAssetBundlePath(bundles), ok("setAssetBundlePath value(" + bundles + ") Success")),
            new Case("setCar", () -> listener.setCar(CAR), ok("setCar " + CAR + " Success")));
        boolean finished = !awaitCalls("onLoadCarFinish", e -> true, 120).isEmpty();
        check(finished, "onLoadCarFinish; errors: " + calls("onLoadCarError"));
        if (!finished) return false;
        check(!calls("onLoadCarStart").isEmpty(), "onLoadCarStart before the finish");
        check(calls("onLoadCarProgress", e -> e.args().get(0) instanceof Float f && f >= 0 && f <= 1).size() == calls("onLoadCarProgress").size()
                  && !calls("onLoadCarProgress", withArgument(1.0f)).isEmpty(),
              "onLoadCarProgress within 0..1, ending at 1: " + calls("onLoadCarProgress"));
        check(listener.isCarReady(CAR), "the demo sedan is ready");
        expect("showCar", listener.showCar(), ok("showCar Success"));
        check(arrives("onCarAnimationFinish", e -> true), "onCarAnimationFinish");
        return true;
    }

    // Paint, doors and plate, each frame compared with the one before. Where the car is comes from the
    // paint change (the body is what changes colour); the doors change the picture of the door view and
    // closing them gives it back; the plate text changes a small part of the car.
    private static void pictureCommands(Interface_Android_Lumex listener, HostFrames frames) throws Exception {
        BufferedImage shown = frames.settled("host-shown-" + round, SETTLE_SECONDS);
        check(shown != null, "the frame with the car settles");
        if (shown == null) return;
        Rectangle car = HostFrames.full(shown);
        if (round == 1) {
            expect("setCarPaint", listener.setCarPaint(1), ok("setCarPaint Success"));
            BufferedImage painted = frames.settled("host-painted-" + round, SETTLE_SECONDS);
            check(painted != null, "the repainted frame settles");
            if (painted == null) return;
            car = HostFrames.changedBounds(shown, painted);
            double cover = (double) car.width * car.height / (shown.getWidth() * shown.getHeight());
            check(cover > 0.05 && cover < 0.6, "another paint changes the car, a plausible part of the frame: " + car);
            double body = (double) HostFrames.changed(shown, painted, car) / Math.max(1, car.width * car.height);
            check(body > 0.3, "and much of it (" + Math.round(body * 100) + " % of " + car + ")");
        }
        // The doors in the view made for them: the left door's.
        int views = calls("onSetViewFinish", withArgument(1)).size();
        expect("setView DoorL", listener.setView(1), ok("setView DoorL Success"));
        check(arrivesAgain("onSetViewFinish", withArgument(1), views), "onSetViewFinish(1) when the door view is reached");
        BufferedImage side = frames.settled("host-door-view-" + round, SETTLE_SECONDS);
        check(side != null, "the frame of the door view settles");
        if (side == null) return;
        expectAll(
            new Case("setDoor LF", () -> listener.setDoor(0, 1.0f), ok("setDoor LF Success")),
            new Case("setDoor RF", () -> listener.setDoor(2, 1.0f), ok("setDoor RF Success")));
        BufferedImage open = frames.settled("host-doors-open-" + round, SETTLE_SECONDS);
        check(open != null, "the frame with the doors open settles");
        if (open == null) return;
        int doors = HostFrames.changed(side, open, HostFrames.full(side));
        check(doors > side.getWidth() * side.getHeight() / 50, "the open doors change the picture (" + doors + " pixels)");
        Rectangle swing = HostFrames.changedBounds(side, open);
        check(swing.y > 0 && swing.y + swing.height < side.getHeight() * 0.95, "and not the sky above nor the floor's edge: " + swing);

        expectAll(
            new Case("setDoor LF closed", () -> listener.setDoor(0, 0.0f), ok("setDoor LF Success")),
            new Case("setDoor RF closed", () -> listener.setDoor(2, 0.0f), ok("setDoor RF Success")));
        BufferedImage closed = frames.settled("host-doors-closed-" + round, SETTLE_SECONDS);
        check(closed != null, "the frame with the doors closed again settles");
        if (closed == null) return;
        int left = HostFrames.changed(side, closed, HostFrames.full(side));
        // (Up to a trace of the open doors in the reflections, whose refresh is spread over frames.)
        check(left < doors / 4, "closed again, the doors give the picture before back (" + left + " of " + doors + " pixels differ)");

        views = calls("onSetViewFinish", withArgument(0)).size();
        expect("setView Default", listener.setView(0), ok("setView Default Success"));
        check(arrivesAgain("onSetViewFinish", withArgument(0), views), "onSetViewFinish(0) back in the default view");
        closed = frames.settled("host-default-view-" + round, SETTLE_SECONDS);
        check(closed != null, "the frame back in the default view settles");
        if (closed == null) return;
        Rectangle around = HostFrames.grown(car, 0.15);
        if (round > 1) return;

        expect("setLicense", listener.setLicense(PLATE), ok("setLicense Success"));
        BufferedImage plate = frames.settled("host-plate-" + round, SETTLE_SECONDS);
        check(plate != null, "the frame with the plate text settles");
        if (plate == null) return;
        int text = HostFrames.changed(closed, plate, around);
        // At 320x180 the plate is about 15x8 pixels, so its glyphs' ink is a handful of them.
        check(text >= 5 && text < car.width * car.height / 30 && HostFrames.changedOutside(closed, plate, around) < 20,
              "the plate text changes a small part of the car: " + text + " pixels about " + car);
    }

    // Every command once at least, with its failure cases where it has checks; exact answers.
    private static void everyCommand(Interface_Android_Lumex listener) throws Exception {
        expectAll(
            new Case("setCarType", () -> listener.setCarType(BATTERY), ok("setCarType " + BATTERY + " Success")),
            new Case("setCarType unsupported", () -> listener.setCarType(RANGE_EXTENDER), refused("setCarType failed, " + CAR + " not support " + RANGE_EXTENDER)),
            new Case("setCarType unparsed", () -> listener.setCarType("diesel"), refused("setCarType : (diesel) not support")),
            new Case("setCarPaint out of range", () -> listener.setCarPaint(-1), refused("setCarPaint : value(-1) out of range(0 ~ 2)")),
            new Case("setWheelType", () -> listener.setWheelType(1), ok("setWheelType Success")),
            new Case("setWheelType out of range", () -> listener.setWheelType(2), refused("setWheelType : value(2) out of range(0 ~ 1)")),
            new Case("setInteriorMaterial", () -> listener.setInteriorMaterial(1), ok("setInteriorMaterial Success")),
            new Case("setMSAA", () -> listener.setMSAA(2), ok("setMSAA(2) Success")),
            new Case("setMSAA refused", () -> listener.setMSAA(3), refused("setMSAA failed, value(3) out of range, should be(1 / 2 / 4 / 8)")),
            new Case("setMSAA back", () -> listener.setMSAA(4), ok("setMSAA(4) Success")),
            new Case("setTargetFPS", () -> listener.setTargetFPS(30), ok("setTargetFPS(30) Success")),
            new Case("setTargetFPS refused", () -> listener.setTargetFPS(61), refused("setTargetFPS failed, value(61) out of range(1 ~ 60)")),
            new Case("setTargetFPS back", () -> listener.setTargetFPS(60), ok("setTargetFPS(60) Success")),
            new Case("setFX off", () -> listener.setFX(false), ok("setFX Success")),
            new Case("setFX on", () -> listener.setFX(true), ok("setFX Success")),
            new Case("setConfigExtra", () -> listener.setConfigExtra(16, 1.0f), ok("setConfigExtra Success")),
            new Case("setConfigExtra unsupported", () -> listener.setConfigExtra(1, 1.0f), refused("setConfigExtra failed, " + CAR + " not support " + ROOF_RACK)),
            new Case("setDriving", () -> listener.setDriving(true), ok("setDriving Success")),
            new Case("setDrivingSpeed", () -> listener.setDrivingSpeed(50.0f), ok("setDrivingSpeed Success")),
            new Case("setDrivingSpeed refused", () -> listener.setDrivingSpeed(100.5f), refused("setDrivingSpeed : value(100.5) out of range(0 ~ 100)")),
            new Case("setDriving off", () -> listener.setDriving(false), ok("setDriving Success")),
            new Case("setOTA", () -> listener.setOTA(true), ok("setOTA Success")),
            new Case("setOTA off", () -> listener.setOTA(false), ok("setOTA Success")),
            new Case("setSentryMode", () -> listener.setSentryMode(true), ok("setSentryMode Success")),
            new Case("setSentryMode off", () -> listener.setSentryMode(false), ok("setSentryMode Success")),
            new Case("setDoorWindow", () -> listener.setDoorWindow(1, 0.5f), ok("setDoorWindow LB Success")),
            new Case("setDoorWindow refused", () -> listener.setDoorWindow(4, 0.5f), refused("setDoorWindow : index(4) out of range(0 ~ 3)")),
            new Case("setDoor refused", () -> listener.setDoor(3, 1.25f), refused("setDoor : value(1.25) out of range(0 ~ 1)")),
            new Case("setTrunk", () -> listener.setTrunk(1.0f), ok("setTrunk Success")),
            new Case("setTrunk refused", () -> listener.setTrunk(-0.5f), refused("setTrunk : value(-0.5) out of range(0 ~ 1)")),
            new Case("setTrunk closed", () -> listener.setTrunk(0.0f), ok("setTrunk Success")),
            new Case("setTirePressure", () -> listener.setTirePressure(3, true), ok("setTirePressure RB Success")),
            new Case("setTirePressure refused", () -> listener.setTirePressure(-1, true), refused("setTirePressure : index(-1) out of range(0 ~ 3)")),
            new Case("setTirePressure off", () -> listener.setTirePressure(3, false), ok("setTirePressure RB Success")),
            new Case("setCharger", () -> listener.setCharger(1, 2), ok("setCharger Success")),
            new Case("setCharger on the other side", () -> listener.setCharger(0, 2), refused("setCharger failed, : when car " + CAR + " is " + BATTERY + ", charger is L")),
            new Case("setCharger state refused", () -> listener.setCharger(1, 3), refused("setCharger : value(3) out of range(0 ~ 2)")),
            new Case("setCharger off", () -> listener.setCharger(1, 0), ok("setCharger Success")),
            new Case("setTime", () -> listener.setTime(0.25f, true), ok("setTime Success")),
            new Case("setTime refused", () -> listener.setTime(1.5f, false), refused("setTime : value(1.5) out of range(0 ~ 1)")),
            new Case("setRainy", () -> listener.setRainy(0.5f, false), ok("setRainy Success")),
            new Case("setRainy off", () -> listener.setRainy(0.0f, false), ok("setRainy Success")),
            new Case("setSnowy", () -> listener.setSnowy(0.5f, true), ok("setSnowy Success")),
            new Case("setSnowy off", () -> listener.setSnowy(0.0f, false), ok("setSnowy Success")),
            new Case("setCloudy", () -> listener.setCloudy(0.75f, false), ok("setCloudy Success")),
            new Case("setYin", () -> listener.setYin(0.25f, false), ok("setYin Success")),
            new Case("setYin refused", () -> listener.setYin(2.0f, false), refused("setYin : value(2) out of range(0 ~ 1)")),
            new Case("setRenderExtraTime", () -> listener.setRenderExtraTime(0.0f, 30.0f), ok("setRenderExtraTime(0, 30) Success")),
            new Case("setRenderExtraTime refused", () -> listener.setRenderExtraTime(-1.0f, 0.5f),
                     refused("setRenderExtraTime failed, value(-1, 0.5) out of range, couldn't be negative value")),
            new Case("setFloorReflection", () -> listener.setFloorReflection(true), ok("setFloorReflection Success")),
            new Case("setSkySystem", () -> listener.setSkySystem(true), ok("setSkySystem Success")),
            new Case("setLight", () -> listener.setLight(true), ok("setLight Success")),
            new Case("setLight off", () -> listener.setLight(false), ok("setLight Success")),
            new Case("setLicense brand", () -> listener.setLicense(BRAND), ok("setLicense Success")),
            new Case("setLicense refused", () -> listener.setLicense("ABC"), refused("setLicense : value(ABC) is invalid")),
            new Case("setLicense cleared", () -> listener.setLicense(""), ok("setLicense Success")),
            new Case("setSun", () -> listener.setSun(false), ok("setSun Success")),
            new Case("setSun back", () -> listener.setSun(true), ok("setSun Success")),
            new Case("setDarkTheme", () -> listener.setDarkTheme(true), ok("setDarkTheme Success")),
            new Case("setDarkTheme off", () -> listener.setDarkTheme(false), ok("setDarkTheme Success")),
            new Case("setLightFlash", () -> listener.setLightFlash(true), ok("setLightFlash Success")),
            new Case("setLightFlash off", () -> listener.setLightFlash(false), ok("setLightFlash Success")),
            new Case("setSeatHeat", () -> listener.setSeatHeat(0, 2), ok("setSeatHeat Success")),
            new Case("setAirFlow", () -> listener.setAirFlow(2), ok("setAirFlow Success")),
            new Case("setAmbientScent", () -> listener.setAmbientScent(true), ok("setAmbientScent Success")),
            new Case("setDefaultScene festival", () -> listener.setDefaultScene(1), ok("setDefaultScene SpringFestival Success")),
            new Case("setDefaultScene refused", () -> listener.setDefaultScene(2), refused("setDefaultScene : value(2) out of range(0 ~ 1)")),
            new Case("setDefaultScene sky", () -> listener.setDefaultScene(0), ok("setDefaultScene SkySystem Success")));

        // Views and layout, with the views they reach.
        int views = calls("onSetViewFinish", withArgument(3)).size();
        expectAll(
            new Case("setView", () -> listener.setView(3), ok("setView WindowL Success")),
            new Case("setView refused", () -> listener.setView(15), refused("setView : value(15) out of range(0 ~ 14)")));
        check(arrivesAgain("onSetViewFinish", withArgument(3), views), "onSetViewFinish(3) when the view is reached");
        views = calls("onSetViewFinish", withArgument(0)).size();
        expectAll(
            new Case("setLayout fov refused", () -> listener.setLayout(0, 0.0f, 0.0f, 60.0f), refused("setLayout : Default value(60) out of range(20 ~ 50)")),
            new Case("setLayout offset refused", () -> listener.setLayout(0, 0.75f, 0.0f, 32.0f), refused("setLayout : Default offsetX(0.75) out of range(-0.5 ~ 0.5)")),
            new Case("setLayout", () -> listener.setLayout(0, 0.0f, 0.0f, 32.0f), ok("setLayout Success")));
        check(arrivesAgain("onSetViewFinish", withArgument(0), views), "onSetViewFinish(0) after the default page's layout");

        // The cache, then the car goes.
        expect("clearCache", listener.clearCache(), ok("waiting for onClearCacheCallback to know if nameofclearCache is successful"));
        check(arrives("onClearCacheCallback", withArgument(true)), "onClearCacheCallback(true) after clearCache");
        expect("removeCar", listener.removeCar(), ok("removeCar Success"));
        check(arrives("onRemoveCarFinish", e -> true), "onRemoveCarFinish after removeCar");
        check(!listener.isCarReady(CAR), "no car is ready after removeCar");
        expect("setDoor after removeCar", listener.setDoor(0, 1.0f), refused("Failed, please wait until car loaded"));
    }

    private static void run(Path work, Path folder) throws Exception {
        HostFrames frames = new HostFrames(folder);
        Interface_Android_Lumex listener = start(work, frames);
        if (listener != null) {
            expect("setTime noon", listener.setTime(0.5f, false), ok("setTime Success"));
            if (loadCar(listener, work)) {
                pictureCommands(listener, frames);
                if (round == 1) everyCommand(listener);
            }
            noErrorsSoFar("while it was driven");
        }

        ShowroomModule.stop();
        // The listener kept beyond the stop names nothing any more: calls are refused, not crashed on.
        boolean refused = false;
        try {
            if (listener != null) listener.isCarReady(CAR);
        } catch (IllegalStateException e) {
            refused = true;
        }
        check(refused, "a listener kept beyond stop throws IllegalStateException");
        check(ShowroomModule.saveFrame(folder.resolve("host-stopped.png").toString()) != null, "no frame after stop");
    }

    public static void main(String[] args) throws Exception {
        String library = System.getProperty("showroom.library");
        String bundles = System.getProperty("showroom.bundles");
        if (library == null || bundles == null || args.length < 1) {
            System.out.println("usage: java -Dshowroom.library=<libshowroom.so> -Dshowroom.bundles=<bundle folder> ... DesktopHost <frame folder>");
            System.exit(2);
        }
        System.load(library);
        Path frames = Path.of(args[0]);
        Files.createDirectories(frames);
        Path work = Files.createTempDirectory("showroom-host-");
        // The loader asks for <location>/<platform>/<name>.ab: the built bundles as the desktop platform's folder.
        Files.createDirectories(work.resolve("bundles"));
        Files.createSymbolicLink(work.resolve("bundles").resolve("Windows"), Path.of(bundles).toAbsolutePath());
        try {
            for (round = 1; round <= 2; ++round) run(work, frames);
        } finally {
            ShowroomModule.stop();
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
