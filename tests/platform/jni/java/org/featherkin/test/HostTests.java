package org.featherkin.test;

import com.glimmerwoodplay.FeatherkinNursery.AppActivity;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Random;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.featherkin.engine.GameNative;

// The plain-Java test host: loads libfeatherkin.so as a phone app would and drives the game
// through GameNative, with the test's AppActivity as the host class.
//
//   HostTests scripts|cycles|threads|refusals|audio E2E_DIR FEATHERKIN_SIM ASSETS_DIR
//
// scripts:  every script in E2E_DIR (as found now), played by the Java host and by
//           featherkin-sim with the same arguments; the traces must be equal byte for byte and
//           AppActivity must have received exactly the trace's host calls; so too for launch
//           arguments no script uses yet; and the Java host's script reader must take and
//           refuse the same lines as featherkin-sim.
// cycles:   the game started and stopped 100 times in this virtual machine, each run the same
//           as featherkin-sim's and no file left open.
// threads:  frames on one thread and every other call on another, in lockstep (the trace is
//           featherkin-sim's, the host calls come on the frame thread) and free-running, with
//           an audio thread pulling the sound all the while.
// refusals: calls before start, after stop, with bad arguments and from inside a host method
//           are refused with one log line each and change nothing; a host method that throws is
//           logged and the game goes on.
// audio:    the sound pulled after every frame while scripts play: each effect is heard at its
//           trace line and gone after its stop, nothing in the background; and the pulls
//           refused without a game or with a broken buffer.
public final class HostTests {
  private static final Pattern TRACE_LINE = Pattern.compile("-?[0-9]+\\.[0-9]{3} [a-z]+( .*)?");
  // What the first launch shows in its first 5.5 s: the splash, then the title screen speaking.
  private static final String FIRST_SECONDS = "wait 5.5\n";

  private final Path e2eDir;
  private final String sim;
  private final String assets;
  private final Path work;
  private int failures = 0;

  private HostTests(Path e2eDir, String sim, String assets) throws IOException {
    this.e2eDir = e2eDir;
    this.sim = sim;
    this.assets = assets;
    this.work = Files.createTempDirectory("featherkin-javahost");
  }

  public static void main(String[] args) throws Exception {
    if (args.length != 4) {
      System.err.println("usage: HostTests scripts|cycles|threads|refusals|audio E2E SIM ASSETS");
      System.exit(2);
    }
    System.loadLibrary("featherkin");
    HostTests t = new HostTests(Path.of(args[1]), args[2], args[3]);
    try {
      switch (args[0]) {
        case "scripts":
          t.scripts();
          break;
        case "cycles":
          t.cycles();
          break;
        case "threads":
          t.threads();
          break;
        case "refusals":
          t.refusals();
          break;
        case "audio":
          t.audio();
          break;
        default:
          System.err.println("no test called " + args[0]);
          System.exit(2);
      }
    } finally {
      deleteTree(t.work);
    }
    System.out.println(t.failures == 0 ? "PASSED" : t.failures + " FAILED");
    System.exit(t.failures == 0 ? 0 : 1);
  }

  private boolean check(boolean ok, String what) {
    if (!ok) {
      ++failures;
      System.out.println("FAIL: " + what);
    }
    return ok;
  }

  // --- featherkin-sim ------------------------------------------------------------------------

  static final class SimRun {
    byte[] out;
    String err;
    int exitCode;
  }

  private SimRun runSim(List<String> args, String script) throws IOException, InterruptedException {
    List<String> cmd = new ArrayList<>();
    cmd.add(sim);
    cmd.addAll(args);
    ProcessBuilder pb = new ProcessBuilder(cmd);
    Path errFile = Files.createTempFile(work, "sim", ".err");
    pb.redirectError(errFile.toFile());
    Process p = pb.start();
    SimRun r = new SimRun();
    try (var in = p.getOutputStream()) {
      in.write(script.getBytes(StandardCharsets.UTF_8));
    }
    try (var out = p.getInputStream()) {
      r.out = readAll(out);
    }
    r.exitCode = p.waitFor();
    r.err = Files.readString(errFile);
    Files.delete(errFile);
    return r;
  }

