/*
 * Works out, in picture pixels, where a look's icon, caption and printed name go. iconBox and
 * captionBox use the look's rules directly when it fills its picture; otherwise insetOf gives a
 * smaller centred part, the rules run on that part as if it were the whole picture, and moved
 * shifts the result back. Icons and captions have separate switches whose fractions are fitted to
 * each other, so a change in one needs the other checked.
 */
#include "platform/common/PlaceholderLayout.h"

#include <algorithm>
#include <cmath>

namespace desktop {

int placeholderSide(float size) {
  return std::clamp(static_cast<int>(std::lround(size)), 1, kPlaceholderMaxSide);
}

std::string nameTagText(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

static Box iconBoxWhole(const PlaceholderLook& look, int width, int height) {
  if (!look.icon) return {};
  const float w = static_cast<float>(width), h = static_cast<float>(height), m = std::min(w, h);
  const bool words = !look.caption.empty();
  float side = 0, top = 0;
  switch (look.kind) {
    case PlaceholderKind::Object:
      // With words below it the icon must end above the caption, which starts at 0.76 of the
      // height: at 100x100 the side is 68.4 and the top 2, so the icon ends at 70.4.
      side = words ? std::min(w, h * 0.72f) * 0.95f : m * 0.95f;
      top = words ? h * 0.02f : (h - side) / 2;
      break;
    case PlaceholderKind::Button:
      // captionBoxWhole makes the same 1.3 test, and the two must agree. At 200x100 the icon spans
      // x 20 to 76 and the words start at 24 + 56 = 80.
      if (words && w >= 1.3f * h) {
        // A wide button: the sign on the left, the words beside it.
        side = h * 0.56f;
        return {w * 0.1f, (h - side) / 2, side, side};
      }
      side = words ? std::min(w * 0.8f, h * 0.42f) : m * 0.58f;
      top = words ? h * 0.13f : (h - side) / 2 + h * 0.01f;
      break;
    case PlaceholderKind::Panel:
      side = std::min(w * 0.4f, h * 0.3f);
      top = h * 0.34f;
      break;
    case PlaceholderKind::Plate:
      // Beside the words, on the left.
      side = h * 0.6f;
      return {w * 0.06f, (h - side) / 2, side, side};
    case PlaceholderKind::Words:
      side = h * 0.96f;
      return {w * 0.02f, h * 0.02f, side, side};
    case PlaceholderKind::Fill:
      return {0, 0, w, h};
    default:
      side = words ? std::min(w * 0.6f, h * 0.55f) : m * 0.55f;
      top = words ? h * 0.08f : (h - side) / 2;
      break;
  }
  return {(w - side) / 2, top, side, side};
}

static Box captionBoxWhole(const PlaceholderLook& look, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const bool icon = look.icon != nullptr;
  switch (look.kind) {
    case PlaceholderKind::Plate: {
      // An icon moves only the left edge; the right one stays at 0.92 of the width. At 300x100 the
      // icon ends at x 78 and the words run from 84 to 276.
      const float left = icon ? w * 0.08f + h * 0.6f : w * 0.08f;
      return {left, h * 0.14f, w * 0.92f - left, h * 0.72f};
    }
    case PlaceholderKind::Panel:
      return {w * 0.1f, h * 0.06f, w * 0.8f, h * 0.2f};
    case PlaceholderKind::Button:
      if (icon && w >= 1.3f * h)
        return {w * 0.12f + h * 0.56f, h * 0.2f, w * 0.78f - h * 0.56f, h * 0.56f};
      if (icon) return {w * 0.1f, h * 0.57f, w * 0.8f, h * 0.34f};
      return {w * 0.14f, h * 0.2f, w * 0.72f, h * 0.56f};
    case PlaceholderKind::Nest:
    case PlaceholderKind::Egg:
      // On the nest's front, on the egg's body.
      return {w * 0.1f, h * 0.45f, w * 0.8f, h * 0.45f};
    case PlaceholderKind::Words:
      if (icon) return {w * 0.06f + h, h * 0.04f, w * 0.88f - h, h * 0.92f};
      return {w * 0.06f, h * 0.04f, w * 0.88f, h * 0.92f};
    case PlaceholderKind::Veil:
    case PlaceholderKind::Background:
    case PlaceholderKind::Scenery:
      return {w * 0.1f, h * 0.04f, w * 0.8f, h * 0.1f};
    case PlaceholderKind::Object:
      if (icon) return {w * 0.04f, h * 0.76f, w * 0.92f, h * 0.22f};
      return {w * 0.08f, h * 0.2f, w * 0.84f, h * 0.6f};
    case PlaceholderKind::Card:
      if (icon) return {w * 0.08f, h * 0.66f, w * 0.84f, h * 0.26f};
      return {w * 0.1f, h * 0.16f, w * 0.8f, h * 0.68f};
    default:
      return {w * 0.05f, h * 0.7f, w * 0.9f, h * 0.26f};
  }
}

PlaceholderInset insetOf(const PlaceholderLook& look, int width, int height) {
  // 101x50 at share 0.8 gives an 81x40 part placed at 10,5; however small the picture, the part
  // keeps at least one pixel each way.
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * look.share)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * look.share)));
  PlaceholderLook whole = look;
  // The copy is already sized to the part, so its share goes back to 1 or it would be shrunk
  // twice.
  whole.share = 1;
  return {(width - w) / 2, (height - h) / 2, w, h, whole};
}

static Box moved(Box b, const PlaceholderInset& in) {
  // An empty box keeps its zero position, so "no icon" looks the same with and without an inset.
  if (b.w > 0 || b.h > 0) {
    b.x += static_cast<float>(in.x);
    b.y += static_cast<float>(in.y);
  }
  return b;
}

Box iconBox(const PlaceholderLook& look, int width, int height) {
  if (look.share >= 1) return iconBoxWhole(look, width, height);
  const PlaceholderInset in = insetOf(look, width, height);
  return moved(iconBoxWhole(in.whole, in.w, in.h), in);
}

Box captionBox(const PlaceholderLook& look, int width, int height) {
  if (look.share >= 1) return captionBoxWhole(look, width, height);
  const PlaceholderInset in = insetOf(look, width, height);
  return moved(captionBoxWhole(in.whole, in.w, in.h), in);
}

Point namePrintPosition(PlaceholderKind kind, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (kind == PlaceholderKind::Background) return {w / 2, h - 6};
  // 3% of the height, but at least 2 pixels: 200 high leaves 6, 50 high leaves 2 instead of 1.5.
  return {w / 2, h - std::max(2.0f, h * 0.03f)};
}

}  // namespace desktop
