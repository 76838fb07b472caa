package com.lumex.mynativeapp;

import com.showroom.ShowroomModule;

import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/**
 * Frames of the running module as the desktop host writes and measures them: a frame is saved once the
 * picture has settled (the module's lazy rendering freezes it once nothing moves), and two frames are
 * compared by the pixels that differ, in a region or overall.
 */
final class HostFrames {
    // A channel difference above this (of 255) is a change of the picture; llvmpipe draws a still scene
    // identically, so anything above it is more than noise.
    static final int THRESHOLD = 8;

    private final Path folder;

    HostFrames(Path folder) {
        this.folder = folder;
    }

    /** The frame saved as name.png, or null (and why on standard output) when it could not be written. */
    BufferedImage save(String name) throws Exception {
        File file = folder.resolve(name + ".png").toFile();
        String error = ShowroomModule.saveFrame(file.getPath());
        if (error != null) {
            System.out.println("saveFrame " + name + ": " + error);
            return null;
        }
        return ImageIO.read(file);
    }

    /**
     * Frames every 250 ms until three in a row are the same (the picture is still: an eased motion's slow
     * tail can leave two frames alike), at most `seconds`;
     * the last one is kept as name.png. Null when none could be written or the picture never settled.
     */
    BufferedImage settled(String name, double seconds) throws Exception {
        BufferedImage last = save(name);
        long end = System.nanoTime() + (long) (seconds * 1e9);
        int same = 0;
        while (last != null && System.nanoTime() < end) {
            Thread.sleep(250);
            BufferedImage next = save(name);
            if (next == null) return null;
            same = changed(last, next, full(next)) == 0 ? same + 1 : 0;
            if (same == 2) return next;
            last = next;
        }
        System.out.println("frame " + name + " did not settle within " + seconds + " s");
        return null;
    }

    static Rectangle full(BufferedImage image) {
        return new Rectangle(0, 0, image.getWidth(), image.getHeight());
    }

    static boolean differs(int a, int b) {
        for (int shift = 0; shift <= 16; shift += 8) {
            if (Math.abs(((a >> shift) & 0xff) - ((b >> shift) & 0xff)) > THRESHOLD) return true;
        }
        return false;
    }

    /** How many pixels of `region` differ between the two frames. */
    static int changed(BufferedImage a, BufferedImage b, Rectangle region) {
        Rectangle r = region.intersection(full(a));
        int count = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (differs(a.getRGB(x, y), b.getRGB(x, y))) ++count;
        return count;
    }

    /** The smallest rectangle holding every differing pixel; empty when the frames are the same. */
    static Rectangle changedBounds(BufferedImage a, BufferedImage b) {
        int x0 = a.getWidth(), y0 = a.getHeight(), x1 = -1, y1 = -1;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (differs(a.getRGB(x, y), b.getRGB(x, y))) {
                    x0 = Math.min(x0, x);
                    y0 = Math.min(y0, y);
                    x1 = Math.max(x1, x);
                    y1 = Math.max(y1, y);
                }
        return x1 < 0 ? new Rectangle() : new Rectangle(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }

    /** The region grown by `share` of its size on every side. */
    static Rectangle grown(Rectangle r, double share) {
        int dx = (int) Math.ceil(r.width * share), dy = (int) Math.ceil(r.height * share);
        return new Rectangle(r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy);
    }

    /** Pixels that differ between the frames outside `region`. */
    static int changedOutside(BufferedImage a, BufferedImage b, Rectangle region) {
        return changed(a, b, full(a)) - changed(a, b, region);
    }

    /** The mean brightness (0..255) of a rectangle. */
    static double brightness(BufferedImage image, Rectangle region) {
        Rectangle r = region.intersection(full(image));
        double sum = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                int rgb = image.getRGB(x, y);
                sum += ((rgb >> 16) & 0xff) * 0.2126 + ((rgb >> 8) & 0xff) * 0.7152 + (rgb & 0xff) * 0.0722;
            }
        return r.isEmpty() ? 0 : sum / ((double) r.width * r.height);
    }
}