  private static byte[] readAll(InputStream in) throws IOException {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    in.transferTo(out);
    return out.toByteArray();
  }

  // The player arguments of a script: the words of its `#! ` lines.
  private static List<String> scriptArgs(String script) {
    List<String> out = new ArrayList<>();
    for (String line : script.split("\n")) {
      if (!line.startsWith("#! "))
        continue;
      for (String w : line.substring(3).trim().split("\\s+")) {
        if (!w.isEmpty())
          out.add(w);
      }
    }
    return out;
  }

  // The same arguments with a store of its own: `--settings FILE` becomes a copy of FILE in
  // `dir`, so that neither run changes FILE and both start from what it holds now.
  private static List<String> privateStore(List<String> args, Path dir) throws IOException {
    List<String> out = new ArrayList<>(args);
    int i = out.indexOf("--settings");
    if (i >= 0 && i + 1 < out.size()) {
      Path from = Path.of(out.get(i + 1));
      Path to = dir.resolve("settings.json");
      if (Files.exists(from))
        Files.copy(from, to, StandardCopyOption.REPLACE_EXISTING);
      out.set(i + 1, to.toString());
    }
    return out;
  }

  // --- comparing -----------------------------------------------------------------------------

  // True when equal; otherwise reports the first line that differs.
  private boolean sameTrace(String name, byte[] expected, String actual) {
    byte[] got = actual.getBytes(StandardCharsets.UTF_8);
    if (Arrays.equals(expected, got))
      return true;
    String[] want = new String(expected, StandardCharsets.UTF_8).split("\n", -1);
    String[] have = actual.split("\n", -1);
    int n = 0;
    while (n < want.length && n < have.length && want[n].equals(have[n])) ++n;
    check(false,
        name + ": the trace differs from featherkin-sim's at line " + (n + 1)
            + "\n  featherkin-sim: " + (n < want.length ? want[n] : "(end)")
            + "\n  Java host:      " + (n < have.length ? have[n] : "(end)"));
    return false;
  }

  // The host calls a trace shows, as AppActivity records them.
  private static List<String> hostCallsOf(String trace) {
    List<String> out = new ArrayList<>();
    for (String line : trace.split("\n")) {
      int at = line.indexOf(" host ");
      if (at < 0 || line.indexOf(' ') != at)
        continue;
      String call = line.substring(at + 6);
      int sp = call.indexOf(' ');
      if (sp < 0) {
        out.add(call);
        continue;
      }
      String quoted = call.substring(sp + 1);
      StringBuilder text = new StringBuilder();
      for (int i = 1; i < quoted.length() - 1; ++i) {
        char c = quoted.charAt(i);
        if (c == '\\' && i + 1 < quoted.length() - 1)
          c = quoted.charAt(++i);
        text.append(c);
      }
      out.add(call.substring(0, sp) + ":" + text);
    }
    return out;
  }

  // The log lines that are not the game's own: those the trace does not show as `log` lines.
  private static List<String> bridgeLines(String trace, String log) {
    List<String> game = new ArrayList<>();
    for (String line : trace.split("\n")) {
      int sp = line.indexOf(' ');
      if (sp >= 0 && line.startsWith(" log ", sp))
        game.add(line.substring(sp + 5));
    }
    List<String> out = new ArrayList<>();
    int next = 0;
    for (String line : log.split("\n")) {
      if (line.isEmpty())
        continue;
      if (next < game.size() && game.get(next).equals(line)) {
        ++next;
      } else {
        out.add(line);
      }
    }
    return out;
  }

  // --- the tests -----------------------------------------------------------------------------

