/*
 * Builds a party stage and changes it through an item panel. panelTable describes the panel as
 * data, buildContent hands it to the panel together with a callback, and touches go to the panel,
 * which reports a pick through that callback to applyItem. A pick then either shows a dancer or
 * swaps the texture of a decoration already in place. Dancers and decorations are created once in
 * buildContent and kept in arrays indexed by item or category number, so a pick only looks them
 * up.
 */
#include "game/activities/creative/DancingView.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

FrameParams DancingView::sceneParams() { return screens::frameRow(kScreenName); }

ItemPanelTable DancingView::panelTable() {
  // Positions are written unscaled; buildContent passes the screen scales to panel.setUp along
  // with this table. The outer lists hold one entry for each category, in category order.
  ItemPanelTable t;
  t.categories = kCategories;
  t.itemsPerCategory = kItems;
  t.mainPos = {{320, 645}, {420, 645}, {536, 626}, {658, 651}, {797, 649}};
  for (int i = 1; i <= kCategories; ++i) {
    t.mainPictures.push_back(numberedPicture("DV_MainBtn_%d.png", i));
  }
  t.mainZ = 10;
  t.mainScale = 1;
  t.mainAway = ItemPanelTable::MainAway::Transparent;

  t.itemPattern = "DV_Btn_%d_%d.png";
  t.itemPos = {
      // Four dancers; the fifth button waits off screen.
      {{319, 645}, {429, 650}, {539, 645}, {662, 642}, {8040, 643}},
      {{317, 643}, {426, 650}, {543, 648}, {666, 641}, {802, 646}},
      {{323, 665}, {425, 655}, {541, 653}, {664, 649}, {794, 647}},
      // Shown a page at a time: 1 and 3 on the left, 2 and 4 on the right, 5 in the middle.
      {{416, 658}, {682, 658}, {416, 658}, {682, 658}, {532, 658}},
      {{323, 650}, {431, 650}, {553, 650}, {672, 650}, {787, 650}},
  };
  // Items 1, 3 and items 2, 4 share a place, so they must stay on different pages or they would
  // cover each other.
  t.itemPages = {{kPagedCategory, {{1, 2}, {3, 4}, {5}}}};
  t.itemZ = 15;
  t.itemOpenScale = 1;
  // Every opening makes the items wait 1 s and fade in for 0.5 s; closing undoes it.
  t.fadeDelay = 1.0f;
  t.fadeTime = 0.5f;
  t.resetOnClose = true;
  t.itemsWaitForReady = true;

  t.iconPattern = "DV_MainBtn_%d.png";
  t.iconPos = {216, 643};
  t.iconZ = 15;
  t.closePos = {850, 719};
  t.closeZ = 10;
  t.closeOpacity = 255;  // shown and tappable from the start
  t.nextPos = {824, 657};
  t.prevPos = {292, 657};
  t.arrowZ = 10;
  // Only one category has pages, so the arrows have nothing to turn at the start.
  t.arrowsShownAtStart = false;
  t.logPage = true;
  return t;
}

Scene* DancingView::createScene() { return screenkit::sceneWith<DancingView>(); }

DancingView* DancingView::create() { return createAndInit<DancingView>(); }

