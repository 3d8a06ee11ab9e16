/*
 * Turns script text into commands and error messages, and commands back into script lines.
 * parseScript walks the text line by line, cuts off comments and hands the tokens to a fresh
 * LineParser; its parse picks the command by its first word and either fills a Command or leaves
 * one message. A bad line does not stop the walk, so one pass reports the bad lines of the whole
 * script. Tokens are views into the caller's text and are good only while that text lives; the
 * names and files a Command keeps are copied.
 */
#include "platform/headless/Script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace headless {

namespace {

// Tokens quoted in messages are cut to this many bytes, so that one runaway token cannot bury
// the rest of the report.
constexpr size_t kMaxQuoted = 40;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> tokenize(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !isSpace(s[i])) ++i;
    // Trailing blanks bring the outer loop here with nothing read, so the check keeps an empty
    // token out of the list.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// A token as it appears in a message: in double quotes, with `"` and `\` escaped, control bytes
// shown as \xNN, and long tokens cut short.
std::string quote(std::string_view s) {
  bool cut = false;
  if (s.size() > kMaxQuoted) {
    // s[n] is the first byte to be dropped, and it exists because s is longer than the limit. If a
    // three-byte character starts at byte 39, s[40] is a continuation byte, n goes back to 39 and
    // the whole character is left out.
    size_t n = kMaxQuoted;
    // Do not split a UTF-8 sequence: back up over continuation bytes.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s = s.substr(0, n);
    cut = true;
  }
  std::string out = "\"";
  for (const char c : s) {
    // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for control
    // bytes in the test below; as unsigned values they go through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(u));
      out += buf;
    } else {
      out += c;
    }
  }
  out += cut ? "...\"" : "\"";
  return out;
}

enum class NumberStatus { Ok, NotANumber, OutOfRange };

// A plain decimal: optional sign, digits with an optional fraction, at least one digit.
NumberStatus parseDecimal(std::string_view s, double& out) {
  std::string_view body = s;
  bool negative = false;
  // The sign is taken off here because from_chars does not accept a leading '+'. A second sign, as
  // in "+-5", then fails as a non-digit.
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  size_t i = 0, intDigits = 0, fracDigits = 0;
  // from_chars reports overflow and underflow with the same error, so this remembers whether the
  // whole part had a digit other than 0, which tells the two apart.
  bool nonzeroInt = false;
  while (i < body.size() && isDigit(body[i])) {
    nonzeroInt = nonzeroInt || body[i] != '0';
    ++i;
    ++intDigits;
  }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && isDigit(body[i])) {
      ++i;
      ++fracDigits;
    }
  }
  // The scan decides the syntax before from_chars runs, which would also take exponents, "inf" and
  // "nan". "5." and ".5" pass; ".", "1e5" and an empty token do not.
  if (i != body.size() || intDigits + fracDigits == 0) return NumberStatus::NotANumber;
  double value = 0;
  const auto r = std::from_chars(body.data(), body.data() + body.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Too many digits before the point overflow; a fraction too small to hold is simply zero.
    if (nonzeroInt) return NumberStatus::OutOfRange;
    value = 0;
  } else if (r.ec != std::errc() || r.ptr != body.data() + body.size() || !std::isfinite(value)) {
    return NumberStatus::NotANumber;
  }
  out = negative ? -value : value;
  return NumberStatus::Ok;
}

// Collects the outcome of one line: either a command or an error message.
struct LineParser {
  // Both name and args point into the script text, so erasing the first entry of args leaves name
  // valid.
  std::string_view name;
  std::vector<std::string_view> args;
  std::string error;

  // The result is false in every case, so a check can record its message and give up in one
  // `return fail(...)`.
  bool fail(std::string message) {
    error = std::move(message);
    return false;
  }

  bool noArgs() {
    if (!args.empty()) return fail("too many arguments for " + std::string(name));
    return true;
  }

  // Checks the argument count: `need` to `need + optional`; `usage` says what is missing.
  bool count(size_t need, size_t optional, const std::string& usage) {
    if (args.size() < need) return fail(usage);
    // name goes into the message unquoted because the counts are checked after it has matched a
    // known command word.
    if (args.size() > need + optional) return fail("too many arguments for " + std::string(name));
    return true;
  }

