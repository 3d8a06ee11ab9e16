package org.featherkin.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.featherkin.engine.GameNative;

// A host that listens: after every frame it pulls a frame's worth of sound (735 stereo frames at
// 44,100 Hz) through GameNative.audio, as a phone's audio track would, and keeps each buffer's
// loudness with the trace lines that came before it. check() then holds the sound to the trace:
// each effect heard within one buffer of its `effect play` line, gone after its `stop`, and
// nothing at all in the background.
final class Listener extends JavaHost.Direct {
  static final int BUFFER = 735;
  // The music plays at volume 0.05: below this it is all that is heard. An effect starts far
  // above.
  static final double QUIET = 700;
  static final double LOUD = 2000;
  // The synthesized one-shots last under half a second.
  static final int ONE_SHOT_BUFFERS = 30;

  static final class Line {
    final int buffer;
    final String text;

    Line(int buffer, String text) {
      this.buffer = buffer;
      this.text = text;
    }
  }

  final List<Line> lines = new ArrayList<>();
  final List<Double> rms = new ArrayList<>();
  final List<Boolean> silent = new ArrayList<>();
  final List<String> problems = new ArrayList<>();
  // The trace as drained (the host's own drains then find it empty).
  final StringBuilder trace = new StringBuilder();
  private final short[] samples = new short[2 * BUFFER];

  void collect() {
    String chunk = GameNative.drainTrace();
    trace.append(chunk);
    for (String l : chunk.split("\n")) {
      if (!l.isEmpty())
        lines.add(new Line(rms.size(), l.substring(l.indexOf(' ') + 1)));
    }
  }

  @Override
  public void frame() {
    GameNative.frame(JavaHost.TICK);
    collect();
    GameNative.audio(samples);
    double sum = 0;
    boolean zero = true;
    for (short s : samples) {
      sum += (double) s * s;
      zero &= s == 0;
    }
    rms.add(Math.sqrt(sum / samples.length));
    silent.add(zero);
  }

  @Override
  public void background() {
    GameNative.background();
    collect();
  }

  @Override
  public void foreground() {
    GameNative.foreground();
    collect();
  }

  private double loudest(int from, int to) {
    double m = 0;
    for (int b = Math.max(0, from); b <= to && b < rms.size(); ++b) m = Math.max(m, rms.get(b));
    return m;
  }

  private static int idOf(String text) {
    return Integer.parseInt(text.substring(text.lastIndexOf("id=") + 3));
  }

  private void fail(String what) {
    if (problems.size() < 20)
      problems.add(what);
  }

  // The problems found (empty when the sound is what the trace says); `plays` counts the
  // effects heard.
  int check() {
    Map<Integer, Integer> sounding = new HashMap<>();
    Set<Integer> looping = new HashSet<>();
    boolean away = false;
    int plays = 0;
    for (int i = 0; i < lines.size(); ++i) {
      Line l = lines.get(i);
      int b = l.buffer;
      if (l.text.startsWith("effect play ")) {
        ++plays;
        int id = idOf(l.text);
        sounding.put(id, b);
        if (l.text.contains("loop=1"))
          looping.add(id);
        double peak = loudest(b - 1, b + 1);
        double before = rms.get(Math.max(0, b - 2));
        if (!(peak > LOUD && peak > 1.2 * before))
          fail(l.text + " at buffer " + b + ": loudest " + peak + ", before " + before);
      } else if (l.text.startsWith("effect stop")) {
        if (l.text.equals("effect stop-all")) {
          sounding.clear();
          looping.clear();
        } else {
          sounding.remove(idOf(l.text));
          looping.remove(idOf(l.text));
        }
        boolean others = false;
        for (Map.Entry<Integer, Integer> e : sounding.entrySet()) {
          others |= looping.contains(e.getKey()) || b + 1 < e.getValue() + ONE_SHOT_BUFFERS;
        }
        if (away || others)
          continue;
        int until = b + 10;
        for (int j = i + 1; j < lines.size(); ++j) {
          String t = lines.get(j).text;
          if (t.contains(" play ") || t.contains("resume")) {
            until = Math.min(until, lines.get(j).buffer - 1);
            break;
          }
        }
        for (int k = b + 1; k <= until && k < rms.size(); ++k) {
          if (rms.get(k) >= QUIET)
            fail("still heard " + (k - b) + " buffers after " + l.text + " at buffer " + b);
        }
      } else if (l.text.equals("effect pause-all")) {
        away = true;
      } else if (l.text.equals("effect resume-all")) {
        away = false;
        if (!looping.isEmpty() && loudest(b - 1, b + 1) <= LOUD)
          fail("the looping effect is not heard after " + l.text + " at buffer " + b);
      }
      if (away) {
        int until = rms.size();
        for (int j = i + 1; j < lines.size(); ++j) {
          if (lines.get(j).text.equals("effect resume-all")) {
            until = lines.get(j).buffer;
            break;
          }
        }
        for (int k = b; k < until; ++k) {
          if (!silent.get(k))
            fail("sound in the background at buffer " + k);
        }
      }
    }
    return plays;
  }
}
