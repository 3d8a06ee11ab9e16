/*
 * Lays out the overlay of a level and decides what a tap or the back key does there. init() builds
 * both popups at scale 0 next to the corner buttons and then registers for input. A tap goes to
 * the topmost concern first: it is dropped while isExitShow is set, then belongs to the intro
 * popup, then to the completion popup, and reaches the corner buttons last. The back button and
 * the back key both end in Level_page(), which puts the exit prompt on this layer.
 */
#include "game/overlay/setting_penal.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/HostBridge.h"
#include "game/app/ScreenKit.h"
#include "game/app/ScreenTable.h"
#include "game/app/TextToSpeechController.h"
#include "game/overlay/ExitPopoupView.h"

using namespace engine;

namespace {
constexpr const char* kDressUpText =
    "Help the Princess to dressup her Birds! Try out different fashion combinations and bring out "
    "your creative side!";

// Indexed by level number, so slot 0 is there just to keep levels 1 to 13 at their own index.
// Inserting or removing an entry would shift the texts of the levels after it.
const char* const kIntroTexts[14] = {
    "",
    "Help Little Bird To Find A Tree",
    "Help the Princess Cleanup the Tree so that the Bird can reside on it!",
    "How cool would it be to have a beautiful tree house? Decorate this tree house!",
    "Its Party time! Let the Birds have fun and Party around their Tree houses!",
    kDressUpText,
    "Bird's nest have been so messed up! Help the Princess to Cleanup her Bird's Nest.",
    "",
    "Bird's Baby is lost! Help the Princess to find the baby and return to its mother!",
    "Help the Princess to train her Bird on How to Fly!",
    "Give Warm Bath to Bird and make it clean",
    "Baby Bird is hungry, Give it some yummy food",
    "Now It's time to fall asleep for the bird!",
    "Let's Play With The Little Bird. Help me to catch the Bird!",
};

// One cycle lasts 6 s: 4 s as it was, then 2 s visible, then hidden again. The node must start
// hidden, or the first 4 s would show it too.
Action* blinkForever() {
  return RepeatForever::create(Sequence::create(DelayTime::create(4.0f), Show::create(),
                                                DelayTime::create(2.0f), Hide::create()));
}
}  // namespace

setting_penal* setting_penal::create(const FrameParams& row) {
  return createAndInit<setting_penal>(row);
}

bool setting_penal::init() {
  if (!Layer::init()) return false;
  // The flag is not among this class's members, so a value set earlier can still be there when a
  // new overlay starts. Left true, it would make onTouchesBegan() ignore taps.
  isExitShow = false;
  winSize = director().getVisibleSize();
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;
  for (int level = 1; level <= 13; ++level) {
    strStarpopupVocal[static_cast<size_t>(level)] = kIntroTexts[level];
  }

  // Both popups show the princess, whose eyes blink every few seconds.
  auto addPrincess = [&](Node* popup, Sprite*& princess, Sprite*& eye) {
    // The sprite pointers come in by reference, so the same layout code fills the intro members on
    // one call and the completion members on the other.
    princess = screenkit::addSprite(popup, "Popup_Princess.png", {227 * scaleX, 326 * scaleY},
                                    scaleX, scaleY);
    eye = screenkit::addSprite(popup, "Popup_PrincessEye.png", {241 * scaleX, 557 * scaleY}, scaleX,
                               scaleY);
    eye->setVisible(false);
    eye->runAction(blinkForever());
  };

  moreAppsButton = screenkit::addSprite(this, "Setting_4.png", {0, 600 * scaleY}, scaleX, scaleY);
  // i5_Width is added here and subtracted for the back button, so a positive value moves the two
  // corner buttons outwards by the same amount.
  moreAppsButton->setPositionX(974 * scaleX + static_cast<float>(i5_Width));
  moreAppsButton->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, scaleAvg * 1.1f), ScaleTo::create(0.5f, scaleAvg))));
  backButton = screenkit::addSprite(this, "Setting_Back.png", {0, 600 * scaleY}, 1, 1);
  backButton->setPositionX(50 * scaleX - static_cast<float>(i5_Width));

  // Whoever opens this popup must bring its scale to exactly 1, since onTouchesBegan() compares
  // for equality. The children have the canvas factors already.
  introPopup = Layer::create();
  introPopup->setScale(0);
  addChild(introPopup, 5);
  introDim = screenkit::addSprite(introPopup, "loading_LandScape_background.png",
                                  {512 * scaleX, 384 * scaleY}, scaleX, 1.5f * scaleY);
  introBoard = screenkit::addSprite(introPopup, "EBView_Popup.png", {689 * scaleX, 367 * scaleY},
                                    scaleX, scaleY);
  introPlayButton = screenkit::addSprite(introPopup, "EBView_PopupButton.png",
                                         {690 * scaleX, 171 * scaleY}, scaleX, scaleY);
  // The large text box is wider and higher but has tighter lines: 300 / 40 leaves room for seven
  // lines, against four for 200 / 45 in the small one.
  const bool large = row_.largeIntro;
  introLabel = Label::createWithTTF(
      "Help the parents in keeping the nest clean and bring the baby out of the egg.",
      "CARTOONIST_KOOKY.TTF", 30, large ? Size(404, 300) : Size(346, 200), TextHAlignment::Center,
      TextVAlignment::Center);
  introLabel->setLineHeight(large ? 40.0f : 45.0f);
  introLabel->setTextColor({255, 255, 255, 255});
  introLabel->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
  introLabel->setPosition(685 * scaleX, 350 * scaleY);
  introLabel->setScale(scaleX, scaleY);
  introPopup->addChild(introLabel, 0);
  addPrincess(introPopup, introPrincess, introPrincessEye);

  completionPopup = Layer::create();
  completionPopup->setScale(0);
  addChild(completionPopup, 5);
  completionDim = screenkit::addSprite(completionPopup, "loading_LandScape_background.png",
                                       {512 * scaleX, 384 * scaleY}, scaleX, 1.5f * scaleY);
  completionBoard = screenkit::addSprite(completionPopup, "LevelComplete_popup.png",
                                         {689 * scaleX, 367 * scaleY}, scaleX, scaleY);
  addPrincess(completionPopup, completionPrincess, completionPrincessEye);
  // Design x of the buttons in the order of their numbers: replay, level map, more apps. The tap
  // handler derives completionChoice from the same index.
  const float buttonX[3] = {567, 688, 808};
  for (int i = 0; i < 3; ++i) {
    completionButtons[static_cast<size_t>(i)] = screenkit::addSprite(
        completionPopup, numberedPicture("MiniGameCmpPopBtn%d.png", i + 1).c_str(),
        {(buttonX[i]) * scaleX, 200 * scaleY}, scaleX, scaleY);
  }

  // Input is registered last, when the nodes that the handlers dereference without a null check
  // exist.
  screenkit::listenForKeys(this);
  screenkit::listenForTouches(this);
  return true;
}

