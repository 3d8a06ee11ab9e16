#include "platform/headless/Player.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace headless {

namespace {
SnapFunction& snapSlot() {
  static SnapFunction fn;
  return fn;
}

bool parseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}
}  // namespace

void setSnapFunction(SnapFunction fn) { snapSlot() = std::move(fn); }
const SnapFunction& snapFunction() { return snapSlot(); }

const char* const kPlayerUsage =
    "usage: featherkin-sim [--script FILE] [--returning] [--settings FILE] [--seed N]\n"
    "                      [--banner-top] [--banner-scale F]\n"
    "Runs the game headless at 1/60 s a tick from a script (FILE or standard input) and prints\n"
    "the trace of what the game did on standard output.\n";

bool parsePlayerArgs(const std::vector<std::string>& args, PlayerArgs& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--script") {
      if (!value(out.scriptFile)) return false;
    } else if (a == "--settings") {
      if (!value(out.options.settingsPath)) return false;
    } else if (a == "--returning") {
      out.options.returning = true;
    } else if (a == "--banner-top") {
      out.options.bannerTop = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      errno = 0;
      const unsigned long n = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || errno != 0 || n > 0xFFFFFFFFul || v[0] == '-') {
        error = "--seed needs a whole number from 0 to 4294967295, got \"" + v + "\"";
        return false;
      }
      out.options.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--banner-scale") {
      if (!value(v)) return false;
      if (!parseFloat(v, out.options.bannerScale) || out.options.bannerScale < 0) {
        error = "--banner-scale needs a number of 0 or more, got \"" + v + "\"";
        return false;
      }
    } else if (a == "--help" || a == "-h") {
      error = "";
      return false;
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  return true;
}

int runScript(HeadlessGame& game, const std::vector<Command>& commands, std::ostream& err) {
  for (const Command& c : commands) {
    if (game.ended()) break;
    switch (c.kind) {
      case CommandKind::Wait:
        game.wait(c.seconds);
        break;
      case CommandKind::Tap:
        game.tap(c.x1, c.y1);
        break;
      case CommandKind::Down:
        game.down(c.x1, c.y1);
        break;
      case CommandKind::Move:
        game.move(c.x1, c.y1);
        break;
      case CommandKind::Up:
        game.up(c.x1, c.y1);
        break;
      case CommandKind::Cancel:
        game.cancel(c.x1, c.y1);
        break;
      case CommandKind::Drag:
        game.drag(c.x1, c.y1, c.x2, c.y2, c.steps);
        break;
      case CommandKind::KeyBack:
        game.back();
        break;
      case CommandKind::Background:
        game.background();
        break;
      case CommandKind::Foreground:
        game.foreground();
        break;
      case CommandKind::Globals:
        game.traceGlobals();
        break;
      case CommandKind::Snap: {
        const SnapFunction& snap = snapFunction();
        if (!snap) {
          err << "script:" << c.line << ": snap: no renderer yet\n";
          return 2;
        }
        std::string error;
        if (!snap(game, c.file, error)) {
          err << "script:" << c.line << ": snap " << c.file << ": " << error << "\n";
          return 2;
        }
        break;
      }
      case CommandKind::End:
        return 0;
    }
  }
  return 0;
}

}  // namespace headless
