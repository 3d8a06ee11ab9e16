// Pictures of the game without a display: the same renderer as the window, run in software into
// a surface, written as PNG. The headless player's `snap FILE` command uses it.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Surface;

namespace engine {
class Director;
}

namespace desktop {

class SdlRenderer;

class SoftwareFrame {
 public:
  // A target of the given pixel size; the design canvas is stretched to it. Pictures and fonts
  // come from `assetDir`.
  explicit SoftwareFrame(const std::string& assetDir, int width = 1024, int height = 768);
  ~SoftwareFrame();
  SoftwareFrame(const SoftwareFrame&) = delete;
  SoftwareFrame& operator=(const SoftwareFrame&) = delete;

  bool ok() const;
  const std::string& error() const { return error_; }
  // Draws the director's current picture into the surface, with a caption over it (empty: none)
  // as the window draws one.
  void render(engine::Director& director, const std::string& caption = "");
  // The last picture drawn (RGBA in memory order R, G, B, A... per the surface's format).
  SDL_Surface* surface() const;
  // The colour of one pixel of the last picture, origin top left.
  engine::Color4B pixel(int x, int y) const;
  bool savePng(const std::string& file, std::string& error) const;

  SdlRenderer& renderer();
  // Placeholder pictures with their names printed on them; set before the first render.
  void setNameTags(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

// Writes the surface as a PNG file. False, with `error` saying why, when the picture could not be
// written whole (a full disk included); no cut-short file is left behind.
bool savePngFile(SDL_Surface* surface, const std::string& file, std::string& error);

// Renders the director's picture to a PNG with one software frame kept for the process (name
// tags as asked for by the first call), with `caption` drawn over it when it is not empty.
bool snapDirector(engine::Director& director, const std::string& file, std::string& error,
                  bool nameTags = false, const std::string& caption = "");

}  // namespace desktop
