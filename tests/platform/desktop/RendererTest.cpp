// The desktop renderer drawn in software: what lands on which pixel for pictures under the node
// properties the game uses, clipping, bar gauges, labels, particles, captions and the fade.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Runtime.h"
#include "engine/scene/BarGauge.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppDelegate.h"
#include "platform/common/Canvas.h"
#include "platform/desktop/PictureSource.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/Snap.h"
#include "tests/support/Harness.h"

namespace {

// A placeholder's art as the pictures source paints it by the placeholder table.
desktop::Canvas tableArt(const std::string& name, int width, int height) {
  // Kept for the whole run, so the table and icons need not be set up again for each call. The
  // source is given the fonts, so the fonts come first: statics in a function are destroyed in
  // reverse order, and the source goes before them. No font is loaded, since the art asked for
  // here is what lies beneath the texts.
  static desktop::FontLibrary fonts;
  static desktop::PictureSource source(engine::assetDirectory(AppDelegate::kAssetsVariable), fonts);
  return source.placeholderArt(name, width, height);
}

using engine::Color4B;
using engine::Vec2;

// An asymmetric figure (the head looks right), so mirroring and turning show.
constexpr const char* kBird = "FB_Bird1.png";
// The art is painted at this size and world points are worked out from it, so both numbers have to
// equal the sprite's content size. Both are even, so a centred bird at a whole position has whole
// edges: at (300, 300) its corner is (205, 215).
constexpr int kBirdW = 190, kBirdH = 170;

// Pairs a scene with a software frame. A test changes the scene, calls render(), then reads pixels
// in world coordinates; at() shows the last frame drawn, so a change is not seen before the next
// render().
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : frame(engine::assetDirectory(AppDelegate::kAssetsVariable)) {}

  void render() { frame.render(fx.director()); }
  // World y runs up from the bottom and frame rows run down from the top, so y is turned over in a
  // canvas 768 high. World (20.5, 700.5) reads column 20, row 67. Half coordinates hit pixel
  // centres; y = 0 would give row 768, one past the last.
  Color4B at(Vec2 world) const {
    return frame.pixel(static_cast<int>(std::floor(world.x)),
                       static_cast<int>(std::floor(768.0f - world.y)));
  }
  // The canvas is black where nothing is drawn, so this stands for "nothing here". It can't tell
  // that from something drawn in black.
  bool isBlack(Vec2 world) const {
    const Color4B c = at(world);
    return c.r == 0 && c.g == 0 && c.b == 0;
  }
  // The position is in the parent's space; without a parent the sprite goes straight into the
  // scene. The returned pointer is for use while the sprite stays in the tree.
  engine::Sprite* addSprite(const char* picture, Vec2 position, engine::Node* parent = nullptr) {
    engine::Sprite* s = engine::Sprite::create(picture);
    s->setPosition(position);
    (parent ? parent : fx.scene())->addChild(s);
    return s;
  }

  // Declared before the frame, so it is constructed first and destroyed last.
  support::EngineFixture fx;
  desktop::SoftwareFrame frame;
};

// Canvas pixels (top-left origin) of a picture's placeholder whose 5 x 5 neighbourhood is one
// opaque colour, away from the printed name: where filtering and rounding cannot matter.
struct Sample {
  int x, y;
  desktop::Rgba colour;
};
// Looks at every seventh pixel. The margin of 4 leaves room for the 2 pixels read on each side,
// and the lowest quarter is left out because a name would be printed there: for the bird, 170 * 3
// / 4 stops the rows before 127.
std::vector<Sample> steadyPixels(const desktop::Canvas& c) {
  std::vector<Sample> out;
  for (int y = 4; y < c.height() * 3 / 4; y += 7) {
    for (int x = 4; x < c.width() - 4; x += 7) {
      const desktop::Rgba p = c.pixel(x, y);
      // Starts from opacity and turns false at the first neighbour that differs, which ends both
      // loops. Equality takes in alpha, so the neighbours of a kept pixel are opaque too.
      bool same = p.a == 255;
      for (int dy = -2; dy <= 2 && same; ++dy) {
        for (int dx = -2; dx <= 2 && same; ++dx) same = c.pixel(x + dx, y + dy) == p;
      }
      if (same) out.push_back({x, y, p});
    }
  }
  return out;
}

