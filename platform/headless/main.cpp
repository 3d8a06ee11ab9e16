// featherkin-sim: the scripted headless player. It links no drawing library, so that a run
// starts in a few milliseconds; a script that snaps pictures is handed, before anything of it
// runs, to featherkin-snap beside it: the same player with the renderer built in.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/common/StandInHost.h"
#include "platform/headless/Player.h"
#include "platform/headless/SceneDirectory.h"
#include "platform/headless/SkeletonInfo.h"

namespace {

constexpr const char* kDrawingPlayer = "featherkin-snap";

// Replaces this process by the drawing player next to this executable, with the same arguments
// and, when the script came from standard input, its text as the new standard input. Returns only
// when that fails, with the reason.
std::string handOverToDrawingPlayer(char** argv, bool fromStdin, const std::string& text) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "cannot find this program's directory: " + ec.message();
  const std::filesystem::path drawing = self.parent_path() / kDrawingPlayer;
  if (access(drawing.c_str(), X_OK) != 0) {
    return std::string("no renderer: ") + drawing.string() + " is not built";
  }
  if (fromStdin) {
    const int fd = memfd_create("featherkin-script", MFD_CLOEXEC);
    if (fd < 0) return std::string("cannot hand over the script: ") + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::string("cannot hand over the script: ") + std::strerror(errno);
      done += static_cast<std::size_t>(n);
    }
    if (lseek(fd, 0, SEEK_SET) != 0 || dup2(fd, STDIN_FILENO) < 0) {
      return std::string("cannot hand over the script: ") + std::strerror(errno);
    }
  }
  std::cout.flush();
  execv(drawing.c_str(), argv);
  return "cannot start " + drawing.string() + ": " + std::strerror(errno);
}
}  // namespace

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

  const auto snaps = [](const headless::Command& c) {
    return c.kind == headless::CommandKind::Snap;
  };
  const auto firstSnap = std::find_if(parsed.commands.begin(), parsed.commands.end(), snaps);
  if (firstSnap != parsed.commands.end() && !headless::snapFunction()) {
    const std::string why = handOverToDrawingPlayer(argv, args.scriptFile.empty(), text);
    std::cerr << "script:" << firstSnap->line << ": snap: " << why << "\n";
    return 2;
  }

  // The trace is streamed to standard output as it happens; nothing reads it back here.
  args.options.keepTrace = false;
  const headless::HeadlessGame* running = nullptr;
  // Behind the stand-in host with --captions: keeps the captions that a window without a voice
  // would show at each moment, for `snap` to draw.
  desktop::StandInHost captions({"the headless player",
                                 [&running] { return running ? running->time() : 0.0; }, nullptr,
                                 nullptr});
  if (args.captions) {
    args.options.host = &captions;
    headless::setSnapCaption([&captions] { return captions.caption(); });
  }
  headless::HeadlessGame game(args.options, [](const std::string& line) {
    std::cout << line << "\n" << std::flush;
  });
  running = &game;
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
