// Level 8, second scene: a short film of 10.5 s that needs no touch. The sky scrolls down behind
// the bird as it rises through the clouds, the bird dives towards the trees and vanishes, leaves
// fall, and the scene fades into the search among the trees. The overlay's corner buttons stay
// active while it runs.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
class SkeletonNode;
class ParticleSystem;
}  // namespace engine

class FindBird_View2 : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "FindBird_View2";
  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static FindBird_View2* create();
  FindBird_View2() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void redirToFindView();

  int posLogIndex = 0;
  engine::Layer* scrollLayer = nullptr;
  engine::Sprite* background = nullptr;
  std::array<engine::Sprite*, 2> clouds{};
  engine::SkeletonNode* flyingBird = nullptr;
  engine::ParticleSystem* leafFall = nullptr;
};
