package com.showroom;

/**
 * The module as the host app starts it. Load the library first (System.loadLibrary("showroom") on
 * Android, System.load with the library's path on the desktop); its JNI_OnLoad binds these methods and
 * the host transport. One module runs per process; every method may be called from any thread, the
 * frames are rendered on a thread the module owns. Nothing here needs an API newer than Android 24.
 */
public final class ShowroomModule {
    /** Touch phases of {@link #touch}. */
    public static final int PHASE_BEGAN = 0;
    public static final int PHASE_MOVED = 1;
    public static final int PHASE_STATIONARY = 2;
    public static final int PHASE_ENDED = 3;
    public static final int PHASE_CANCELLED = 4;

    private ShowroomModule() {}

    /**
     * Starts the module with its data folder (persisted settings), its cache folder (downloaded bundles)
     * and a surface: an android.view.Surface on Android, or null to render offscreen at width x height.
     * Returns null when it runs, else why it could not start.
     */
    public static native String start(String dataFolder, String cacheFolder, Object surface, int width, int height);

    /** The surface is now width x height pixels. */
    public static native void resize(int width, int height);

    /** One pointer event; x and y in pixels from the surface's top left, as views report them. */
    public static native void touch(int pointerId, int phase, float x, float y);

    public static native void pause();

    public static native void resume();

    /** Renders a frame and writes it to a PNG file; null when written, else why not. */
    public static native String saveFrame(String path);

    /** Stops the module; it gives back everything it took and may be started again. */
    public static native void stop();
}
