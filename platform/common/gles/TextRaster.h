// Text rasterised with FreeType, for front ends without SDL_ttf (the phone module and any
// renderer on OpenGL ES). Lines are laid out as the window lays out its labels: the text's own
// line breaks, then words moved down when a line would pass the wrap width; each line centred in
// its line height. Glyphs are white with their coverage in alpha, so the drawing colour tints
// them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/Canvas.h"

namespace desktop {

class TextRaster {
 public:
  using Report = std::function<void(const std::string&)>;

  TextRaster();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  void setReport(Report r) { report_ = std::move(r); }

  // Pixels one line of `text` advances; -1 when the font file cannot be opened.
  int lineWidth(const std::string& file, int pixelSize, const std::string& text);
  // The height of one line as the font spaces them (ascent, descent and gap).
  int lineSkip(const std::string& file, int pixelSize);
  // The height of a drawn line, ascent to descent.
  int lineHeight(const std::string& file, int pixelSize);
  // Blends one line into `canvas` with the top of its line box at (x, y); `rim` pixels of
  // outline grow each glyph (0: none). False when the font cannot be opened.
  bool drawLine(Canvas& canvas, const std::string& file, int pixelSize, const std::string& text,
                int x, int y, Rgba colour, int rim = 0);
  // The lines of `text` for a wrap width in pixels (0: no wrapping).
  std::vector<std::string> layoutLines(const std::string& file, int pixelSize,
                                       const std::string& text, int wrap);
  // A label's block: white text, `lineAdvance` pixels a line, aligned 0 left, 1 centre, 2 right
  // across max(widest line, wrap). Nothing when the font cannot be opened.
  std::optional<Canvas> block(const std::string& file, int pixelSize, const std::string& text,
                              int wrap, int hAlign, int lineAdvance);

 private:
  struct Library;
  struct Face;
  Face* face(const std::string& file, int pixelSize);

  std::unique_ptr<Library> library_;
  std::map<std::string, std::unique_ptr<Face>> faces_;  // null: could not be opened
  Report report_;
};

}  // namespace desktop