  // args[index] is read without a bounds check, so count must have passed first. On failure out
  // keeps its old value.
  bool coordinate(size_t index, const char* label, float& out) {
    double v = 0;
    const std::string_view tok = args[index];
    switch (parseDecimal(tok, v)) {
      case NumberStatus::NotANumber:
        return fail(std::string(name) + " needs a number for " + label + ", got " + quote(tok));
      case NumberStatus::OutOfRange:
        return fail(std::string(name) + " " + label + " is too large: " + quote(tok));
      case NumberStatus::Ok:
        break;
    }
    // A 4 followed by 38 zeros fits a double but not a float, and converting such a value would be
    // undefined behaviour, so the range is checked before the cast.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
      return fail(std::string(name) + " " + label + " is too large: " + quote(tok));
    }
    out = static_cast<float>(v);
    return true;
  }

  bool touchId(std::string_view tok, int& out) {
    // At most two digits reach std::stoi, so it can neither throw nor overflow. "05" gives 5,
    // while "10" gets past this test and is refused by the limit below.
    bool digits = !tok.empty() && tok.size() <= 2;
    for (const char c : tok) digits = digits && isDigit(c);
    if (!digits)
      return fail(std::string(name) + " touch id must be a whole number, got " + quote(tok));
    const int v = std::stoi(std::string(tok));
    if (v > kMaxTouchId) {
      return fail(std::string(name) + " touch id must be at most " + std::to_string(kMaxTouchId) +
                  ", got " + quote(tok));
    }
    out = v;
    return true;
  }

  bool steps(std::string_view tok, int& out) {
    bool digits = !tok.empty();
    // from_chars would accept a minus sign, so the digits are checked first; "-5" is then refused
    // as not being a positive whole number.
    for (const char c : tok) digits = digits && isDigit(c);
    int v = 0;
    if (digits) {
      const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
      // A count too big for an int gets the same message as one just over the limit, such as
      // 10001, instead of being called no number.
      if (r.ec == std::errc::result_out_of_range) {
        return fail("drag step count is too large: " + quote(tok));
      }
      digits = r.ec == std::errc() && r.ptr == tok.data() + tok.size();
    }
    if (!digits || v < 1) {
      return fail("drag step count must be a positive whole number, got " + quote(tok));
    }
    if (v > kMaxDragSteps) return fail("drag step count is too large: " + quote(tok));
    out = v;
    return true;
  }

  // kind is set last in each branch, once the arguments have passed. After a failure cmd may be
  // half filled, and the caller must drop it.
  bool parse(std::string_view rest, Command& cmd) {
    if (name == "wait") {
      if (!count(1, 0, "wait needs a number of seconds")) return false;
      switch (parseDecimal(args[0], cmd.seconds)) {
        case NumberStatus::NotANumber:
          return fail("wait needs a number of seconds, got " + quote(args[0]));
        case NumberStatus::OutOfRange:
          return fail("wait is too long: " + quote(args[0]));
        case NumberStatus::Ok:
          break;
      }
      if (cmd.seconds < 0) return fail("wait must not be negative");
      if (cmd.seconds > kMaxWaitSeconds) {
        return fail("wait is too long: " + quote(args[0]) + " (at most a day of game time)");
      }
      cmd.seconds = std::fabs(cmd.seconds);  // "-0" waits no time, like "0"
      cmd.kind = CommandKind::Wait;
      return true;
    }
    static constexpr std::pair<std::string_view, CommandKind> kPointCommands[] = {
        {"tap", CommandKind::Tap}, {"down", CommandKind::Down},     {"move", CommandKind::Move},
        {"up", CommandKind::Up},   {"cancel", CommandKind::Cancel},
    };
    for (const auto& [word, kind] : kPointCommands) {
      if (name != word) continue;
      if (!count(2, 1, std::string(name) + " needs X and Y")) return false;
      if (!coordinate(0, "X", cmd.x1) || !coordinate(1, "Y", cmd.y1)) return false;
      // Without a third argument the id stays at the default from Command, finger 0.
      if (args.size() == 3 && !touchId(args[2], cmd.id)) return false;
      cmd.kind = kind;
      return true;
    }
    if (name == "drag") {
      if (!count(4, 2, "drag needs X1 Y1 X2 Y2 and optionally a step count")) return false;
      if (!coordinate(0, "X1", cmd.x1) || !coordinate(1, "Y1", cmd.y1) ||
          !coordinate(2, "X2", cmd.x2) || !coordinate(3, "Y2", cmd.y2)) {
        return false;
      }
      // The fifth argument is the step count even when it stands alone, so naming a finger means
      // giving the steps too: "drag 0 0 5 5 3" is three steps with finger 0.
      if (args.size() >= 5 && !steps(args[4], cmd.steps)) return false;
      if (args.size() == 6 && !touchId(args[5], cmd.id)) return false;
      cmd.kind = CommandKind::Drag;
      return true;
    }
    if (name == "key") {
      if (!count(1, 0, "key needs a key name (\"back\")")) return false;
      if (args[0] != "back") return fail("key knows only \"back\", got " + quote(args[0]));
      cmd.kind = CommandKind::KeyBack;
      return true;
    }
    static constexpr std::pair<std::string_view, CommandKind> kBareCommands[] = {
        {"background", CommandKind::Background},
        {"foreground", CommandKind::Foreground},
        {"globals", CommandKind::Globals},
        {"end", CommandKind::End},
    };
    for (const auto& [word, kind] : kBareCommands) {
      if (name != word) continue;
      if (!noArgs()) return false;
      cmd.kind = kind;
      return true;
    }
    if (name == "scene") {
      if (!count(1, 0, "scene needs the name of a screen")) return false;
      // The name is taken as written; whether a screen has that name is not checked here.
      cmd.name = std::string(args[0]);
      cmd.kind = CommandKind::Scene;
      return true;
    }
    if (name == "snap") {
      // Taking the rest of the line instead of the tokens keeps inner spaces: "snap my shot.png"
      // writes to "my shot.png".
      const std::string_view file = trim(rest);
      if (file.empty()) return fail("snap needs a file name");
      cmd.file = std::string(file);
      cmd.kind = CommandKind::Snap;
      return true;
    }
    return fail("unknown command " + quote(name));
  }
};

}  // namespace

