// The placeholder table and its icons: what the parsers take and reject, which row a picture
// gets, how icons draw, that a creature keeps one colour in all its pictures, and that a
// placeholder drawn from the shipped table carries its caption and no name tag unless asked.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/PictureCatalog.h"
#include "engine/base/Runtime.h"
#include "game/app/AppDelegate.h"
#include "platform/common/Placeholder.h"
#include "platform/common/PlaceholderIcon.h"
#include "platform/common/PlaceholderLayout.h"
#include "platform/common/PlaceholderTable.h"
#include "platform/desktop/PictureSource.h"
#include "platform/desktop/SdlRenderer.h"

namespace {

using desktop::PlaceholderKind;

TEST(PlaceholderTable, ReadsGoodRowsAndSkipsEachBadOneWithItsLine) {
  const std::string text =
      "# pattern\tkind\tfamily\tcaption\ticon\n"
      "Ms_Title*.png\tplate\tgold\tFeatherkin|Nursery\t-\r\n"
      "\n"
      "TC_Tool_*.png\tobject\t-\t-\tbrush\n"
      "a.png\tbutton\tred\n"                   // 5: too few columns
      "b.png\tbutton\tred\t-\t-\textra\n"      // 6: too many
      "c.png\tdragon\tred\t-\t-\n"             // 7: unknown kind
      "d.png\tcard\tred blue\t-\t-\n"          // 8: family of two words
      "e.png\tcard\t-\t-\t../../etc/passwd\n"  // 9: an icon name that is a path
      "f.png\tcard\t-\tOne||Two\t-\n"          // 10: an empty caption line
      "g.png\tcard\t\t-\t-\n"                  // 11: an empty column
      "Ms_Title*.png\tcard\t-\t-\t-\n"         // 12: the same pattern again
      "h.png\tcard\t-\t\xff\xfe\t-\n"          // 13: not UTF-8
      "-\tcard\t-\t-\t-\n"                     // 14: no pattern
      "i.png\tcard\t-\tA|B|C|D|E\t-\n"         // 15: five lines
      "LS_Button_*.png\t-\t-\t-\t-\n"
      "j.png\tbutton@75\tpink\t-\t-\n"   // drawn at three quarters
      "k.png\tbutton@30\tpink\t-\t-\n"   // 18: too small a share
      "l.png\tbutton@\tpink\t-\t-\n"     // 19: no share
      "m.png\tbutton@7x\tpink\t-\t-\n"   // 20: not a number
      "n.png\tdragon@80\tpink\t-\t-\n";  // 21: unknown kind
  const desktop::PlaceholderTableParse p = desktop::parsePlaceholderTable(text, "t.tsv");
  ASSERT_EQ(p.rows.size(), 4u);
  const desktop::PlaceholderRow& title = p.rows[0];
  EXPECT_EQ(title.pattern, "Ms_Title*.png");
  EXPECT_TRUE(title.hasKind);
  EXPECT_EQ(title.kind, PlaceholderKind::Plate);
  EXPECT_EQ(title.family, "gold");
  EXPECT_EQ(title.caption, (std::vector<std::string>{"Featherkin", "Nursery"}));
  EXPECT_EQ(title.icon, "");
  EXPECT_EQ(title.line, 2);
  EXPECT_EQ(p.rows[1].icon, "brush");
  EXPECT_EQ(p.rows[1].family, "");
  EXPECT_FALSE(p.rows[2].hasKind);
  EXPECT_EQ(p.rows[3].kind, PlaceholderKind::Button);
  EXPECT_FLOAT_EQ(p.rows[3].share, 0.75f);
  EXPECT_FLOAT_EQ(p.rows[0].share, 1.0f);

  std::vector<int> lines;
  for (const std::string& e : p.errors) {
    ASSERT_EQ(e.rfind("t.tsv:", 0), 0u) << e;
    lines.push_back(std::stoi(e.substr(6)));
  }
  EXPECT_EQ(lines, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21}));
  EXPECT_NE(p.errors[2].find("unknown kind \"dragon\""), std::string::npos) << p.errors[2];
  EXPECT_NE(p.errors[7].find("already on line 2"), std::string::npos) << p.errors[7];
}

