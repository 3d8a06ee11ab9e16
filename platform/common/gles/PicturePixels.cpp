/*
 * Turns a picture name or a file path into a Canvas of RGBA pixels. Catalog pictures and particles
 * first try a file in the picture directory; failing that, a picture is painted as a placeholder
 * and stamped with a number or a caption and, when switched on, a name tag, while a particle gets
 * a painted shape. Files outside the catalog go through the same decoder but have no fallback. The
 * stamps measure and draw through the shared TextRaster and give up when it has no font.
 */
#include "platform/common/gles/PicturePixels.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/common/PictureSize.h"
#include "platform/common/Placeholder.h"
#include "platform/common/PlaceholderLayout.h"

namespace desktop {

namespace {

// Blends `src` with its top-left corner at (x, y) into `dst`.
void blendOver(const Canvas& src, Canvas& dst, int x, int y) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i) {
      const Rgba p = src.pixel(i, j);
      if (p.a) dst.blend(x + i, y + j, Rgba{p.r, p.g, p.b, 255}, p.a / 255.0f);
    }
}
}  // namespace

std::optional<Canvas> loadPictureFile(const std::string& path, std::string& error) {
  // Only a regular file, read without blocking, whose header gives a size a texture can have:
  // a huge picture is refused before a byte of it is decoded.
  const PictureFile file = readPictureFile(path);
  if (!file.usable) {
    error = file.refusal.empty() ? "cannot read the file" : file.refusal;
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image return four channels whatever the file holds, which the copy of w
  // * h * 4 bytes below relies on; the file's own count lands in channels and is not used.
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                            static_cast<int>(file.bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = why ? why : "cannot decode";
    return std::nullopt;
  }
  Canvas out(w, h);
  std::memcpy(out.data(), pixels, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return out;
}

PicturePixels::PicturePixels(std::string assetDir, const FontTable& fonts, TextRaster& text)
    : pictureDir_(assetDir + "/pictures"), fonts_(fonts), text_(text), looks_(assetDir) {}

void PicturePixels::setReport(Report r) {
  // Copied here before the move below; the other order would keep an emptied function.
  report_ = r;
  looks_.setReport(std::move(r));
}

std::optional<Canvas> PicturePixels::pictureFile(const std::string& name) {
  // Two dots in a row are refused even inside a word, as in a..b.png, so no name can climb to a
  // parent of the picture directory; the caller paints instead.
  if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
  const std::string path = pictureDir_ + "/" + name;
  std::error_code ec;
  // A missing file returns without a report; only one that exists and fails to load is reported.
  // With the error code the check does not throw.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::string error;
  std::optional<Canvas> c = loadPictureFile(path, error);
  // A refusal names the file itself; a decoder's reason is given with it.
  if (!c && error.rfind(path, 0) == 0) report(error);
  if (!c && error.rfind(path, 0) != 0)
    report(path + ": cannot decode the picture (" + error + "); drawing a placeholder");
  return c;
}

void PicturePixels::stampNumber(Canvas& c, const std::string& name) {
  const int number = buttonNumber(name);
  if (number < 0 || c.height() < 12) return;
  const std::string text = std::to_string(number);
  // At a height of 100 the digits are 45 px with an outline of 3. A text 60 wide on a canvas 200
  // wide gives x = (200 - 60 - 6) / 2 = 67, and the glyphs start at 70, centred with the rim
  // counted on both sides.
  const int px = std::max(8, c.height() * 45 / 100);
  const std::string& file = fonts_.resolve("CAPTION");
  const int w = text_.lineWidth(file, px, text);
  if (w < 0) return;
  const int outline = std::max(1, px / 14);
  const int x = (c.width() - w - 2 * outline) / 2;
  const int y = (c.height() - text_.lineHeight(file, px) - 2 * outline) / 2;
  text_.drawLine(c, file, px, text, x + outline, y + outline, Rgba{60, 40, 70, 255}, outline);
  text_.drawLine(c, file, px, text, x + outline, y + outline, Rgba{255, 255, 255, 255});
}

void PicturePixels::stampCaption(Canvas& c, const PlaceholderLook& look) {
  if (look.caption.empty()) return;
  const Box box = captionBox(look, c.width(), c.height());
  const std::string& file = fonts_.resolve("CAPTION");
  const int lines = static_cast<int>(look.caption.size());
  // The largest size at which every line fits its box, but not past 64 px nor below 6.
  int px = std::clamp(static_cast<int>(box.h / (static_cast<float>(lines) * 1.08f)), 6, 64);
  // Two lines in a box 100 high start at 46, then 41, 36 and so on, by a tenth above 12 px and by
  // one below. When even 6 px does not fit, the loop ends at 5 and 6 is restored after it, so the
  // caption may spill over its box.
  for (; px >= 6; px = px > 12 ? px * 9 / 10 : px - 1) {
    int widest = 0;
    for (const std::string& line : look.caption) {
      const int w = text_.lineWidth(file, px, line);
      if (w < 0) return;
      widest = std::max(widest, w);
    }
    if (widest <= static_cast<int>(box.w) &&
        text_.lineSkip(file, px) * lines <= static_cast<int>(box.h) + px / 3)
      break;
  }
  if (px < 6) px = 6;
  const int lineH = text_.lineSkip(file, px);
  const int outline = std::max(1, px / 12);
  const Rgba rim = familyColours(look.family).outline;
  int y = static_cast<int>(box.y + (box.h - static_cast<float>(lineH * lines)) / 2);
  for (const std::string& line : look.caption) {
    const int w = text_.lineWidth(file, px, line) + 2 * outline;
    const int x = static_cast<int>(box.x + (box.w - static_cast<float>(w)) / 2);
    text_.drawLine(c, file, px, line, x + outline, y + outline, Rgba{rim.r, rim.g, rim.b, 255},
                   outline);
    text_.drawLine(c, file, px, line, x + outline, y + outline, Rgba{255, 255, 255, 255});
    y += lineH;
  }
}

void PicturePixels::stampNameTag(Canvas& c, const std::string& name, PlaceholderKind kind) {
  const int width = c.width(), height = c.height();
  if (kind == PlaceholderKind::Particle || height < 14 || width < 24) return;
  const std::string label = nameTagText(name);
  const std::string file = fonts_.fallback();
  int px = std::clamp(height / 10, 9, 13);
  int tw = 0;
  // Leaves tw measured at the size that is drawn: when no size fits, the last pass measured 7 px,
  // which is what px is raised back to.
  for (; px >= 7; --px) {
    tw = text_.lineWidth(file, px, label);
    if (tw < 0) return;
    if (tw <= width - 6) break;
  }
  px = std::max(px, 7);
  const int th = text_.lineHeight(file, px);
  const Point at = namePrintPosition(kind, width, height);
  const int top = static_cast<int>(at.y) - th;
  Canvas tag(std::min(tw + 8, width), th);
  tag.fillRoundRect(0, 0, static_cast<float>(tag.width()), static_cast<float>(tag.height()),
                    static_cast<float>(tag.height()) / 2, Rgba{255, 255, 255, 170});
  blendOver(tag, c, static_cast<int>(at.x) - tag.width() / 2, top);
  text_.drawLine(c, file, px, label, static_cast<int>(at.x) - tw / 2, top, Rgba{45, 35, 55, 255});
}

Canvas PicturePixels::picture(const std::string& name, engine::Size catalogSize) {
  if (std::optional<Canvas> f = pictureFile(name)) return std::move(*f);
  const int w = placeholderSide(catalogSize.width), h = placeholderSide(catalogSize.height);
  const PlaceholderLook look = looks_.look(name, w, h);
  Canvas c = paintPlaceholder(name, w, h, look);
  if (look.kind == PlaceholderKind::Button && look.caption.empty() && !look.icon)
    stampNumber(c, name);
  stampCaption(c, look);
  if (nameTags_) stampNameTag(c, name, look.kind);
  return c;
}

Canvas PicturePixels::particle(const std::string& name) {
  if (std::optional<Canvas> f = pictureFile(name)) return std::move(*f);
  return paintParticle(name, kParticleSide);
}

std::optional<Canvas> PicturePixels::file(const std::string& path, bool premultiplied) {
  std::string error;
  std::optional<Canvas> c = loadPictureFile(path, error);
  if (!c || !premultiplied) return c;
  std::uint8_t* p = c->data();
  for (std::size_t i = 0; i < static_cast<std::size_t>(c->width()) * c->height() * 4; i += 4) {
    const int a = p[i + 3];
    // Alpha 0 would divide by zero, and 255 changes nothing. Otherwise 64 at alpha 128 becomes 64
    // * 255 / 128 = 127; a channel above its alpha, say 200 at 100, would give 510 and wrap in a
    // byte, hence the cap.
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k)
      p[i + k] = static_cast<std::uint8_t>(std::min(255, p[i + k] * 255 / a));
  }
  return c;
}

}  // namespace desktop
