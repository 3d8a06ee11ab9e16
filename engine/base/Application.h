// The module's entry into the engine: a front end creates the game's application delegate and
// calls these at launch and when the app goes to the background or comes back.
#pragma once

namespace engine {

struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
 public:
  virtual ~Application() = default;
  // Before the rendering view exists: the context the module wants.
  virtual ContextAttributes contextAttributes() const { return {}; }
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
