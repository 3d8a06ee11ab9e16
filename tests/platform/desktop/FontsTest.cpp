// The font table: which file draws each of the game's fonts, and what happens when files are
// missing or the table is wrong.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Runtime.h"
#include "game/app/AppDelegate.h"
#include "platform/desktop/Fonts.h"
#include "tests/support/Harness.h"

namespace {

struct FontDir {
  support::TempDir dir;
  std::string touch(const std::string& name) {
    const std::string path = dir.file(name).string();
    std::ofstream(path) << "font";
    return path;
  }
};

TEST(FontTable, MapsNamesThenFallsBackInOrderToFilesThatExist) {
  FontDir d;
  const std::string comic = d.touch("comic.otf");
  const std::string sans = d.touch("sans.ttf");
  std::vector<std::string> reports;
  desktop::FontTable t;
  t.loadText(
      "# game font\tfile\n"
      "CARTOONIST_KOOKY.TTF\tcomic.otf\n"
      "BALOOBHAI-REGULAR.TTF\t/nowhere/quicksand.ttf\n"
      "*\t/nowhere/first.ttf\n"
      "*\t" +
          sans + "\n",
      "fonts.tsv", d.dir.path().string(), [&](const std::string& l) { reports.push_back(l); });
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(t.resolve("CARTOONIST_KOOKY.TTF"), comic);
  // Matched without case or directories, as the game may write them.
  EXPECT_EQ(t.resolve("fonts/Cartoonist_Kooky.ttf"), comic);
  // A mapped file that is not installed, and a name nobody mapped, use the first fallback that
  // exists.
  EXPECT_EQ(t.resolve("BALOOBHAI-REGULAR.TTF"), sans);
  EXPECT_EQ(t.resolve("Unknown.ttf"), sans);
  // The game's own file, when shipped, comes first.
  t.setFontDirectory(d.dir.path().string());
  const std::string own = d.touch("BALOOBHAI-REGULAR.TTF");
  EXPECT_EQ(t.resolve("BALOOBHAI-REGULAR.TTF"), own);
}

TEST(FontTable, BadLinesAreReportedWithTheirLineAndSkipped) {
  std::vector<std::string> reports;
  desktop::FontTable t;
  t.loadText("A.TTF /x.ttf\n\nB.TTF\t\n\tc.ttf\nD.TTF\t/d.ttf\nd.ttf\t/e.ttf\r\n", "fonts.tsv", "/",
             [&](const std::string& l) { reports.push_back(l); });
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].rfind("fonts.tsv:1: ", 0), 0u) << reports[0];
  EXPECT_EQ(reports[1].rfind("fonts.tsv:3: ", 0), 0u) << reports[1];
  EXPECT_EQ(reports[2].rfind("fonts.tsv:4: ", 0), 0u) << reports[2];
  EXPECT_NE(reports[3].find("fonts.tsv:6: font \"d.ttf\" is listed twice"), std::string::npos)
      << reports[3];
}

TEST(FontTable, TheShippedTableFindsInstalledFontsForTheGamesNames) {
  desktop::FontLibrary fonts;
  std::vector<std::string> reports;
  fonts.load(engine::assetDirectory(AppDelegate::kAssetsVariable),
             [&](const std::string& l) { reports.push_back(l); });
  EXPECT_TRUE(reports.empty());
  for (const char* name : {"CARTOONIST_KOOKY.TTF", "BALOOBHAI-REGULAR.TTF", "CAPTION"}) {
    const std::string file = fonts.table.resolve(name);
    EXPECT_FALSE(file.empty()) << name;
    EXPECT_NE(file, desktop::kBuiltInFallbackFont) << name << " fell back";
  }
  EXPECT_NE(fonts.table.resolve("CARTOONIST_KOOKY.TTF"), fonts.table.resolve("CAPTION"));
}

}  // namespace
