// Skeletons drawn by the desktop renderer (in software, as the headless player's snap draws
// them), and the skeleton viewer window.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/base/Runtime.h"
#include "engine/effects/SkeletonNode.h"
#include "game/app/AppDelegate.h"
#include "platform/common/SkeletonStandIns.h"
#include "platform/desktop/Snap.h"
#include "tests/support/Harness.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int difference(engine::Color4B a, engine::Color4B b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A body that stays and an arm that turns from pointing right to pointing up over a second.
const char* kArmJson = R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "arm", "bone": "arm", "attachment": "wing"}],
  "skins": [{"name": "default", "attachments": {
    "body": {"body": {"width": 120, "height": 120}},
    "arm": {"wing": {"x": 150, "width": 200, "height": 60}}}}],
  "animations": {"animation": {"bones": {"arm": {"rotate": [
    {"time": 0, "value": 0}, {"time": 1, "value": 90}]}}}}})";
const char* kArmAtlas =
    "arm.png\nsize: 512, 256\nbody\nbounds: 0, 0, 120, 120\n"
    "wing\nbounds: 130, 0, 200, 60\n";

TEST(SkeletonDraw, ASkeletonDrawnAtTwoTimesDiffersWhereABoneMoved) {
  support::EngineFixture fx;
  support::TempDir dir;
  writeFile(dir.file("arm.json"), kArmJson);
  writeFile(dir.file("arm.atlas"), kArmAtlas);
  engine::SkeletonNode* node = engine::SkeletonNode::createWithJsonFile(
      dir.file("arm.json").string(), dir.file("arm.atlas").string());
  ASSERT_FALSE(node->isEmpty());
  node->setPosition({300, 300});
  fx.scene()->addChild(node);
  ASSERT_TRUE(node->setAnimation(0, "animation", false));

  desktop::SoftwareFrame frame(engine::assetDirectory(AppDelegate::kAssetsVariable));
  ASSERT_TRUE(frame.ok()) << frame.error();
  frame.render(fx.director());
  // Design points and pixels match (1024 x 768); pixel rows count from the top.
  auto at = [&](float x, float y) {
    return frame.pixel(static_cast<int>(x), static_cast<int>(768 - y));
  };
  const engine::Color4B bodyBefore = at(300, 300), rightBefore = at(450, 300),
                        aboveBefore = at(300, 450), farBefore = at(800, 600);
  fx.tickSeconds(1.0);
  frame.render(fx.director());
  EXPECT_LT(difference(at(300, 300), bodyBefore), 6);    // the body did not move
  EXPECT_LT(difference(at(800, 600), farBefore), 6);     // nor the empty canvas
  EXPECT_GT(difference(at(450, 300), rightBefore), 60);  // the arm left the right...
  EXPECT_GT(difference(at(300, 450), aboveBefore), 60);  // ...and now points up
  EXPECT_LT(difference(at(450, 300), farBefore), 6);
}

// A page picture beside the atlas: its pixels are drawn, turned as the atlas says.
TEST(SkeletonDraw, RegionsShowTheirPagePicture) {
  support::EngineFixture fx;
  support::TempDir dir;
  // 64 x 64: the top 32 rows red, the bottom 32 green.
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(page, nullptr);
  SDL_Rect top{0, 0, 64, 32}, bottom{0, 32, 64, 32};
  SDL_FillRect(page, &top, SDL_MapRGBA(page->format, 255, 0, 0, 255));
  SDL_FillRect(page, &bottom, SDL_MapRGBA(page->format, 0, 255, 0, 255));
  ASSERT_EQ(IMG_SavePNG(page, dir.file("page.png").c_str()), 0);
  SDL_FreeSurface(page);
  // "upright" is the whole page as it stands; "turned" is the same pixels packed a quarter turn
  // round, so that the picture's right half is the page's top (red), its left the bottom.
  writeFile(dir.file("p.atlas"),
            "page.png\nsize: 64, 64\nfilter: Nearest, Nearest\n"
            "upright\nbounds: 0, 0, 64, 64\n"
            "turned\nbounds: 0, 0, 64, 64\nrotate: 90\n");
  writeFile(dir.file("p.json"), R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root", "attachment": "upright"},
              {"name": "b", "bone": "root", "attachment": "turned"}],
    "skins": [{"name": "default", "attachments": {
      "a": {"upright": {"x": -100, "width": 128, "height": 128}},
      "b": {"turned": {"x": 100, "width": 128, "height": 128}}}}]})");
  engine::SkeletonNode* node = engine::SkeletonNode::createWithJsonFile(
      dir.file("p.json").string(), dir.file("p.atlas").string());
  ASSERT_FALSE(node->isEmpty());
  node->setPosition({512, 384});
  fx.scene()->addChild(node);
  desktop::SoftwareFrame frame(engine::assetDirectory(AppDelegate::kAssetsVariable));
  ASSERT_TRUE(frame.ok());
  frame.render(fx.director());
  auto at = [&](float x, float y) {
    return frame.pixel(static_cast<int>(x), static_cast<int>(768 - y));
  };
  const engine::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255};
  EXPECT_LT(difference(at(412, 384 + 40), red), 10);
  EXPECT_LT(difference(at(412, 384 - 40), green), 10);
  EXPECT_LT(difference(at(612 + 40, 384), red), 10);
  EXPECT_LT(difference(at(612 - 40, 384), green), 10);
}

