// The scripted player behind featherkin-sim: runs a checked script against a headless game.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessGame.h"
#include "platform/headless/Monkey.h"
#include "platform/headless/Script.h"

namespace headless {

// Writes the current frame of a game to a PNG file; empty when no renderer is built in.
using SnapFunction =
    std::function<bool(HeadlessGame&, const std::string& file, std::string& error)>;
void setSnapFunction(SnapFunction fn);
const SnapFunction& snapFunction();
// Whether snapped placeholder pictures carry their names (--names), as in the window.
void setSnapNameTags(bool on);
bool snapNameTags();
// What `snap` draws as the caption of the moment (--captions); unset: no captions.
using SnapCaption = std::function<std::string()>;
void setSnapCaption(SnapCaption fn);
const SnapCaption& snapCaption();

struct PlayerArgs {
  Options options;
  std::string scriptFile;  // empty: standard input
  bool nameTags = false;   // --names
  bool captions = false;   // --captions: snaps show the captions a window without a voice shows
  bool monkey = false;     // --monkey SEED COUNT: play the monkey instead of a script
  MonkeyOptions monkeyOptions;
  bool listScenes = false;  // --list-scenes: print the screens `scene` and --scene know
};

// Parses the command line; false with a message on bad arguments.
bool parsePlayerArgs(const std::vector<std::string>& args, PlayerArgs& out, std::string& error);
extern const char* const kPlayerUsage;

// Adds an error for every `scene` line that names no screen (the parser knows no screens).
void checkSceneNames(ParseResult& parsed);

// Runs the commands; returns the process exit code (0 done, 2 a command could not run).
int runScript(HeadlessGame& game, const std::vector<Command>& commands, std::ostream& err);

}  // namespace headless