  private void scripts() throws Exception {
    List<Path> scripts = new ArrayList<>();
    try (Stream<Path> files = Files.list(e2eDir)) {
      files.filter(p -> p.toString().endsWith(".txt")).sorted().forEach(scripts::add);
    }
    if (!check(!scripts.isEmpty(), "no scripts in " + e2eDir))
      return;
    // featherkin-sim runs in the background while the Java host plays.
    ExecutorService pool = Executors.newFixedThreadPool(2);
    List<Future<SimRun>> sims = new ArrayList<>();
    for (Path p : scripts) {
      String text = Files.readString(p);
      Path dir = Files.createTempDirectory(work, "sim");
      List<String> args = privateStore(scriptArgs(text), dir);
      sims.add(pool.submit(() -> runSim(args, text)));
    }
    try {
      for (int i = 0; i < scripts.size(); ++i) {
        String name = scripts.get(i).getFileName().toString();
        String text = Files.readString(scripts.get(i));
        Path dir = Files.createTempDirectory(work, "host");
        AppActivity.drain();
        JavaHost.Run run;
        try {
          run = JavaHost.play(
              text, privateStore(scriptArgs(text), dir), dir, assets, JavaHost.DIRECT);
        } catch (JavaHost.Unplayable e) {
          check(false, name + ": " + e.getMessage());
          continue;
        }
        List<String> calls = Arrays.asList(AppActivity.drain());
        SimRun s = sims.get(i).get();
        check(s.exitCode == run.exitCode,
            name + ": featherkin-sim exits " + s.exitCode + ", the Java host " + run.exitCode + "\n"
                + s.err);
        boolean same = sameTrace(name, s.out, run.trace);
        same &= check(calls.equals(hostCallsOf(run.trace)),
            name + ": AppActivity received " + calls + ", the trace shows "
                + hostCallsOf(run.trace));
        List<String> extra = bridgeLines(run.trace, run.log);
        same &= check(extra.isEmpty(), name + ": the bridge logged " + extra);
        if (same) {
          System.out.println("ok " + name + " (" + run.trace.split("\n").length + " lines)");
        }
      }
    } finally {
      pool.shutdownNow();
    }
    launchArguments();
    sameLinesRefused();
  }

  // The Java host takes and refuses the same script lines as featherkin-sim.
  private void sameLinesRefused() throws Exception {
    String[] lines = {"wait 0.5", "wait -0", "wait -1", "wait 1e3", "wait 86400", "wait 86401",
        "wait", "wait 1 2", "tap .5 -.5", "tap 1.", "tap 1", "tap x 2", "tap 1 3.4e38",
        "tap 99999999999999999999999999999999999999999 1", "move 1 2\r", "  up\t1 2 # note",
        "cancel +1 2", "drag 1 2 3 4", "drag 1 2 3 4 10000", "drag 1 2 3 4 10001", "drag 1 2 3 4 0",
        "drag 1 2 3 4 -3", "drag 1 2 3 4 2.5", "key back", "key front", "key", "background",
        "foreground now", "globals", "snap", "snap  a b.png ", "end", "end 1", "bogus",
        "# only a comment", ""};
    for (String line : lines) {
      // After `end` a line is checked and not run.
      String script = "end\n" + line + "\n";
      SimRun s = runSim(List.of(), script);
      boolean javaTakes = true;
      try {
        Script.parse(script);
      } catch (Script.BadScript e) {
        javaTakes = false;
      }
      boolean simTakes = s.exitCode == 0;
      check(javaTakes == simTakes,
          "the line \"" + line + "\": featherkin-sim " + (simTakes ? "takes" : "refuses")
              + " it, the Java host " + (javaTakes ? "takes" : "refuses") + " it");
    }
  }