TEST(PlaceholderTable, AnExactNameWinsThenTheLongestPatternThenTheFirstWritten) {
  auto row = [](const char* pattern, int line) {
    desktop::PlaceholderRow r;
    r.pattern = pattern;
    r.line = line;
    return r;
  };
  const desktop::PlaceholderTable table({row("*", 1), row("BT_*.png", 2), row("BT_*Bird*.png", 3),
                                         row("*_anim_*.png", 4), row("BT_Bird_anim_1.png", 5),
                                         row("LS_B*", 6), row("*.png", 7)});
  const struct {
    const char* name;
    int line;
  } cases[] = {
      {"BT_Bird_anim_1.png", 5},  // the exact name
      {"BT_Bird_anim_2.png", 3},  // "BT_*Bird*.png" has 11 characters besides '*', the rest less
      {"BT_Top_Bg.png", 2},
      {"LS_Bg1.png", 6},  // "LS_B*" and "*.png" tie at 4 characters: the first written
      {"notes.txt", 1},
      {"MS_Title.png", 7},
  };
  for (const auto& c : cases) {
    const desktop::PlaceholderRow* r = table.find(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->line, c.line) << c.name;
  }
  EXPECT_EQ(desktop::PlaceholderTable({row("BT_*", 1)}).find("ms_x"), nullptr);
  EXPECT_TRUE(desktop::matchesPattern("a*b*c", "aXbYbZc"));
  EXPECT_FALSE(desktop::matchesPattern("a*b*c", "aXbYbZ"));
  EXPECT_FALSE(desktop::matchesPattern("Ms_*", "MS_MoreAppNest1.png"));  // case matters
}

TEST(PlaceholderIcon, ReadsEveryShapeAndSkipsEachBadLineWithItsLine) {
  const std::string text =
      "# a comment\n"
      "circle 50 50 20 main   # a comment after a shape\n"
      "ellipse 50 50 30 10 #FF000080\n"
      "ring 50 50 30 6 white\n"
      "rect 10 10 80 20 dark\n"
      "rect 10 10 80 20 dark 5\n"
      "line 0 0 100 100 4 ink\n"
      "poly outline 0 0 100 0 50 80\n"
      "circle 50 50 main\n"       // 9: a number missing
      "circle 50 50 20 mauve\n"   // 10: not a colour
      "circle 50 x 20 main\n"     // 11: not a number
      "circle 50 50 -3 main\n"    // 12: a negative size
      "circle 5000 50 3 main\n"   // 13: far outside the box
      "poly main 0 0 10 10\n"     // 14: two corners
      "poly main 0 0 10 10 20\n"  // 15: an odd count
      "star 50 50 20 main\n"      // 16: an unknown shape
      "circle 50 50 nan main\n"   // 17: not finite
      "rect 1 1 2 2 #12345G\n";   // 18: a bad hex digit
  const desktop::IconParse p = desktop::parseIcon(text, "i.icon");
  ASSERT_EQ(p.icon.shapes.size(), 7u);
  EXPECT_EQ(p.icon.shapes[1].colour.role, desktop::IconColour::Role::Fixed);
  EXPECT_EQ(p.icon.shapes[1].colour.fixed, (desktop::Rgba{255, 0, 0, 128}));
  EXPECT_EQ(p.icon.shapes[3].numbers, (std::vector<float>{10, 10, 80, 20, 0}));
  EXPECT_EQ(p.icon.shapes[4].numbers.back(), 5);
  EXPECT_EQ(p.icon.shapes[6].numbers.size(), 6u);
  std::vector<int> lines;
  for (const std::string& e : p.errors) lines.push_back(std::stoi(e.substr(7)));
  EXPECT_EQ(lines, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(PlaceholderIcon, BothEndsOfALineAreCoordinates) {
  // A line may end above or left of the box like any other point, and not far outside it.
  const desktop::IconParse p = desktop::parseIcon(
      "line 50 50 80 -20 4 ink\n"
      "line -60 90 20 -90 4 ink\n"
      "line 0 0 100 250 4 ink\n",
      "l.icon");
  ASSERT_EQ(p.icon.shapes.size(), 2u);
  EXPECT_EQ(p.icon.shapes[0].numbers, (std::vector<float>{50, 50, 80, -20, 4}));
  EXPECT_EQ(p.icon.shapes[1].numbers, (std::vector<float>{-60, 90, 20, -90, 4}));
  EXPECT_EQ(p.errors, (std::vector<std::string>{"l.icon:3: coordinate 250 is outside -100..200"}));
}

TEST(PlaceholderIcon, ARingIsClearInsideAndAConcavePolygonKeepsItsNotch) {
  const desktop::FamilyColours f{{200, 0, 0, 255}, {}, {}, {}, 0};
  desktop::Canvas c(100, 100);
  // A ring, and an L: its notch (the top right) stays empty.
  desktop::drawIcon(c, desktop::parseIcon("ring 25 25 20 4 main\n", "r").icon, 0, 0, 100, f);
  EXPECT_EQ(c.pixel(25, 25).a, 0);
  EXPECT_EQ(c.pixel(45, 25), (desktop::Rgba{200, 0, 0, 255}));
  desktop::Canvas l(100, 100);
  desktop::drawIcon(
      l, desktop::parseIcon("poly #00FF00 10 10 40 10 40 60 90 60 90 90 10 90\n", "l").icon, 0, 0,
      100, f);
  EXPECT_EQ(l.pixel(20, 50), (desktop::Rgba{0, 255, 0, 255}));
  EXPECT_EQ(l.pixel(70, 30).a, 0);
  EXPECT_EQ(l.pixel(70, 75), (desktop::Rgba{0, 255, 0, 255}));
}

TEST(PlaceholderIcon, AFillPictureStretchesItsIconOverTheWholeLongPicture) {
  // A garland or a rug is much wider than tall: as an object its icon keeps square in the
  // middle, as a fill it reaches every edge, and a ring becomes an oval band, clear inside.
  const desktop::Icon block = desktop::parseIcon("rect 0 0 100 100 main\n", "b").icon;
  const desktop::Icon band = desktop::parseIcon("ring 50 50 40 10 main\n", "r").icon;
  desktop::PlaceholderKind fill{};
  ASSERT_TRUE(desktop::kindFromName("fill", fill));
  EXPECT_STREQ(desktop::kindName(fill), "fill");
  desktop::PlaceholderLook look{fill, "red", {}, &block};
  const desktop::Canvas wide = desktop::paintPlaceholder("RD_Rug.png", 400, 80, look);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {399, 0}, {0, 79}, {399, 79}})
    EXPECT_EQ(wide.pixel(x, y).a, 255) << x << "," << y;
  look.kind = desktop::PlaceholderKind::Object;
  const desktop::Canvas square = desktop::paintPlaceholder("RD_Rug.png", 400, 80, look);
  EXPECT_EQ(square.pixel(5, 40).a, 0);
  EXPECT_EQ(square.pixel(200, 40).a, 255);
  look = {fill, "red", {}, &band};
  const desktop::Canvas oval = desktop::paintPlaceholder("RD_Rug.png", 400, 80, look);
  EXPECT_EQ(oval.pixel(200, 40).a, 0);    // the middle
  EXPECT_EQ(oval.pixel(360, 40).a, 255);  // on the band, 40 % of the width right of the middle
  EXPECT_EQ(oval.pixel(200, 8).a, 255);   // on the band above the middle
  EXPECT_EQ(oval.pixel(300, 40).a, 0);    // inside the band
  EXPECT_EQ(oval.pixel(398, 40).a, 0);    // outside it
}

