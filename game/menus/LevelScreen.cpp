/*
 * Builds the scrolling level map and carries a press on it through to the next scene. init reads
 * the canvas scale, makes the five sections, then fills them through decoration and levelButton,
 * which depend on both. A press runs levelPressed, which stores the level in the global whichLevel
 * and schedules Func_RedirectToLevels; that method reads the global back and swaps the scene. The
 * same global decides where the map scrolls when it is built again. Leaving by the home button or
 * the back key cancels whatever is still scheduled.
 */
#include "game/menus/LevelScreen.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Button.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/HostBridge.h"
#include "game/app/ScreenKit.h"
#include "game/app/ScreenTable.h"
#include "game/app/TextToSpeechController.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"

using namespace engine;

namespace {
// Runs the steps in order and starts over without end. A list of moves should finish where the
// picture began, or it will jump at each restart.
Action* forever(std::vector<Action*> steps) {
  return RepeatForever::create(Sequence::create(std::move(steps)));
}
// Numbering starts at 1, so `last` is also the number of pictures: a pattern with last = 8 uses
// pictures 1 to 8.
Action* frames(const char* pattern, int last, float delay) {
  return RepeatForever::create(FrameAnimation::create(pattern, 1, last, delay));
}
}  // namespace

Scene* LevelScreen::createScene() { return screenkit::sceneWith<LevelScreen>(); }

LevelScreen* LevelScreen::create() { return createAndInit<LevelScreen>(); }

// The table is indexed by the level itself, with slot 0 as filler. Level 6 gives 62, levels 1 and
// 2 share the very bottom, and a value such as 0 or 12 gives -1, which init takes as "do not
// scroll".
float LevelScreen::scrollPercentFor(int level) {
  static constexpr float kPercent[10] = {-1, 100, 100, 88, 80, 71, 62, 50, 36, 0};
  // The range test comes before the index, so no outside value can read past the ten entries.
  return level >= 1 && level <= 9 ? kPercent[level] : -1.0f;
}

// Takes x and y in unscaled canvas units, measured from the section's own corner, and scales them
// here. `section` counts from 1 and is not checked, and init must already have filled `sections`.
// The sprite is returned so that the caller can chain an animation onto it.
Sprite* LevelScreen::decoration(int section, const char* picture, float x, float y) {
  Sprite* s = Sprite::create(picture);
  s->setPosition(x * scaleX, y * scaleY);
  s->setScale(scaleAvg);
  sections[static_cast<size_t>(section - 1)]->addChild(s, 30);
  decorations.push_back(s);
  return s;
}

// Unlike decoration, this expects x and y already scaled by the caller. Levels 1 to 5 pass z 0,
// which puts the button beneath the section's decorations at z 30; levels 6 to 9 pass 30 and share
// their layer. The button is also stored under level - 1, where levelPressed looks it up.
Button* LevelScreen::levelButton(int level, int section, float x, float y, int z) {
  Button* b = Button::create(numberedPicture("LS_Button_%d.png", level),
                             numberedPicture("LS_Button_%d.png", level));
  b->setPosition(x, y);
  sections[static_cast<size_t>(section - 1)]->addChild(b, z);
  // The level is captured by value, so each button keeps its own number. The event type is not
  // looked at.
  b->addTouchEventListener([this, level](Ref*, TouchEventType) { levelPressed(level); });
  levelButtons[static_cast<size_t>(level - 1)] = b;
  return b;
}