  // The launch arguments no script uses yet, each against featherkin-sim: the banner's keys,
  // and a store of the player's own that already holds the first-launch mark and a value of
  // some other writer.
  private void launchArguments() throws Exception {
    Path given = work.resolve("given.json");
    Files.writeString(given, "{\n  \"isFirstTime\": true,\n  \"other\": [1, {\"a\": \"}\"}]\n}\n");
    String script = "wait 6\ntap 785 154\nwait 1.5\n";
    List<List<String>> cases = List.of(List.of("--banner-top", "--banner-scale", "0.9"),
        List.of("--seed", "4000000000", "--banner-scale", "1.25"),
        List.of("--settings", given.toString()));
    for (List<String> args : cases) {
      String name = "arguments " + args;
      SimRun s = runSim(privateStore(args, Files.createTempDirectory(work, "sim")), script);
      check(s.exitCode == 0, name + ": " + s.err);
      Path dir = Files.createTempDirectory(work, "host");
      JavaHost.Run run =
          JavaHost.play(script, privateStore(args, dir), dir, assets, JavaHost.DIRECT);
      AppActivity.drain();
      if (sameTrace(name, s.out, run.trace))
        System.out.println("ok " + name);
    }
    // Both players left the given store as it was.
    check(Files.readString(given).contains("\"other\": [1, {\"a\": \"}\"}]"),
        "the given store was changed");
  }

  private void cycles() throws Exception {
    byte[] expected = runSim(List.of(), FIRST_SECONDS).out;
    Path store = work.resolve("settings.json");
    long openFiles = -1;
    for (int i = 0; i < 100 && failures == 0; ++i) {
      Files.deleteIfExists(store);
      JavaHost.Run run = JavaHost.play(FIRST_SECONDS, List.of(), work, assets, JavaHost.DIRECT);
      sameTrace("cycle " + i, expected, run.trace);
      List<String> extra = bridgeLines(run.trace, run.log);
      check(extra.isEmpty(), "cycle " + i + ": the bridge logged " + extra);
      check(Files.readString(store).contains("\"isFirstTime\": true"),
          "cycle " + i + " did not save the first-launch mark");
      AppActivity.drain();
      // The virtual machine opens files of its own on first use; count from the second run.
      if (i == 1)
        openFiles = openFiles();
    }
    long left = openFiles();
    check(left <= openFiles,
        "files left open: " + openFiles + " after the second run, " + left + " after the last");
  }

  // The files open in this process. The virtual machine's own threads open and close files now
  // and then, so the fewest of a few looks is what stays open.
  private static long openFiles() throws IOException, InterruptedException {
    long fewest = Long.MAX_VALUE;
    for (int i = 0; i < 5; ++i) {
      try (Stream<Path> fds = Files.list(Path.of("/proc/self/fd"))) {
        fewest = Math.min(fewest, fds.count());
      }
      Thread.sleep(20);
    }
    return fewest;
  }

  // Frames on the calling thread; every other call on the input thread, each waited for, so the
  // order is a script's.
  private static final class SplitDriver implements JavaHost.Driver {
    final ExecutorService input =
        Executors.newSingleThreadExecutor(r -> new Thread(r, "input-thread"));

    private void onInput(Runnable r) {
      try {
        input.submit(r).get();
      } catch (Exception e) {
        throw new IllegalStateException(e);
      }
    }

    @Override
    public void touch(int phase, int id, float x, float y) {
      onInput(() -> GameNative.touch(phase, id, x, y));
    }

    @Override
    public void backKey() {
      onInput(GameNative::backKey);
    }

    @Override
    public void background() {
      onInput(GameNative::background);
    }

    @Override
    public void foreground() {
      onInput(GameNative::foreground);
    }

    @Override
    public void globals() {
      onInput(GameNative::traceGlobals);
    }

    @Override
    public boolean scene(String name) {
      final boolean[] started = {false};
      onInput(() -> started[0] = GameNative.startScene(name));
      return started[0];
    }

    @Override
    public void frame() {
      GameNative.frame(JavaHost.TICK);
    }
  }

