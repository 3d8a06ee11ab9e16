package org.featherkin.test;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Pattern;
import org.featherkin.engine.GameNative;

// Plays a headless-player script the way a phone host drives the game: every touch, back key
// and lifecycle event through GameNative, each followed by the frames featherkin-sim gives it
// (one 1/60 s frame after each touch event and back key, 60 a second for `wait`). `snap` is
// skipped (a phone takes no snapshots); `globals` asks the game for its state line.
final class JavaHost {
  static final float TICK = 1.0f / 60.0f;
  private static final Pattern END = Pattern.compile("(?m)^[0-9.]+ end$");

  // Where the events go: straight to GameNative, or split between threads.
  interface Driver {
    void touch(int phase, int id, float x, float y);

    void backKey();

    void background();

    void foreground();

    void globals();

    boolean scene(String name);

    void frame();
  }

  // Every event straight to GameNative; a host that does more on some of them extends it.
  static class Direct implements Driver {
    @Override
    public void touch(int phase, int id, float x, float y) {
      GameNative.touch(phase, id, x, y);
    }

    @Override
    public void backKey() {
      GameNative.backKey();
    }

    @Override
    public void background() {
      GameNative.background();
    }

    @Override
    public void foreground() {
      GameNative.foreground();
    }

    @Override
    public void globals() {
      GameNative.traceGlobals();
    }

    @Override
    public boolean scene(String name) {
      return GameNative.startScene(name);
    }

    @Override
    public void frame() {
      GameNative.frame(TICK);
    }
  }

  static final Driver DIRECT = new Direct();

  static final class Run {
    String trace = "";
    String log = "";
    int exitCode = 0;
  }

  static final class Unplayable extends Exception {
    private static final long serialVersionUID = 1L;

    Unplayable(String why) {
      super(why);
    }
  }

  private JavaHost() {}

  // Plays `script` with the player arguments `args`; a fresh store goes into `work`.
  static Run play(String script, List<String> args, Path work, String assets, Driver driver)
      throws IOException, Unplayable {
    Run run = new Run();
    List<Script.Command> commands;
    Launch launch;
    try {
      launch = Launch.parse(args);
      commands = Script.parse(script);
    } catch (Script.BadScript e) {
      run.exitCode = 2;
      return run;
    } catch (IllegalArgumentException e) {
      throw new Unplayable(e.getMessage());
    }
    Path store = launch.settings != null ? Path.of(launch.settings) : work.resolve("settings.json");
    launch.writeStore(store);
    if (!GameNative.start(assets, store.toString(), launch.seed)) {
      throw new Unplayable("start failed: " + GameNative.drainLog());
    }
    StringBuilder trace = new StringBuilder();
    try {
      for (Script.Command c : commands) {
        if (c.kind.equals("end"))
          break;
        play(c, driver);
        String chunk = GameNative.drainTrace();
        trace.append(chunk);
        if (END.matcher(chunk).find())
          break;
      }
    } finally {
      GameNative.stop();
      trace.append(GameNative.drainTrace());
      run.log = GameNative.drainLog();
    }
    run.trace = trace.toString();
    return run;
  }

  private static void play(Script.Command c, Driver d) throws Unplayable {
    switch (c.kind) {
      case "wait":
        for (long i = 0, n = Math.round(c.seconds * 60.0); i < n; ++i) d.frame();
        break;
      case "tap":
        event(d, GameNative.TOUCH_BEGAN, c.id, c.x1, c.y1);
        event(d, GameNative.TOUCH_ENDED, c.id, c.x1, c.y1);
        break;
      case "down":
        event(d, GameNative.TOUCH_BEGAN, c.id, c.x1, c.y1);
        break;
      case "move":
        event(d, GameNative.TOUCH_MOVED, c.id, c.x1, c.y1);
        break;
      case "up":
        event(d, GameNative.TOUCH_ENDED, c.id, c.x1, c.y1);
        break;
      case "cancel":
        event(d, GameNative.TOUCH_CANCELLED, c.id, c.x1, c.y1);
        break;
      case "drag":
        event(d, GameNative.TOUCH_BEGAN, c.id, c.x1, c.y1);
        for (int i = 1; i <= c.steps; ++i) {
          float f = (float) i / (float) c.steps;
          event(
              d, GameNative.TOUCH_MOVED, c.id, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f);
        }
        event(d, GameNative.TOUCH_ENDED, c.id, c.x2, c.y2);
        break;
      case "key-back":
        d.backKey();
        d.frame();
        break;
      case "background":
        d.background();
        break;
      case "foreground":
        d.foreground();
        break;
      case "globals":
        d.globals();
        break;
      case "snap":
        break;
      case "scene":
        if (!d.scene(c.text)) throw new Unplayable("script:" + c.line + ": no screen " + c.text);
        d.frame();
        break;
      default:
        throw new Unplayable(
            "script:" + c.line + ": the Java host has no GameNative call for `" + c.kind + "`");
    }
  }

  private static void event(Driver d, int phase, int id, float x, float y) {
    d.touch(phase, id, x, y);
    d.frame();
  }
}
