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
 * module offscreen, receives the listener, feeds touches and life-cycle events, receives callbacks from its
 * own thread and from the module's thread, writes a frame to PNG and stops; then does all of it again in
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
        for (int i = 0; i < 200; ++i) {
            List<HostLog.Entry> found = calls(method, which);
            if (!found.isEmpty()) return found;
            Thread.sleep(50);
        }
        return calls(method, which);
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

        // Until the command interface exists, a command is answered with a failure, never crashed on.
        String answer = listener.setDoor(0, 1.0f);
        check(answer.equals("{\"result\":false,\"message\":\"setDoor : no command interface\"}"),
              "round " + round + ": a command before the command interface exists fails: " + answer);
        check(!listener.isCarReady("DemoSedan"), "round " + round + ": no car is ready without the command interface");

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
        if (library == null || args.length < 1) {
            System.out.println("usage: java -Dshowroom.library=<libshowroom.so> ... DesktopHost <frame folder>");
            System.exit(2);
        }
        System.load(library);
        Path frames = Path.of(args[0]);
        Files.createDirectories(frames);
        Path work = Files.createTempDirectory("showroom-host-");
        try {
            for (int round = 1; round <= 2; ++round) run(round, work, frames);
        } finally {
            ShowroomModule.stop();
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
