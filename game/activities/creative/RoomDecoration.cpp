/*
 * Builds the decoration room and swaps its pictures. A table of pictures and places from
 * panelTable sets up the shared ItemPanel, and touches reach that panel through
 * treehouse::touchPanel. The panel is given applyItem as its callback, with a category n and an
 * item k. applyItem then changes the texture of the sprite kept in appliedPictures, which
 * addDecorations must have filled before the first tap.
 */
#include "game/activities/creative/RoomDecoration.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/activities/creative/TreeHouseRoom.h"
#include "game/app/GameState.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

FrameParams RoomDecoration::sceneParams() { return screens::frameRow(kScreenName); }

// Pure data apart from scaleAvg, which becomes the scale of the main buttons. The places are
// unscaled design points; setUp receives scaleX and scaleY separately.
ItemPanelTable RoomDecoration::panelTable(float scaleAvg) {
  ItemPanelTable t;
  t.categories = kCategories;
  t.itemsPerCategory = kItems;
  const Vec2 places[4] = {{348, 101}, {472, 101}, {606, 101}, {731, 101}};
  for (int i = 1; i <= kCategories; ++i) {
    t.mainPictures.push_back(numberedPicture("RD_MainButton_%d.png", i));
    // Both pages share the same four places: category 6 gives (6 - 1) % 4 = 1, so it stands at
    // (472, 101) just like category 2.
    t.mainPos.push_back(places[(i - 1) % 4]);
  }
  t.mainZ = 5;
  t.mainScale = scaleAvg;
  t.mainPerPage = 4;
  t.mainAway = ItemPanelTable::MainAway::Transparent;
  t.logMainPress = true;

  t.itemPattern = "RD_btn_%d_%d.png";
  // One row per category and one column per item, so the table must keep kCategories rows of
  // kItems places.
  t.itemPos = {
      {{345, 102}, {444, 95}, {545, 99}, {638, 102}, {733, 90}},
      {{304, 101}, {424, 100}, {532, 99}, {647, 96}, {768, 93}},
      {{323, 104}, {437, 104}, {542, 104}, {651, 104}, {755, 104}},
      {{322, 108}, {425, 101}, {526, 101}, {636, 100}, {746, 100}},
      {{323, 100}, {411, 103}, {510, 98}, {622, 93}, {715, 93}},
      {{308, 102}, {415, 98}, {532, 100}, {651, 97}, {769, 98}},
      {{340, 108}, {441, 104}, {545, 104}, {649, 101}, {745, 106}},
      // The last category has four items; its fifth button waits off screen.
      {{320, 107}, {453, 105}, {605, 104}, {752, 102}, {2000, 2000}},
  };
  t.itemZ = 5;
  t.itemOpenScale = 1;
  // Only the first opening of a category makes its items wait: 0.5 s, then a 0.5 s fade.
  t.fadeDelay = 0.5f;
  t.fadeTime = 0.5f;
  t.resetOnClose = false;

  t.iconPattern = "RD_MainButton_%d.png";
  t.iconPos = {192, 103};
  t.iconZ = 5;
  t.closePos = {831, 162};
  t.closeZ = 5;
  t.closeOpacity = 0;
  t.nextPos = {805, 100};
  t.prevPos = {284, 100};
  t.arrowZ = 5;
  t.arrowsShownAtStart = true;
  return t;
}

Scene* RoomDecoration::createScene() { return screenkit::sceneWith<RoomDecoration>(); }

RoomDecoration* RoomDecoration::create() { return createAndInit<RoomDecoration>(); }

// setUp comes before the panel's build calls because it hands over the table they work from.
// raiseRoom comes last, as it needs the finished background and moves the whole room at once.
void RoomDecoration::buildContent() {
  panel.setUp(this, panelTable(scaleAvg), scaleX, scaleY, scaleAvg,
              [this](int n, int k) { applyItem(n, k); });

  roomBackground = screenkit::addSprite(this, "RD_UseImg_3_1.png", {512 * scaleX, 384 * scaleY},
                                        scaleX, scaleY, 0);
  bed = screenkit::addSprite(this, "RD_Bed.png", {494 * scaleX, 331 * scaleY}, scaleX, scaleY, 0);
  decorationPanel = screenkit::addSprite(this, "Decoration_panel.png", {492 * scaleX, 107 * scaleY},
                                         scaleX, scaleY, 5);
  panel.buildIcon();
  panel.buildMainButtons();
  panel.buildArrows();
  panel.buildClose();
  panel.buildItems();

  // Each category's decoration in the room starts as its first item.
  treehouse::addDecorations(this, scaleX, scaleY, scaleAvg, appliedPictures);
  woodPicture =
      screenkit::addSprite(this, "WOOD.png", {512 * scaleX, 304 * scaleY}, scaleX, scaleY, 3);

  // The room shows higher than designed; the overlay and the background stay where they are.
  treehouse::raiseRoom(this, overlay, roomBackground, scaleY);
}

void RoomDecoration::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  treehouse::touchPanel(*overlay, panel, touchInLayer(touches));
}

// n counts from 1 and indexes appliedPictures directly, since slot 0 is left unused. The sparkles
// take the decoration's own position, at depth 20 above the decorations' 2 to 4.
void RoomDecoration::applyItem(int n, int k) {
  ItemPanel::playOnce("particle.mp3");
  Sprite* picture = appliedPictures[static_cast<size_t>(n)];
  ParticleSystem* sparkles = ParticleSystem::create("success (7).plist");
  sparkles->setScale(scaleX, scaleY);
  sparkles->setPosition(picture->getPosition());
  addChild(sparkles, 20);
  log().writef("Button %d ", k);
  // The name is filled in two passes, category first and item second: n = 3 and k = 2 give
  // RD_UseImg_3_2.png.
  picture->setTexture(numberedPicture(numberedPicture("RD_UseImg_%d_%d.png", n), k));
  // The praise stops all effects, so it cuts the sparkle sound short.
  func_appriciationVocal();
}

void RoomDecoration::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void RoomDecoration::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("pos_RoomDecoration[%d]=(Vec2(POSX*%2.0f,POSY*%2.0f));", posLogIndex,
               static_cast<double>(p.x), static_cast<double>(p.y));
  // The number in the log line advances only while the exit prompt is down.
  if (!isExitShow) ++posLogIndex;
}
