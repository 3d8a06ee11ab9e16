package org.featherkin.engine;

/**
 * The game module as a Java host drives it. The host loads the library first
 * ({@code System.loadLibrary("featherkin")}), then starts the game, calls {@link #frame} once per
 * frame with its frame interval, and forwards the touches, the back key and its activity's
 * background and foreground callbacks. The game calls back the four static methods of the host
 * class {@code com.glimmerwoodplay.FeatherkinNursery.AppActivity} (showInterstitial, showMore,
 * PlayTextToSpeech, StopTextToSpeech) on the thread that is running a frame.
 *
 * <p>Every method may be called from any thread; the game runs on the thread that calls {@link
 * #frame}. Touches and the back key are queued for the next frame. A call the game cannot take
 * (before {@link #start}, after {@link #stop}, with a NaN, a phase out of range or a null string,
 * or from inside one of the host methods while the game is calling it) is refused with one line
 * in {@link #drainLog} and changes nothing.
 */
public final class GameNative {
  public static final int TOUCH_BEGAN = 0;
  public static final int TOUCH_MOVED = 1;
  public static final int TOUCH_ENDED = 2;
  public static final int TOUCH_CANCELLED = 3;

  private GameNative() {}

  /**
   * The rendering context the game asks for, before the host creates its surface: the bits of
   * red, green, blue, alpha, depth and stencil, in that order. May be called at any time.
   */
  public static native int[] contextAttributes();

  /**
   * Launches the game: its assets come from {@code assetsDir} (the folder holding catalog.tsv),
   * its settings store is the JSON file at {@code settingsPath}, into which the host writes
   * "scaleRate" (a number) and "banner_pos_top" (a boolean) before the start. The seed (0 to
   * 4294967295) seeds the game's random numbers. False, with one log line, when it cannot start
   * (or is running already).
   */
  public static native boolean start(String assetsDir, String settingsPath, long seed);

  /** One tick of that many seconds (0 to 1): the host's frame interval, usually 1/60. */
  public static native void frame(float seconds);

  /**
   * One touch event: phase {@link #TOUCH_BEGAN}, {@link #TOUCH_MOVED}, {@link #TOUCH_ENDED} or
   * {@link #TOUCH_CANCELLED}; id names the finger; (x, y) in points of the 1024 x 768 design
   * canvas, origin at the bottom left.
   */
  public static native void touch(int phase, int id, float x, float y);

  /** The back key, pressed and released. */
  public static native void backKey();

  /** The activity went to the background: the game stops its clock and pauses its sound. */
  public static native void background();

  /** The activity came back: the clock runs again and the sound resumes. */
  public static native void foreground();

  /** Writes the game's process-wide state into the trace as one "globals" line (for QA). */
  public static native void traceGlobals();

  /**
   * For QA: starts the screen of that class name ("BathView") at once, as the menus would; the
   * host then gives it one frame. False, with a log line, when there is no such screen.
   */
  public static native boolean startScene(String name);

  /**
   * The trace lines written since the last call, each ending in a newline: "TIME KIND DETAILS",
   * as featherkin-sim prints them. The kinds "music" and "effect" say what the game asked of its
   * sound (for QA: the module plays it, see {@link #audio}); "end" says the game has ended (call
   * {@link #stop}).
   */
  public static native String drainTrace();

  /** The engine's log lines since the last call, each ending in a newline. */
  public static native String drainLog();

  /**
   * The game's sound, for the host's audio thread (an audio track's write loop): fills {@code
   * frames} with the music and effects playing now, as 16-bit stereo samples at 44,100 Hz,
   * interleaved left and right, so its length must be even. Never waits for a frame in progress.
   * Silence while the game is not running (one log line, until the next start) and in the
   * background.
   */
  public static native void audio(short[] frames);

  /**
   * The host's GL surface has a new OpenGL ES 2 context, current on this thread (the rendering
   * thread, as in GLSurfaceView.Renderer.onSurfaceCreated): the first one, or a new one after the
   * last was lost while the app was paused. Every texture is uploaded again at the next draw. May
   * come before {@link #start}. Refused, with one log line, when no context is current.
   */
  public static native void surfaceCreated();

  /**
   * The surface's size in pixels (onSurfaceChanged), on the rendering thread: the 4:3 picture is
   * drawn as large as it fits, centred, with black bars. Refused, with one log line, for a size
   * of 0 or without the context surfaceCreated was called with.
   */
  public static native void surfaceChanged(int width, int height);

  /**
   * Draws the current frame into the surface, on the rendering thread with its context current:
   * call it after each {@link #frame} (onDrawFrame: frame, then draw), or alone to draw the same
   * picture again. Refused, with one log line, without a current context, before surfaceCreated
   * and surfaceChanged, or while the game is not running.
   */
  public static native void draw();

  /** Ends the game, saves its settings and releases everything; start may be called again. */
  public static native void stop();
}