TEST(PlaceholderFamily, OneCreatureKeepsOneColourThroughItsFramesSidesAndPoses) {
  const char* const chick[] = {"BT_Bird_anim_1.png", "BT_Bird_anim_5.png",
                               "BT_LeftHandBird_anim_10.png", "BT_RightHandBird_anim_3.png",
                               "BT_FlyBird_anim_7.png"};
  for (const char* name : chick) EXPECT_EQ(desktop::familyOfName(name), "bt bird") << name;
  EXPECT_EQ(desktop::familyOfName("Ms_BigOwl1.png"), desktop::familyOfName("Ms_BigOwl2.png"));
  EXPECT_NE(desktop::familyOfName("Ms_BigOwl1.png"), desktop::familyOfName("Ms_SmallOwl.png"));
  // Colour words give their colour; other words a colour of their own, the same every time.
  const desktop::Rgba red = desktop::familyColours("red").main;
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.g, 100);
  EXPECT_EQ(desktop::familyColours("chick").main, desktop::familyColours("chick").main);
  EXPECT_NE(desktop::familyColours("chick").main, desktop::familyColours("owl").main);
  // A row's family decides over the name.
  desktop::PlaceholderRow row;
  row.family = "chick";
  EXPECT_EQ(desktop::lookOf("LS_Lvl9_Bird1.png", 160, 140, &row, nullptr).family, "chick");
  EXPECT_EQ(desktop::lookOf("LS_Lvl9_Bird1.png", 160, 140, nullptr, nullptr).family, "ls lvl bird");
}