  private void threads() throws Exception {
    // Lockstep: the title, the map, the background and back, a drag, the back key twice (the
    // map fades to the title, and there the back key ends the game).
    String script = "wait 5.7\ntap 785 154\nwait 1\nbackground\nwait 0.5\nforeground\nglobals\n"
        + "drag 300 300 600 500 7\nwait 0.5\nkey back\nwait 1\nkey back\nwait 1\n";
    byte[] expected = runSim(List.of("--seed", "7"), script).out;
    SplitDriver split = new SplitDriver();
    JavaHost.Run[] run = {null};
    Exception[] failed = {null};
    Thread frames = new Thread(() -> {
      try {
        run[0] = JavaHost.play(script, List.of("--seed", "7"), work, assets, split);
      } catch (Exception e) {
        failed[0] = e;
      }
    }, "frame-thread");
    AppActivity.drain();
    frames.start();
    frames.join();
    split.input.shutdown();
    if (!check(failed[0] == null, "lockstep: " + failed[0]))
      return;
    sameTrace("lockstep", expected, run[0].trace);
    String[] threads = AppActivity.threads();
    check(threads.length > 0, "lockstep: no host calls");
    for (String t : threads) check(t.equals("frame-thread"), "a host call came on " + t);
    AppActivity.drain();

    // Free-running: one thread runs frames while the other touches, backgrounds, foregrounds
    // and drains as it likes, until the other has seen the title screen take its touches. (A
    // frame that meets the game in the background does nothing, so how many frames that takes
    // depends on the threads' timing.)
    Files.deleteIfExists(work.resolve("settings.json"));
    new Launch().writeStore(work.resolve("settings.json"));
    check(GameNative.start(assets, work.resolve("settings.json").toString(), 3), "start");
    StringBuilder trace = new StringBuilder();
    StringBuilder log = new StringBuilder();
    AtomicBoolean done = new AtomicBoolean(false);
    AtomicBoolean touched = new AtomicBoolean(false);
    Thread other = new Thread(() -> {
      Random r = new Random(5);
      while (!done.get()) {
        switch (r.nextInt(12)) {
          case 0:
          case 1:
          case 2:
          case 3:
          case 4:
            // Upper left, where the title screen has no buttons: the point is the threads,
            // not the play.
            GameNative.touch(
                r.nextInt(4), r.nextInt(3), 100 + r.nextFloat() * 400, 450 + r.nextFloat() * 250);
            break;
          case 5:
            GameNative.background();
            GameNative.foreground();
            break;
          case 6:
          case 7:
          case 8:
            synchronized (trace) {
              trace.append(GameNative.drainTrace());
              // The title screen logs where a touch lands.
              int title = trace.indexOf(" scene MainScreen\n");
              if (title >= 0 && trace.indexOf(" log Vec2(POSX*", title) >= 0)
                touched.set(true);
            }
            break;
          default:
            log.append(GameNative.drainLog());
        }
      }
    }, "other-thread");
    // And the audio track's thread, pulling a buffer a millisecond or so.
    AtomicLong pulls = new AtomicLong();
    AtomicBoolean heard = new AtomicBoolean(false);
    Thread audio = new Thread(() -> {
      short[] buffer = new short[2 * Listener.BUFFER];
      while (!done.get()) {
        GameNative.audio(buffer);
        pulls.incrementAndGet();
        for (short v : buffer) {
          if (v != 0) {
            heard.set(true);
            break;
          }
        }
        try {
          Thread.sleep(1);
        } catch (InterruptedException e) {
          return;
        }
      }
    }, "audio-thread");
    other.start();
    audio.start();
    for (int i = 0; i < 1000000 && !touched.get(); ++i) GameNative.frame(JavaHost.TICK);
    for (int i = 0; i < 300; ++i) GameNative.frame(JavaHost.TICK);
    done.set(true);
    other.join();
    audio.join();
    check(heard.get(), "free-running: the audio thread heard nothing in " + pulls + " pulls");
    GameNative.stop();
    synchronized (trace) {
      trace.append(GameNative.drainTrace());
    }
    log.append(GameNative.drainLog());
    List<String> extra = bridgeLines(trace.toString(), log.toString());
    check(extra.isEmpty(), "free-running: the bridge logged " + extra);
    double last = 0;
    for (String line : trace.toString().split("\n")) {
      if (!check(TRACE_LINE.matcher(line).matches(), "free-running: a broken line: " + line)) {
        break;
      }
      double t = Double.parseDouble(line.substring(0, line.indexOf(' ')));
      check(t >= last, "free-running: time runs back at " + line);
      last = t;
    }
    check(touched.get(), "free-running: no touch reached the title screen: " + trace);
    for (String t : AppActivity.threads()) {
      check(t.equals("main"), "free-running: a host call came on " + t);
    }
    AppActivity.drain();
  }