ParseResult parseScript(const std::string& text) {
  ParseResult result;
  bool ended = false;
  const std::string_view all(text);
  // A byte-order mark that some editors put first is not part of the first command.
  size_t start = all.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  int lineNo = 0;
  // A text ending in a newline gives one last empty line, which is skipped below. When no newline
  // is left, stop is the size and start moves one past it, which ends the loop.
  while (start <= all.size()) {
    size_t stop = all.find('\n', start);
    if (stop == std::string_view::npos) stop = all.size();
    std::string_view line = all.substr(start, stop - start);
    start = stop + 1;
    // Counted before blank and comment lines are skipped, so the numbers in messages match those
    // in an editor.
    ++lineNo;

    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    LineParser p;
    p.args = tokenize(line);
    if (p.args.empty()) continue;
    p.name = p.args.front();
    p.args.erase(p.args.begin());
    // What follows the command word, for commands that take the rest of the line.
    const std::string_view rest =
        line.substr(static_cast<size_t>(p.name.data() + p.name.size() - line.data()));

    Command cmd{};
    cmd.line = lineNo;
    if (!p.parse(rest, cmd)) {
      result.errors.push_back({lineNo, std::move(p.error)});
    } else if (!ended) {
      // The first `end` is itself added to the commands; later lines, a second `end` included, can
      // add only errors.
      ended = cmd.kind == CommandKind::End;
      result.commands.push_back(std::move(cmd));
    }
  }
  return result;
}

std::string formatError(const ScriptError& error) {
  return "script:" + std::to_string(error.line) + ": " + error.message;
}

// With no default in the switch, a compiler can warn when a new kind has no name here. The "?" is
// for a value outside the enum.
const char* commandName(CommandKind kind) {
  switch (kind) {
    case CommandKind::Wait:
      return "wait";
    case CommandKind::Tap:
      return "tap";
    case CommandKind::Down:
      return "down";
    case CommandKind::Move:
      return "move";
    case CommandKind::Up:
      return "up";
    case CommandKind::Cancel:
      return "cancel";
    case CommandKind::Drag:
      return "drag";
    case CommandKind::KeyBack:
      return "key back";
    case CommandKind::Background:
      return "background";
    case CommandKind::Foreground:
      return "foreground";
    case CommandKind::Globals:
      return "globals";
    case CommandKind::Snap:
      return "snap";
    case CommandKind::Scene:
      return "scene";
    case CommandKind::End:
      return "end";
  }
  return "?";
}

namespace {
// Fixed notation, because the parser takes no exponents. Trailing zeros go first and then a bare
// point: 12.500000 becomes "12.5" and 100.000000 becomes "100". A tiny negative value ends up as
// "-0" and is written as "0".
std::string number(double v) {
  // The largest float takes 39 digits; with the sign, the point, six decimals and the final null
  // that is exactly 48 bytes.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}
}  // namespace

std::string formatCommand(const Command& c) {
  const std::string id = c.id != 0 ? " " + std::to_string(c.id) : "";
  switch (c.kind) {
    case CommandKind::Wait:
      return "wait " + number(c.seconds);
    case CommandKind::Tap:
    case CommandKind::Down:
    case CommandKind::Move:
    case CommandKind::Up:
    case CommandKind::Cancel:
      return std::string(commandName(c.kind)) + " " + number(c.x1) + " " + number(c.y1) + id;
    case CommandKind::Drag:
      // The id is the sixth argument, so a finger other than 0 forces the step count out even when
      // it is the default: "drag 0 0 5 5 10 2". The 10 must stay equal to the default in Command.
      return "drag " + number(c.x1) + " " + number(c.y1) + " " + number(c.x2) + " " + number(c.y2) +
             (c.steps != 10 || c.id != 0 ? " " + std::to_string(c.steps) : "") + id;
    case CommandKind::Snap:
      return "snap " + c.file;
    case CommandKind::Scene:
      return "scene " + c.name;
    // For the kinds left, the name is the whole line. A new kind with arguments needs its own
    // case, or they would be lost without a warning.
    default:
      return commandName(c.kind);
  }
}

}  // namespace headless
