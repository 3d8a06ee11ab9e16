// Level 10, the bath: a dirty baby bird stands at the right with eight loose feathers on it, a
// tub stands in the middle and four tools wait at the edges. The child drags the feathers one by
// one onto a tray that slides in from the left, drags the bird into the tub, rubs the 21 foam
// patches up with the soap (tool 1), scrubs them with the brush (tool 2), rinses them away with
// the shower (tool 3), drags the wet bird out of the tub and dries its 17 drops with the towel
// (tool 4). Then the overlay's completion popup comes up. The hint hand shows every next step;
// bouncing arrows mark the feathers.
//
// Much of the state lives in the nodes: a foam patch's opacity climbs to 250 under the soap and
// 255 (tag 1) marks it counted; 255 and a growing scale under the brush, then 250 marks it
// scrubbed; under the shower it fades to 0 (tag 0). A scale of 0 marks a delivered feather, a
// dried drop and the bird that has changed places with the tub bird. A delay run on the
// background locks the feathers for a moment after a failed drop and after a delivery.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
class ParticleSystem;
}  // namespace engine

class BathView : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "BathView";
  static constexpr int kFeathers = 8;
  static constexpr int kFoams = 21;
  static constexpr int kDrops = 17;
  static constexpr int kTools = 4;
  // Where the tool effects wait while no tool is in use.
  static constexpr float kParked = screenkit::kParked;

  // The steps of the bath, in the order they are played (the bird leaves the tub before the
  // towel is used).
  enum Step : int {
    kBeforeTub = 0,
    kSoap = 1,
    kBrush = 2,
    kShower = 3,
    kTowel = 4,
    kOutOfTub = 5,
    kDone = 6
  };

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static BathView* create();
  BathView() : ActivityScene(sceneParams()) {}

  void buildContent() override;

  // For the QA tools: the play's counters out of their ranges, or empty.

  std::string playStateProblem() const override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void update(float dt) override;

  // Slide the tray in from the left and out again.
  void plateEnter();
  void plateExit();
  // Ends the use of the current tool: it flies home, its effect and its sound stop.
  void toolEnd();
  // Two water splashes around the tub.
  void showSplash();
  void tapSound();
  void putSound(float delay);
  void resetSnd();

  // Drop zones in this layer's space.
  engine::Rect trayZone() const;
  engine::Rect tubZone() const;
  engine::Rect exitZone() const;

  engine::Sprite* bathBackground = nullptr;
  engine::Sprite* bird = nullptr;
  engine::Sprite* birdDirt = nullptr;
  std::array<engine::Sprite*, kFeathers> feathers{};
  std::array<engine::Sprite*, kFeathers> featherArrows{};
  engine::Vec2 featherStart;
  engine::Sprite* tray = nullptr;
  std::array<engine::Sprite*, kFeathers> trayFeathers{};
  engine::Sprite* trayArrow = nullptr;
  engine::Sprite* tubBird = nullptr;
  engine::Sprite* tubBirdDirt = nullptr;
  std::array<engine::Sprite*, kFoams> foam{};
  std::array<engine::Sprite*, 3> tubWater{};
  std::array<engine::Sprite*, 4> outsideWater{};
  engine::Sprite* frontTub = nullptr;
  engine::Sprite* tubeFront = nullptr;
  engine::Sprite* soapCase = nullptr;
  std::array<engine::Sprite*, kTools> tools{};
  std::array<engine::Vec2, kTools> toolHome{};
  std::array<engine::Vec2, kDrops> dropPositions{};
  std::array<engine::Sprite*, kDrops> birdDrops{};
  std::array<engine::Sprite*, kDrops> tubBirdDrops{};
  engine::ParticleSystem* soapBubbles = nullptr;
  engine::ParticleSystem* soapScrub = nullptr;
  engine::ParticleSystem* showerSpray = nullptr;

  int whichTool = 0;     // tool in use, 1..4; 0 none
  int whichFeather = 0;  // feather being dragged, 1..8; 0 none
  int featherCount = 0;  // feathers on the tray; 9 once the bird is in the tub
  bool feathersDone = false;
  int bathStep = kBeforeTub;
  int cntFoam = 0;    // foam patches finished with the current tool
  int dropCount = 0;  // drops dried by the towel
  bool isDragging = false;
  bool isToolSoundOn = false;
  unsigned toolSoundId = 0;

  // Numbered access, as the game counts them (1-based).
  engine::Sprite* featherNo(int i) const { return feathers[static_cast<size_t>(i - 1)]; }
  engine::Sprite* toolNo(int t) const { return tools[static_cast<size_t>(t - 1)]; }
  engine::Vec2 toolHomeNo(int t) const { return toolHome[static_cast<size_t>(t - 1)]; }

 private:
  void featherBegan(engine::Vec2 p);
  void featherMoved(engine::Vec2 p);
  void featherEnded();
  void birdBegan(engine::Vec2 p);
  void birdEnded();
  void tubBirdBegan(engine::Vec2 p);
  void tubBirdEnded();
  void toolBegan(engine::Vec2 p);
  void toolMoved(engine::Vec2 p);
  void startToolSound(const char* file, float length);
  void soapRub();
  void brushScrub();
  void showerRinse();
  void towelDry(engine::Vec2 p);
  // The hand from the current step's tool towards the tub.
  void toolHint(float delay);
  void parkEffects();
};
