// Level 8, first scene: the night search begins. A dark bedroom lit by a firefly, the princess's
// bird asleep in bed under a sheet. Half a second in, the room lights up and the bird opens its
// eyes; the child pulls the sheet down, the bird gets up and walks to the right, and a tap on it
// sends it flying up out of the picture. The scene then fades into the flight over the clouds.
//
// The sheet's opacity is its state: 250 before the bird wakes and after the pull, 255 while it
// can be pulled. The sleeping bird's opacity 255 means it can be tapped, 0 that it has flown.
#pragma once

#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
class SkeletonNode;
}  // namespace engine

class FindBird_View1 : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "FindBird_View1";
  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static FindBird_View1* create();
  FindBird_View1() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void wakeupBird();
  void redirToFlyView();

  int posLogIndex = 0;
  engine::Sprite* background = nullptr;
  engine::Sprite* tree = nullptr;
  engine::Sprite* border = nullptr;
  engine::Sprite* sleepingBird = nullptr;
  engine::Sprite* birdEyes = nullptr;
  engine::Sprite* bedsheet = nullptr;
  engine::Sprite* bedFront = nullptr;
  engine::Sprite* darkness = nullptr;
  engine::Sprite* firefly = nullptr;
  engine::SkeletonNode* flyingBird = nullptr;

 private:
  void pullSheet();
  void takeOff();
};
