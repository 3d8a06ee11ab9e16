// The windowed game itself, on SDL's offscreen video driver and dummy audio driver: a few seconds
// of scripted play through the splash, the title screen and the level map.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/Harness.h"

namespace {

struct WindowRun {
  int exitCode = -1;
  std::string err;
};

WindowRun runWindow(const std::vector<std::string>& args, const std::string& script) {
  support::TempDir dir;
  std::ofstream(dir.file("script.txt")) << script;
  // The video drivers SDL loads keep a few allocations of their own until exit (the same in a
  // program that only opens and closes a window), so leak checking is left to the in-process
  // tests of the same code.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS='" +
                    std::string(asan ? asan : "") + ":detect_leaks=0' '" FK_DESKTOP_PATH "'";
  cmd += " --settings '" + dir.file("settings.json").string() + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " --script '" + dir.file("script.txt").string() + "' 2> '" + dir.file("err").string() +
         "' > /dev/null";
  WindowRun r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream e;
  e << std::ifstream(dir.file("err")).rdbuf();
  r.err = e.str();
  return r;
}

TEST(Window, PlaysAScriptedVisitToTheLevelMapAndExitsCleanly) {
  support::TempDir dir;
  const std::string shot = dir.file("map.png").string();
  const WindowRun r = runWindow({},
                                "wait 5.7\ntap 785 154\nwait 0.5\ndrag 500 600 500 300 6\n"
                                "wait 0.3\nsnap " +
                                    shot + "\nkey back\nwait 0.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The window's own picture of the level map: 1024 x 768, with something on it.
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 1024);
  EXPECT_EQ(s->h, 768);
  SDL_FreeSurface(s);
  // Without --log the window says nothing of normal play: only problems, one line each (here
  // at most the missing sound device and a voice that cannot speak).
  EXPECT_EQ(r.err.find("PlayTextToSpeech"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("host show"), std::string::npos) << r.err;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    const bool problem = line.find("no sound device") != std::string::npos ||
                         line.find("cannot speak") != std::string::npos ||
                         line.find("espeak-ng is not installed") != std::string::npos;
    EXPECT_TRUE(problem) << line;
  }
}

// With --log, everything: what the host was asked to say among it.
TEST(Window, WithLogItTellsWhatTheHostWasAskedToDo) {
  const WindowRun r = runWindow({"--mute", "--log"}, "wait 5.7\ntap 785 154\nwait 2\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("PlayTextToSpeech \"Select A Level\""), std::string::npos) << r.err;
}

// The window's OpenGL renderer is made with the context the game asks for.
TEST(Window, TheRendererHasTheContextTheGameAsksFor) {
  const WindowRun r = runWindow({"--mute", "--log"}, "wait 0.2\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto at = r.err.find("featherkin: renderer ");
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
  if (line.find("renderer opengl") == std::string::npos) {
    GTEST_SKIP() << "no OpenGL renderer here: " << line;
  }
  EXPECT_NE(line.find("context red 8 green 8 blue 8 alpha 8 depth 24 stencil 8"), std::string::npos)
      << line;
}

// The window on the OpenGL ES 2 renderer (--gles) shows what it shows on SDL's: the same script's
// pictures, compared in 16 x 16 blocks within a small tolerance for the two text rasterisers.
TEST(Window, OnTheGlesRendererItShowsTheSamePicture) {
  support::TempDir dir;
  const std::string sdlShot = dir.file("sdl.png").string(), glShot = dir.file("gl.png").string();
  const std::string script = "scene DancingView\nwait 2\nsnap ";
  ASSERT_EQ(runWindow({"--mute"}, script + sdlShot + "\n").exitCode, 0);
  const WindowRun r = runWindow({"--mute", "--gles"}, script + glShot + "\n");
  if (r.exitCode == 1 && r.err.find("cannot make an OpenGL ES 2 context") != std::string::npos)
    GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  SDL_Surface* a = IMG_Load(sdlShot.c_str());
  SDL_Surface* b = IMG_Load(glShot.c_str());
  ASSERT_TRUE(a && b) << IMG_GetError();
  SDL_Surface* ra = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* rb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_TRUE(ra && rb && ra->w == rb->w && ra->h == rb->h);
  double worst = 0;
  for (int by = 0; by + 16 <= ra->h; by += 16)
    for (int bx = 0; bx + 16 <= ra->w; bx += 16)
      for (int k = 0; k < 3; ++k) {
        double sa = 0, sb = 0;
        for (int y = by; y < by + 16; ++y)
          for (int x = bx; x < bx + 16; ++x) {
            sa += static_cast<const Uint8*>(ra->pixels)[y * ra->pitch + x * 4 + k];
            sb += static_cast<const Uint8*>(rb->pixels)[y * rb->pitch + x * 4 + k];
          }
        worst = std::max(worst, std::abs(sa - sb) / 256);
      }
  EXPECT_LE(worst, 32) << "blocks differ by up to " << worst;
  for (SDL_Surface* s : {a, b, ra, rb}) SDL_FreeSurface(s);
}

// A store that cannot be saved: the window closes cleanly and says so, and what stands where the
// store should go is left alone.
TEST(Window, AStoreThatCannotBeSavedEndsCleanlyAndSaysSo) {
  support::TempDir dir;
  const auto blocker = dir.file("file");
  std::ofstream(blocker) << "not a folder";
  const std::string store = (blocker / "settings.json").string();
  const WindowRun r = runWindow({"--mute", "--settings", store}, "wait 0.5\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("featherkin: settings: could not save \"" + store), std::string::npos)
      << r.err;
  std::ifstream in(blocker);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not a folder");
}

TEST(Window, MutedRunWithABadScriptStopsBeforeOpeningAWindow) {
  const WindowRun r = runWindow({"--mute"}, "wait 1\nfly 3 4\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("script:2:"), std::string::npos) << r.err;
}

}  // namespace

// What the window records replays headless into the same trace as what was played in it.
TEST(Window, ARecordingReplaysHeadlessIntoTheSameTrace) {
  support::TempDir dir;
  const std::string record = dir.file("recorded.txt").string();
  const std::string script =
      "wait 5.7\ntap 785 154\nwait 0.7\ntap 721 99\nwait 1.3\ntap 690 171\nwait 0.8\n"
      "down 807 331 1\ndown 300 300 2\nmove 310 300 2\nup 310 300 2\ncancel 807 331 1\n"
      "background\nwait 0.5\nforeground\nwait 0.2\nkey back\nwait 1\n";
  const WindowRun r = runWindow({"--mute", "--record", record}, script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::stringstream recorded;
  recorded << std::ifstream(record).rdbuf();
  EXPECT_NE(recorded.str().find("down 807 331 1\ndown 300 300 2\n"), std::string::npos)
      << recorded.str();
  const support::SimResult played = support::runSim({}, script);
  const support::SimResult replayed = support::runSim({}, recorded.str());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.out, played.out);
}