// Each channel is compared by itself and alpha is ignored. A tolerance of 0 asks for the exact
// colour.
bool near(Color4B got, desktop::Rgba want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

TEST_F(RendererTest, PictureLandsWhereItsNodeSaysUnderEveryTransform) {
  const desktop::Canvas art = tableArt(kBird, kBirdW, kBirdH);
  const std::vector<Sample> samples = steadyPixels(art);
  // With too few samples the comparison below would prove little: the allowance of one in twenty
  // is a whole-number division, so 41 samples allow 2 misses and fewer than 20 allow none.
  ASSERT_GT(samples.size(), 40u);
  struct Case {
    const char* what;
    float scaleX, scaleY, rotation;
    bool flipX, flipY;
    Vec2 anchor;
  };
  const Case cases[] = {
      {"plain", 1, 1, 0, false, false, {0.5f, 0.5f}},
      {"anchored at a corner", 1, 1, 0, false, false, {0, 0}},
      {"stretched", 1.5f, 0.75f, 0, false, false, {0.5f, 0.5f}},
      {"mirrored by a negative scale", -1, 1, 0, false, false, {0.5f, 0.5f}},
      {"flipped", 1, 1, 0, true, false, {0.5f, 0.5f}},
      {"flipped upside down", 1, 1, 0, false, true, {0.5f, 0.5f}},
      {"a quarter turn", 1, 1, 90, false, false, {0.5f, 0.5f}},
      {"turned a little", 1.2f, 1.2f, 30, false, false, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sprite of the case before would otherwise still show around and beneath the new one.
    fx.scene()->removeAllChildren();
    engine::Sprite* s = addSprite(kBird, {400, 380});
    s->setScale(c.scaleX, c.scaleY);
    s->setRotation(c.rotation);
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    s->setAnchorPoint(c.anchor);
    render();
    int checked = 0, wrong = 0;
    for (const Sample& p : samples) {
      // The content point at this canvas pixel's centre, with the flips applied to the picture.
      const int ix = c.flipX ? kBirdW - 1 - p.x : p.x;
      // A flip mirrors the picture inside the node and leaves the node's own coordinates alone, so
      // it has to be applied by hand: upside down, art row 4 shows at row 165. A negative scale
      // needs no such step, because it is part of the node's transform.
      const int iy = c.flipY ? kBirdH - 1 - p.y : p.y;
      // The halves aim at the pixel's centre, and y is turned to run upwards: unflipped art row 4
      // lies at content height 170 - 4.5 = 165.5.
      const Vec2 content(static_cast<float>(ix) + 0.5f,
                         static_cast<float>(kBirdH) - (static_cast<float>(iy) + 0.5f));
      // Position, anchor, scale and rotation all come in here, so one check serves each case.
      const Vec2 world = s->convertToWorldSpace(content);
      ++checked;
      if (!near(at(world), p.colour, 24)) ++wrong;
    }
    // A few samples may fall on a seam of the turned picture.
    EXPECT_LE(wrong, checked / 20) << wrong << " of " << checked << " pixels differ";
  }
}

TEST_F(RendererTest, OpacityAndTintAreInheritedThroughTheTree) {
  const desktop::Canvas art = tableArt(kBird, kBirdW, kBirdH);
  const std::vector<Sample> samples = steadyPixels(art);
  ASSERT_FALSE(samples.empty());
  // Any steady pixel would do; the middle one of the list is well away from its first and last
  // rows.
  const Sample& p = samples[samples.size() / 2];
  engine::Node* parent = engine::Node::create();
  fx.scene()->addChild(parent);
  engine::Node* middle = engine::Node::create();
  parent->addChild(middle);
  engine::Sprite* s = addSprite(kBird, {300, 300}, middle);
  // Worked out once, which holds for all the renders below because nothing moves afterwards.
  const Vec2 world = s->convertToWorldSpace(
      {static_cast<float>(p.x) + 0.5f, static_cast<float>(kBirdH - p.y) - 0.5f});

  render();
  // Unscaled and on whole pixels, the picture is copied pixel for pixel, so no tolerance is
  // needed.
  EXPECT_TRUE(near(at(world), p.colour, 0));

  // The two opacities multiply: 128/255 twice is about 0.252, so a channel of 200 comes out near
  // 50. The sprite's own opacity is left alone.
  parent->setOpacity(128);
  middle->setOpacity(128);
  render();
  // A quarter of the colour over the black canvas.
  const desktop::Rgba quarter{static_cast<std::uint8_t>(p.colour.r / 4),
                              static_cast<std::uint8_t>(p.colour.g / 4),
                              static_cast<std::uint8_t>(p.colour.b / 4), 255};
  EXPECT_TRUE(near(at(world), quarter, 3));

  // Opacity goes back to full so that the tint is measured alone.
  parent->setOpacity(255);
  middle->setOpacity(255);
  parent->setColor({255, 0, 255});
  middle->setColor({128, 255, 255});
  render();
  // The tints multiply by channel: red keeps 255 * 128 / 255, about half, green is wiped out by
  // the parent's 0, and blue passes both unchanged.
  const desktop::Rgba tinted{static_cast<std::uint8_t>(p.colour.r / 2), 0, p.colour.b, 255};
  EXPECT_TRUE(near(at(world), tinted, 3));

  // Hiding the topmost node must hide the sprite two levels below it.
  parent->setVisible(false);
  render();
  EXPECT_TRUE(isBlack(world));
}

TEST_F(RendererTest, ChildrenDrawInZThenCreationOrder) {
  // Two opaque backgrounds over one another: the one drawn last shows.
  engine::Sprite* back = addSprite("StartScreen_BG.png", {512, 384});
  engine::Sprite* front = addSprite("FB_Background.png", {512, 384});
  const desktop::Canvas a = tableArt("StartScreen_BG.png", 1024, 768);
  const desktop::Canvas b = tableArt("FB_Background.png", 1024, 768);
  // Both pictures fill the 1024 x 768 canvas, so this world point shows art pixel (20, 67) of
  // whichever lies on top.
  const Vec2 probe(20.5f, 700.5f);
  const desktop::Rgba pa = a.pixel(20, 67), pb = b.pixel(20, 67);
  // If the two shared a colour here, the checks below would pass in either order.
  ASSERT_FALSE(pa == pb);
  render();
  EXPECT_TRUE(near(at(probe), pb, 0));
  front->setLocalZOrder(-1);
  render();
  EXPECT_TRUE(near(at(probe), pa, 0));
  // A child with a negative z goes behind its parent.
  front->setLocalZOrder(0);
  // Removal gives up the old parent's reference, which could be the last one. The extra reference
  // keeps the sprite alive until its new parent holds it, and is then given back.
  front->retain();
  front->removeFromParent();
  back->addChild(front, -1);
  front->release();
  // The position now counts from the lower left corner of the new parent, which lies at the
  // world's origin, so the same numbers still cover the canvas.
  front->setPosition(512, 384);
  render();
  EXPECT_TRUE(near(at(probe), pa, 0));
}

TEST_F(RendererTest, ScrollViewClipsItsContentToTheVisibleArea) {
  engine::ScrollView* view = engine::ScrollView::create();
  view->setContentSize({300, 200});
  view->setPosition(100, 100);
  view->setInnerContainerSize({300, 600});
  fx.scene()->addChild(view);
  // A background far larger than the view, inside it.
  engine::Sprite* s = engine::Sprite::create("LS_Bg1.png");
  // The centre of the 300 x 600 inner container. The picture reaches from -84 to 684 in height
  // there, so it fills the view whether the container shows its top or its bottom.
  s->setPosition(150, 300);
  view->addChild(s);
  render();
  // The visible area runs from 100 to 400 across and from 100 to 300 up. The probes lie half a
  // pixel inside and outside its edges, so clipping that is off by one pixel fails.
  EXPECT_FALSE(isBlack({250, 200}));
  EXPECT_FALSE(isBlack({100.5f, 100.5f}));
  EXPECT_FALSE(isBlack({399.5f, 299.5f}));
  EXPECT_TRUE(isBlack({99.5f, 200}));
  EXPECT_TRUE(isBlack({400.5f, 200}));
  EXPECT_TRUE(isBlack({250, 300.5f}));
  EXPECT_TRUE(isBlack({250, 99.5f}));
}

TEST_F(RendererTest, BarGaugeShowsItsPercentageFromTheMidpoint) {
  engine::BarGauge* bar = engine::BarGauge::create("StartScreen_ProgressFront.png");  // 470 x 30
  bar->setAnchorPoint({0, 0});
  bar->setPosition(100, 400);
  // The bar grows from its left edge, and the change rate below lets its width alone follow the
  // percentage.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  fx.scene()->addChild(bar);
  bar->setPercentage(0);
  render();
  EXPECT_TRUE(isBlack({110, 415}));
  // The bar spans x 100 to 570, so half of it ends at 100 + 235 = 335: 320 is filled and 350 is
  // not.
  bar->setPercentage(50);
  render();
  EXPECT_FALSE(isBlack({110, 415}));
  EXPECT_FALSE(isBlack({320, 415}));
  EXPECT_TRUE(isBlack({350, 415}));
  EXPECT_TRUE(isBlack({560, 415}));
  // The same half now hangs on the right edge and covers 335 to 570.
  bar->setMidpoint({1, 0.5f});
  render();
  EXPECT_TRUE(isBlack({110, 415}));
  EXPECT_FALSE(isBlack({560, 415}));
}

// Lit pixels of the last frame inside a world rectangle.
int litPixels(const desktop::SoftwareFrame& frame, float x0, float y0, float x1, float y1) {
  int n = 0;
  // World heights become rows, so the upper bound gives the first row: heights 690 to 758 are rows
  // 10 to 77.
  for (int y = static_cast<int>(768 - y1); y < static_cast<int>(768 - y0); ++y) {
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
      const Color4B c = frame.pixel(x, y);
      // The threshold leaves out the faint rims of smoothed letters. It also leaves out black
      // text, so tests that count pixels need a light colour.
      if (c.r + c.g + c.b > 150) ++n;
    }
  }
  return n;
}

TEST_F(RendererTest, LabelTextStaysInsideItsBoxWhereItIsAligned) {
  struct Case {
    engine::TextHAlignment h;
    engine::TextVAlignment v;
    bool left, right, top, bottom;  // which halves of the box hold text
  };
  const Case cases[] = {
      {engine::TextHAlignment::Left, engine::TextVAlignment::Top, true, false, true, false},
      {engine::TextHAlignment::Right, engine::TextVAlignment::Bottom, false, true, false, true},
      {engine::TextHAlignment::Center, engine::TextVAlignment::Center, true, true, true, true},
  };
  const float x0 = 200, y0 = 300, w = 400, h = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h));
    fx.scene()->removeAllChildren();
    engine::Label* l =
        engine::Label::createWithTTF("Hello", "CARTOONIST_KOOKY.TTF", 40, {w, h}, c.h, c.v);
    l->setAnchorPoint({0, 0});
    l->setPosition(x0, y0);
    l->setTextColor({255, 255, 255, 255});
    fx.scene()->addChild(l);
    render();
    // Text has to show inside the box, and the four bands below, above, left and right of it,
    // which together cover the rest of the canvas, must stay dark.
    EXPECT_GT(litPixels(frame, x0, y0, x0 + w, y0 + h), 100);
    EXPECT_EQ(litPixels(frame, 0, 0, 1024, y0), 0);
    EXPECT_EQ(litPixels(frame, 0, y0 + h, 1024, 768), 0);
    EXPECT_EQ(litPixels(frame, 0, 0, x0, 768), 0);
    EXPECT_EQ(litPixels(frame, x0 + w, 0, 1024, 768), 0);
    const float mx = x0 + w / 2, my = y0 + h / 2;
    // Each half is compared with its flag both ways, so a half marked false must be empty. That
    // needs a word narrower than half the box, 200 pixels; centred text crosses both middle lines
    // and lights all four halves.
    EXPECT_EQ(litPixels(frame, x0, y0, mx, y0 + h) > 0, c.left);
    EXPECT_EQ(litPixels(frame, mx, y0, x0 + w, y0 + h) > 0, c.right);
    EXPECT_EQ(litPixels(frame, x0, my, x0 + w, y0 + h) > 0, c.top);
    EXPECT_EQ(litPixels(frame, x0, y0, x0 + w, my) > 0, c.bottom);
  }
}

