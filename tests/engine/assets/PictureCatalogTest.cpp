/*
 * Checks how a picture catalog turns lines of name, width and height into sizes, and what it
 * reports on the way. Most tests feed short texts to a new catalog and a new log, then compare the
 * whole log, the names and the sizes, so an extra or repeated report fails as well as a missing
 * one. Loading and looking up both write to the log, and the catalog remembers which unknown names
 * it has already reported. The last test loads the project's real catalog file and checks the
 * sizes that screen layouts depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/PictureCatalog.h"

namespace engine {
namespace {

// FK_SOURCE_DIR must be defined by the build as a string literal, since it is joined to the path
// by placing the two literals side by side.
const std::string kRealCatalog = FK_SOURCE_DIR "/assets/catalog.tsv";

// "WxH" or "none", so that a failed comparison reads well.
std::string sizeText(std::optional<Size> size) {
  if (!size) return "none";
  // The cast drops any fraction, so this text is exact only for whole sizes, the only ones the
  // catalog accepts.
  return std::to_string(static_cast<int>(size->width)) + "x" +
         std::to_string(static_cast<int>(size->height));
}

// Each bad line is loaded after one good line, so its report must name line 2, the good picture
// must survive and the bad line must add nothing.
TEST(PictureCatalogTest, MalformedLinesAreReportedOnceAndSkipped) {
  struct Case {
    std::string line;
    std::string message;
  };
  // The limits are tried from just outside: 0 is the largest value that is not positive, and 65537
  // is one above the largest allowed. The 20-digit height does not fit in 64 bits, yet it must be
  // reported as too large, not as something other than an integer.
  const std::vector<Case> cases = {
      {"spaces.png 10 20", "missing width and height (fields must be separated by tabs)"},
      {"short.png\t10", "missing height"},
      {"long.png\t10\t20\t30",
       "unexpected extra field \"30\" (expected NAME<TAB>WIDTH<TAB>HEIGHT)"},
      {"\t10\t20", "missing picture name"},
      {"  \t10\t20", "missing picture name"},
      {"padded.png \t10\t20", "picture name \"padded.png \" has leading or trailing spaces"},
      {"nowidth.png\t\t20", "missing width"},
      {"noheight.png\t10\t  ", "missing height"},
      {"word.png\tten\t20", "width \"ten\" is not an integer"},
      {"frac.png\t10\t2.5", "height \"2.5\" is not an integer"},
      {"hex.png\t0x10\t20", "width \"0x10\" is not an integer"},
      {"zero.png\t0\t20", "width 0 is not positive"},
      {"neg.png\t10\t-4", "height -4 is not positive"},
      {"big.png\t65537\t20", "width 65537 is larger than 65536"},
      {"huge.png\t10\t99999999999999999999", "height 99999999999999999999 is larger than 65536"},
      {"good.png\t1\t1",
       "duplicate picture \"good.png\" (first listed at cat.tsv:1); keeping the first size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PictureCatalog catalog;
    Log log;
    // Loading returns true even though a line was rejected: a bad line shows in the log, not in
    // the result.
    EXPECT_TRUE(catalog.loadText("good.png\t10\t20\n" + c.line + "\n", "cat.tsv", log));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cat.tsv:2: " + c.message});
    EXPECT_EQ(catalog.names(), std::vector<std::string>{"good.png"});
    EXPECT_EQ(sizeText(catalog.find("good.png")), "10x20");
  }
}

TEST(PictureCatalogTest, ParsesCommentsBlankLinesOddNamesAndLineEndings) {
  // If the byte order mark were kept, the first line would no longer start with '#' and would be
  // read as a picture. If the carriage returns were kept, they would end up in the last field of
  // their lines.
  const std::string text =
      "\xEF\xBB\xBF# name\twidth\theight\r\n"
      "\n"
      "success (7).png\t 64 \t48\r\n"
      "   \n"
      "#commented.png\t1\t1\n"
      "Ms_Tital_plate.png\t440\t170\n"
      "ms_tital_plate.png\t3\t4\n"
      "bad.png\t1\n"
      "last.png\t5\t6";  // no final newline
  PictureCatalog catalog;
  Log log;
  EXPECT_TRUE(catalog.loadText(text, "pictures.tsv", log));
  // Line numbers count every line, comments and blank ones included.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"pictures.tsv:8: missing height"});
  // Names come back in byte order, not file order: capitals sort before small letters, so "Ms_"
  // comes before "last" and "ms_" after it.
  EXPECT_EQ(catalog.names(), (std::vector<std::string>{"Ms_Tital_plate.png", "last.png",
                                                       "ms_tital_plate.png", "success (7).png"}));
  // The spaces inside the name are kept, while those around the width 64 are trimmed.
  EXPECT_EQ(sizeText(catalog.find("success (7).png")), "64x48");
  EXPECT_EQ(sizeText(catalog.find("Ms_Tital_plate.png")), "440x170");
  EXPECT_EQ(sizeText(catalog.find("ms_tital_plate.png")), "3x4");  // names are case-sensitive
  EXPECT_EQ(sizeText(catalog.find("last.png")), "5x6");
  EXPECT_FALSE(catalog.contains("#commented.png"));
  EXPECT_FALSE(catalog.contains("bad.png"));
  EXPECT_EQ(sizeText(catalog.find("MS_TITAL_PLATE.png")), "none");
}

TEST(PictureCatalogTest, LaterLoadsAddAndKeepTheFirstSizeOfARepeatedName) {
  PictureCatalog catalog;
  Log log;
  catalog.loadText("a.png\t1\t2\n", "base.tsv", log);
  catalog.loadText("b.png\t3\t4\n\na.png\t9\t9\n", "extra.tsv", log);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"extra.tsv:3: duplicate picture \"a.png\" "
                                                  "(first listed at base.tsv:1); keeping the "
                                                  "first size"});
  EXPECT_EQ(catalog.size(), 2u);
  EXPECT_EQ(sizeText(catalog.find("a.png")), "1x2");
  EXPECT_EQ(sizeText(catalog.find("b.png")), "3x4");
}

TEST(PictureCatalogTest, UnknownPictureIsLoggedOncePerCatalog) {
  PictureCatalog catalog;
  Log log;
  catalog.loadText("known.png\t100\t50\n", "cat.tsv", log);

  EXPECT_EQ(sizeText(catalog.sizeOf("known.png", log)), "100x50");
  EXPECT_EQ(sizeText(catalog.sizeOf("missing.png", log)), "32x32");
  EXPECT_EQ(sizeText(catalog.sizeOf("missing.png", log)), "32x32");
  // Differing only in its capital letter, this is another unknown name with a report of its own.
  EXPECT_EQ(sizeText(catalog.sizeOf("Known.png", log)), "32x32");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"unknown picture \"missing.png\"",
                                                   "unknown picture \"Known.png\""}));
  EXPECT_EQ(catalog.unknownNames(), (std::set<std::string>{"Known.png", "missing.png"}));
  EXPECT_FALSE(catalog.contains("missing.png"));  // asking does not add it

  // Another catalog has its own record of what it has reported.
  PictureCatalog other;
  Log otherLog;
  other.sizeOf("missing.png", otherLog);
  EXPECT_EQ(otherLog.lines(), std::vector<std::string>{"unknown picture \"missing.png\""});
}

TEST(PictureCatalogTest, UnreadableFileIsReportedAndLeavesTheCatalogAlone) {
  PictureCatalog catalog;
  Log log;
  catalog.loadText("kept.png\t1\t1\n", "cat.tsv", log);
  const std::string path = FK_SOURCE_DIR "/assets/no-such-catalog.tsv";
  // False means the file could not be read at all. The report then has no line number, and entries
  // loaded earlier stay.
  EXPECT_FALSE(catalog.loadFile(path, log));
  EXPECT_EQ(log.lines(), std::vector<std::string>{path + ": cannot read the picture catalog"});
  EXPECT_EQ(catalog.names(), std::vector<std::string>{"kept.png"});
}

TEST(PictureCatalogRealFileTest, LoadsCleanlyAndHoldsTheSizesLayoutsRelyOn) {
  PictureCatalog catalog;
  Log log;
  ASSERT_TRUE(catalog.loadFile(kRealCatalog, log));
  // Comparing with an empty list, rather than checking a count, makes a failure print the
  // offending reports.
  EXPECT_EQ(log.lines(), std::vector<std::string>{});
  ASSERT_GT(catalog.size(), 0u);

  // Full-screen backgrounds fill the design canvas exactly.
  for (const char* name :
       {"StartScreen_BG.png", "Ms_Bg_Back.png", "LS_Bg1.png", "LS_Bg5.png", "TC_BG.png",
        "EBView_BG.png", "BathView_Bg.png", "FeedView_Bg.png", "SleepView_Bg.png",
        "FB_Background.png", "RD_UseImg_3_1.png", "loading_LandScape_background.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sizeText(catalog.find(name)), "1024x768");
  }
  // Landscapes that scroll sideways by a whole screen are two screens wide.
  EXPECT_EQ(sizeText(catalog.find("MinigameView_Bg.png")), "2048x768");
  EXPECT_EQ(sizeText(catalog.find("FindBird_View3_Bg.png")), "2048x768");
  // Skies centred on the top edge of the screen must reach the bottom edge too.
  for (const char* name : {"FindBird_View2_Bg.png", "BT_DownBg.png"}) {
    SCOPED_TRACE(name);
    const std::optional<Size> sky = catalog.find(name);
    // This must stop the test when the name is missing, because the next lines read through the
    // optional.
    ASSERT_TRUE(sky.has_value());
    EXPECT_EQ(sky->width, 1024);
    // Centred on the top edge, only half of the picture hangs below it: a height of 1534 gives 767
    // pixels.
    EXPECT_GE(sky->height, 2 * 767);
  }
  // The invisible probe marks a point, so it must be tiny.
  const std::optional<Size> probe = catalog.find("EBView_Dot.png");
  ASSERT_TRUE(probe.has_value());
  EXPECT_LE(probe->width, 8);
  EXPECT_LE(probe->height, 8);

  // The file is kept sorted by name so that changes stay easy to review.
  std::ifstream in(kRealCatalog);
  std::vector<std::string> fileNames;
  for (std::string line; std::getline(in, line);) {
    // Comments and blank lines may stand anywhere, so they are left out of the order.
    if (line.empty() || line[0] == '#') continue;
    fileNames.push_back(line.substr(0, line.find('\t')));
  }
  // The order is by bytes, capitals first, the same as the catalog's own. Equal neighbours would
  // pass here, but a repeated name would already have failed the empty log check above.
  EXPECT_TRUE(std::is_sorted(fileNames.begin(), fileNames.end()));
}

}  // namespace
}  // namespace engine
