// Where a picture's part lands and which pixels of its texture it shows: the corners of `dest`
// (in the picture's own box, a flip mirroring it there) and, for each corner, the texture point
// of `source` (the picture's box measured from its bottom left, the texture's from its top left).
// Shared by every renderer that draws pictures as textured quads.
#pragma once

#include <utility>

#include "engine/base/Geometry.h"

namespace desktop {

struct PictureQuad {
  engine::Vec2 corners[4];  // bottom left, bottom right, top right, top left
  engine::Vec2 uv[4];       // texture pixels of the same corners
};

inline PictureQuad pictureQuad(const engine::Size& pictureSize, const engine::Rect& source,
                               const engine::Rect& dest, bool flipX, bool flipY, float textureWidth,
                               float textureHeight) {
  float u0 = source.minX() / pictureSize.width * textureWidth;
  float u1 = source.maxX() / pictureSize.width * textureWidth;
  float vTop = (pictureSize.height - source.maxY()) / pictureSize.height * textureHeight;
  float vBottom = (pictureSize.height - source.minY()) / pictureSize.height * textureHeight;
  engine::Rect d = dest;
  // A flip mirrors the picture inside its own box.
  if (flipX) {
    d.origin.x = pictureSize.width - dest.maxX();
    std::swap(u0, u1);
  }
  if (flipY) {
    d.origin.y = pictureSize.height - dest.maxY();
    std::swap(vTop, vBottom);
  }
  return {{{d.minX(), d.minY()}, {d.maxX(), d.minY()}, {d.maxX(), d.maxY()}, {d.minX(), d.maxY()}},
          {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}}};
}

}  // namespace desktop