// The press takes 0.6 s in total, while both callers start their action after 0.4 s, so the action
// begins during the button's way back.
void setting_penal::pressCorner(Sprite* button) {
  audio().stopAllEffects();
  audio().playEffect("btnClick.mp3");
  button->runAction(Sequence::create(ScaleTo::create(0.3f, 0.95f * scaleX, 0.95f * scaleY),
                                     ScaleTo::create(0.3f, scaleX, scaleY)));
}

void setting_penal::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = screenkit::firstTouchIn(this, touches);

  // An open intro popup is modal: a tap beside its play button ends here and can't reach the
  // corner buttons behind it.
  if (introPopup->getScale() == 1.0f) {
    if (!introPlayButton->getBoundingBox().containsPoint(p)) return;
    audio().stopAllEffects();
    audio().playEffect("btnClick.mp3");
    // The spoken text is cut off at the tap, not when the popup has gone.
    TextToSpeechController::stopSpeech();
    isStartpop = false;
    // The callback runs 1.7 s after the tap: 0.2 s wait, 0.5 s shrinking and 1 s pause. It needs
    // both the row's flag and a function that has been set, as calling an empty std::function
    // throws.
    introPopup->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.5f, 0.0f),
                                           DelayTime::create(1.0f), CallFunc::create([this] {
                                             if (row_.startsOnIntroClose && onIntroClosed) {
                                               onIntroClosed();
                                             }
                                           })));
    return;
  }

  if (completionPopup->getScale() == 1.0f) {
    for (int i = 0; i < 3; ++i) {
      Sprite* b = completionButtons[static_cast<size_t>(i)];
      if (!b->getBoundingBox().containsPoint(p)) continue;
      audio().stopAllEffects();
      audio().playEffect("btnClick.mp3");
      b->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f * scaleX, 0.8f * scaleY),
                                    ScaleTo::create(0.2f, scaleX, scaleY)));
      completionChoice = i + 1;
      if (completionChoice == 1) {
        // A null replay scene leaves the level as it is. Replay switches without a fade, unlike
        // the level map.
        if (Scene* next = screens::replayScene(row_.level)) director().replaceScene(next);
      } else if (completionChoice == 2) {
        director().replaceSceneWithFade(screens::levelMap(), 0.5f);
      } else {
        HostBridge::showMore();
      }
      return;
    }
    // Taps beside the three buttons are swallowed, so the corner buttons stay out of reach while
    // this popup is up.
    return;
  }

  if (moreAppsButton->getBoundingBox().containsPoint(p)) {
    pressCorner(moreAppsButton);
    scheduleOnce([this](float) { more_app(); }, 0.4f, "more_app");
  } else if (backButton->getBoundingBox().containsPoint(p)) {
    pressCorner(backButton);
    scheduleOnce([this](float) { Level_page(); }, 0.4f, "Level_page");
  }
}

// Taps act when the finger goes down, so moving and lifting have nothing left to do.
void setting_penal::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void setting_penal::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

// The back key checks neither isExitShow nor the two popups, so it can raise the prompt over an
// open popup, and it does so without the 0.4 s delay of the back button.
void setting_penal::onKeyReleased(int keyCode, Event*) {
  if (keyCode != keys::kBack) return;
  // The back key closes an open prompt the way its "no" does, as a phone's back key closes a
  // dialog; it never stacks a second prompt over the first.
  if (ExitPopoupView* prompt = exitPrompt()) {
    prompt->answerNo();
    return;
  }
  Level_page();
}

// The prompt is looked up among the children by its type on each call, so there is no stored
// pointer that could dangle once the prompt has been removed.
ExitPopoupView* setting_penal::exitPrompt() const {
  for (Node* c : getChildren()) {
    if (auto* p = dynamic_cast<ExitPopoupView*>(c)) return p;
  }
  return nullptr;
}

// The order matters: the flag that blocks taps is set after the prompt exists and has been added.
// If creation fails, the overlay stays usable. Layer order 500 puts the prompt above the popups at
// 5.
void setting_penal::Level_page() {
  if (exitPrompt()) return;
  ExitPopoupView* prompt = ExitPopoupView::create(row_);
  if (!prompt) return;
  addChild(prompt, 500);
  isExitShow = true;
  screenkit::setHostFlag(true);
}

void setting_penal::more_app() { HostBridge::showMore(); }
