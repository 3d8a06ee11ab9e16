// The level map: five screens stacked in a vertical scroll view, an animated island and a
// button per level, a more-apps and a home button in the top corners. A level button sets
// `whichLevel` and starts that level's first scene half a second later.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class Button;
class ScrollView;
struct Event;
}  // namespace engine

class Hint;
class Particle;

class LevelScreen : public engine::Layer {
 public:
  static constexpr const char* kScreenName = "LevelScreen";
  static constexpr const char* kSpeech = "Select A Level";

  static engine::Scene* createScene();
  static LevelScreen* create();
  bool init() override;

  void Lvl1_BtnPressed();
  void Lvl2_BtnPressed();
  void Lvl3_BtnPressed();
  void Lvl4_BtnPressed();
  void Lvl5_BtnPressed();
  void Lvl6_BtnPressed();
  void Lvl7_BtnPressed();
  void Lvl8_BtnPressed();
  void Lvl9_BtnPressed();
  void Func_RedirectToLevels();
  void Home_page();
  void more_app();
  void onKeyReleased(int keyCode, engine::Event* event);
  void update(float dt) override;

  // Scroll percent (0 top, 100 bottom) that shows a level; -1 for none.
  static float scrollPercentFor(int level);

  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  Hint* hintLayer = nullptr;
  Particle* particleLayer = nullptr;
  engine::ScrollView* scrollView = nullptr;
  std::array<engine::Layer*, 5> sections{};
  std::array<engine::Sprite*, 5> backgrounds{};
  engine::Button* mapMoreAppsButton = nullptr;
  engine::Button* mapHomeButton = nullptr;
  std::array<engine::Button*, 9> levelButtons{};
  std::vector<engine::Sprite*> decorations;

 private:
  void levelPressed(int level);
  engine::Sprite* decoration(int section, const char* picture, float x, float y);
  engine::Button* levelButton(int level, int section, float x, float y, int z);
};
