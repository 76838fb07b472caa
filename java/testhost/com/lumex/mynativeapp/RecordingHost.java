package com.lumex.mynativeapp;

import com.showroom.ShowroomModule;

import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A short host session with the module recorded as a script: started with the JVM property
 * showroom.record naming the file, it loads the demo sedan from the built bundles, opens a door, drags
 * across the surface, changes the paint and saves two frames, then stops. `showroom-run script` replays
 * the record to the same frames.
 */
public final class RecordingHost {
    private RecordingHost() {}

    private static void await(String method) throws InterruptedException {
        for (int i = 0; i < 1200 && HostLog.entries().stream().noneMatch(e -> e.method().equals(method)); ++i) Thread.sleep(50);
        if (HostLog.entries().stream().noneMatch(e -> e.method().equals(method))) throw new IllegalStateException("no " + method);
    }

    private static void save(Path file) {
        String error = ShowroomModule.saveFrame(file.toString());
        if (error != null) throw new IllegalStateException("saveFrame: " + error);
    }

    public static void main(String[] args) throws Exception {
        String library = System.getProperty("showroom.library");
        String bundles = System.getProperty("showroom.bundles");
        if (library == null || bundles == null || System.getProperty("showroom.record") == null || args.length < 1) {
            System.out.println("usage: java -Dshowroom.library=<libshowroom.so> -Dshowroom.bundles=<bundle folder> "
                               + "-Dshowroom.record=<script> ... RecordingHost <work folder>");
            System.exit(2);
        }
        System.load(library);
        Path work = Path.of(args[0]).toAbsolutePath();
        Files.createDirectories(work.resolve("bundles"));
        Files.createDirectories(work.resolve("frames"));
        Path platform = work.resolve("bundles").resolve("Windows");
        if (!Files.exists(platform)) Files.createSymbolicLink(platform, Path.of(bundles).toAbsolutePath());
        String error = ShowroomModule.start(work.resolve("data").toString(), work.resolve("cache").toString(), null, 320, 180);
        if (error != null) throw new IllegalStateException("start: " + error);
        try {
            await("onGameReady");
            Interface_Android_Lumex listener = API.listener();
            listener.setAssetBundlePath(work.resolve("bundles").toUri().toString());
            listener.setCar("DemoSedan");
            await("onLoadCarFinish");
            listener.showCar();
            await("onCarAnimationFinish");
            listener.setDoor(0, 1.0f);
            // The door swings for 2 s: the frame shows it open.
            Thread.sleep(2500);
            save(work.resolve("frames").resolve("a.png"));
            ShowroomModule.touch(0, ShowroomModule.PHASE_BEGAN, 100, 90);
            for (int i = 1; i <= 5; ++i) {
                Thread.sleep(40);
                ShowroomModule.touch(0, ShowroomModule.PHASE_MOVED, 100 + 20 * i, 90);
            }
            ShowroomModule.touch(0, ShowroomModule.PHASE_ENDED, 200, 90);
            listener.setCarPaint(1);
            Thread.sleep(1500);
            save(work.resolve("frames").resolve("b.png"));
        } finally {
            ShowroomModule.stop();
        }
        System.out.println("recorded");
    }
}
