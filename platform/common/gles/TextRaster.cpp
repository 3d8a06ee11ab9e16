/*
 * Measures, wraps and draws UTF-8 text into a Canvas with FreeType. Each operation asks face() for
 * the font, which keeps one face per file and sets the requested size on it. lineWidth() and
 * drawLine() walk the text alike, from code point to glyph to kerning to advance, so that measured
 * and drawn lines agree; block() wraps by those widths and draws the lines onto a clear canvas.
 * Calls share a face's current size and glyph slot, so two threads must not use one raster at
 * once.
 */
#include "platform/common/gles/TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>

#include "platform/common/LabelLayout.h"

namespace desktop {

namespace {
constexpr int kMaxSide = 4096;

// The next code point of UTF-8 text (U+FFFD for a broken sequence).
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  // Needs i < s.size(). Each call consumes at least one byte, so the callers' loops end even on
  // broken text.
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9. A byte that does not continue the sequence
  // stays unread and starts the next code point.
  char32_t cp = b & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// FreeType measures in 64ths of a pixel: 65 rounds up to 2 here and down to 1 in floor26.
int ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }
int floor26(FT_Pos v) { return static_cast<int>(v >> 6); }
}  // namespace

struct TextRaster::Library {
  FT_Library ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  // FT_Done_FreeType also frees the faces opened from the library, so every Face must be destroyed
  // before it.
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

struct TextRaster::Face {
  FT_Face face = nullptr;
  int pixelSize = 0;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
  void size(int px) {
    if (px != pixelSize) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
      pixelSize = px;
    }
  }
  int ascent() const { return ceil26(face->size->metrics.ascender); }
  int descent() const { return ceil26(face->size->metrics.descender); }  // negative
};

TextRaster::TextRaster() : library_(std::make_unique<Library>()) {}
TextRaster::~TextRaster() = default;

// A font that fails to open is stored as a null entry, so it is reported once and not tried again.
// The map owns the returned face, whose size holds only until a call with another size for the
// same file.
TextRaster::Face* TextRaster::face(const std::string& file, int pixelSize) {
  if (file.empty() || pixelSize <= 0 || pixelSize > kMaxSide || !library_->ft) return nullptr;
  auto it = faces_.find(file);
  if (it == faces_.end()) {
    auto f = std::make_unique<Face>();
    if (FT_New_Face(library_->ft, file.c_str(), 0, &f->face) != 0) {
      f->face = nullptr;
      if (report_) report_(file + ": cannot open the font");
      f.reset();
    }
    it = faces_.emplace(file, std::move(f)).first;
  }
  if (!it->second) return nullptr;
  it->second->size(pixelSize);
  return it->second.get();
}

// -1 means no usable font, which callers test for; empty text with a font gives 0. Advances add up
// in 64ths and are rounded once, at the end.
int TextRaster::lineWidth(const std::string& file, int pixelSize, const std::string& text) {
  Face* f = face(file, pixelSize);
  if (!f) return -1;
  FT_Pos pen = 0;
  FT_UInt previous = 0;
  const bool kerning = FT_HAS_KERNING(f->face);
  for (std::size_t i = 0; i < text.size();) {
    const FT_UInt glyph = FT_Get_Char_Index(f->face, nextCodePoint(text, i));
    if (kerning && previous && glyph) {
      FT_Vector k;
      if (FT_Get_Kerning(f->face, previous, glyph, FT_KERNING_DEFAULT, &k) == 0) pen += k.x;
    }
    if (FT_Load_Glyph(f->face, glyph, FT_LOAD_DEFAULT) == 0) pen += f->face->glyph->advance.x;
    previous = glyph;
  }
  return ceil26(pen);
}

int TextRaster::lineSkip(const std::string& file, int pixelSize) {
  Face* f = face(file, pixelSize);
  return f ? ceil26(f->face->size->metrics.height) : 0;
}

int TextRaster::lineHeight(const std::string& file, int pixelSize) {
  Face* f = face(file, pixelSize);
  return f ? f->ascent() - f->descent() : 0;
}

