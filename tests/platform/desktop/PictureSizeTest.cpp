// Pictures are measured from their headers before anything decodes them: one that claims more
// than the renderers can hold is refused with a line naming the file, and its placeholder drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/PictureSize.h"
#include "platform/common/gles/PicturePixels.h"
#include "platform/common/gles/TextRaster.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/PictureSource.h"

namespace {

namespace fs = std::filesystem;

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string le16(std::uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// The start of a PNG: signature and header chunk (no pixel data: the size is all we read).
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}
std::string jpegHeader(std::uint32_t w, std::uint32_t h) {
  // SOI, an APP0 segment of 16 bytes, then a baseline frame header.
  std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  s += std::string("\xFF\xC0\x00\x11\x08", 5);
  s += {static_cast<char>(h >> 8), static_cast<char>(h), static_cast<char>(w >> 8),
        static_cast<char>(w)};
  return s + std::string(10, '\0');
}

TEST(PictureSizeTest, ReadsTheSizeFromEachFormatsHeaderAndRefusesWhatIsTooLarge) {
  struct Case {
    const char* what;
    std::string bytes;
    int width, height;  // 0: refused
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"png", pngHeader(640, 480), 640, 480, ""},
      {"png at the limit", pngHeader(8192, 1), 8192, 1, ""},
      {"huge png", pngHeader(30000, 30000), 0, 0, "is 30000 x 30000 pixels, more than 8192"},
      {"png one too wide", pngHeader(8193, 10), 0, 0, "more than 8192 on a side"},
      {"empty png", pngHeader(0, 10), 0, 0, "an empty picture"},
      {"jpeg", jpegHeader(300, 200), 300, 200, ""},
      {"huge jpeg", jpegHeader(65000, 100), 0, 0, "is 65000 x 100 pixels"},
      {"jpeg cut short", jpegHeader(300, 200).substr(0, 24), 0, 0, "size cannot be read"},
      {"gif", "GIF89a" + le16(20) + le16(10), 20, 10, ""},
      {"bmp",
       "BM" + std::string(12, '\0') + le16(40) + le16(0) + le16(9000) + le16(0) + le16(5) + le16(0),
       0, 0, "is 9000 x 5 pixels"},
      {"png cut short", pngHeader(10, 10).substr(0, 20), 0, 0, "is not a PNG"},
      {"text", "hello, world", 0, 0, "is not a PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const desktop::PictureSize size = desktop::checkPictureSize(c.bytes);
    EXPECT_EQ(size.ok(), c.width > 0) << size.problem;
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_NE(size.problem.find(c.problem), std::string::npos) << size.problem;
  }
}

// A small file that claims 30,000 x 30,000 pixels in place of a background: the window's picture
// source and the phone renderer's pixels each report it once, by name, and draw the placeholder
// at the catalog's size.
TEST(PictureSizeTest, EveryFrontEndDrawsAPlaceholderForAPictureTooLargeToDecode) {
  std::string pattern = (fs::temp_directory_path() / "fk-pictures-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "pictures");
  std::ofstream(dir / "pictures" / "huge.png", std::ios::binary) << pngHeader(30000, 30000);
  const auto namesIt = [&](const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      if (l.find((dir / "pictures" / "huge.png").string()) != std::string::npos &&
          l.find("30000 x 30000") != std::string::npos)
        return true;
    }
    return false;
  };
  {
    SCOPED_TRACE("window");
    desktop::FontLibrary fonts;
    desktop::PictureSource source(dir.string(), fonts);
    std::vector<std::string> lines;
    source.setReport([&](const std::string& line) { lines.push_back(line); });
    SDL_Surface* s = source.picture("huge.png", {120, 80});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 120);
    EXPECT_EQ(s->h, 80);
    EXPECT_FALSE(source.isFromFile("huge.png"));
    EXPECT_TRUE(namesIt(lines)) << (lines.empty() ? "no line" : lines[0]);
    source.picture("huge.png", {120, 80});  // kept: refused once
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("huge.png") != l.npos; }),
              1);
  }
  {
    SCOPED_TRACE("phone");
    desktop::FontTable fonts;
    desktop::TextRaster text;
    desktop::PicturePixels pixels(dir.string(), fonts, text);
    std::vector<std::string> lines;
    pixels.setReport([&](const std::string& line) { lines.push_back(line); });
    const desktop::Canvas c = pixels.picture("huge.png", {120, 80});
    EXPECT_EQ(c.width(), 120);
    EXPECT_EQ(c.height(), 80);
    EXPECT_TRUE(namesIt(lines)) << (lines.empty() ? "no line" : lines[0]);
    EXPECT_FALSE(pixels.file((dir / "pictures" / "huge.png").string(), false).has_value());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
