// The host's GL surface as the game session draws into it: the OpenGL ES 2 renderer, the
// pictures it uploads and the fonts its labels are rasterised with, for one context at a time.
// Every call is made with the surface's context current on the calling thread (the session
// checks that and refuses otherwise).
#pragma once

#include <memory>
#include <string>

namespace engine {
class Director;
}

namespace jnihost {

class GlSurface {
 public:
  GlSurface();
  // Releases what the current context holds when it is still the one drawn with; a lost
  // context's objects are only forgotten.
  ~GlSurface();
  GlSurface(const GlSurface&) = delete;
  GlSurface& operator=(const GlSurface&) = delete;

  // The context current now is new: whatever was uploaded before is gone with the old one.
  void created();
  void resized(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the context current on this thread is the one created() was called with.
  static bool anyContextCurrent();
  bool isCurrent() const;
  // Draws the director's picture with the pictures of `assetDir`; the log gets what goes wrong.
  void draw(engine::Director& director, const std::string& assetDir);

 private:
  struct Drawing;
  std::unique_ptr<Drawing> drawing_;
  void* context_ = nullptr;  // the EGL context created() saw
  int width_ = 0, height_ = 0;
};

}  // namespace jnihost
