// featherkin-sim: the scripted headless player.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/headless/Player.h"
#include "platform/headless/SceneDirectory.h"
#include "platform/headless/SkeletonInfo.h"

int main(int argc, char** argv) {
  // --skeleton FILE.json: describe a skeleton and exit, without running the game.
  if (argc >= 2 && std::string(argv[1]) == "--skeleton") {
    if (argc != 3) {
      std::cerr << "featherkin-sim: usage: featherkin-sim --skeleton FILE.json\n";
      return 2;
    }
    return headless::printSkeletonInfo(argv[2], std::cout, std::cerr);
  }
  headless::PlayerArgs args;
  std::string error;
  if (!headless::parsePlayerArgs(std::vector<std::string>(argv + 1, argv + argc), args, error)) {
    if (!error.empty()) std::cerr << "featherkin-sim: " << error << "\n";
    std::cerr << headless::kPlayerUsage;
    std::cerr << "       featherkin-sim --skeleton FILE.json\n"
                 "Prints what a skeleton (with FILE.atlas beside it) holds; exits 1 when it does "
                 "not load.\n";
    return error.empty() ? 0 : 2;
  }

  headless::setSnapNameTags(args.nameTags);
  if (args.listScenes) {
    for (const auto& name : headless::sceneNames()) std::cout << name << "\n";
    return 0;
  }
  if (args.monkey) return headless::runMonkey(args.monkeyOptions, std::cout, std::cerr);

  std::string text;
  if (args.scriptFile.empty()) {
    std::ostringstream in;
    in << std::cin.rdbuf();
    text = in.str();
  } else {
    std::ifstream in(args.scriptFile, std::ios::binary);
    if (!in) {
      std::cerr << "featherkin-sim: cannot read script " << args.scriptFile << "\n";
      return 2;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    text = buf.str();
  }

  // The whole script is checked before anything runs.
  headless::ParseResult parsed = headless::parseScript(text);
  headless::checkSceneNames(parsed);
  if (!parsed.errors.empty()) {
    for (const auto& e : parsed.errors) std::cerr << headless::formatError(e) << "\n";
    return 2;
  }

  // The trace is streamed to standard output as it happens; nothing reads it back here.
  args.options.keepTrace = false;
  headless::HeadlessGame game(args.options, [](const std::string& line) {
    std::cout << line << "\n" << std::flush;
  });
  // Warnings from opening the store (a corrupt file, say) came before the trace began.
  for (const auto& line : game.logLines()) std::cerr << "featherkin-sim: " << line << "\n";
  game.boot();
  const int status = headless::runScript(game, parsed.commands, std::cerr);
  // A trace cut short (standard output on a full disk, say) is not a run that went well.
  if (!(std::cout << std::flush)) {
    std::cerr << "featherkin-sim: cannot write the trace to standard output\n";
    return status == 0 ? 1 : status;
  }
  return status;
}
