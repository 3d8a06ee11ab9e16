/*
 * Reads a picture's width and height from its header without decoding it, and refuses pictures
 * that are empty or too large. readPictureFile loads the file and passes the bytes to
 * checkPictureSize, which tells the format by its signature, not by the file name. JPEG needs a
 * walk through its segments in jpegSize; the other formats keep the size at fixed offsets.
 */
#include "platform/common/PictureSize.h"

#include <cstdint>
#include <utility>

#include "engine/base/FileRead.h"

namespace desktop {

namespace {

// The readers here do no bounds check; callers make sure the bytes exist. Bytes 0x01 0x2C give
// 300, and the unsigned casts keep bytes above 0x7F from turning negative.
std::uint32_t be16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
         static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t be32(std::string_view b, std::size_t at) {
  return (be16(b, at) << 16) | be16(b, at + 2);
}
std::uint32_t le16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         static_cast<unsigned char>(b[at]);
}
std::uint32_t le32(std::string_view b, std::size_t at) {
  return (le16(b, at + 2) << 16) | le16(b, at);
}

// The size in a JPEG's first start-of-frame segment, found by walking the segments.
bool jpegSize(std::string_view b, std::uint32_t& w, std::uint32_t& h) {
  // Skips the two-byte start-of-image marker that the caller has matched.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      // Moves one byte only, as the next 0xFF may be the one that begins the marker.
      ++at;
      continue;
    }
    // Markers without a length: TEM and the restart markers.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA)
      return false;  // end of image, or scan data before a frame
    const std::uint32_t length = be16(b, at + 2);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) return false;
    // C4, C8 and CC lie within the frame range but are not frame headers.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return false;
      // After the marker, length and a precision byte, height comes before width.
      h = be16(b, at + 5);
      w = be16(b, at + 7);
      return true;
    }
    // The length leaves out the marker's two bytes: a length of 16 moves 18 ahead.
    at += 2 + length;
  }
  return false;
}

}  // namespace

PictureSize checkPictureSize(std::string_view b, int maxSide) {
  PictureSize out;
  std::uint32_t w = 0, h = 0;
  bool known = false;
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) &&
      b.substr(12, 4) == "IHDR") {
    w = be32(b, 16);
    h = be32(b, 20);
    known = true;
  } else if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
             static_cast<unsigned char>(b[1]) == 0xD8) {
    known = jpegSize(b, w, h);
    if (!known) {
      out.problem = "is a JPEG picture whose size cannot be read";
      return out;
    }
  } else if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    w = le16(b, 6);
    h = le16(b, 8);
    known = true;
  } else if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    // A 12-byte header stores 16-bit sizes; the others are read as 32-bit fields, the last ending
    // at byte 26, the minimum checked above.
    const std::uint32_t header = le32(b, 14);
    if (header == 12) {
      w = le16(b, 18);
      h = le16(b, 20);
    } else {
      w = le32(b, 18);
      // A negative height stores the rows top down.
      const auto signedH = static_cast<std::int32_t>(le32(b, 22));
      // Negated in 64 bits because the lowest 32-bit value has no positive counterpart; -600
      // becomes 600.
      h = signedH < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(signedH))
                      : static_cast<std::uint32_t>(signedH);
    }
    known = true;
  }
  if (!known) {
    out.problem = "is not a PNG, JPEG, GIF or BMP picture, or its header is cut short";
    return out;
  }
  const auto limit = static_cast<std::uint32_t>(maxSide);
  // Compared while unsigned, with maxSide expected not to be negative, so sizes that pass fit the
  // int casts below.
  if (w == 0 || h == 0 || w > limit || h > limit) {
    out.problem = "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, " +
                  (w == 0 || h == 0 ? std::string("an empty picture")
                                    : "more than " + std::to_string(maxSide) + " on a side");
    return out;
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  return out;
}

PictureFile readPictureFile(const std::string& path, int maxSide) {
  PictureFile out;
  engine::FileRead file = engine::readRegularFile(path, kMaxPictureFileBytes);
  // A missing file returns with no refusal text set, unlike one that exists but cannot be used.
  if (file.status == engine::FileReadStatus::Missing) return out;
  if (!file.ok()) {
    out.refusal = path + ": " + file.error + "; drawing a placeholder";
    return out;
  }
  const PictureSize size = checkPictureSize(file.text, maxSide);
  if (!size.ok()) {
    out.refusal = path + ": " + size.problem + "; drawing a placeholder";
    return out;
  }
  out.usable = true;
  // The size has been copied out and the view of the text is no longer needed, so the bytes can be
  // moved.
  out.bytes = std::move(file.text);
  out.width = size.width;
  out.height = size.height;
  return out;
}

}  // namespace desktop
