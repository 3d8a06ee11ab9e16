package org.featherkin.test;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

// The player's launch arguments (--returning, --seed N, --settings FILE, --banner-top,
// --banner-scale F) and the settings store a phone host hands over for them. featherkin-sim
// writes the host's keys "scaleRate" and "banner_pos_top" into its store before start-up, and a
// later launch finds the first-launch mark "isFirstTime" there already; a phone host writes the
// same keys into the store file before it calls GameNative.start, so the game sees the same store.
final class Launch {
  boolean returning = false;
  long seed = 1;
  String settings = null; // null: a fresh store
  boolean bannerTop = false;
  float bannerScale = 1.0f;

  static Launch parse(List<String> args) {
    Launch l = new Launch();
    for (int i = 0; i < args.size(); ++i) {
      String a = args.get(i);
      switch (a) {
        case "--returning":
          l.returning = true;
          break;
        case "--banner-top":
          l.bannerTop = true;
          break;
        case "--seed":
          l.seed = Long.parseLong(value(args, ++i, a));
          if (l.seed < 0 || l.seed > 0xFFFFFFFFL)
            throw new IllegalArgumentException("--seed");
          break;
        case "--settings":
          l.settings = value(args, ++i, a);
          break;
        case "--banner-scale":
          l.bannerScale = (float) Double.parseDouble(value(args, ++i, a));
          if (!(l.bannerScale >= 0))
            throw new IllegalArgumentException("--banner-scale");
          break;
        default:
          throw new IllegalArgumentException("the Java host has no argument " + a);
      }
    }
    return l;
  }

  private static String value(List<String> args, int i, String flag) {
    if (i >= args.size())
      throw new IllegalArgumentException(flag + " needs a value");
    return args.get(i);
  }

  // Writes the host's keys (and, for a later launch, the first-launch mark) into the store at
  // `store`, keeping whatever else an existing store holds.
  void writeStore(Path store) throws IOException {
    Map<String, String> members = new TreeMap<>();
    if (Files.exists(store)) {
      members = readObject(new String(Files.readAllBytes(store), StandardCharsets.UTF_8));
    }
    if (returning)
      members.put("isFirstTime", "true");
    members.put("scaleRate", Float.toString(bannerScale));
    members.put("banner_pos_top", Boolean.toString(bannerTop));
    StringBuilder out = new StringBuilder("{");
    String sep = "\n";
    for (Map.Entry<String, String> m : members.entrySet()) {
      out.append(sep).append("  \"").append(m.getKey()).append("\": ").append(m.getValue());
      sep = ",\n";
    }
    out.append("\n}\n");
    Path parent = store.toAbsolutePath().getParent();
    if (parent != null)
      Files.createDirectories(parent);
    Files.write(store, out.toString().getBytes(StandardCharsets.UTF_8));
  }

  // The members of a JSON object, each value kept as its JSON text. Keys are the store's own
  // plain names; a key with escapes is kept as written.
  static Map<String, String> readObject(String text) throws IOException {
    Map<String, String> out = new TreeMap<>();
    int[] pos = {0};
    skipSpace(text, pos);
    expect(text, pos, '{');
    skipSpace(text, pos);
    if (peek(text, pos) == '}')
      return out;
    while (true) {
      skipSpace(text, pos);
      int keyStart = pos[0];
      skipString(text, pos);
      String key = text.substring(keyStart + 1, pos[0] - 1);
      skipSpace(text, pos);
      expect(text, pos, ':');
      skipSpace(text, pos);
      int valueStart = pos[0];
      int depth = 0;
      while (pos[0] < text.length()) {
        char c = text.charAt(pos[0]);
        if (c == '"') {
          skipString(text, pos);
          continue;
        }
        if (depth == 0 && (c == ',' || c == '}'))
          break;
        if (c == '{' || c == '[')
          ++depth;
        if (c == '}' || c == ']')
          --depth;
        ++pos[0];
      }
      out.put(key, text.substring(valueStart, pos[0]).trim());
      char c = peek(text, pos);
      ++pos[0];
      if (c == '}')
        return out;
      if (c != ',')
        throw new IOException("not a JSON object");
    }
  }

  private static char peek(String text, int[] pos) throws IOException {
    if (pos[0] >= text.length())
      throw new IOException("not a JSON object");
    return text.charAt(pos[0]);
  }

  private static void expect(String text, int[] pos, char c) throws IOException {
    if (peek(text, pos) != c)
      throw new IOException("not a JSON object");
    ++pos[0];
  }

  private static void skipSpace(String text, int[] pos) {
    while (pos[0] < text.length() && Character.isWhitespace(text.charAt(pos[0]))) ++pos[0];
  }

  private static void skipString(String text, int[] pos) throws IOException {
    expect(text, pos, '"');
    while (peek(text, pos) != '"') {
      if (text.charAt(pos[0]) == '\\')
        ++pos[0];
      ++pos[0];
    }
    ++pos[0];
  }
}
