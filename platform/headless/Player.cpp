/*
 * Turns command-line words into PlayerArgs, checks the screens a parsed script names, and plays
 * its commands in order on a HeadlessGame. Parsing only fills the struct: it neither starts a game
 * nor touches the snap settings. Those settings live in process-wide slots that runScript reads
 * when it reaches a `snap`, so a snap function has to be set before then. checkSceneNames works on
 * the parse result before play, so that a misspelt screen can be reported without running half the
 * script.
 */
#include "platform/headless/Player.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "platform/headless/ArgReader.h"
#include "platform/headless/SceneDirectory.h"

namespace headless {

namespace {
// A static inside a function is built at its first use, so a setter may run even during another
// file's static initialisation. The getters hand out references to these slots, so a later set
// shows through a reference already held.
SnapFunction& snapSlot() {
  static SnapFunction fn;
  return fn;
}
bool& nameTagSlot() {
  static bool on = false;
  return on;
}
SnapCaption& captionSlot() {
  static SnapCaption fn;
  return fn;
}

}  // namespace

void setSnapFunction(SnapFunction fn) { snapSlot() = std::move(fn); }
const SnapFunction& snapFunction() { return snapSlot(); }
void setSnapCaption(SnapCaption fn) { captionSlot() = std::move(fn); }
const SnapCaption& snapCaption() { return captionSlot(); }
void setSnapNameTags(bool on) { nameTagSlot() = on; }
bool snapNameTags() { return nameTagSlot(); }

// The flags here are kept by hand in step with parsePlayerArgs, and the 0 to 45 ticks with the
// default of sweepMaxGap.
const char* const kPlayerUsage =
    "usage: featherkin-sim [--script FILE] [--returning] [--settings FILE] [--seed N]\n"
    "                      [--banner-top] [--banner-scale F] [--names] [--captions]\n"
    "       featherkin-sim --monkey SEED COUNT [--scene NAME] [--sweep] [--returning]\n"
    "       featherkin-sim --list-scenes\n"
    "Runs the game headless at 1/60 s a tick from a script (FILE or standard input) and prints\n"
    "the trace of what the game did on standard output. --names prints each placeholder\n"
    "picture's name on it in the pictures that `snap` writes; --captions draws in them the\n"
    "captions that the window shows without a voice (the spoken words, the host's notices).\n"
    "With --monkey it plays COUNT random steps (seeded by SEED) aimed at what each screen shows,\n"
    "on the screen NAME (a class name, such as BathView) or from the title screen, checking the\n"
    "rules that hold on every screen after each step; --sweep plays every pair of the screen's\n"
    "targets, the back key and the background at every gap of 0 to 45 ticks instead. A broken\n"
    "rule or a crash is shrunk and printed as a script; the exit code is then 1.\n";

// The first failed read ends the loop, and the reader's message becomes the error. On false, `out`
// may already hold the flags read before the failure.
bool parsePlayerArgs(const std::vector<std::string>& args, PlayerArgs& out, std::string& error) {
  ArgReader r(args);
  bool ok = true;
  while (ok && r.next()) {
    const std::string& a = r.flag();
    if (a == "--script") {
      ok = r.text(out.scriptFile);
    } else if (a == "--settings") {
      ok = r.text(out.options.settingsPath);
    } else if (a == "--names") {
      out.nameTags = true;
    } else if (a == "--captions") {
      out.captions = true;
    } else if (a == "--returning") {
      out.options.returning = true;
    } else if (a == "--banner-top") {
      out.options.bannerTop = true;
    } else if (a == "--seed") {
      ok = r.seed(out.options.seed);
    } else if (a == "--banner-scale") {
      ok = r.nonNegative(out.options.bannerScale);
    } else if (a == "--monkey") {
      std::uint32_t count = 0;
      // The order of the reads is the order of the words: `--monkey 7 200` gives seed 7 and 200
      // events. This seed is separate from the one `--seed` puts in the game's options.
      ok = r.seed(out.monkeyOptions.seed) && r.seed(count);
      out.monkey = true;
      out.monkeyOptions.events = static_cast<long>(count);
    } else if (a == "--scene") {
      ok = r.text(out.monkeyOptions.scene);
      if (ok) {
        const auto& names = sceneNames();
        if (std::find(names.begin(), names.end(), out.monkeyOptions.scene) == names.end()) {
          error = "no screen called \"" + out.monkeyOptions.scene + "\"";
          return false;
        }
      }
    } else if (a == "--list-scenes") {
      out.listScenes = true;
    } else if (a == "--sweep") {
      out.monkeyOptions.sweep = true;
    } else if (a == "--help" || a == "-h") {
      // An empty error with a false result marks a request for help, as distinct from a bad
      // argument.
      error.clear();
      return false;
    } else {
      ok = r.unknown();
    }
  }
  if (!ok) error = r.error();
  // Checked after the loop so that flags may come in any order: `--sweep --scene BathView --monkey
  // 1 1` passes.
  if (ok && (out.monkeyOptions.sweep || !out.monkeyOptions.scene.empty()) && !out.monkey) {
    error = "--scene and --sweep go with --monkey";
    return false;
  }
  if (ok && out.monkeyOptions.sweep && out.monkeyOptions.scene.empty()) {
    error = "--sweep needs --scene NAME";
    return false;
  }
  // Copied last, so that game flags given after `--monkey`, such as `--returning`, reach the
  // monkey's game too.
  out.monkeyOptions.game = out.options;
  return ok;
}

void checkSceneNames(ParseResult& parsed) {
  const auto& names = sceneNames();
  for (const Command& c : parsed.commands) {
    if (c.kind != CommandKind::Scene) continue;
    if (std::find(names.begin(), names.end(), c.name) != names.end()) continue;
    parsed.errors.push_back({c.line, "scene: no screen called \"" + c.name + "\""});
  }
  std::stable_sort(parsed.errors.begin(), parsed.errors.end(),
                   [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
}

// A game that has ended skips the remaining commands and still gives 0, as `end` does; a command
// that cannot run stops the script at once with 2.
int runScript(HeadlessGame& game, const std::vector<Command>& commands, std::ostream& err) {
  for (const Command& c : commands) {
    if (game.ended()) break;
    switch (c.kind) {
      case CommandKind::Wait:
        game.wait(c.seconds);
        break;
      case CommandKind::Tap:
        game.tap(c.x1, c.y1, c.id);
        break;
      case CommandKind::Down:
        game.down(c.x1, c.y1, c.id);
        break;
      case CommandKind::Move:
        game.move(c.x1, c.y1, c.id);
        break;
      case CommandKind::Up:
        game.up(c.x1, c.y1, c.id);
        break;
      case CommandKind::Cancel:
        game.cancel(c.x1, c.y1, c.id);
        break;
      case CommandKind::Drag:
        game.drag(c.x1, c.y1, c.x2, c.y2, c.steps, c.id);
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
        // Calling an empty std::function would throw, so a missing renderer is reported as a
        // failed command instead.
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
      case CommandKind::Scene: {
        std::string error;
        engine::Scene* scene = createSceneNamed(c.name, error);
        if (!scene) {
          err << "script:" << c.line << ": scene: " << error << "\n";
          return 2;
        }
        game.runtime().director().replaceScene(scene);
        // The tick runs before the next command is read, so a `scene` line itself takes one tick
        // of game time.
        game.tick();
        break;
      }
      case CommandKind::End:
        return 0;
    }
  }
  return 0;
}

}  // namespace headless