TEST_F(RendererTest, LongLabelTextWrapsInsideItsBoxAndShadowFollowsIt) {
  engine::Label* l = engine::Label::createWithTTF(
      "A little bird needs a tree to live in, can you find one?", "BALOOBHAI-REGULAR.TTF", 30,
      {300, 260}, engine::TextHAlignment::Center, engine::TextVAlignment::Top);
  l->setAnchorPoint({0, 0});
  l->setPosition(100, 100);
  l->setTextColor({0, 0, 0, 255});
  // World y runs up, so the shadow falls 4 to the right and 4 down. It may reach x = 404, past the
  // box's edge at 400, hence the wider limits below.
  l->enableShadow({255, 255, 255, 255}, {4, -4});
  fx.scene()->addChild(l);
  render();
  // Black text is invisible on black: only its white shadow shows, on several lines.
  int rows = 0;
  // Counts the strips, 36 high, that hold any light. A line no taller than a strip touches two at
  // most, so three lit strips need more than one line.
  for (float y = 100; y < 360; y += 36) rows += litPixels(frame, 100, y, 410, y + 36) > 0;
  EXPECT_GE(rows, 3);
  EXPECT_EQ(litPixels(frame, 420, 0, 1024, 768), 0);
}

TEST_F(RendererTest, ParticlesAreTintedQuadsAroundTheirPositions) {
  desktop::SdlRenderer& r = frame.renderer();
  render();
  // Particles are drawn straight through the renderer here, not from a scene, so the test has to
  // open and close the frame itself.
  r.beginFrame();
  engine::ParticleQuad q;
  // A quad of size 40 centred here covers 480 to 520 across and 380 to 420 up, so the probes 30
  // away must stay black. The pure red tint takes all green out of the picture.
  q.position = {500, 400};
  q.size = 40;
  q.color = {1, 0, 0, 1};
  r.drawParticles("particle_star.png", {q}, true, 1.0f);
  r.endFrame();
  // SDL may hold drawing commands back in a batch; this carries them out before the pixels are
  // read.
  SDL_RenderFlush(r.sdl());
  const Color4B c = at({500, 400});
  EXPECT_GT(c.r, 200);
  EXPECT_EQ(c.g, 0);
  EXPECT_TRUE(isBlack({530, 400}));
  EXPECT_TRUE(isBlack({500, 430}));
}

