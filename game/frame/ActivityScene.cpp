#include "game/frame/ActivityScene.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/HostBridge.h"
#include "game/app/ScreenKit.h"
#include "game/app/TextToSpeechController.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

bool ActivityScene::init() {
  // 1. Layer set-up.
  if (!Layer::init()) return false;
  // 2. The host's flag.
  screenkit::setHostFlag(false);
  // 3. Key listener.
  if (params_.keyListener) screenkit::listenForKeys(this);
  // 4. Entry interstitial: at most once per pick on the level map, never on the first launch.
  if (params_.entryInterstitial && !isStartedFirstTime && isViewLoadFirstTime) {
    isViewLoadFirstTime = false;
    HostBridge::showInterstitial();
  }
  // 5. Scale factors.
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;
  // 6. Banner fitting now and every period.
  screenkit::fitBannerEvery(this, params_.bannerPeriod);
  // 7. Tag.
  setTag(kLayerTag);
  // 8. The baby-care scenes name their own level.
  if (params_.setsWhichLevel) whichLevel = params_.level;
  // 9. The overlay, its corner buttons and its height.
  overlay = setting_penal::create(params_);
  overlay->onIntroClosed = [this] { onIntroClosed(); };
  overlay->moreAppsButton->setPosition(974 * scaleX + static_cast<float>(i5_Width),
                                       params_.cornerButtonY * scaleY);
  overlay->backButton->setPosition(50 * scaleX - static_cast<float>(i5_Width),
                                   params_.cornerButtonY * scaleY);
  if (params_.overlayDown70) overlay->setPositionY(overlay->getPositionY() - 70);
  // 10. The intro popup.
  if (params_.introText > 0) {
    const std::string& text = strStarpopupVocal[static_cast<size_t>(params_.introText)];
    overlay->introLabel->setString(text);
    overlay->introPopup->runAction(Sequence::create(
        DelayTime::create(0.1f), ScaleTo::create(0.5f, 1.0f), CallFunc::create([text] {
          isStartpop = true;
          TextToSpeechController::text_To_Speech(text, strVocalLang);
        })));
  }
  // 11. The overlay joins the layer at the z its row gives.
  addChild(overlay, params_.overlayZ);
  // 12. Particle and hint layers.
  particleLayer = Particle::create();
  addChild(particleLayer, 100);
  if (params_.hintLayer) {
    hintLayer = Hint::create();
    addChild(hintLayer, 100);
  }
  // 13. The scene's own content.
  buildContent();
  // 14. The advertising cache rule, a second after entry.
  if (params_.cacheAds != FrameParams::CacheAds::None) {
    scheduleOnce([this](float) { func_CacheAds(); }, 1.0f, "func_CacheAds");
  }
  // 15. Touches.
  screenkit::listenForTouches(this);
  // 16. The per-frame update.
  scheduleUpdate();
  // 17. Touches back on where the row says so.
  if (params_.touchOnAtEnd) TouchOn();
  return true;
}

void ActivityScene::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void ActivityScene::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void ActivityScene::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void ActivityScene::onKeyReleased(int, Event*) {}
void ActivityScene::update(float) {}

unsigned ActivityScene::playLoopedEffect(const std::string& file) {
  const unsigned id = audio().playEffect(file, true, 1.0f, 0.0f, 1.0f);
  loops_.push_back(id);
  return id;
}

std::vector<unsigned> ActivityScene::loopsStillPlaying() const {
  const std::vector<unsigned> active = audio().activeEffects();
  std::vector<unsigned> still;
  for (unsigned id : loops_) {
    if (std::find(active.begin(), active.end(), id) != active.end()) still.push_back(id);
  }
  return still;
}

void ActivityScene::onExit() {
  // The timers that would have stopped a loop die with the scene: stop what still plays.
  for (unsigned id : loopsStillPlaying()) audio().stopEffect(id);
  loops_.clear();
  Layer::onExit();
}

namespace {
constexpr int kFlyHomeTag = 0x486f6d65;  // marks the move that takes a piece home

class FlyHome : public MoveTo {
 public:
  using MoveTo::MoveTo;
  Vec2 home() const { return to_; }
};
}  // namespace

void ActivityScene::flyHome(Node* node, float seconds, Vec2 home) {
  node->stopActionByTag(kFlyHomeTag);
  auto* move = new FlyHome(seconds, home);
  move->autorelease();
  move->setTag(kFlyHomeTag);
  node->runAction(move);
}

Vec2 ActivityScene::catchFlight(Node* node, Vec2 otherwise) {
  Action* a = node->getActionByTag(kFlyHomeTag);
  if (!a) return otherwise;
  const Vec2 home = static_cast<FlyHome*>(a)->home();
  node->stopAction(a);
  return home;
}

void ActivityScene::TouchOn() { director().getEventDispatcher().setEnabled(true); }
void ActivityScene::TouchOff() { director().getEventDispatcher().setEnabled(false); }

void ActivityScene::func_CacheAds() {
  if (params_.cacheAds != FrameParams::CacheAds::LogLine) return;
  if (!isStartedFirstTime) log().write("FullADSCache");
}

void ActivityScene::applyCompletionInterstitialRule() {
  if (isStartedFirstTime) return;
  ++cntAds;
  if (cntAds % 2 == 0) HostBridge::showInterstitial();
}

void ActivityScene::showCompletionPopup(float delay, const std::function<void()>& extra) {
  const bool rule = params_.completionInterstitial;
  overlay->completionPopup->runAction(Sequence::create(
      DelayTime::create(delay), ScaleTo::create(0.5f, 1.0f), CallFunc::create([rule, extra] {
        if (rule) applyCompletionInterstitialRule();
        if (extra) extra();
      })));
}

Vec2 ActivityScene::touchInLayer(const std::vector<Touch*>& touches) const {
  return screenkit::firstTouchIn(this, touches);
}
