package com.lumex.mynativeapp;

import com.showroom.ShowroomModule;

import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/**
 * A tour of the scenes driven as a host app drives them: the real module (libshowroom.so, -Dshowroom.library)
 * started offscreen, the demo sedan loaded from the built bundles (-Dshowroom.bundles), then setTime,
 * setRainy, setSnowy, setCloudy, setYin, setSun, setDefaultScene, setCharger and setDriving, each followed by
 * a frame written as "tour-NAME.png" into the folder of the first argument and checked by what can be
 * measured: night darker than noon, a wet floor in rain and a white one in snow, overcast greying and
 * flattening the sky, the festival scene unlike the sky scene. The second argument, WIDTHxHEIGHT, sets the
 * frame size (320x180 unless given). Prints "N passed, M failed".
 * The charging cables and the road while driving belong to pages and objects the default page does not
 * show, so those two steps are checked by their answers.
 */
public final class SceneTour {
    private static int passed;
    private static int failed;

    private SceneTour() {}

    private static void check(boolean condition, String what) {
        if (condition) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    private static boolean awaitCall(String method, int tries) throws InterruptedException {
        for (int i = 0; i < tries; ++i) {
            if (HostLog.entries().stream().anyMatch(e -> e.method().equals(method))) return true;
            Thread.sleep(50);
        }
        return false;
    }

    private static void ok(String command, String answer) {
        check(answer != null && answer.contains("\"result\":true"), command + " answers success, got " + answer);
    }

    private static double luminance(int rgb) {
        return ((rgb >> 16) & 0xff) * 0.2126 + ((rgb >> 8) & 0xff) * 0.7152 + (rgb & 0xff) * 0.0722;
    }

    // Mean luminance (0..255) of the rows y0..y1 (fractions of the height from the top).
    private static double brightness(BufferedImage image, double y0, double y1) {
        double sum = 0;
        int n = 0;
        for (int y = (int) (y0 * image.getHeight()); y < (int) (y1 * image.getHeight()); ++y) {
            for (int x = 0; x < image.getWidth(); ++x, ++n) sum += luminance(image.getRGB(x, y));
        }
        return n == 0 ? 0 : sum / n;
    }

    // Standard deviation of the luminance over the rows y0..y1: the contrast there.
    private static double contrast(BufferedImage image, double y0, double y1) {
        double sum = 0;
        double squares = 0;
        int n = 0;
        for (int y = (int) (y0 * image.getHeight()); y < (int) (y1 * image.getHeight()); ++y) {
            for (int x = 0; x < image.getWidth(); ++x, ++n) {
                double l = luminance(image.getRGB(x, y));
                sum += l;
                squares += l * l;
            }
        }
        double mean = sum / n;
        return Math.sqrt(Math.max(squares / n - mean * mean, 0));
    }

    // How much bluer than red the top quarter is (0..255).
    private static double blueness(BufferedImage image) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.getHeight() / 4; ++y) {
            for (int x = 0; x < image.getWidth(); ++x, ++n) {
                int rgb = image.getRGB(x, y);
                sum += (rgb & 0xff) - ((rgb >> 16) & 0xff);
            }
        }
        return sum / n;
    }

    // Share of the pixels whose luminance changed by more than 4 between two frames.
    private static double moving(BufferedImage a, BufferedImage b) {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y) {
            for (int x = 0; x < a.getWidth(); ++x) {
                if (Math.abs(luminance(a.getRGB(x, y)) - luminance(b.getRGB(x, y))) > 4) ++count;
            }
        }
        return (double) count / (a.getWidth() * a.getHeight());
    }

    // Mean absolute difference (0..255) between two frames of the same size.
    private static double difference(BufferedImage a, BufferedImage b) {
        double sum = 0;
        for (int y = 0; y < a.getHeight(); ++y) {
            for (int x = 0; x < a.getWidth(); ++x) sum += Math.abs(luminance(a.getRGB(x, y)) - luminance(b.getRGB(x, y)));
        }
        return sum / (a.getWidth() * a.getHeight());
    }

    private static BufferedImage shot(Path frames, String name, long settleMillis) throws Exception {
        Thread.sleep(settleMillis);
        File file = frames.resolve("tour-" + name + ".png").toFile();
        String error = ShowroomModule.saveFrame(file.getPath());
        check(error == null && file.isFile(), name + ": frame written: " + error);
        return error == null ? ImageIO.read(file) : null;
    }

    private static void tour(Interface_Android_Lumex host, Path work, Path frames) throws Exception {
        check(awaitCall("onGameReady", 200), "onGameReady");
        ok("setAssetBundlePath", host.setAssetBundlePath(work.resolve("bundles").toUri().toString()));
        ok("setCar", host.setCar("DemoSedan"));
        check(awaitCall("onLoadCarFinish", 1200), "onLoadCarFinish");
        ok("showCar", host.showCar());
        check(awaitCall("onCarAnimationFinish", 200), "onCarAnimationFinish");

        ok("setTime noon", host.setTime(0.5f, false));
        BufferedImage noon = shot(frames, "noon", 1500);
        BufferedImage noonLater = shot(frames, "noon-later", 300);
        ok("setTime midnight", host.setTime(0.0f, false));
        BufferedImage night = shot(frames, "night", 1500);
        ok("setTime noon", host.setTime(0.5f, false));
        ok("setRainy", host.setRainy(1.0f, false));
        BufferedImage rain = shot(frames, "rain", 2500);
        BufferedImage rainLater = shot(frames, "rain-later", 300);
        ok("setRainy off", host.setRainy(0.0f, false));
        ok("setSnowy", host.setSnowy(1.0f, false));
        BufferedImage snow = shot(frames, "snow", 4000);
        BufferedImage snowLater = shot(frames, "snow-later", 300);
        ok("setSnowy off", host.setSnowy(0.0f, false));
        ok("setCloudy", host.setCloudy(1.0f, false));
        ok("setYin", host.setYin(1.0f, false));
        BufferedImage overcast = shot(frames, "overcast", 2500);
        ok("setCloudy off", host.setCloudy(0.0f, false));
        ok("setYin off", host.setYin(0.0f, false));
        ok("setSun off", host.setSun(false));
        BufferedImage noSun = shot(frames, "no-sun", 1500);
        ok("setSun on", host.setSun(true));
        ok("setDefaultScene festival", host.setDefaultScene(1));
        BufferedImage festival = shot(frames, "festival", 2500);
        ok("setDefaultScene sky", host.setDefaultScene(0));
        // The demo sedan is electric with its port on the right: the left is refused by name.
        String left = host.setCharger(0, 2);
        check(left.contains("\"result\":false") && left.contains("charger is L"), "setCharger on the side without a port is refused: " + left);
        ok("setCharger right charging", host.setCharger(1, 2));
        BufferedImage charger = shot(frames, "charger", 1500);
        ok("setCharger right plugged", host.setCharger(1, 1));
        ok("setCharger right none", host.setCharger(1, 0));
        ok("setDriving", host.setDriving(true));
        BufferedImage driving = shot(frames, "driving", 2500);
        ok("setDriving off", host.setDriving(false));
        if (noon == null || noonLater == null || night == null || rain == null || rainLater == null || snow == null
            || snowLater == null || overcast == null || noSun == null || festival == null || charger == null || driving == null) {
            check(false, "every frame was read back");
            return;
        }
        check(brightness(night, 0, 0.25) < 0.5 * brightness(noon, 0, 0.25),
              "night sky darker than noon's: " + brightness(night, 0, 0.25) + " vs " + brightness(noon, 0, 0.25));
        check(moving(noon, noonLater) == 0, "a still noon: " + moving(noon, noonLater));
        // Falling rain and snow move between two frames while a still noon does not; rain wets and darkens
        // the floor, snow whitens it.
        check(moving(rain, rainLater) > 0.005, "the rain falls: " + moving(rain, rainLater));
        check(moving(snow, snowLater) > 0.002, "the snow falls: " + moving(snow, snowLater));
        check(brightness(rain, 0.75, 1) < 0.8 * brightness(noon, 0.75, 1),
              "rain darkens the floor: " + brightness(rain, 0.75, 1) + " vs " + brightness(noon, 0.75, 1));
        check(brightness(snow, 0.75, 1) > brightness(noon, 0.75, 1) + 10,
              "snow whitens the floor: " + brightness(snow, 0.75, 1) + " vs " + brightness(noon, 0.75, 1));
        check(blueness(overcast) < 0.5 * blueness(noon), "overcast greys the blue sky: " + blueness(overcast) + " vs " + blueness(noon));
        check(contrast(overcast, 0, 0.3) < contrast(noon, 0, 0.3) + 1, "and flattens it: " + contrast(overcast, 0, 0.3) + " vs " + contrast(noon, 0, 0.3));
        check(difference(festival, noon) > 20, "the festival scene differs from the sky scene: " + difference(festival, noon));
        System.out.printf("measured: night/noon sky %.1f/%.1f, floor noon/rain/snow %.1f/%.1f/%.1f, moving noon %.4f rain %.4f snow %.4f, sky blue noon %.1f overcast %.1f, "
                          + "sky contrast noon %.1f overcast %.1f, festival-noon %.1f, no-sun-noon %.2f, charger-noon %.2f, driving-noon %.2f%n",
                          brightness(night, 0, 0.25), brightness(noon, 0, 0.25), brightness(noon, 0.75, 1), brightness(rain, 0.75, 1),
                          brightness(snow, 0.75, 1), moving(noon, noonLater), moving(rain, rainLater),
                          moving(snow, snowLater), blueness(noon), blueness(overcast), contrast(noon, 0, 0.3), contrast(overcast, 0, 0.3),
                          difference(festival, noon), difference(noSun, noon), difference(charger, noon), difference(driving, noon));
        check(HostLog.entries().stream().noneMatch(e -> e.method().equals("onErrorLog")),
              "no error reached the host: " + HostLog.entries().stream().filter(e -> e.method().equals("onErrorLog")).toList());
    }

    public static void main(String[] args) throws Exception {
        String library = System.getProperty("showroom.library");
        String bundles = System.getProperty("showroom.bundles");
        if (library == null || bundles == null || args.length < 1) {
            System.out.println("usage: java -Dshowroom.library=<libshowroom.so> -Dshowroom.bundles=<bundle folder> ... SceneTour <frame folder> [WxH]");
            System.exit(2);
        }
        int width = 320;
        int height = 180;
        if (args.length > 1) {
            String[] size = args[1].split("x");
            width = Integer.parseInt(size[0]);
            height = Integer.parseInt(size[1]);
        }
        System.load(library);
        Path frames = Path.of(args[0]);
        Files.createDirectories(frames);
        Path work = Files.createTempDirectory("showroom-tour-");
        // The loader asks for <location>/<platform>/<name>.ab: the built bundles as the desktop platform's folder.
        Files.createDirectories(work.resolve("bundles"));
        Files.createSymbolicLink(work.resolve("bundles").resolve("Windows"), Path.of(bundles).toAbsolutePath());
        try {
            String error = ShowroomModule.start(work.resolve("data").toString(), work.resolve("cache").toString(), null, width, height);
            check(error == null, "start: " + error);
            if (error == null) {
                Interface_Android_Lumex host = API.listener();
                check(host != null, "the module registered its listener");
                if (host != null) tour(host, work, frames);
            }
        } finally {
            ShowroomModule.stop();
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