// Captions sit at the top, between the corner buttons, clear of what the screens ask a child to
// tap first (the Play buttons and the map's first levels below).
TEST_F(RendererTest, CaptionShowsAtTheTopBetweenTheCornerButtons) {
  render();
  desktop::SdlRenderer& r = frame.renderer();
  r.beginFrame();
  r.drawCaption("Featherkin Nursery Playhouse");
  r.endFrame();
  SDL_RenderFlush(r.sdl());
  // Text has to show in the band 10 to 78 pixels below the top edge. Everything under height 600
  // stays dark, and so do the 150 columns at either side.
  EXPECT_GT(litPixels(frame, 0, 690, 1024, 758), 200);
  EXPECT_EQ(litPixels(frame, 0, 0, 1024, 600), 0);
  EXPECT_EQ(litPixels(frame, 0, 600, 150, 768), 0);
  EXPECT_EQ(litPixels(frame, 874, 600, 1024, 768), 0);
}

TEST_F(RendererTest, FadeDrawsTheOldSceneThenBlackThenTheNewScene) {
  addSprite("LS_Bg1.png", {512, 384});
  engine::Scene* next = engine::Scene::create();
  engine::Sprite* bg = engine::Sprite::create("Ms_Bg_Back.png");
  bg->setPosition(512, 384);
  next->addChild(bg);
  const Vec2 probe(20.5f, 700.5f);
  const desktop::Rgba oldColour = tableArt("LS_Bg1.png", 1024, 768).pixel(20, 67);
  const desktop::Rgba newColour = tableArt("Ms_Bg_Back.png", 1024, 768).pixel(20, 67);
  fx.director().replaceSceneWithFade(next, 1.0f);
  // This tick starts the fade, and those after it are counted from there. At 60 ticks to the
  // second, 6 are a tenth of the fade and a fifth of the way to black, so the old colour should
  // keep about four fifths of its brightness.
  fx.tick();
  fx.tick(6);  // a tenth of the way: the old scene, a little darker
  render();
  const Color4B early = at(probe);
  EXPECT_LT(early.r + early.g + early.b, oldColour.r + oldColour.g + oldColour.b);
  EXPECT_GT(early.r + early.g + early.b, (oldColour.r + oldColour.g + oldColour.b) / 2);
  fx.tick(23);  // half way (give or take the tick that starts it): black
  render();
  // The whole canvas must be dark, so two opposite corners and the middle are read too. If the
  // starting tick doesn't count, 29 of 60 ticks leave a thirtieth of the brightness: a colour
  // summing to 600 shows as 20, within the limit.
  for (Vec2 p : {Vec2(1, 1), Vec2(512, 384), Vec2(1023, 767), probe}) {
    const Color4B c = at(p);
    EXPECT_LE(c.r + c.g + c.b, 24);
  }
  fx.tick(40);  // after the fade: the new scene
  render();
  // No tolerance: once the fade is over, no trace of the black may lie on the new scene.
  EXPECT_TRUE(near(at(probe), newColour, 0));
}

}  // namespace
