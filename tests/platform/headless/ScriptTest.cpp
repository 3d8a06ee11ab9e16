#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"

namespace headless {
namespace {

// Puts the compared fields into one string, so that a single mismatch prints both whole commands
// side by side. It also tells -0 from 0, which == does not: a stream writes them as "-0" and "0".
std::string describe(const Command& c) {
  std::ostringstream out;
  out << commandName(c.kind) << " line=" << c.line << " seconds=" << c.seconds << " p1=(" << c.x1
      << "," << c.y1 << ") p2=(" << c.x2 << "," << c.y2 << ") steps=" << c.steps << " file=\""
      << c.file << "\" id=" << c.id << " name=\"" << c.name << "\"";
  return out.str();
}

// Both comparisons are needed: the text covers kind, line, steps, file, id and name as well as the
// sign of zero, the direct ones catch differences that rounding hides.
void expectSame(const Command& want, const Command& got) {
  EXPECT_EQ(describe(want), describe(got));
  // describe() rounds to six digits; the parsed values must be exact.
  EXPECT_EQ(want.seconds, got.seconds);
  EXPECT_EQ(want.x1, got.x1);
  EXPECT_EQ(want.y1, got.y1);
  EXPECT_EQ(want.x2, got.x2);
  EXPECT_EQ(want.y2, got.y2);
}

Command cmd(CommandKind kind) {
  Command c{};
  c.kind = kind;
  c.line = 1;
  return c;
}
Command wait(double s) {
  Command c = cmd(CommandKind::Wait);
  c.seconds = s;
  return c;
}
// Leaves the touch id at its default. The case "down 1 2 0" is compared with such a command, so an
// id written as 0 and an omitted one must read the same.
Command point(CommandKind kind, float x, float y) {
  Command c = cmd(kind);
  c.x1 = x;
  c.y1 = y;
  return c;
}
// The step count has to be given even where the script omits it: "drag 100 200 300 400" is
// expected to parse with 10 steps.
Command drag(float x1, float y1, float x2, float y2, int steps) {
  Command c = cmd(CommandKind::Drag);
  c.x1 = x1;
  c.y1 = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.steps = steps;
  return c;
}
// Works on its own copy, so it can wrap any other builder: withId(drag(0, 0, 1, 1, 4), 2) is what
// "drag 0 0 1 1 4 2" must give. On a drag the id comes after the step count, so a script can't
// give an id without the steps.
Command withId(Command c, int id) {
  c.id = id;
  return c;
}
Command sceneNamed(const std::string& name) {
  Command c = cmd(CommandKind::Scene);
  c.name = name;
  return c;
}
Command snap(const std::string& file) {
  Command c = cmd(CommandKind::Snap);
  c.file = file;
  return c;
}

TEST(ScriptTest, ParsesEachGoodLine) {
  struct Case {
    std::string line;
    Command want;
  };
  // Wanted coordinates pass through float parameters, so "0.1" must parse to exactly 0.1f. The
  // tiny number in the last case is below the smallest float and must become 0, not an error. A
  // snap name keeps its inner spaces but loses blanks around it and a trailing comment.
  const std::vector<Case> cases = {
      {"wait 1.5", wait(1.5)},
      {"wait 0", wait(0)},
      {"wait -0", wait(0)},
      {"wait .25", wait(0.25)},
      {"wait 5.100", wait(5.1)},
      {"tap 512 384", point(CommandKind::Tap, 512, 384)},
      {"tap -10.5 +20", point(CommandKind::Tap, -10.5f, 20)},
      {"tap 2000 -300", point(CommandKind::Tap, 2000, -300)},
      {"tap 0.1 7.", point(CommandKind::Tap, 0.1f, 7)},
      {"down 1 2", point(CommandKind::Down, 1, 2)},
      {"move 3 4", point(CommandKind::Move, 3, 4)},
      {"up 5 6", point(CommandKind::Up, 5, 6)},
      {"cancel 7 8", point(CommandKind::Cancel, 7, 8)},
      {"drag 100 200 300 400", drag(100, 200, 300, 400, 10)},
      {"drag 0 0 10.5 10 3", drag(0, 0, 10.5f, 10, 3)},
      {"drag 0 0 1 1 1", drag(0, 0, 1, 1, 1)},
      {"tap 1 2 3", withId(point(CommandKind::Tap, 1, 2), 3)},
      {"down 1 2 0", point(CommandKind::Down, 1, 2)},
      {"cancel 7 8 9", withId(point(CommandKind::Cancel, 7, 8), 9)},
      {"drag 0 0 1 1 4 2", withId(drag(0, 0, 1, 1, 4), 2)},
      {"scene BathView", sceneNamed("BathView")},
      {"key back", cmd(CommandKind::KeyBack)},
      {"background", cmd(CommandKind::Background)},
      {"foreground", cmd(CommandKind::Foreground)},
      {"globals", cmd(CommandKind::Globals)},
      {"end", cmd(CommandKind::End)},
      {"snap out.png", snap("out.png")},
      {"snap   shots/first frame.png \t", snap("shots/first frame.png")},
      {"snap out.png # the title screen", snap("out.png")},
      {"\t tap\t1   2 \r", point(CommandKind::Tap, 1, 2)},
      {"tap 1 2#no space before the comment", point(CommandKind::Tap, 1, 2)},
      {"tap 0.000000000000000000000000000000000000000000000000001 1",
       point(CommandKind::Tap, 0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ParseResult r = parseScript(c.line);
    // The message is built only when the assertion fails, which is when front() has an error to
    // return.
    ASSERT_TRUE(r.errors.empty()) << formatError(r.errors.front());
    // Guards the index below; a failed ASSERT leaves the whole test, so the remaining cases do not
    // run.
    ASSERT_EQ(r.commands.size(), 1u);
    expectSame(c.want, r.commands[0]);
  }
}

TEST(ScriptTest, EveryCommandWrittenOutReadsBackTheSame) {
  // Already in the form formatCommand writes, since the output must equal it character for
  // character. Defaults are therefore left out: "drag 1 2 3 4" parses with 10 steps and must be
  // written back without them.
  const std::string text =
      "wait 0.016667\ntap 12 34\ndown 1.5 -2 1\nmove 3 4 1\nup 3 4 1\ncancel 5 6\n"
      "drag 1 2 3 4\ndrag 1 2 3 4 7 3\nkey back\nbackground\nforeground\nglobals\n"
      "snap a b.png\nscene FindBird_View3\nend\n";
  const ParseResult r = parseScript(text);
  ASSERT_TRUE(r.errors.empty());
  std::string written;
  for (const Command& c : r.commands) written += formatCommand(c) + "\n";
  EXPECT_EQ(written, text);
  // Equal text alone does not show that the fields match, so the second parse is compared as well.
  // Each command takes one line in both texts, which keeps the line numbers equal.
  const ParseResult again = parseScript(written);
  ASSERT_EQ(again.commands.size(), r.commands.size());
  for (std::size_t i = 0; i < r.commands.size(); ++i) {
    SCOPED_TRACE(i);
    expectSame(r.commands[i], again.commands[i]);
  }
}

TEST(ScriptTest, ReportsWhatIsWrongWithEachBadLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  // 400 nines exceed the largest double (about 1.8e308), so the conversion itself overflows. The
  // 50 nines used for Y below fit a double but not a float, and must be refused too.
  const std::string manyDigits(400, '9');
  // Quoted words are cut to 40 characters plus "...": "jump" and 100 times "a" leaves "jump" and
  // 36 of them. Quotes, backslashes and control bytes come out escaped. Several cases sit just
  // past a limit: touch id 10, 10001 steps, 86400.5 seconds.
  const std::vector<Case> cases = {
      {"jump", "unknown command \"jump\""},
      {"TAP 1 2", "unknown command \"TAP\""},
      {"tap", "tap needs X and Y"},
      {"tap 1", "tap needs X and Y"},
      {"tap 1 2 3 4", "too many arguments for tap"},
      {"tap 1 2 x", "tap touch id must be a whole number, got \"x\""},
      {"down 1 2 -1", "down touch id must be a whole number, got \"-1\""},
      {"up 1 2 10", "up touch id must be at most 9, got \"10\""},
      {"scene", "scene needs the name of a screen"},
      {"scene A B", "too many arguments for scene"},
      {"tap abc 2", "tap needs a number for X, got \"abc\""},
      {"tap 1 abc", "tap needs a number for Y, got \"abc\""},
      {"move 1 nan", "move needs a number for Y, got \"nan\""},
      {"down inf 1", "down needs a number for X, got \"inf\""},
      {"up 1e3 2", "up needs a number for X, got \"1e3\""},
      {"cancel 0x10 2", "cancel needs a number for X, got \"0x10\""},
      {"tap - 2", "tap needs a number for X, got \"-\""},
      {"tap . 2", "tap needs a number for X, got \".\""},
      {"tap 1,5 2", "tap needs a number for X, got \"1,5\""},
      {"tap 1..5 2", "tap needs a number for X, got \"1..5\""},
      {"tap " + manyDigits + " 2", "tap X is too large: \"" + std::string(40, '9') + "...\""},
      {"tap 1 " + std::string(50, '9'), "tap Y is too large: \"" + std::string(40, '9') + "...\""},
      {"tap \"x\\ 1", "tap needs a number for X, got \"\\\"x\\\\\""},
      {"tap \x01 2", "tap needs a number for X, got \"\\x01\""},
      {"wait", "wait needs a number of seconds"},
      {"wait abc", "wait needs a number of seconds, got \"abc\""},
      {"wait -1", "wait must not be negative"},
      {"wait -0.001", "wait must not be negative"},
      {"wait 1 2", "too many arguments for wait"},
      {"wait " + manyDigits, "wait is too long: \"" + std::string(40, '9') + "...\""},
      {"drag 1 2 3", "drag needs X1 Y1 X2 Y2 and optionally a step count"},
      {"drag 1 2 3 4 5 6 7", "too many arguments for drag"},
      {"drag 1 2 3 4 5 x", "drag touch id must be a whole number, got \"x\""},
      {"drag 1 2 x 4", "drag needs a number for X2, got \"x\""},
      {"drag 1 2 3 4 0", "drag step count must be a positive whole number, got \"0\""},
      {"drag 1 2 3 4 -3", "drag step count must be a positive whole number, got \"-3\""},
      {"drag 1 2 3 4 2.5", "drag step count must be a positive whole number, got \"2.5\""},
      {"drag 1 2 3 4 +3", "drag step count must be a positive whole number, got \"+3\""},
      {"drag 1 2 3 4 99999999999", "drag step count is too large: \"99999999999\""},
      {"drag 1 2 3 4 10001", "drag step count is too large: \"10001\""},
      {"wait 86400.5", "wait is too long: \"86400.5\" (at most a day of game time)"},
      {"key", "key needs a key name (\"back\")"},
      {"key home", "key knows only \"back\", got \"home\""},
      {"key BACK", "key knows only \"back\", got \"BACK\""},
      {"key back now", "too many arguments for key"},
      {"background 1", "too many arguments for background"},
      {"foreground x", "too many arguments for foreground"},
      {"globals all", "too many arguments for globals"},
      {"end now", "too many arguments for end"},
      {"snap", "snap needs a file name"},
      {"snap   # no name, only a comment", "snap needs a file name"},
      {"jump" + std::string(100, 'a'), "unknown command \"jump" + std::string(36, 'a') + "...\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ParseResult r = parseScript(c.line);
    // A bad line must give one error and no command, so that nothing half-filled is left to run.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(formatError(r.errors[0]), "script:1: " + c.message);
    EXPECT_TRUE(r.commands.empty());
  }
}

TEST(ScriptTest, ReportsEveryBadLineInOrderWithItsLineNumber) {
  const std::string script =
      "wait 1\n"
      "jump 3\n"
      "# a comment\n"
      "tap 1\n"
      "\n"
      "key back\n"
      "wait -2\n";
  const ParseResult r = parseScript(script);
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(formatError(r.errors[0]), "script:2: unknown command \"jump\"");
  EXPECT_EQ(formatError(r.errors[1]), "script:4: tap needs X and Y");
  EXPECT_EQ(formatError(r.errors[2]), "script:7: wait must not be negative");
}

TEST(ScriptTest, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  const std::string script =
      "# Title screen to the level map.\r\n"
      "\r\n"
      "   \t \n"
      "wait 5.1   # the splash\r\n"
      "    # an indented comment\n"
      "tap 512 100\r\n"
      "#tap 1 1\n"
      "drag 10 20 30 40 4";  // no line break at the end
  const ParseResult r = parseScript(script);
  ASSERT_TRUE(r.errors.empty()) << formatError(r.errors.front());
  ASSERT_EQ(r.commands.size(), 3u);
  Command w = wait(5.1);
  w.line = 4;
  Command t = point(CommandKind::Tap, 512, 100);
  t.line = 6;
  Command d = drag(10, 20, 30, 40, 4);
  d.line = 8;
  expectSame(w, r.commands[0]);
  expectSame(t, r.commands[1]);
  expectSame(d, r.commands[2]);

  // Text with nothing to run is valid: neither a command nor an error.
  for (const std::string empty : {"", "\n\n", "# only a comment", "  \t\r\n"}) {
    const ParseResult e = parseScript(empty);
    EXPECT_TRUE(e.commands.empty());
    EXPECT_TRUE(e.errors.empty());
  }
}

// Some editors save a byte-order mark first; it was read as part of the first command
// (unknown command "\xEF\xBB\xBFwait"). Only a leading one is skipped.
TEST(ScriptTest, SkipsALeadingByteOrderMark) {
  // The last hex escape ends at "w" because that is no hex digit; a word starting with a to f
  // would be swallowed into it.
  const ParseResult r = parseScript("\xEF\xBB\xBFwait 1\ntap 1 2\n");
  ASSERT_TRUE(r.errors.empty()) << formatError(r.errors.front());
  ASSERT_EQ(r.commands.size(), 2u);
  EXPECT_EQ(r.commands[0].line, 1);
  EXPECT_EQ(r.commands[0].kind, CommandKind::Wait);
  // On the second line the mark is part of the word, which makes the command unknown.
  EXPECT_FALSE(parseScript("wait 1\n\xEF\xBB\xBFwait 1\n").errors.empty());
}

TEST(ScriptTest, EndIsTheLastCommandButLaterLinesAreStillChecked) {
  const ParseResult r = parseScript(
      "tap 1 2\n"
      "end\n"
      "tap 3 4\n"
      "end\n"
      "jump\n");
  ASSERT_EQ(r.commands.size(), 2u);
  EXPECT_EQ(r.commands[0].kind, CommandKind::Tap);
  EXPECT_EQ(r.commands[1].kind, CommandKind::End);
  EXPECT_EQ(r.commands[1].line, 2);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(formatError(r.errors[0]), "script:5: unknown command \"jump\"");
}

}  // namespace
}  // namespace headless
