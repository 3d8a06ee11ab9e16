// The game as the phone host drives it: one game at a time in the process, started and stopped by
// the host, advanced by the host's frame callback one tick at a time (of the host's own frame
// interval), fed its touches, the back key and the background and foreground callbacks. It is the
// headless game (the same recording audio and stand-in host records, the same trace) with the
// host's clock and, when given, the host's real methods behind the stand-in, so the trace a host
// drains is the one featherkin-sim prints for the same input. Its sound is mixed in the module,
// for the host to pull.
//
// Every call is safe from any thread. The game itself runs on the thread that calls frame(): a
// touch or back key is queued and reaches the game at the start of the next frame; start, stop,
// the lifecycle callbacks and traceGlobals take the game for the length of the call (waiting for a
// frame in progress on another thread). A call the game cannot take (before start, after stop,
// with an argument out of range, or from inside a host method the game itself is calling) is
// refused with one log line and changes nothing.
//
// Input waits for the next frame up to kMaxQueuedInput events (a phone delivers at most a few
// hundred a frame); past that the oldest moves go first, every began, ended and cancelled is kept
// (up to kMaxQueuedKeptInput), and the next frame logs once how many were dropped. Input that
// arrives while the game is in the background is dropped, and background() drops what is queued,
// as the engine itself does.
//
// The trace and the log are kept until the host drains them, up to kMaxPendingLines lines each;
// beyond that the oldest lines go, and the log says how many.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostCalls.h"

namespace headless {
class HeadlessGame;
}
namespace sound {
class Mixer;
}

namespace jnihost {

class GlSurface;

class GameSession {
 public:
  // Longer frames are refused: the engine's timers and particles are not made for leaps.
  static constexpr float kMaxFrameSeconds = 1.0f;
  static constexpr std::size_t kMaxPendingLines = 100000;
  static constexpr std::size_t kMaxQueuedInput = 1024;
  static constexpr std::size_t kMaxQueuedKeptInput = 4 * kMaxQueuedInput;

  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Launches the game with the assets of `assetsDir` (which must hold catalog.tsv) and the
  // settings store at `settingsPath` (created on the first save; the host writes its "scaleRate"
  // and "banner_pos_top" there before start). `host` takes the game's host calls; null keeps
  // them with the stand-in alone. False with one log line when the game cannot start.
  bool start(const std::string& assetsDir, const std::string& settingsPath, std::int64_t seed,
             std::unique_ptr<engine::HostCalls> host = nullptr);
  // One tick of `seconds` (0 to kMaxFrameSeconds), after delivering the queued input.
  void frame(float seconds);
  // phase: 0 began, 1 moved, 2 ended, 3 cancelled; (x, y) in design-canvas points.
  void touch(int phase, int id, float x, float y);
  void backKey();
  void background();
  void foreground();
  // Writes the process-wide state into the trace as one `globals` line.
  void traceGlobals();
  // For QA: starts the screen of that class name at once, as the menus would (a script's
  // `scene NAME`; the host then gives it one frame). False, with a log line, for no such screen.
  bool startScene(const std::string& name);
  // Ends the game and releases it; start may be called again.
  void stop();

  // The game's sound: fills `count` samples (stereo frames, left then right, 16-bit at 44,100
  // Hz) with the music and effects playing now. Never waits for a frame, so an audio thread can
  // pull while frames run elsewhere. Silence while the game is not running (refused with one log
  // line until the next start) or is in the background; an odd count is refused (silence, one
  // log line each time).
  void audio(std::int16_t* samples, std::size_t count);

  // The host's GL surface, called on its rendering thread with the surface's context current.
  // A new context (the first, or a new one after the old was lost with the app paused): every
  // texture is uploaded again at the next draw.
  void surfaceCreated();
  // The surface's size in pixels; the 4:3 picture is letterboxed in it with black bars.
  void surfaceChanged(int width, int height);
  // Draws the current frame (the picture the last frame() left) into the surface.
  void draw();

  // The trace lines (or log lines) written since the last call, each ending in a newline.
  std::string drainTrace();
  std::string drainLog();

  bool running();
  // "GameNative.METHOD: refused: WHY" in the log.
  void refuse(const char* method, const std::string& why);
  // Where the host bridge reports what went wrong in a host call (a method that threw).
  engine::Log& hostLog() { return hostLog_; }

 private:
  struct Pending {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::size_t dropped = 0;
  };
  struct Input {
    bool backKey;
    int phase;
    int id;
    float x, y;
  };
  class GameCall;

  void append(Pending& p, const std::string& line);
  std::string drain(Pending& p, const char* what);
  bool queue(const char* method, const Input& input);
  void deliverInput();

  Pending trace_;
  Pending log_;
  engine::Log hostLog_;

  // The sound, mixed for whoever pulls it; it outlives every game, as the pulls may go on.
  std::unique_ptr<sound::Mixer> mixer_;
  std::atomic<bool> soundOn_{false};
  std::atomic<bool> silenceNoted_{false};

  // The game, held by one call at a time.
  std::mutex gameMutex_;
  std::atomic<std::thread::id> gameThread_{};
  std::unique_ptr<engine::HostCalls> host_;
  std::unique_ptr<headless::HeadlessGame> game_;
  std::string assetsDir_;
  // The host's GL surface, once it has told us of one.
  std::unique_ptr<GlSurface> surface_;

  // Whether input is taken, and the input waiting for the next frame.
  std::mutex inputMutex_;
  bool running_ = false;
  bool inBackground_ = false;
  std::vector<Input> input_;
  std::size_t droppedInput_ = 0;  // since the last frame
};

// The process's one session, behind the Java class's static methods.
GameSession& session();

}  // namespace jnihost
