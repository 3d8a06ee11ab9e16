// The windowed game: a 1024 x 768 window (resizable, optionally full-screen) in which the design
// canvas keeps its 4:3 shape (bars of the background colour fill the rest), sixty engine ticks a
// second, the mouse and touch
// screen as touches, Escape and Backspace as the back key, real sound and the desktop host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct DesktopOptions {
  bool mute = false;
  std::string settingsPath;  // empty: the settings store's default place
  bool bannerTop = false;
  float bannerScale = 1.0f;
  bool fullscreen = false;
  std::uint32_t seed = 1;
  std::string scriptFile;  // a headless-player script to play in the window, then exit
  bool showLog = false;    // copy the engine log to standard error
  bool nameTags = false;   // print each placeholder picture's name on it
  std::string skeleton;    // show this skeleton in the viewer instead of the game
  std::string recordFile;  // write what is done in the window as a headless-player script
  bool gles = false;       // draw with the OpenGL ES 2 renderer instead of SDL's
  bool returning = false;  // run as a later launch (the store already holds the first-launch mark)
};

// False with a message on bad arguments (an empty message for --help).
bool parseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& out,
                      std::string& error);
extern const char* const kDesktopUsage;

// The words of a script's "#! " lines, in order.
std::vector<std::string> scriptArguments(const std::string& text);
// parseDesktopArgs over the command line; with --script FILE, the arguments of that script's
// "#! " lines come first, so the command line's own override them.
bool parseDesktopCommandLine(const std::vector<std::string>& args, DesktopOptions& out,
                             std::string& error);

// Runs the game until the window is closed, the game ends or the script is over. Returns the
// process exit code: 0, 1 when the window or renderer cannot be made, 2 for a bad script.
int runDesktop(const DesktopOptions& options);

}  // namespace desktop