bool LevelScreen::init() {
  if (!Layer::init()) return false;

  screenkit::setHostFlag(false);
  screenkit::listenForKeys(this);
  if (!isStartedFirstTime) log().write("FullADSCache");

  screenkit::fitBannerEvery(this, 10.0f);
  setTag(100);

  // The scale must be known before the first picture is placed: decoration reads these fields, and
  // they start out as 1.
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;

  hintLayer = Hint::create();
  addChild(hintLayer, 100);
  particleLayer = Particle::create();
  addChild(particleLayer, 100);

  // The prompt waits 0.2 seconds as an action of this layer, so Home_page's stopAllActions also
  // silences it if the player leaves sooner.
  runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {
                               TextToSpeechController::text_To_Speech(kSpeech, strVocalLang);
                             })));

  // Corner buttons.
  mapMoreAppsButton = Button::create("Setting_4.png", "Setting_4.png");
  mapMoreAppsButton->setPosition(974 * scaleX, 600 * scaleY);
  addChild(mapMoreAppsButton, 100);
  mapMoreAppsButton->addTouchEventListener([this](Ref*, TouchEventType) { more_app(); });
  // One pulse lasts a second: half a second up to 1.1 times the normal size, half a second back.
  mapMoreAppsButton->runAction(
      forever({ScaleTo::create(0.5f, 1.1f * scaleAvg), ScaleTo::create(0.5f, scaleAvg)}));

  mapHomeButton = Button::create("Setting_Back.png", "Setting_Back.png");
  mapHomeButton->setPosition(50 * scaleX, 600 * scaleY);
  addChild(mapHomeButton, 100);
  mapHomeButton->addTouchEventListener([this](Ref*, TouchEventType) { Home_page(); });

  // The scroll view and its five sections, lower sections drawn over higher ones.
  scrollView = ScrollView::create();
  scrollView->setContentSize({1024, 768});
  scrollView->setPosition(0, 0);
  scrollView->setInnerContainerSize({1024, 3804});
  addChild(scrollView);
  // Section 1 lies at y 0, so the bottom of the map is where level 1 is. The scroll at the end of
  // init sets off from here.
  scrollView->jumpToBottom();
  // Section k starts at 768 * (k - 1), so section 3 begins at 1536, and its z is 25 - k, from 24
  // down to 20. That order lets art reach over the upper edge of its section: the sleeping picture
  // at y 900 in section 3 would otherwise vanish behind section 4's background.
  for (int k = 1; k <= 5; ++k) {
    Layer* section = Layer::create();
    section->setPosition(0, 768.0f * static_cast<float>(k - 1));
    section->setVisible(true);
    scrollView->addChild(section, 25 - k);
    sections[static_cast<size_t>(k - 1)] = section;
    Sprite* bg = Sprite::create(numberedPicture("LS_Bg%d.png", k));
    bg->setPosition(section->getContentSize().width / 2, section->getContentSize().height / 2);
    section->addChild(bg);
    backgrounds[static_cast<size_t>(k - 1)] = bg;
    log().writef("background size -->%2.0f", static_cast<double>(bg->getContentSize().height));
  }

  // Level 1.
  decoration(1, "Ls_lvl1_Tree.png", 783, 262);
  decoration(1, "LS_Lvl_Bird1.png", 787, 425)->runAction(frames("LS_Lvl_Bird%d.png", 8, 0.1f));
  levelButton(1, 1, 721 * scaleX, 99 * scaleY, 0);
  // Level 2.
  decoration(1, "Ls_lvl2_Tree.png", 239, 512);
  // Four seconds out and four back, ending on the starting point so that the loop has no jump.
  decoration(1, "LS_lvl2_Mop.png", 81, 481)
      ->runAction(forever({MoveTo::create(4.0f, {57 * scaleX, 407 * scaleY}),
                           MoveTo::create(4.0f, {81 * scaleX, 481 * scaleY})}));
  // The first move leads to where the brush already is, so it rests for four seconds before it
  // first swings.
  decoration(1, "LS_lvl2_Brush.png", 278, 658)
      ->runAction(forever({MoveTo::create(4.0f, {278 * scaleX, 658 * scaleY}),
                           MoveTo::create(4.0f, {183 * scaleX, 672 * scaleY})}));
  levelButton(2, 1, 290 * scaleX, 275 * scaleY, 0);
  // Level 3.
  decoration(1, "LS_Lvl3_Tree.png", 748, 738);
  decoration(1, "LS_Lvl3_Item1.png", 751, 695)->runAction(frames("LS_Lvl3_Item%d.png", 4, 0.5f));
  levelButton(3, 1, 750 * scaleX, 543 * scaleY, 0);
  // Level 4: the dance floor.
  decoration(2, "LS_Lvl4_Tree.png", 314, 358);
  decoration(2, "LS_Lvl4_Light1.png", 266, 437)->runAction(frames("LS_Lvl4_Light%d.png", 4, 0.5f));
  decoration(2, "Ls_Lvl4_BigLight1.png", 406, 390);
  decoration(2, "Ls_Lvl4_BigLight2.png", 175, 390);
  decoration(2, "Ls_Lvl4_Board.png", 279, 431);
  decoration(2, "LS_Lvl4_Title.png", 278, 430);
  decoration(2, "LS_Lvl4_Speaker.png", 119, 278);
  decoration(2, "LS_Lvl4_Table.png", 472, 306);
  const Vec2 dancers[5] = {{142, 222}, {208, 209}, {278, 180}, {363, 210}, {443, 260}};
  for (int d = 1; d <= 5; ++d) {
    const std::string first = "LS_Lvl4_B_" + std::to_string(d) + "_1.png";
    Sprite* dancer = decoration(2, first.c_str(), dancers[d - 1].x, dancers[d - 1].y);
    // Only dancers 1 to 4 are animated, between two pictures each; the fifth keeps its first
    // picture.
    if (d <= 4) {
      const std::string pattern = "LS_Lvl4_B_" + std::to_string(d) + "_%d.png";
      dancer->runAction(RepeatForever::create(FrameAnimation::create(pattern, 1, 2, 0.5f)));
    }
  }
  levelButton(4, 2, 213 * scaleX, 105 * scaleY, 0);
  // Level 5: four birds on one spot, only the first shown and flapping.
  decoration(2, "Ls_Level5_Grass.png", 756, 690);
  for (int b = 1; b <= 4; ++b) {
    Sprite* bird = decoration(2, numberedPicture("LS_LEvel5_Birds_%d.png", b).c_str(), 743, 710);
    // Overrides the scale that decoration has just set, which hides the bird without removing it.
    // Bird 1 gets its size back below.
    bird->setScale(0);
    if (b == 1) {
      bird->setScale(scaleAvg);
      bird->runAction(frames("LS_LEvel5_Birds_%d.png", 4, 0.5f));
    }
  }
  levelButton(5, 2, 661 * scaleX, 539 - 30 * scaleY, 0);
  // Level 6.
  decoration(3, "LS_Level6_Egg_Anim1.png", 319, 373)
      ->runAction(frames("LS_Level6_Egg_Anim%d.png", 6, 1.0f));
  levelButton(6, 3, 330 * scaleX, 75 * scaleY, 30);
  // Level 7: the baby-care play area.
  decoration(3, "LS_Lvl7_Grass.png", 669, 763);
  decoration(3, "LS_Lvl7_Playarea.png", 687, 736);
  decoration(3, "LS_Lvl7_Owl.png", 626, 715);
  decoration(3, "LS_Lvl7_Food1.png", 848, 770)->runAction(frames("LS_Lvl7_Food%d.png", 6, 0.2f));
  decoration(3, "LS_Lvl7_Sleep1.png", 662, 900)->runAction(frames("LS_Lvl7_Sleep%d.png", 3, 0.2f));
  decoration(3, "LS_Lvl7_Bath1.png", 462, 772)->runAction(frames("LS_Lvl7_Bath%d.png", 6, 0.2f));
  levelButton(7, 3, 885 * scaleX, 575 * scaleY, 30);
  // Level 8.
  decoration(4, "LS_Level8_Anim1.png", 345, 419)
      ->runAction(frames("LS_Level8_Anim%d.png", 5, 0.1f));
  decoration(4, "LS_Leaves.png", 113, 54)
      ->runAction(forever({MoveTo::create(4.5f, {113 * scaleX, 54 * scaleY}),
                           MoveTo::create(4.5f, {200 * scaleX, 29 * scaleY})}));
  levelButton(8, 4, 390 * scaleX, 240 * scaleY, 30);
  // Level 9: a bird flapping and bobbing.
  decoration(5, "LS_Lvl9_Bird1.png", 712, 512)
      ->runAction(forever({Spawn::create(FrameAnimation::create("LS_Lvl9_Bird%d.png", 1, 2, 0.1f),
                                         MoveTo::create(0.5f, {712 * scaleX, 512 * scaleY + 10})),
                           MoveTo::create(0.5f, {712 * scaleX, 512 * scaleY})}));
  levelButton(9, 5, 806 * scaleX, 55 * scaleY, 30);

  // whichLevel still holds the level opened last, so a returning player is scrolled back to it: 8
  // gives 36 percent. With -1 the map stays at the bottom.
  const float percent = scrollPercentFor(whichLevel);
  if (percent >= 0) scrollView->scrollToPercentVertical(percent, 1.0f, true);

  screenkit::listenForTouchesQuietly(this);
  scheduleUpdate();
  return true;
}