bool TextRaster::drawLine(Canvas& canvas, const std::string& file, int pixelSize,
                          const std::string& text, int x, int y, Rgba colour, int rim) {
  Face* f = face(file, pixelSize);
  if (!f) return false;
  const int baseline = y + f->ascent();
  FT_Pos pen = static_cast<FT_Pos>(x) * 64;
  FT_UInt previous = 0;
  const bool kerning = FT_HAS_KERNING(f->face);
  for (std::size_t i = 0; i < text.size();) {
    const FT_UInt glyph = FT_Get_Char_Index(f->face, nextCodePoint(text, i));
    if (kerning && previous && glyph) {
      FT_Vector k;
      if (FT_Get_Kerning(f->face, previous, glyph, FT_KERNING_DEFAULT, &k) == 0) pen += k.x;
    }
    previous = glyph;
    if (FT_Load_Glyph(f->face, glyph, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = f->face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // bitmap_top counts upwards from the baseline: with the baseline at 20 and a top of 12, the
    // first row lands at 8.
    const int gx = floor26(pen) + g->bitmap_left, gy = baseline - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        const std::uint8_t cover = src[col];
        if (cover == 0) continue;
        const int px = gx + static_cast<int>(col), py = gy + static_cast<int>(row);
        if (rim <= 0) {
          canvas.blend(px, py, colour, static_cast<float>(cover) / 255.0f);
          continue;
        }
        // An outline: the glyph grown by the rim, as a disc stamped at each covered pixel.
        if (cover < 128) continue;
        for (int dy = -rim; dy <= rim; ++dy)
          for (int dx = -rim; dx <= rim; ++dx)
            if (dx * dx + dy * dy <= rim * rim) canvas.blend(px + dx, py + dy, colour, 1.0f);
      }
    }
    pen += g->advance.x;
  }
  return true;
}

std::vector<std::string> TextRaster::layoutLines(const std::string& file, int pixelSize,
                                                 const std::string& text, int wrap) {
  return wrapLines(text, wrap,
                   [&](const std::string& line) { return lineWidth(file, pixelSize, line); });
}

std::optional<Canvas> TextRaster::block(const std::string& file, int pixelSize,
                                        const std::string& text, int wrap, int hAlign,
                                        int lineAdvance) {
  // Checked first so that the -1 of lineWidth() does not reach the wrapping or the widths.
  if (!face(file, pixelSize)) return std::nullopt;
  const std::vector<std::string> lines = layoutLines(file, pixelSize, text, wrap);
  std::vector<int> widths;
  int widest = 0;
  for (const std::string& line : lines) {
    widths.push_back(line.empty() ? 0 : lineWidth(file, pixelSize, line));
    widest = std::max(widest, widths.back());
  }
  const int lineH = std::max(1, lineAdvance);
  // At least the wrap width even for short lines, so that alignment works against the whole label:
  // a 150 px line in 200 starts at 0, 25 or 50 for hAlign 0, 1 or anything else.
  const int width = std::clamp(std::max(widest, wrap), 1, kMaxSide);
  const int height = std::clamp(lineH * static_cast<int>(lines.size()), 1, kMaxSide);
  Canvas out(width, height);
  // White everywhere, clear: only the coverage shows.
  std::uint8_t* p = out.data();
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height * 4; i += 4) {
    p[i] = p[i + 1] = p[i + 2] = 255;
    p[i + 3] = 0;
  }
  const int drawnH = lineHeight(file, pixelSize);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const int w = widths[i];
    const int x0 = hAlign == 0 ? 0 : hAlign == 1 ? (width - w) / 2 : width - w;
    // Centres the drawn height in the advance: with 24 and 19 the lines start at 2, 26, 50. An
    // advance below the drawn height makes the offset negative, and neighbouring lines can
    // overlap.
    const int y0 = static_cast<int>(i) * lineH + (lineH - drawnH) / 2;
    drawLine(out, file, pixelSize, lines[i], x0, y0, Rgba{255, 255, 255, 255});
  }
  return out;
}

}  // namespace desktop
