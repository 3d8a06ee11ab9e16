package org.featherkin.test;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Pattern;

// A headless-player script read the way featherkin-sim reads it: one command a line, `#` starts a
// comment, tokens split at spaces, tabs and carriage returns, the whole script checked before
// anything runs and nothing after `end` run. It accepts and refuses the same lines as the player
// (the player's messages are its own business; here a bad line only names its number).
final class Script {
  static final double MAX_WAIT_SECONDS = 86400.0;
  static final int MAX_DRAG_STEPS = 10000;
  static final int MAX_TOUCH_ID = 9;

  static final class Command {
    String kind; // wait tap down move up cancel drag key-back background foreground globals
    //              snap scene end
    int line;
    double seconds;
    float x1, y1, x2, y2;
    int steps = 10;
    int id = 0;
    String text; // the snap file or the scene name
  }

  static final class BadScript extends Exception {
    private static final long serialVersionUID = 1L;

    BadScript(int line) {
      super("script:" + line + ": refused");
    }
  }

  private static final Pattern DECIMAL = Pattern.compile("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)");
  private static final Pattern WHOLE = Pattern.compile("[0-9]+");
  private static final Pattern SPACES = Pattern.compile("[ \t\r]+");

  private Script() {}

  static List<Command> parse(String text) throws BadScript {
    List<Command> out = new ArrayList<>();
    int firstBad = 0;
    boolean ended = false;
    String[] lines = text.split("\n", -1);
    for (int i = 0; i < lines.length; ++i) {
      String line = lines[i];
      int hash = line.indexOf('#');
      if (hash >= 0)
        line = line.substring(0, hash);
      List<String> tokens = new ArrayList<>();
      for (String t : SPACES.split(line)) {
        if (!t.isEmpty())
          tokens.add(t);
      }
      if (tokens.isEmpty())
        continue;
      Command c = command(tokens, line, i + 1);
      if (c == null) {
        if (firstBad == 0)
          firstBad = i + 1;
      } else if (!ended) {
        ended = c.kind.equals("end");
        out.add(c);
      }
    }
    if (firstBad != 0)
      throw new BadScript(firstBad);
    return out;
  }

  private static boolean isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
  }

  // The text after the command word, trimmed of spaces, tabs and carriage returns.
  private static String rest(String line, String word) {
    int start = line.indexOf(word) + word.length();
    int end = line.length();
    while (start < end && isSpace(line.charAt(start))) ++start;
    while (end > start && isSpace(line.charAt(end - 1))) --end;
    return line.substring(start, end);
  }

  // A plain decimal within a float's range, as the player reads it: a double rounded to a float.
  private static Float coordinate(String token) {
    Double d = decimal(token);
    if (d == null || Math.abs(d) > Float.MAX_VALUE)
      return null;
    return (float) (double) d;
  }

  private static Double decimal(String token) {
    if (!DECIMAL.matcher(token).matches())
      return null;
    double d = Double.parseDouble(token);
    return Double.isInfinite(d) ? null : d;
  }

  private static Integer whole(String token, int min, int max) {
    if (!WHOLE.matcher(token).matches() || token.length() > 9)
      return null;
    int v = Integer.parseInt(token);
    return v < min || v > max ? null : v;
  }

  // One line's command, or null when the player would refuse the line.
  private static Command command(List<String> tokens, String line, int number) {
    Command c = new Command();
    c.line = number;
    c.kind = tokens.get(0);
    List<String> args = tokens.subList(1, tokens.size());
    switch (c.kind) {
      case "wait": {
        if (args.size() != 1)
          return null;
        Double s = decimal(args.get(0));
        if (s == null || s < 0 || s > MAX_WAIT_SECONDS)
          return null;
        c.seconds = Math.abs(s);
        return c;
      }
      case "tap":
      case "down":
      case "move":
      case "up":
      case "cancel": {
        if (args.size() < 2 || args.size() > 3)
          return null;
        Float x = coordinate(args.get(0));
        Float y = coordinate(args.get(1));
        if (x == null || y == null)
          return null;
        c.x1 = x;
        c.y1 = y;
        return finger(c, args, 2);
      }
      case "drag": {
        if (args.size() < 4 || args.size() > 6)
          return null;
        Float[] p = new Float[4];
        for (int k = 0; k < 4; ++k) {
          p[k] = coordinate(args.get(k));
          if (p[k] == null)
            return null;
        }
        c.x1 = p[0];
        c.y1 = p[1];
        c.x2 = p[2];
        c.y2 = p[3];
        if (args.size() >= 5) {
          Integer n = whole(args.get(4), 1, MAX_DRAG_STEPS);
          if (n == null)
            return null;
          c.steps = n;
        }
        return finger(c, args, 5);
      }
      case "key":
        if (args.size() != 1 || !args.get(0).equals("back"))
          return null;
        c.kind = "key-back";
        return c;
      case "background":
      case "foreground":
      case "globals":
      case "end":
        return args.isEmpty() ? c : null;
      case "snap":
        c.text = rest(line, "snap");
        return c.text.isEmpty() ? null : c;
      case "scene":
        if (args.size() != 1)
          return null;
        c.text = args.get(0);
        return c;
      default:
        return null;
    }
  }

  // The optional finger number at args[index].
  private static Command finger(Command c, List<String> args, int index) {
    if (args.size() <= index)
      return c;
    // One or two digits, as the player reads a finger.
    if (args.get(index).length() > 2)
      return null;
    Integer id = whole(args.get(index), 0, MAX_TOUCH_ID);
    if (id == null)
      return null;
    c.id = id;
    return c;
  }
}
