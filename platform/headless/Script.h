// The headless player's script: one command a line, read and checked as a whole before anything
// runs, so that a typo on the last line never leaves a half-played run behind.
//
//   wait S                   advance S seconds of game time (S >= 0)
//   tap X Y [ID]             touch down and up at (X, Y)
//   down|move|up|cancel X Y [ID]
//                            one touch event
//   drag X1 Y1 X2 Y2 [N [ID]]
//                            down, N moves (a positive whole number, default 10), up
//   scene NAME               start that screen at once, as the menus would (the level map's
//                            level, the baby-care menu's activity); for QA scripts
//   key back                 the back key
//   background, foreground   the app leaves / comes back
//   globals                  print the process-wide state
//   snap FILE                write the frame as a picture; FILE is the rest of the line, trimmed
//
// ID names the finger (a whole number from 0 to kMaxTouchId, default 0), so that several
// fingers can be down at once.
//   end                      stop the script here
//
// Tokens are separated by spaces or tabs (carriage returns count as spaces, so CRLF files work);
// `#` starts a comment anywhere on a line, so a snap file name cannot hold one. Numbers are plain
// decimals with an optional sign ("12", "-3.5", ".5"; no exponents, no inf or nan); coordinates
// are design-canvas points and may lie anywhere, even off the canvas.
//
// `end` is the last command handed back: lines after it are still checked (a typo below a
// temporary `end` is reported, not hidden) but are not run.
#pragma once

#include <string>
#include <vector>

namespace headless {

// A script runs in game time tick by tick, so these bound how long one line can keep it busy.
inline constexpr double kMaxWaitSeconds = 86400.0;
inline constexpr int kMaxDragSteps = 10000;
inline constexpr int kMaxTouchId = 9;

enum class CommandKind {
  Wait,
  Tap,
  Down,
  Move,
  Up,
  Cancel,
  Drag,
  KeyBack,
  Background,
  Foreground,
  Globals,
  Snap,
  Scene,
  End
};

// One command and the line it came from. Tap, Down, Move, Up and Cancel use (x1, y1) and id;
// Drag uses both points, steps and id; Wait uses seconds; Snap uses file; Scene uses name.
struct Command {
  CommandKind kind;
  int line;
  double seconds = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int steps = 10;
  int id = 0;
  std::string file;
  std::string name;
};

// A bad line: at most one error is reported for each line, the first problem found on it.
struct ScriptError {
  int line;
  std::string message;
};

// `commands` is meant to be run only when `errors` is empty. Errors come in line order.
struct ParseResult {
  std::vector<Command> commands;
  std::vector<ScriptError> errors;
};

ParseResult parseScript(const std::string& text);

// "script:LINE: MESSAGE", as the player prints it on standard error.
std::string formatError(const ScriptError& error);

// The command's name as written in a script ("key back" for KeyBack).
const char* commandName(CommandKind kind);

// The command as a script line that parses back to the same command.
std::string formatCommand(const Command& command);

}  // namespace headless