// Shared by the buttons' listeners and the LvlN_BtnPressed methods. `level` indexes the button
// array unchecked, so it must be 1 to 9, and init must have run.
void LevelScreen::levelPressed(int level) {
  Button* b = levelButtons[static_cast<size_t>(level - 1)];
  // Switched off first, so that this button takes no second tap while the scene change is pending.
  b->setTouchEnabled(false);
  if (level == 1) {
    b->runAction(
        Sequence::create(ScaleTo::create(0.5f, 1.1f * scaleAvg), ScaleTo::create(0.5f, scaleAvg)));
  }
  whichLevel = level;
  // The stop has to come before the click sound, or it would cut the click off as well.
  audio().stopAllEffects();
  audio().playEffect("buttons.mp3");
  // Every level's burst shows where the first level's button sits in its own section.
  particleLayer->showParticle(levelButtons[0]->getPosition(), false, 0.3f);
  // The callback carries no level of its own; it goes by whatever whichLevel holds when it fires.
  // The half second leaves time for the burst and the click.
  scheduleOnce([this](float) { Func_RedirectToLevels(); }, 0.5f, "Func_RedirectToLevels");
}

// These nine run the same path as a tap, including the disabled button and the delayed start.
void LevelScreen::Lvl1_BtnPressed() { levelPressed(1); }
void LevelScreen::Lvl2_BtnPressed() { levelPressed(2); }
void LevelScreen::Lvl3_BtnPressed() { levelPressed(3); }
void LevelScreen::Lvl4_BtnPressed() { levelPressed(4); }
void LevelScreen::Lvl5_BtnPressed() { levelPressed(5); }
void LevelScreen::Lvl6_BtnPressed() { levelPressed(6); }
void LevelScreen::Lvl7_BtnPressed() { levelPressed(7); }
void LevelScreen::Lvl8_BtnPressed() { levelPressed(8); }
void LevelScreen::Lvl9_BtnPressed() { levelPressed(9); }

