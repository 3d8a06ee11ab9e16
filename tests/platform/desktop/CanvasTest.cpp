// The canvas's compositing: its quick paths (an opaque colour fully covering a pixel, a colour
// laid on a clear pixel) must give exactly the bytes of the general "over" formula, so that a
// placeholder painted today is the same picture, byte for byte, as it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/common/Canvas.h"

namespace {

using desktop::Canvas;
using desktop::Rgba;

std::uint8_t referenceByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// "Over" in straight alpha, each channel rounded to the nearest byte.
Rgba referenceBlend(Rgba d, Rgba c, float coverage) {
  if (coverage <= 0) return d;
  const float sa = (c.a / 255.0f) * std::min(coverage, 1.0f);
  const float da = d.a / 255.0f;
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) return d;
  auto channel = [&](std::uint8_t s, std::uint8_t t) {
    return referenceByte((s * sa + t * da * (1 - sa)) / oa);
  };
  return {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), referenceByte(oa * 255.0f)};
}

TEST(Canvas, BlendGivesTheBytesOfTheOverFormula) {
  const std::uint8_t levels[] = {0, 1, 77, 127, 128, 200, 254, 255};
  const float coverages[] = {0.0f, 0.0004f, 0.25f, 0.5f, 0.7311f, 0.999f, 1.0f, 1.5f};
  Canvas canvas(1, 1);
  for (std::uint8_t da : levels) {
    for (std::uint8_t dv : levels) {
      for (std::uint8_t sa : levels) {
        for (std::uint8_t sv : levels) {
          for (float cov : coverages) {
            const Rgba dest{dv, static_cast<std::uint8_t>(255 - dv), 128, da};
            const Rgba colour{sv, static_cast<std::uint8_t>(sv / 2), 255, sa};
            std::uint8_t* p = canvas.data();
            p[0] = dest.r, p[1] = dest.g, p[2] = dest.b, p[3] = dest.a;
            canvas.blend(0, 0, colour, cov);
            ASSERT_EQ(canvas.pixel(0, 0), referenceBlend(dest, colour, cov))
                << "dest " << int(dv) << "/" << int(da) << " colour " << int(sv) << "/" << int(sa)
                << " coverage " << cov;
          }
        }
      }
    }
  }
}

TEST(Canvas, BlendOutsideTheCanvasChangesNothing) {
  Canvas canvas(2, 2);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    canvas.blend(x, y, {255, 255, 255, 255}, 1.0f);
  }
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(canvas.pixel(x, y), (Rgba{0, 0, 0, 0}));
  }
}

}  // namespace
