// Stand-in pictures: what each picture is drawn as, stable colours, button numbers, and that the
// drawings cover what they should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/assets/PictureCatalog.h"
#include "engine/base/Runtime.h"
#include "game/app/AppDelegate.h"
#include "platform/common/Placeholder.h"
#include "platform/common/PlaceholderLayout.h"

namespace {

using desktop::PlaceholderKind;

TEST(Placeholder, PicturesAreDrawnAsWhatTheirNamesSay) {
  const struct {
    const char* name;
    int w, h;
    PlaceholderKind kind;
  } cases[] = {
      {"LS_Bg1.png", 1024, 768, PlaceholderKind::Background},
      {"Sky.png", 1024, 768, PlaceholderKind::Background},  // by its size
      {"BathView_Bg.png", 1024, 768, PlaceholderKind::Background},
      {"FindBird_View1_Bg.png", 1024, 768, PlaceholderKind::Background},
      {"FB_Bird1.png", 190, 170, PlaceholderKind::Bird},
      {"BT_LeftHandBird_anim_3.png", 200, 200, PlaceholderKind::Bird},
      {"FindBird_View3_Bird2_1.png", 100, 100, PlaceholderKind::Bird},
      {"FindBird_View2_Cloud.png", 300, 150, PlaceholderKind::Cloud},  // not a bird
      {"Ms_BigOwl1.png", 220, 260, PlaceholderKind::Owl},
      {"Ms_Princess.png", 340, 560, PlaceholderKind::Princess},
      {"Ms_Princess_Wing.png", 300, 260, PlaceholderKind::Wing},
      {"Ms_Princess_CloseEye.png", 90, 30, PlaceholderKind::Eyes},
      {"EBView_Spider.png", 100, 100, PlaceholderKind::Spider},
      {"EBView_Worm1.png", 100, 40, PlaceholderKind::Worm},
      {"Ms_MoreApp_Egg.png", 90, 110, PlaceholderKind::Egg},
      {"EBView_Nest.png", 300, 150, PlaceholderKind::Nest},
      {"Ls_lvl1_Tree.png", 300, 400, PlaceholderKind::Tree},
      {"Ms_StarRays.png", 360, 360, PlaceholderKind::Glow},
      {"StartScreen_Timer3.png", 120, 120, PlaceholderKind::Clock},
      {"StartScreen_ProgressFront.png", 470, 30, PlaceholderKind::Bar},
      {"Ms_playBtn.png", 160, 160, PlaceholderKind::Button},
      {"LS_Button_3.png", 130, 130, PlaceholderKind::Button},
      {"exit_no.png", 120, 60, PlaceholderKind::Button},
      {"commonHint_arrow.png", 80, 60, PlaceholderKind::Arrow},
      {"MiniGame_Up.png", 80, 80, PlaceholderKind::Arrow},
      {"HandHint.png", 120, 140, PlaceholderKind::Hand},
      {"particle_star.png", 64, 64, PlaceholderKind::Particle},
      {"Ms_Tital_plate.png", 440, 170, PlaceholderKind::Card},
      {"loading_LandScape_background.png", 1024, 768, PlaceholderKind::Veil},
      {"SV_DarkBG.png", 1024, 908, PlaceholderKind::Veil},
      {"exit_title_3_.png", 400, 100, PlaceholderKind::Card},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(desktop::kindName(desktop::classifyPicture(c.name, c.w, c.h)),
              std::string(desktop::kindName(c.kind)))
        << c.name;
  }
}

TEST(Placeholder, ColoursComeFromTheNameAndAnimationFramesShareThem) {
  EXPECT_EQ(desktop::placeholderColour("LS_Lvl4_Tree.png"),
            desktop::placeholderColour("LS_Lvl4_Tree.png"));
  EXPECT_EQ(desktop::placeholderColour("BT_Bird_anim_1.png"),
            desktop::placeholderColour("BT_Bird_anim_5.png"));
  EXPECT_EQ(desktop::placeholderColour("StartScreen_Timer1.png"),
            desktop::placeholderColour("StartScreen_Timer6.png"));
  // Numbered backgrounds are different places, not frames of one animation.
  EXPECT_NE(desktop::placeholderColour("LS_Bg1.png"), desktop::placeholderColour("LS_Bg2.png"));
  // Across the whole catalog the colours are varied: no colour stands for a large share.
  engine::PictureCatalog catalog;
  engine::Log log;
  ASSERT_TRUE(
      catalog.loadFile(engine::assetDirectory(AppDelegate::kAssetsVariable) + "/catalog.tsv", log));
  std::map<std::uint32_t, int> counts;
  for (const std::string& name : catalog.names()) {
    const desktop::Rgba c = desktop::placeholderColour(name);
    ++counts[(c.r << 16) | (c.g << 8) | c.b];
  }
  EXPECT_GT(counts.size(), 60u);
  for (const auto& [colour, n] : counts) {
    EXPECT_LT(n, static_cast<int>(catalog.size() / 10)) << std::hex << colour;
  }
}

TEST(Placeholder, ButtonsShowTheNumberAtTheEndOfTheirName) {
  EXPECT_EQ(desktop::buttonNumber("LS_Button_3.png"), 3);
  EXPECT_EQ(desktop::buttonNumber("RD_btn_12_.png"), 12);
  EXPECT_EQ(desktop::buttonNumber("D_Btn_2_ (7).png"), 7);
  EXPECT_EQ(desktop::buttonNumber("Setting_4.png"), -1);  // not a level button
  EXPECT_EQ(desktop::buttonNumber("Ms_playBtn.png"), -1);
  EXPECT_EQ(desktop::buttonNumber("exit_no.png"), -1);
  EXPECT_EQ(desktop::buttonNumber("MiniGame_Close2.png"), -1);  // it has a sign of its own
}

// Share of opaque pixels in a canvas.
double coverage(const desktop::Canvas& c) {
  int n = 0;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) n += c.pixel(x, y).a == 255;
  }
  return static_cast<double>(n) / (c.width() * c.height());
}