  // One call and the line it must leave in the log.
  private static final class Refusal {
    final String call;
    final Runnable run;
    final String line;

    Refusal(String call, Runnable run, String line) {
      this.call = call;
      this.run = run;
      this.line = line;
    }
  }

  // Runs each call: it must leave exactly its one log line and no trace.
  private void expectRefused(List<Refusal> cases) {
    for (Refusal c : cases) {
      c.run.run();
      String log = GameNative.drainLog();
      check(log.startsWith(c.line) && log.indexOf('\n') == log.length() - 1,
          c.call + ": expected one line starting \"" + c.line + "\", got \"" + log + "\"");
      String trace = GameNative.drainTrace();
      check(trace.isEmpty(), c.call + " wrote to the trace: " + trace);
    }
  }

  private void refusals() throws Exception {
    byte[] expected = runSim(List.of(), FIRST_SECONDS).out;
    Path store = work.resolve("settings.json");
    String path = store.toString();
    final float nan = Float.NaN;
    final float inf = Float.POSITIVE_INFINITY;
    GameNative.drainLog();
    GameNative.drainTrace();

    // The rendering context is asked for before there is a game (or a surface).
    check(Arrays.equals(GameNative.contextAttributes(), new int[] {8, 8, 8, 8, 24, 8}),
        "contextAttributes: " + Arrays.toString(GameNative.contextAttributes()));

    String off = ": refused: the game is not running";
    List<Refusal> notRunning = List.of(
        new Refusal("frame", () -> GameNative.frame(JavaHost.TICK), "GameNative.frame" + off),
        new Refusal("touch", () -> GameNative.touch(0, 0, 10, 10), "GameNative.touch" + off),
        new Refusal("backKey", GameNative::backKey, "GameNative.backKey" + off),
        new Refusal("background", GameNative::background, "GameNative.background" + off),
        new Refusal("foreground", GameNative::foreground, "GameNative.foreground" + off),
        new Refusal("traceGlobals", GameNative::traceGlobals, "GameNative.traceGlobals" + off),
        new Refusal("stop", GameNative::stop, "GameNative.stop" + off));
    expectRefused(notRunning);

    // This virtual machine has no GL context on any thread: the surface's calls say so.
    String noContext = ": refused: no GL context is current on this thread";
    expectRefused(List.of(
        new Refusal("surfaceCreated", GameNative::surfaceCreated,
            "GameNative.surfaceCreated" + noContext),
        new Refusal("surfaceChanged", () -> GameNative.surfaceChanged(1024, 768),
            "GameNative.surfaceChanged" + noContext),
        new Refusal("surfaceChanged(0, 0)", () -> GameNative.surfaceChanged(0, 0),
            "GameNative.surfaceChanged: refused: size 0 x 0 has no pixels"),
        new Refusal("draw", GameNative::draw, "GameNative.draw" + noContext)));

    String start = "GameNative.start: refused: ";
    AtomicBoolean started = new AtomicBoolean(false);
    List<Refusal> badStarts =
        List.of(new Refusal("start(null, ...)",
                    ()
                        -> started.compareAndSet(false, GameNative.start(null, path, 1)),
                    start + "assetsDir is null"),
            new Refusal("start(..., null, ...)",
                ()
                    -> started.compareAndSet(false, GameNative.start(assets, null, 1)),
                start + "settingsPath is null"),
            new Refusal("start(lone surrogate)",
                ()
                    -> started.compareAndSet(false, GameNative.start(assets + "\uD800", path, 1)),
                start + "assetsDir is not valid text"),
            // A NUL would cut the path short, to the assets folder itself.
            new Refusal("start(NUL)",
                ()
                    -> started.compareAndSet(false, GameNative.start(assets, path + "\u0000x", 1)),
                start + "settingsPath is not valid text"),
            new Refusal("start(\"\")",
                ()
                    -> started.compareAndSet(false, GameNative.start("", path, 1)),
                start + "no assets folder given"),
            new Refusal("start(seed -1)",
                ()
                    -> started.compareAndSet(false, GameNative.start(assets, path, -1)),
                start + "seed -1 is not between"),
            new Refusal("start(seed 2^32)",
                ()
                    -> started.compareAndSet(false, GameNative.start(assets, path, 1L << 32)),
                start + "seed 4294967296 is not between"),
            new Refusal("start(no catalog)",
                ()
                    -> started.compareAndSet(false, GameNative.start(work.toString(), path, 1)),
                "GameNative.start: cannot start: no picture catalog at "));
    expectRefused(badStarts);
    check(!started.get(), "a bad start started the game");

    // Refused calls in the middle of a run change nothing: the run is featherkin-sim's.
    new Launch().writeStore(store);
    check(GameNative.start(assets, path, 1), "start");
    StringBuilder trace = new StringBuilder();
    StringBuilder log = new StringBuilder();
    List<Refusal> badArgs = List.of(
        new Refusal("frame(NaN)",
            ()
                -> GameNative.frame(nan),
            "GameNative.frame: refused: nan s is not a frame length (0 to 1 s)"),
        new Refusal("frame(-1/60)",
            ()
                -> GameNative.frame(-JavaHost.TICK),
            "GameNative.frame: refused: -0.0166667 s is not a frame length"),
        new Refusal("frame(inf)",
            () -> GameNative.frame(inf), "GameNative.frame: refused: inf s is not a frame length"),
        new Refusal("frame(2)", () -> GameNative.frame(2), "GameNative.frame: refused: 2 s"),
        new Refusal("touch(phase 4)",
            ()
                -> GameNative.touch(4, 0, 1, 1),
            "GameNative.touch: refused: phase 4 is not 0 (began), 1 (moved), 2 (ended) or 3"),
        new Refusal("touch(phase -1)",
            () -> GameNative.touch(-1, 0, 1, 1), "GameNative.touch: refused: phase -1 is not"),
        new Refusal("touch(NaN)",
            ()
                -> GameNative.touch(0, 0, nan, 1),
            "GameNative.touch: refused: point (nan, 1) is not a point"),
        new Refusal("touch(inf)",
            ()
                -> GameNative.touch(0, 0, 1, -inf),
            "GameNative.touch: refused: point (1, -inf) is not a point"),
        new Refusal("start again",
            () -> GameNative.start(assets, path, 1), start + "the game is already running"));
    for (int i = 0; i < 330; ++i) {
      if (i == 100) {
        log.append(GameNative.drainLog());
        expectRefused(badArgs);
      }
      GameNative.frame(JavaHost.TICK);
      trace.append(GameNative.drainTrace());
    }
    GameNative.stop();
    trace.append(GameNative.drainTrace());
    log.append(GameNative.drainLog());
    List<String> extra = bridgeLines(trace.toString(), log.toString());
    check(extra.isEmpty(), "a run with refused calls: the bridge logged " + extra);
    sameTrace("a run with refused calls", expected, trace.toString());
    AppActivity.drain();
    expectRefused(notRunning);

    // A host method that throws: cleared and logged, and the game goes on as before.
    AppActivity.failing = "PlayTextToSpeech";
    Files.delete(store);
    JavaHost.Run run = JavaHost.play(FIRST_SECONDS, List.of(), work, assets, JavaHost.DIRECT);
    AppActivity.failing = null;
    sameTrace("a host method that throws", expected, run.trace);
    check(bridgeLines(run.trace, run.log)
              .equals(List.of("host method PlayTextToSpeech threw; the game goes on")),
        "a host method that throws: logged " + run.log);
    check(Arrays.asList(AppActivity.drain()).equals(List.of("StopTextToSpeech")),
        "the host calls around the one that threw");

    // A host method calling back into the game while the game calls it.
    List<String> inside = new ArrayList<>();
    AppActivity.hook = () -> {
      GameNative.drainLog();
      GameNative.frame(JavaHost.TICK);
      GameNative.stop();
      GameNative.start(assets, path, 1);
      GameNative.background();
      inside.add(GameNative.drainLog());
    };
    Files.delete(store);
    run = JavaHost.play(FIRST_SECONDS, List.of(), work, assets, JavaHost.DIRECT);
    AppActivity.hook = null;
    sameTrace("a host method calling back", expected, run.trace);
    String from = ": refused: called from inside the game's own call to the host\n";
    String each = "GameNative.frame" + from + "GameNative.stop" + from + "GameNative.start" + from
        + "GameNative.background" + from;
    check(inside.size() == 2 && inside.get(0).equals(each) && inside.get(1).equals(each),
        "calls from inside a host method: " + inside);
    AppActivity.drain();
  }

