// Where the front end's pictures come from: assets/pictures/NAME when that file exists (PNG,
// decoded by SDL_image), otherwise a placeholder drawn at the catalog size with the picture's
// name in small print. Each picture is made once and kept.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Fonts.h"

struct SDL_Surface;

namespace desktop {

class PictureSource {
 public:
  using Report = std::function<void(const std::string&)>;

  // `fonts` prints the names on placeholders; it must outlive the source.
  PictureSource(std::string assetDir, FontLibrary& fonts);
  ~PictureSource();
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // The picture at its catalog size (a file keeps its own pixel size). RGBA, owned by the source;
  // null only when memory runs out.
  SDL_Surface* picture(const std::string& name, engine::Size catalogSize);
  // The texture of a particle system: the file if there is one, else a white shape from its name.
  SDL_Surface* particle(const std::string& name);
  // True when the picture came from a file (after picture() was asked for it).
  bool isFromFile(const std::string& name) const;

  void setReport(Report r) { report_ = std::move(r); }
  const std::string& pictureDirectory() const { return pictureDir_; }

 private:
  SDL_Surface* loadFile(const std::string& name);
  SDL_Surface* makePlaceholder(const std::string& name, int width, int height);
  // Buttons whose name ends in a number show it, large (the level map's buttons).
  void stampNumber(SDL_Surface* surface, const std::string& name);

  std::string pictureDir_;
  FontLibrary& fonts_;
  std::map<std::string, SDL_Surface*> cache_;
  std::map<std::string, bool> fromFile_;
  Report report_;
};

// A copy of a canvas as an RGBA surface (null when memory runs out).
SDL_Surface* surfaceFromCanvas(const Canvas& canvas);

}  // namespace desktop
