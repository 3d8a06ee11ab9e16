// A picture's size read from its file's header, before anything decodes it. A small file can
// claim an enormous size (a 2.6 MB PNG of 30,000 x 30,000 pixels asks a decoder for 3.6 GB), so
// every front end measures a picture first and draws its placeholder instead of one that no
// renderer could hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace desktop {

// The longest side any of our renderers takes (the smallest texture limit GL ES 2 devices have
// in practice is 4096; 8192 leaves room for large backgrounds and is still a bounded 256 MB).
inline constexpr int kMaxPictureSide = 8192;

struct PictureSize {
  int width = 0;
  int height = 0;
  // Empty when the picture may be decoded; otherwise why not, to follow the file's name in a
  // log line ("is 30000 x 30000 pixels, more than 8192 on a side").
  std::string problem;

  bool ok() const { return problem.empty(); }
};

// Reads the width and height from the header of a PNG, JPEG, GIF or BMP file held in `bytes` and
// checks both sides against `maxSide`. A file in none of these formats, or whose header is cut
// short, is refused too: what cannot be measured is not decoded.
PictureSize checkPictureSize(std::string_view bytes, int maxSide = kMaxPictureSide);

// A picture file longer than this is refused unread.
inline constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

// A picture file read for decoding, as every front end reads one: only a regular file, at most
// kMaxPictureFileBytes, and measured by checkPictureSize. `bytes` are the file's when `usable`;
// otherwise `refusal` is the one line to log ("PATH: is 30000 x 30000 pixels, ...; drawing a
// placeholder"), empty when there is simply no file (the placeholder is the usual picture then).
struct PictureFile {
  bool usable = false;
  std::string bytes;
  std::string refusal;
  int width = 0, height = 0;
};
PictureFile readPictureFile(const std::string& path, int maxSide = kMaxPictureSide);

}  // namespace desktop
