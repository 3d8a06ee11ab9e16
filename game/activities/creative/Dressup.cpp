#include "game/activities/creative/Dressup.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/creative/TreeHouseRoom.h"
#include "game/app/GameState.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

FrameParams Dressup::sceneParams() { return screens::frameRow(kScreenName); }

ItemPanelTable Dressup::panelTable(float scaleAvg) {
  ItemPanelTable t;
  t.categories = kBirds;
  t.itemsPerCategory = kItems;
  t.mainPictures = {"D_Man_Button_Bird1.png", "D_Woman_Button_Bird1.png"};
  t.mainPos = {{450, 91}, {596, 91}};
  t.mainZ = 11;
  t.mainScale = scaleAvg;
  t.mainAway = ItemPanelTable::MainAway::Hidden;
  // A bird button pulses for 1 s before the panel opens on the bird chosen last.
  t.mainPulseThenOpen = true;
  t.mainTapResetsArrows = true;

  t.itemPattern = "D_Btn_%d_%d.png";
  const std::vector<Vec2> places = {{358, 106}, {467, 106}, {593, 106}, {722, 106},
                                    {358, 106}, {467, 106}, {593, 106}, {722, 106}};
  t.itemPos = {places, places};
  const std::vector<std::vector<int>> pages = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  t.itemPages = {{1, pages}, {2, pages}};
  t.itemZ = 10;
  t.itemOpenScale = scaleAvg;
  // The garments take taps as soon as the panel opens, and refuse them again once it closes.
  t.fadeTime = -1;
  t.resetOnClose = true;

  t.iconPattern = "";  // no category picture here: the label asks to choose
  t.closePos = {831, 162};
  t.closeZ = 10;
  t.closeOpacity = 0;
  t.nextPos = {805, 100};
  t.prevPos = {284, 100};
  t.arrowZ = 10;
  t.arrowsShownAtStart = false;
  return t;
}

const std::vector<std::vector<int>>& Dressup::exclusiveGroups(int bird) {
  // The male bird: 1, 4, 6, 8 of one kind, 3 and 5 of another; 2 and 7 go with anything.
  static const std::vector<std::vector<int>> man = {{1, 4, 6, 8}, {3, 5}};
  // The female bird: 2, 4 and 5; the others go with anything.
  static const std::vector<std::vector<int>> woman = {{2, 4, 5}};
  return bird == 1 ? man : woman;
}

Scene* Dressup::createScene() { return screenkit::sceneWith<Dressup>(); }

Dressup* Dressup::create() { return createAndInit<Dressup>(); }

void Dressup::buildContent() {
  panel.setUp(this, panelTable(scaleAvg), scaleX, scaleY, scaleAvg,
              [this](int n, int k) { dress(n, k); });

  roomBackground = screenkit::addSprite(this, "RD_UseImg_3_1.png", {512 * scaleX, 384 * scaleY},
                                        scaleX, scaleY, 0);
  bed = screenkit::addSprite(this, "RD_Bed.png", {494 * scaleX, 331 * scaleY}, scaleX, scaleY, 0);
  decorationPanel = screenkit::addSprite(this, "Decoration_panel.png", {492 * scaleX, 107 * scaleY},
                                         scaleX, scaleY, 10);
  panel.buildClose();
  selectLabel = Label::createWithTTF("SELECT \n   ONE", "CARTOONIST_KOOKY.TTF", 20);
  selectLabel->setPosition(193 * scaleX, 103 * scaleY);
  selectLabel->setScale(1);
  addChild(selectLabel, 10);
  panel.buildMainButtons();
  panel.buildArrows();
  panel.buildItems();

  manBird = screenkit::addSprite(this, "Dressup_ManBird.png", {372 * scaleX, 377 * scaleY},
                                 scaleAvg, scaleAvg, 5);
  womanBird = screenkit::addSprite(this, "Dressup_WomanBird.png", {625 * scaleX, 358 * scaleY},
                                   scaleAvg, scaleAvg, 5);
  for (int i = 1; i <= kItems; ++i) {
    Sprite* w = screenkit::addSprite(this, numberedPicture("D_Woman_item%d.png", i),
                                     {626 * scaleX, 363 * scaleY}, scaleAvg, scaleAvg, 5);
    w->setVisible(false);
    womanItems[static_cast<size_t>(i)] = w;
    Sprite* m = screenkit::addSprite(this, numberedPicture("D_Man_item%d.png", i),
                                     {373 * scaleX, 382 * scaleY}, scaleAvg, scaleAvg, 5);
    m->setVisible(false);
    manItems[static_cast<size_t>(i)] = m;
  }

  // The tree-house room as it first looks, as fixed scenery.
  treehouse::addDecorations(this, scaleX, scaleY, scaleAvg, appliedPictures);
  woodPicture =
      screenkit::addSprite(this, "WOOD.png", {512 * scaleX, 304 * scaleY}, scaleX, scaleY, 3);

  // As in the decorated room: everything shows 80 higher but the overlay and the background.
  treehouse::raiseRoom(this, overlay, roomBackground, scaleY);
}

void Dressup::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  treehouse::touchPanel(*overlay, panel, touchInLayer(touches));
}

void Dressup::dress(int bird, int k) {
  ItemPanel::playOnce("btnClick.mp3");
  auto& garments = bird == 1 ? manItems : womanItems;
  Sprite* garment = garments[static_cast<size_t>(k)];
  garment->setVisible(true);
  for (const auto& group : exclusiveGroups(bird)) {
    if (std::find(group.begin(), group.end(), k) == group.end()) continue;
    for (int other : group) {
      if (other != k) garments[static_cast<size_t>(other)]->setVisible(false);
    }
  }
  // The male bird's sparkles show in front of the birds, the female bird's behind them.
  ParticleSystem* sparkles = ParticleSystem::create("success (7).plist");
  sparkles->setScale(scaleX, scaleY);
  sparkles->setPosition(garment->getPosition());
  addChild(sparkles, bird == 1 ? 20 : 4);
  func_appriciationVocal();
}

void Dressup::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Dressup::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("pos_Dressup[%d]=(Vec2(POSX*%2.0f,POSY*%2.0f));", posLogIndex,
               static_cast<double>(p.x), static_cast<double>(p.y));
  ++posLogIndex;
}