TEST(Placeholder, DrawingsFillTheirPictureAsTheirKindShould) {
  // Backgrounds are opaque everywhere; figures leave their corners clear and fill the middle.
  EXPECT_EQ(coverage(desktop::paintPlaceholder("LS_Bg1.png", 256, 192)), 1.0);
  // ... except a front layer, which leaves the one behind it showing above its ground.
  const desktop::Canvas front = desktop::paintPlaceholder("Ms_Bg_Front.png", 256, 192);
  EXPECT_EQ(front.pixel(128, 20).a, 0);
  EXPECT_EQ(front.pixel(128, 185).a, 255);
  for (const char* figure : {"FB_Bird1.png", "Ms_BigOwl1.png", "Ms_Princess.png",
                             "EBView_Spider.png", "Ms_MoreApp_Egg.png", "HandHint.png"}) {
    const desktop::Canvas c = desktop::paintPlaceholder(figure, 200, 200);
    EXPECT_EQ(c.pixel(1, 1).a, 0) << figure;
    EXPECT_GT(coverage(c), 0.2) << figure;
    EXPECT_LT(coverage(c), 0.95) << figure;
  }
  // A wooden board is a plank along its bottom, clear above so what stands behind it shows.
  desktop::PlaceholderLook plank;
  plank.kind = desktop::PlaceholderKind::Plank;
  plank.family = "brown";
  const desktop::Canvas board = desktop::paintPlaceholder("EBView_Wooden.png", 520, 90, plank);
  for (const int x : {5, 260, 515}) {
    EXPECT_EQ(board.pixel(x, 10).a, 0) << x;
    EXPECT_EQ(board.pixel(x, 60).a, 0) << x;
    EXPECT_EQ(board.pixel(x, 82).a, 255) << x;
  }
  // A background laid side by side with itself joins without an edge: its first and last
  // columns match.
  const desktop::Canvas sky = desktop::paintPlaceholder("FB_Background.png", 256, 192);
  for (int y = 0; y < 192; y += 8) {
    const desktop::Rgba a = sky.pixel(0, y), b = sky.pixel(255, y);
    EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 9) << y;
  }
  // A button drawn at a share of its picture stays inside the middle part, its words with it.
  desktop::PlaceholderLook small;
  small.kind = desktop::PlaceholderKind::Button;
  small.family = "pink";
  small.caption = {"More", "games"};
  small.share = 0.75f;
  const desktop::Canvas b = desktop::paintPlaceholder("Setting_4.png", 92, 92, small);
  for (const int edge : {0, 5, 86, 91}) {
    EXPECT_EQ(b.pixel(edge, 46).a, 0) << edge;
    EXPECT_EQ(b.pixel(46, edge).a, 0) << edge;
  }
  EXPECT_EQ(b.pixel(46, 46).a, 255);
  const desktop::Box words = desktop::captionBox(small, 92, 92);
  EXPECT_GE(words.x, 11.0f);
  EXPECT_LE(words.x + words.w, 81.0f);
  // Tiny pictures and degenerate sizes still paint without trouble.
  EXPECT_EQ(desktop::paintPlaceholder("Loading_dot_animation.png", 8, 8).width(), 8);
  EXPECT_EQ(desktop::paintPlaceholder("FB_Bird1.png", 0, 0).width(), 1);
}

}  // namespace