void DancingView::buildContent() {
  // Comes before the build calls below, since it gives the panel its parent, its table and the
  // callback for picks.
  panel.setUp(this, panelTable(), scaleX, scaleY, scaleAvg,
              [this](int n, int k) { applyItem(n, k); });

  danceBackground =
      screenkit::addSprite(this, "Dancing_Bg.png", {512 * scaleX, 384 * scaleY}, scaleX, scaleY, 0);
  balloonTree = screenkit::addSprite(this, "DV_Ballon_Tree.png", {512 * scaleX, 340 * scaleY},
                                     scaleX, scaleY, 0);
  danceTree =
      screenkit::addSprite(this, "DV_Tree.png", {512 * scaleX, 384 * scaleY}, scaleX, scaleY, 0);
  decorationPanel = screenkit::addSprite(this, "Decoration_panel.png", {508 * scaleX, 656 * scaleY},
                                         scaleX, scaleY, 10);
  panel.buildIcon();
  panel.buildClose();
  panel.buildArrows();
  panel.buildMainButtons();
  panel.buildItems();

  // Indexed by category number: entry 0 is unused and entry 1 is empty because the first category
  // has dancers instead of a picture. The loop therefore starts at 2, and each decoration begins
  // with the picture of its item 1.
  const Vec2 appliedPos[kCategories + 1] = {{}, {}, {875, 256}, {512, 386}, {514, 581}, {137, 263}};
  for (int n = 2; n <= kCategories; ++n) {
    Sprite* s = Sprite::create(numberedPicture("DV_Use_Img_%d_1.png", n));
    s->setPosition(appliedPos[n].x * scaleX, appliedPos[n].y * scaleY);
    s->setScale(scaleAvg);
    addChild(s, 0);
    appliedPictures[static_cast<size_t>(n)] = s;
  }

  // The dancers wait hidden on the stage, already dancing.
  struct Dancer {
    // The item number that calls this dancer, and its slot in dancers. The cast is not listed in
    // that order, so the slot must come from here and not from the loop.
    int index;
    const char* name;
    Vec2 pos;
  };
  const Dancer cast[kDancers] = {
      {4, "DANCING_BIRD", {503 * scaleX, 90 * scaleY + 15}},
      {2, "LADY BIRD", {871 * scaleX, 95 * scaleY + 15}},
      {3, "EGLE DANCING", {264 * scaleX, 95 * scaleY + 15}},
      {1, "perrot moon walk dance", {58 * scaleX, 90 * scaleY}},
  };
  for (const Dancer& d : cast) {
    // One name serves both the .json and the .atlas file, so it must match the file names exactly,
    // spaces and spelling included.
    const std::string name = d.name;
    SkeletonNode* dancer = SkeletonNode::createWithJsonFile(name + ".json", name + ".atlas", 1.0f);
    dancer->setPosition(d.pos);
    dancer->setScale(0.2f * scaleX, 0.2f * scaleY);
    dancer->setVisible(false);
    addChild(dancer, 1);
    dancer->setAnimation(1, "animation", true);
    dancers[static_cast<size_t>(d.index)] = dancer;
  }
}

void DancingView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || isStartpop) return;
  // The tap on the intro's play button is the popup's alone.
  if (overlay->introPopup->getScale() == 1.0f) return;
  const Vec2 p = touchInLayer(touches);
  panel.tapMainButtons(p);
  // The arrows are tried only when the tap missed the close button, while the items are offered
  // the tap in either case.
  if (!panel.tapClose(p)) panel.tapArrows(p);
  panel.tapItems(p);
}

// Called by the panel with the category n and the item k, both counted from 1. Sound, sparkles and
// the button's pulse come first and are the same for all categories.
void DancingView::applyItem(int n, int k) {
  ItemPanel::playOnce("particle.mp3");
  Sprite* button = panel.itemButtons[static_cast<size_t>(n)][static_cast<size_t>(k)];
  ParticleSystem* sparkles = ParticleSystem::create("success (7).plist");
  sparkles->setScale(scaleX, scaleY);
  sparkles->setPosition(button->getPosition());
  addChild(sparkles, 20);
  panel.pulseItem(button);
  log().writef("Button %d ", k);
  // The first category has five buttons but four dancers. Item 5 must leave before the lookup,
  // because dancers ends at index 4.
  if (n == 1) {
    // A dancer called again starts its dance from the beginning; dancers get no praise.
    if (k < 1 || k > kDancers) return;
    SkeletonNode* dancer = dancers[static_cast<size_t>(k)];
    dancer->setVisible(true);
    dancer->setAnimation(1, "animation", true);
    return;
  }
  // The inner call fills in the category and the outer one the item: category 3, item 2 gives
  // DV_Use_Img_3_2.png.
  appliedPictures[static_cast<size_t>(n)]->setTexture(
      numberedPicture(numberedPicture("DV_Use_Img_%d_%d.png", n), k));
  // Two picks within 0.2 s share one word of praise.
  scheduleOnce([](float) { ItemPanel::func_appriciationVocal(); }, 0.2f, "func_appriciationVocal");
}

void DancingView::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void DancingView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("pos_DancingView[%d]=(Vec2(POSX*%2.0f,POSY*%2.0f));", posLogIndex,
               static_cast<double>(p.x), static_cast<double>(p.y));
  // The number stands still while the exit prompt is shown, so touches logged then repeat the same
  // index.
  if (!isExitShow) ++posLogIndex;
}