// The shipped table and icons: every row reads, every icon it names exists and reads, and every
// exact name in it is a picture of the catalog (a typo would leave a picture without its row).
TEST(PlaceholderTable, TheShippedTableAndIconsReadWithoutErrors) {
  const std::string dir = engine::assetDirectory(AppDelegate::kAssetsVariable);
  std::ifstream in(dir + "/placeholders.tsv");
  ASSERT_TRUE(in);
  std::stringstream buf;
  buf << in.rdbuf();
  const desktop::PlaceholderTableParse table = desktop::parsePlaceholderTable(buf.str(), "t");
  EXPECT_EQ(table.errors, std::vector<std::string>{});
  engine::PictureCatalog catalog;
  engine::Log log;
  ASSERT_TRUE(catalog.loadFile(dir + "/catalog.tsv", log));
  for (const desktop::PlaceholderRow& r : table.rows) {
    if (r.pattern.find('*') == std::string::npos) {
      EXPECT_TRUE(catalog.find(r.pattern).has_value()) << r.pattern << " is not in the catalog";
    }
    if (r.icon.empty()) continue;
    std::ifstream icon(dir + "/icons/" + r.icon + ".icon");
    ASSERT_TRUE(icon) << r.icon << " (line " << r.line << ")";
    std::stringstream text;
    text << icon.rdbuf();
    const desktop::IconParse p = desktop::parseIcon(text.str(), r.icon);
    EXPECT_EQ(p.errors, std::vector<std::string>{});
    EXPECT_FALSE(p.icon.shapes.empty()) << r.icon;
  }
}

struct Ttf {
  Ttf() { ok = TTF_Init() == 0; }
  ~Ttf() {
    if (ok) TTF_Quit();
  }
  bool ok = false;
};

desktop::Rgba surfacePixel(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Pixels of a region that differ from the art beneath the texts.
int changed(SDL_Surface* s, const desktop::Canvas& art, desktop::Box b) {
  int n = 0;
  for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.h); ++y) {
    for (int x = static_cast<int>(b.x); x < static_cast<int>(b.x + b.w); ++x) {
      const desktop::Rgba p = surfacePixel(s, x, y), a = art.pixel(x, y);
      n += std::abs(p.r - a.r) + std::abs(p.g - a.g) + std::abs(p.b - a.b) > 60;
    }
  }
  return n;
}

TEST(PlaceholderPictures, CaptionsAreDrawnAndNameTagsOnlyWhenAskedFor) {
  Ttf ttf;
  ASSERT_TRUE(ttf.ok) << TTF_GetError();
  const struct {
    const char* name;
    int w, h;
  } cases[] = {
      {"exit_yes.png", 130, 84},                   // a wide button: a tick and "Yes"
      {"LevelScreen_BabyCareLvl1.png", 200, 200},  // the bath button: its icon and "Bath"
      {"LevelComplete_popup.png", 560, 500},       // a board with its title
      {"Ms_Title1.png", 210, 70},                  // the game's name
  };
  for (bool tags : {false, true}) {
    desktop::FontLibrary fonts;
    fonts.load(engine::assetDirectory(AppDelegate::kAssetsVariable), {});
    desktop::PictureSource source(engine::assetDirectory(AppDelegate::kAssetsVariable), fonts);
    std::vector<std::string> reports;
    source.setReport([&](const std::string& l) { reports.push_back(l); });
    if (tags) source.setNameTags(true);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (tags ? " with name tags" : ""));
      SDL_Surface* s = source.picture(c.name, {static_cast<float>(c.w), static_cast<float>(c.h)});
      ASSERT_NE(s, nullptr);
      const desktop::PlaceholderLook look = source.look(c.name, c.w, c.h);
      ASSERT_FALSE(look.caption.empty());
      const desktop::Canvas art = source.placeholderArt(c.name, c.w, c.h);
      const desktop::Box caption = desktop::captionBox(look, c.w, c.h);
      // The words cover a good part of their box.
      EXPECT_GT(changed(s, art, caption), static_cast<int>(caption.w * caption.h / 25));
      // The bottom strip, where a name tag goes, is untouched without tags; with them it holds
      // dark small print.
      const desktop::Box strip{0, static_cast<float>(c.h) * 0.88f, static_cast<float>(c.w),
                               static_cast<float>(c.h) * 0.12f - 1};
      const desktop::Box outsideCaption = caption.y + caption.h <= strip.y ? strip : desktop::Box{};
      if (outsideCaption.w > 0) {
        if (tags) {
          EXPECT_GT(changed(s, art, strip), 10);
        } else {
          EXPECT_EQ(changed(s, art, strip), 0);
        }
      }
    }
    EXPECT_EQ(reports, std::vector<std::string>{});
  }
}

TEST(Letterbox, TheCanvasKeepsItsShapeCentredInAnyOutput) {
  const struct {
    int w, h;
    SDL_Rect want;
  } cases[] = {
      {1024, 768, {0, 0, 1024, 768}},      // the canvas's own shape
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {1, 1, {0, 0, 1, 1}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const SDL_Rect r = desktop::letterboxRect(c.w, c.h, {1024, 768});
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
  }
}

}  // namespace