// A page saved with its colours multiplied by their alpha ("pma") blends as the same picture
// saved without: half-transparent red over black is half-bright red, not a quarter.
TEST(SkeletonDraw, PremultipliedPagesBlendLikeOthers) {
  support::EngineFixture fx;
  support::TempDir dir;
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(page, nullptr);
  SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 128, 0, 0, 128));
  ASSERT_EQ(IMG_SavePNG(page, dir.file("pma.png").c_str()), 0);
  SDL_FreeSurface(page);
  writeFile(dir.file("pma.atlas"), "pma.png\nsize:16,16\npma:true\nbody\nbounds:0,0,16,16\n");
  writeFile(dir.file("pma.json"), R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root", "attachment": "body"}],
    "skins": [{"name": "default", "attachments": {"a": {"body": {"width": 100, "height": 100}}}}]})");
  engine::SkeletonNode* node = engine::SkeletonNode::createWithJsonFile(
      dir.file("pma.json").string(), dir.file("pma.atlas").string());
  ASSERT_FALSE(node->isEmpty());
  node->setPosition({512, 384});
  fx.scene()->addChild(node);
  desktop::SoftwareFrame frame(engine::assetDirectory(AppDelegate::kAssetsVariable));
  ASSERT_TRUE(frame.ok());
  frame.render(fx.director());
  const engine::Color4B c = frame.pixel(512, 384);
  EXPECT_NEAR(c.r, 128, 8);
  EXPECT_LT(c.g + c.b, 8);
}

TEST(SkeletonStandIns, RegionNamesSayWhatPartTheyAre) {
  using desktop::SkeletonPartKind;
  const std::vector<std::pair<std::string, SkeletonPartKind>> cases = {
      {"body", SkeletonPartKind::Body},       {"Head_Front", SkeletonPartKind::Head},
      {"wing_left", SkeletonPartKind::Wing},  {"tail feathers", SkeletonPartKind::Wing},
      {"tail", SkeletonPartKind::Tail},       {"leg_r", SkeletonPartKind::Leg},
      {"head_eye", SkeletonPartKind::Eye},    {"beak", SkeletonPartKind::Beak},
      {"crest", SkeletonPartKind::Crest},     {"bow", SkeletonPartKind::Bow},
      {"blink_lid", SkeletonPartKind::Other},
  };
  for (const auto& [name, kind] : cases) {
    EXPECT_EQ(desktop::skeletonPartKindOf(name), kind)
        << name << " read as " << desktop::skeletonPartKindName(desktop::skeletonPartKindOf(name));
  }
}

TEST(SkeletonStandIns, ColoursComeFromTheAttachmentElseFromThePartAndTheBird) {
  using desktop::skeletonPartColor;
  using desktop::SkeletonPartKind;
  const engine::Color4F white{1, 1, 1, 1}, half{0.5f, 0.5f, 0.5f, 0.5f};
  auto near = [](const engine::Color4F& a, const engine::Color4F& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) <
           1e-4f;
  };
  // An attachment's own colour is kept whatever the part, and the slot's colour multiplies it.
  const engine::Color4F own{0.2f, 0.4f, 0.6f, 1};
  EXPECT_TRUE(
      near(skeletonPartColor(SkeletonPartKind::Eye, own, "a", half), {0.1f, 0.2f, 0.3f, 0.5f}));
  // A white attachment: eyes are white and beaks orange on every bird; the body takes a colour of
  // the bird's own, the same at every draw.
  EXPECT_TRUE(near(skeletonPartColor(SkeletonPartKind::Eye, white, "a", white), white));
  EXPECT_TRUE(near(skeletonPartColor(SkeletonPartKind::Beak, white, "a", white),
                   skeletonPartColor(SkeletonPartKind::Beak, white, "b", white)));
  EXPECT_TRUE(near(skeletonPartColor(SkeletonPartKind::Body, white, "flay bird", white),
                   skeletonPartColor(SkeletonPartKind::Body, white, "flay bird", white)));
  EXPECT_FALSE(near(skeletonPartColor(SkeletonPartKind::Body, white, "flay bird", white),
                    skeletonPartColor(SkeletonPartKind::Body, white, "LADY BIRD", white)));
}

struct WindowRun {
  int exitCode = -1;
  std::string err;
};

WindowRun runViewer(const std::string& name, const std::string& script) {
  support::TempDir dir;
  writeFile(dir.file("script.txt"), script);
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string cmd =
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS='" +
      std::string(asan ? asan : "") + ":detect_leaks=0' '" FK_DESKTOP_PATH "' --mute --settings '" +
      dir.file("settings.json").string() + "' --skeleton '" + name + "' --script '" +
      dir.file("script.txt").string() + "' 2> '" + dir.file("err").string() + "' > /dev/null";
  WindowRun r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream e;
  e << std::ifstream(dir.file("err")).rdbuf();
  r.err = e.str();
  return r;
}

TEST(SkeletonViewer, ShowsABirdAndRefusesAFileThatDoesNotLoad) {
  support::TempDir dir;
  const std::string a = dir.file("a.png").string(), b = dir.file("b.png").string();
  const WindowRun ok =
      runViewer("flay bird", "wait 0.1\nsnap " + a + "\nwait 0.2\nsnap " + b + "\n");
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  SDL_Surface* first = IMG_Load(a.c_str());
  SDL_Surface* second = IMG_Load(b.c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->h * first->pitch, second->h * second->pitch);
  // The wings beat: the two pictures differ.
  EXPECT_NE(
      std::memcmp(first->pixels, second->pixels, static_cast<std::size_t>(first->h * first->pitch)),
      0);
  SDL_FreeSurface(first);
  SDL_FreeSurface(second);

  const WindowRun bad = runViewer("no such bird", "wait 0.1\n");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("no such bird.json: cannot read the skeleton file"), std::string::npos)
      << bad.err;
}

}  // namespace
