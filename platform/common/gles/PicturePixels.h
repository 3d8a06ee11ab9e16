// Pictures as RGBA pixels, for renderers that upload them as textures themselves (the OpenGL ES
// renderer): assets/pictures/NAME when that file exists and decodes, otherwise the placeholder
// the shared painter makes at the catalog size, its caption, a button's number and (for
// developers) its name printed with FreeType through the font table.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "platform/common/Canvas.h"
#include "platform/common/FontTable.h"
#include "platform/common/PlaceholderLooks.h"
#include "platform/common/gles/TextRaster.h"

namespace desktop {

// Every picture file these pixels come from is decoded here (PNG, JPEG and the other formats
// stb_image reads), into rows top to bottom. Nothing, with the reason in `error`, when the file
// cannot be read or decoded.
std::optional<Canvas> loadPictureFile(const std::string& path, std::string& error);

class PicturePixels {
 public:
  using Report = std::function<void(const std::string&)>;

  // `fonts` and `text` must outlive this object.
  PicturePixels(std::string assetDir, const FontTable& fonts, TextRaster& text);

  void setReport(Report r);
  void setNameTags(bool on) { nameTags_ = on; }

  // The picture at its catalog size (a file keeps its own pixel size).
  Canvas picture(const std::string& name, engine::Size catalogSize);
  // A particle system's texture: the file if there is one, else a white shape from its name.
  Canvas particle(const std::string& name);
  // A file outside the catalog (a skeleton's atlas page), colours saved multiplied by alpha
  // divided back when `premultiplied`. Nothing when it cannot be read.
  std::optional<Canvas> file(const std::string& path, bool premultiplied);

 private:
  std::optional<Canvas> pictureFile(const std::string& name);
  void stampNumber(Canvas& c, const std::string& name);
  void stampCaption(Canvas& c, const PlaceholderLook& look);
  void stampNameTag(Canvas& c, const std::string& name, PlaceholderKind kind);
  void report(const std::string& line) const {
    if (report_) report_(line);
  }

  std::string pictureDir_;
  const FontTable& fonts_;
  TextRaster& text_;
  PlaceholderLooks looks_;
  Report report_;
  bool nameTags_ = false;
};

}  // namespace desktop