  private void audio() throws Exception {
    // No game: silence, with one log line for the whole stretch; a broken buffer: one each.
    GameNative.drainLog();
    short[] buffer = new short[64];
    Arrays.fill(buffer, (short) 7);
    GameNative.audio(buffer);
    GameNative.audio(buffer);
    check(Arrays.equals(buffer, new short[64]), "no game: not silence");
    String log = GameNative.drainLog();
    check(log.equals(
              "GameNative.audio: refused: the game is not running (silence until it starts)\n"),
        "no game: logged \"" + log + "\"");
    List<Refusal> broken =
        List.of(new Refusal("audio(null)",
                    () -> GameNative.audio(null), "GameNative.audio: refused: frames is null"),
            new Refusal("audio(3 samples)",
                ()
                    -> GameNative.audio(new short[3]),
                "GameNative.audio: refused: 3 samples are not whole stereo frames"));
    expectRefused(broken);

    // The bath's one-shots and stopped tools, the sleep scene's looped clocks, and the title
    // screen's looped tune across trips to the background.
    List<String[]> runs = new ArrayList<>();
    for (String name : new String[] {
             "level10_bath_played_to_completion.txt", "level12_to_completion_level_map.txt"}) {
      runs.add(new String[] {name, Files.readString(e2eDir.resolve(name))});
    }
    runs.add(new String[] {"background",
        "#! --returning\nwait 5.5\nbackground\nwait 1\nforeground\nwait 0.5\nbackground\n"
            + "foreground\nwait 0.2\n"});
    for (String[] r : runs) {
      Listener listener = new Listener();
      Path dir = Files.createTempDirectory(work, "audio");
      JavaHost.Run run =
          JavaHost.play(r[1], privateStore(scriptArgs(r[1]), dir), dir, assets, listener);
      AppActivity.drain();
      int plays = listener.check();
      boolean ok = check(listener.problems.isEmpty(), r[0] + ": " + listener.problems);
      ok &= check(plays > 0, r[0] + ": no effect played");
      List<String> extra = bridgeLines(listener.trace + run.trace, run.log);
      ok &= check(extra.isEmpty(), r[0] + ": the bridge logged " + extra);
      if (ok) {
        System.out.println(
            "ok " + r[0] + " (" + plays + " effects heard in " + listener.rms.size() + " buffers)");
      }
    }
  }

  private static void deleteTree(Path root) throws IOException {
    if (!Files.exists(root))
      return;
    try (Stream<Path> all = Files.walk(root)) {
      for (Path p : (Iterable<Path>) all.sorted(Comparator.reverseOrder())::iterator) {
        Files.delete(p);
      }
    }
  }
}
