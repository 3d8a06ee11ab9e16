// Where the front end's pictures come from: assets/pictures/NAME when that file exists (PNG,
// decoded by SDL_image), otherwise a placeholder drawn at the catalog size as the placeholder
// table (assets/placeholders.tsv) and its icons (assets/icons/) describe it, with its caption in a
// clear font, and the picture's name in small print when name tags are on. picture() and
// particle() make each picture once and keep it; makePicture() and makeParticle() hand it over.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "platform/common/Canvas.h"
#include "platform/common/PaintAhead.h"
#include "platform/common/PlaceholderIcon.h"
#include "platform/common/PlaceholderLooks.h"
#include "platform/common/PlaceholderTable.h"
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
  // The same pictures made afresh and not kept: the caller owns them (SDL_FreeSurface). For a
  // user that keeps its own copy, such as a renderer's texture, so each picture is held once.
  SDL_Surface* makePicture(const std::string& name, engine::Size catalogSize);
  SDL_Surface* makeParticle(const std::string& name);
  // True when the picture came from a file (after it was asked for).
  bool isFromFile(const std::string& name) const;

  void setReport(Report r);
  // The picture's name printed on each placeholder, for developers (off unless asked for).
  // Set it before the first picture is made.
  void setNameTags(bool on) { nameTags_ = on; }
  bool nameTags() const { return nameTags_; }
  // The placeholder table, read on first use (its errors go to the report).
  const PlaceholderTable& table() { return looks_.table(); }
  // An icon by name, read from the icons directory on first use; null when it cannot be read.
  const Icon* icon(const std::string& name) { return looks_.icon(name); }
  // How a picture without a file looks by the table: its look and its art without the texts
  // (caption, name tag, button number) that fonts add.
  PlaceholderLook look(const std::string& name, int width, int height);
  Canvas placeholderArt(const std::string& name, int width, int height);
  const std::string& pictureDirectory() const { return pictureDir_; }

  // Starts painting, on worker threads, the placeholders of these pictures (at their catalog
  // sizes), in this order; makePicture then takes each as it is asked for. Pictures with a file
  // are left to makePicture.
  void paintAhead(const std::vector<std::pair<std::string, engine::Size>>& pictures);
  // Forgets what was painted ahead and not yet taken (the screen that wanted it is gone).
  void dropPaintedAhead();
  PaintAhead* painter() { return painter_.get(); }

 private:
  SDL_Surface* loadFile(const std::string& name);
  bool hasFile(const std::string& name) const;
  SDL_Surface* makePlaceholder(const std::string& name, int width, int height);
  // Buttons whose name ends in a number show it, large (the level map's buttons).
  void stampNumber(SDL_Surface* surface, const std::string& name);
  // The caption's lines, as large as they fit in their box, white with a dark rim.
  void stampCaption(SDL_Surface* surface, const PlaceholderLook& look);
  void stampNameTag(SDL_Surface* surface, const std::string& name, PlaceholderKind kind);
  void report(const std::string& line) const {
    if (report_) report_(line);
  }

  std::string assetDir_;
  std::string pictureDir_;
  FontLibrary& fonts_;
  std::map<std::string, SDL_Surface*> cache_;
  std::map<std::string, bool> fromFile_;
  Report report_;
  bool nameTags_ = false;
  PlaceholderLooks looks_;
  // Last, so that its workers stop before the icons and the table they read from go.
  std::unique_ptr<PaintAhead> painter_;
};

// A copy of a canvas as an RGBA surface (null when memory runs out).
SDL_Surface* surfaceFromCanvas(const Canvas& canvas);

}  // namespace desktop
