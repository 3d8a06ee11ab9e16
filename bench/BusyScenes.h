// The screens of the game in their busiest states, for the benchmarks: how to get there from a
// fresh headless game (a player script) and what the child keeps doing there, tick by tick.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessGame.h"
#include "platform/headless/Player.h"

namespace bench {

struct BusyScene {
  const char* name;
  // A player script from the first tick; the game runs as a later launch.
  std::string setup;
  // What the finger does before tick `i` of the busy state (nothing, or one move).
  void (*drive)(headless::HeadlessGame& game, long i);
  // How many ticks the state stays what it is before it must be set up again.
  long window;
};

inline void still(headless::HeadlessGame& game, long) { game.tick(); }

// The soap rubbed to and fro over a foam patch.
inline void scrub(headless::HeadlessGame& game, long i) {
  game.move(i % 2 ? 519.0f : 517.0f, 648.0f);
}

// The landscape dragged left and right, 20 points a tick.
inline void dragLandscape(headless::HeadlessGame& game, long i) {
  const long phase = i % 60;
  const float x = phase < 30 ? 900.0f - 20.0f * static_cast<float>(phase)
                             : 300.0f + 20.0f * static_cast<float>(phase - 30);
  game.move(x, 400.0f);
}

inline std::string bathSetup() {
  std::string s = "scene BathView\nwait 1.5\ntap 690 171\nwait 1\n";
  // The eight feathers onto the tray, the bird into the tub, the soap taken.
  for (const char* p :
       {"705 426", "864 436", "652 313", "689 265", "776 276", "880 299", "706 192", "810 180"}) {
    s += std::string("drag ") + p + " 230 170 10\nwait 0.9\n";
  }
  return s + "drag 766 309 517 443 10\nwait 1\ndown 965 482\nmove 517 648\n";
}

inline const std::vector<BusyScene>& busyScenes() {
  static const std::vector<BusyScene> scenes = {
      // The map through the title, as a child reaches it: five sections of trees, buttons and
      // animations in a scroll view.
      {"LevelScreen", "wait 6.5\ntap 785 154\nwait 2\n", still, 1 << 30},
      // The catch-the-bird game, the posts scrolling by.
      {"MinigameView", "scene MinigameView\nwait 1.5\ntap 690 171\nwait 3\n", still, 120},
      {"BathView", bathSetup(), scrub, 1 << 30},
      // Four dancers on stage, sparkles from the last pick still flying.
      {"DancingView",
       "scene DancingView\nwait 1.3\ntap 690 171\nwait 0.8\ntap 320 645\nwait 1\ntap 319 645\n"
       "wait 0.6\ntap 319 645\ntap 429 650\ntap 539 645\ntap 662 642\nwait 0.1\n",
       still, 30},
      // The same four dancers once the sparkles have gone: the skeletons' own steady cost.
      {"DancingView_Steady",
       "scene DancingView\nwait 1.3\ntap 690 171\nwait 0.8\ntap 320 645\nwait 1\ntap 319 645\n"
       "wait 0.6\ntap 319 645\ntap 429 650\ntap 539 645\ntap 662 642\nwait 3\n",
       still, 600},
      // The title screen once its entrance has played, nothing touched.
      {"MainScreen_AtRest", "wait 8\n", still, 1 << 30},
      {"FindBird_View3", "scene FindBird_View3\nwait 1\ndown 900 400\n", dragLandscape, 1 << 30},
  };
  return scenes;
}

// A later launch's game (the intro popups are as a returning child sees them), set up.
inline void setUp(headless::HeadlessGame& game, const BusyScene& scene) {
  game.boot();
  std::ostringstream err;
  const headless::ParseResult parsed = headless::parseScript(scene.setup);
  headless::runScript(game, parsed.commands, err);
}

inline headless::Options benchOptions(const std::string& settingsPath = "") {
  headless::Options o;
  o.returning = true;
  o.keepTrace = false;
  o.settingsPath = settingsPath;
  return o;
}

}  // namespace bench