// Does nothing for a number outside 1 to 9, and stays on the map when there is no scene for the
// level. The first-time flag is raised before the scene is built, so it is already true while that
// scene sets itself up.
void LevelScreen::Func_RedirectToLevels() {
  if (whichLevel < 1 || whichLevel > 9) return;
  isViewLoadFirstTime = true;
  if (Scene* next = screens::levelScene(whichLevel)) director().replaceScene(next);
}

// Clearing the callbacks matters when a level was pressed just before: its pending redirect would
// otherwise still be due after the move to the title screen.
void LevelScreen::Home_page() {
  audio().stopAllEffects();
  stopAllActions();
  unscheduleAllCallbacks();
  director().replaceScene(screens::titleScreen());
}

void LevelScreen::more_app() {
  audio().stopAllEffects();
  audio().playEffect("buttons.mp3");
  mapMoreAppsButton->runAction(
      Sequence::create(ScaleTo::create(0.5f, 1.1f * scaleAvg), ScaleTo::create(0.5f, scaleAvg)));
  HostBridge::showMore();
}

// Keys other than back are ignored. As in Home_page, a pending level start is cancelled first, but
// running actions are left alone and the title screen fades in over half a second.
void LevelScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode != keys::kBack) return;
  audio().stopAllEffects();
  unscheduleUpdate();
  unscheduleAllCallbacks();
  director().replaceSceneWithFade(screens::titleScreen(), 0.5f);
}

void LevelScreen::update(float) {}
