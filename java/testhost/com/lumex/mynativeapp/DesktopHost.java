package com.lumex.mynativeapp;

import com.showroom.ShowroomModule;

import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.function.Predicate;
import javax.imageio.ImageIO;

/**
 * The desktop stand-in for the host app: loads libshowroom.so (its path in -Dshowroom.library), starts the
 * module offscreen, receives the listener and "onGameReady", feeds touches and life-cycle events, receives
 * callbacks from its own thread and from the module's thread, loads the demo sedan from the built bundles
 * (-Dshowroom.bundles) through setAssetBundlePath and setCar, shows it, opens a door, changes the time, the
 * weather and the scene, checks every answer, writes frames to PNG and stops; then does all of it again in
 * the same JVM. Frames go to the folder given as the first argument. Prints "N passed, M failed".
 */
public final class DesktopHost {
    private static int passed;
    private static int failed;

    private DesktopHost() {}

    private static void check(boolean condition, String what) {
        if (condition) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    private static List<HostLog.Entry> calls(String method, Predicate<HostLog.Entry> which) {
        return HostLog.entries().stream().filter(e -> e.method().equals(method) && which.test(e)).toList();
    }

    // The callbacks of the module's thread arrive a frame later: wait up to ten seconds.
    private static List<HostLog.Entry> awaitCalls(String method, Predicate<HostLog.Entry> which) throws InterruptedException {
        return awaitCalls(method, which, 200);
    }

    // Up to `tries` times 50 ms.
    private static List<HostLog.Entry> awaitCalls(String method, Predicate<HostLog.Entry> which, int tries) throws InterruptedException {
        for (int i = 0; i < tries; ++i) {
            List<HostLog.Entry> found = calls(method, which);
            if (!found.isEmpty()) return found;
            Thread.sleep(50);
        }
        return calls(method, which);
    }

    private static String answer(boolean result, String message) {
        return "{\"result\":" + result + ",\"message\":\"" + message + "\"}";
    }

    private static void expect(int round, String what, String got, String expected) {
        check(expected.equals(got), "round " + round + ": " + what + " answers " + expected + ", got " + got);
    }

    // The mean brightness (0..255) of a rectangle of a frame.
    private static double brightness(BufferedImage image, int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                int rgb = image.getRGB(x, y);
                sum += ((rgb >> 16) & 0xff) * 0.2126 + ((rgb >> 8) & 0xff) * 0.7152 + (rgb & 0xff) * 0.0722;
            }
        }
        return sum / ((double) (x1 - x0) * (y1 - y0));
    }

    // The application's commands as a host app sends them: the demo sedan loaded from the built-in bundles
    // through a file:// location, shown, doors opened, the time and the weather changed, the festival
    // scene and back; every answer compared, the load callbacks awaited, the noon and night frames compared.
    private static void drive(int round, Interface_Android_Lumex listener, Path work, Path frames) throws Exception {
        check(!awaitCalls("onGameReady", e -> true).isEmpty(), "round " + round + ": onGameReady");
        expect(round, "setDoor without a car", listener.setDoor(0, 1.0f), answer(false, "Failed, please wait until car loaded"));
        check(!listener.isCarReady("DemoSedan"), "round " + round + ": no car is ready before setCar");

        String bundles = work.resolve("bundles").toUri().toString();
        expect(round, "setAssetBundlePath", listener.setAssetBundlePath(bundles),
               answer(true, "setAssetBundlePath value(" + bundles + ") Success"));
        expect(round, "setCar", listener.setCar("DemoSedan"), answer(true, "setCar DemoSedan Success"));
        List<HostLog.Entry> finished = awaitCalls("onLoadCarFinish", e -> true, 1200);
        check(!finished.isEmpty(), "round " + round + ": onLoadCarFinish; errors: " + calls("onLoadCarError", e -> true));
        if (finished.isEmpty()) return;
        check(!calls("onLoadCarStart", e -> true).isEmpty(), "round " + round + ": onLoadCarStart before the finish");
        check(listener.isCarReady("DemoSedan"), "round " + round + ": the demo sedan is ready");
        expect(round, "showCar", listener.showCar(), answer(true, "showCar Success"));
        check(!awaitCalls("onCarAnimationFinish", e -> true).isEmpty(), "round " + round + ": onCarAnimationFinish");

        expect(round, "setTime noon", listener.setTime(0.5f, false), answer(true, "setTime Success"));
        Thread.sleep(300);
        File closed = frames.resolve("host-car-" + round + ".png").toFile();
        String saved = ShowroomModule.saveFrame(closed.getPath());
        check(saved == null && closed.isFile(), "round " + round + ": car frame written: " + saved);

        expect(round, "setDoor", listener.setDoor(0, 1.0f), answer(true, "setDoor LF Success"));
        expect(round, "setDoor", listener.setDoor(2, 1.0f), answer(true, "setDoor RF Success"));
        Thread.sleep(3000);
        expect(round, "setDoor out of range", listener.setDoor(4, 1.0f).contains("\"result\":false") ? "refused" : "accepted", "refused");
        expect(round, "setTime night", listener.setTime(0.0f, false), answer(true, "setTime Success"));
        expect(round, "setRainy", listener.setRainy(1.0f, false), answer(true, "setRainy Success"));
        Thread.sleep(500);
        File night = frames.resolve("host-night-" + round + ".png").toFile();
        saved = ShowroomModule.saveFrame(night.getPath());
        if (saved == null && closed.isFile()) {
            BufferedImage noon = ImageIO.read(closed);
            BufferedImage dark = ImageIO.read(night);
            check(brightness(dark, 0, 0, dark.getWidth(), dark.getHeight() / 4)
                      < brightness(noon, 0, 0, noon.getWidth(), noon.getHeight() / 4),
                  "round " + round + ": the night sky is darker than noon's");
        } else {
            check(false, "round " + round + ": night frame written: " + saved);
        }
        expect(round, "setRainy off", listener.setRainy(0.0f, false), answer(true, "setRainy Success"));
        expect(round, "setDefaultScene festival", listener.setDefaultScene(1), answer(true, "setDefaultScene SpringFestival Success"));
        expect(round, "setDefaultScene sky", listener.setDefaultScene(0), answer(true, "setDefaultScene SkySystem Success"));
        expect(round, "setFX", listener.setFX(false), answer(true, "setFX Success"));
        check(calls("onErrorLog", e -> !String.valueOf(e.args().get(0)).contains("running already")
                                   && !String.valueOf(e.args().get(0)).contains("resize(0, 0)")).isEmpty(),
              "round " + round + ": no other error reached the host: " + calls("onErrorLog", e -> true));
    }

    private static void run(int round, Path work, Path frames) throws Exception {
        HostLog.clear();
        String error = ShowroomModule.start(work.resolve("data").toString(), work.resolve("cache").toString(), null, 320, 180);
        check(error == null, "round " + round + ": start: " + error);
        if (error != null) return;

        Interface_Android_Lumex listener = API.listener();
        check(listener != null, "round " + round + ": the module registered its listener");
        check(calls("setListenerAndroid_Lmuex", e -> true).size() == 1, "round " + round + ": one listener registration");
        check(listener != null && listener.equals(listener) && !listener.toString().isEmpty(),
              "round " + round + ": the listener keeps Java's identity methods");

        // A refused start is answered at once and reported on the calling thread.
        String again = ShowroomModule.start(work.resolve("data").toString(), work.resolve("cache").toString(), null, 320, 180);
        check(again != null && again.contains("running already"), "round " + round + ": a second start is refused: " + again);
        String caller = Thread.currentThread().getName();
        check(!calls("onErrorLog", e -> e.thread().equals(caller) && String.valueOf(e.args().get(0)).contains("running already")).isEmpty(),
              "round " + round + ": onErrorLog from the host's thread");

        // A bad size is refused on the module's thread, whose error reaches the host from there.
        ShowroomModule.resize(0, 0);
        List<HostLog.Entry> fromModule = awaitCalls("onErrorLog", e -> String.valueOf(e.args().get(0)).contains("resize(0, 0)"));
        check(!fromModule.isEmpty() && !fromModule.get(0).thread().equals(caller),
              "round " + round + ": onErrorLog from the module's thread: " + fromModule);

        // A drag across the surface, a pause and a resume.
        ShowroomModule.touch(0, ShowroomModule.PHASE_BEGAN, 100, 90);
        for (int i = 1; i <= 5; ++i) ShowroomModule.touch(0, ShowroomModule.PHASE_MOVED, 100 + 20 * i, 90);
        ShowroomModule.touch(0, ShowroomModule.PHASE_ENDED, 200, 90);
        ShowroomModule.pause();
        Thread.sleep(100);
        ShowroomModule.resume();

        File png = frames.resolve("host-frame-" + round + ".png").toFile();
        String saved = ShowroomModule.saveFrame(png.getPath());
        check(saved == null && png.isFile(), "round " + round + ": frame written: " + saved);
        if (png.isFile()) {
            BufferedImage image = ImageIO.read(png);
            check(image != null && image.getWidth() == 320 && image.getHeight() == 180, "round " + round + ": the frame is 320x180");
            if (image != null) {
                // The background is a sky gradient: the top and the bottom rows differ, and nothing is black.
                int top = image.getRGB(160, 2);
                int bottom = image.getRGB(160, 177);
                check(top != bottom, "round " + round + ": the frame shows the background gradient");
                check((top & 0xffffff) != 0 && (bottom & 0xffffff) != 0, "round " + round + ": the frame is not black");
            }
        }

        // A resize reaches the offscreen surface before the next frame.
        ShowroomModule.resize(160, 90);
        File small = frames.resolve("host-frame-" + round + "-small.png").toFile();
        String resized = ShowroomModule.saveFrame(small.getPath());
        BufferedImage smallImage = resized == null ? ImageIO.read(small) : null;
        check(smallImage != null && smallImage.getWidth() == 160 && smallImage.getHeight() == 90,
              "round " + round + ": the frame after resize(160, 90) is 160x90: " + resized);

        if (listener != null) drive(round, listener, work, frames);

        ShowroomModule.stop();
        // The listener kept beyond the stop names nothing any more: calls are refused, not crashed on.
        boolean refused = false;
        try {
            listener.isCarReady("DemoSedan");
        } catch (IllegalStateException e) {
            refused = true;
        }
        check(refused, "round " + round + ": a listener kept beyond stop throws IllegalStateException");
        check(ShowroomModule.saveFrame(png.getPath()) != null, "round " + round + ": no frame after stop");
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
            for (int round = 1; round <= 2; ++round) run(round, work, frames);
        } finally {
            ShowroomModule.stop();
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
