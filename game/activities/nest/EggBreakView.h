// Level 6, the nest: the parents' nest is a mess and the egg is dirty and cold. The child works
// through a fixed chain of stages, one tool each: taps two crawling spiders away (stage 0);
// wipes two cobwebs with a duster (1); carries four worms with tongs into a tray that slides in
// (2); drags three leaves and four feathers into a basket (3); sprays twenty drops on the egg (4)
// and wipes them with a towel (5); switches a heater on twice under a clock (6); and finally
// taps the warmed egg, which cracks, and carries its three loose shell pieces to a tray (7).
// The third piece on the tray brings the completion popup.
//
// Much of the state lives in the nodes: a spider at opacity 255 can be tapped (250: gone); the
// tongs at 255 are empty (250: holding a worm); a cobweb at scale 0 is gone; a visible drop is
// on the egg; the heater switch at 255 can be tapped (250: heating); the heater's rotation is 0°
// for the first heating and 1° for the second; a shell piece at opacity 253 can be carried.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "game/activities/nest/EggBreakLayout.h"
#include "game/frame/ActivityScene.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

class EggBreakView : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "EggBreakView";
  template <int N>
  using Sprites = eggbreak::Numbered<engine::Sprite*, N>;
  template <int N>
  using Points = eggbreak::Numbered<engine::Vec2, N>;

  enum Stage { Spiders, Cobwebs, Worms, Litter, Spray, Towel, Heating, Hatching };

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static EggBreakView* create();
  EggBreakView() : ActivityScene(sceneParams()) {}

  void buildContent() override;

  // For the QA tools: the play's counters out of their ranges, or empty.

  std::string playStateProblem() const override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void toolEntry();
  void toolExit();
  void trayEntry();
  void trayExit();
  void resetSnd();
  void showFlipHeater();
  void stopClockSnd();

  int posLogIndex = 1;
  int stage = Spiders;
  int selectedTool = 0;
  bool isDragging = false;
  int spidersGone = 0;
  int wormsInTray = 0;
  int heldLeaf = 0, heldFeather = 0;
  engine::Vec2 heldItemStart;
  int leavesInBasket = 0, feathersInBasket = 0;
  int dropCount = 0;
  bool isEggReady = false;
  bool isRubSoundOn = false;
  unsigned rubSoundId = 0;

  engine::Sprite* background = nullptr;
  engine::Sprite* egg = nullptr;
  engine::Sprite* nest = nullptr;
  engine::Sprite* woodenShelf = nullptr;
  Sprites<6> eggDirt;
  Sprites<20> waterDrops;
  Points<20> waterDropPos;
  Sprites<2> spiders, spiderGlows;
  Sprites<2> webs, webMarkers;
  Sprites<4> worms, wormMarkers;
  Sprites<3> nestLeaves, leafMarkers;
  Sprites<4> feathers, featherMarkers;
  Points<3> leafPos;
  Points<4> featherPos;
  Sprites<6> tools;
  Points<6> toolDockPos, toolStartPos;
  engine::Sprite* toolProbe = nullptr;
  engine::Sprite* wormTray = nullptr;
  Sprites<4> trayWorms;
  engine::Sprite* basketFront = nullptr;
  Sprites<3> basketLeaves;
  Sprites<4> basketFeathers;
  engine::Sprite* sprayMist = nullptr;

  // Heating and hatching.
  engine::Sprite* heatWave = nullptr;
  engine::Action* heatWaveAction = nullptr;
  engine::Sprite* heaterSwitch = nullptr;
  engine::Layer* clockLayer = nullptr;
  engine::Sprite* clockFace = nullptr;
  Sprites<3> clockHands;
  engine::Sprite* clockGlass = nullptr;
  unsigned clockSoundId = 0;
  Sprites<4> shellPieces;
  Points<4> shellPiecePos;
  bool isPieceDragging = false;
  int selectedPiece = 0;
  int piecesOnTray = 0;
  engine::Sprite* pieceTarget = nullptr;
  engine::Sprite* pieceTray = nullptr;
  Sprites<4> Img_TrayCrackEgg;
  engine::Sprite* bird = nullptr;
  engine::Sprite* eggTop = nullptr;

 private:
  engine::Vec2 at(engine::Vec2 p) const { return {p.x * scaleX, p.y * scaleY}; }
  engine::Sprite* sprite(const std::string& picture, engine::Node* parent, engine::Vec2 position,
                         int z = 0);
  engine::Sprite* marker(engine::Vec2 rest, float scaleXY, float bounce);

  // Building, part by part in drawing order.
  void buildEgg();
  void buildLitter();
  void buildWebsAndSpiders();
  void buildTrayAndTools();
  void buildHeaterAndClock();
  void buildCrackedEgg();
  void crawl(engine::Sprite* spider, int number);
  void wriggle(engine::Sprite* worm);
  void drip(engine::Sprite* drop, engine::Vec2 rest);

  // Touch began.
  bool tapSpider(engine::Vec2 p);
  void takeUpTool(engine::Vec2 p);
  void takeUpLitter(engine::Vec2 p);
  void tapSwitch(engine::Vec2 p);
  void tapEgg(engine::Vec2 p);
  void pickPiece(engine::Vec2 p);

  // Touch moved, one per tool.
  void holdTool(engine::Vec2 p, const eggbreak::Grip& grip);
  void moveDuster(engine::Vec2 p);
  void moveTongs(engine::Vec2 p);
  void moveLitter(engine::Vec2 p);
  void moveSpray(engine::Vec2 p);
  void moveTowel(engine::Vec2 p);
  void dragPiece(engine::Vec2 p);
  // Drops the held leaf (or feather) into the basket when it touches it; true when it did.
  bool dropLitter(engine::Sprite* item, engine::Sprite* itemMarker, engine::Sprite* inBasket,
                  int& counter);
  bool probeOnEgg() const;

  // Touch ended.
  void releaseTool();
  void releasePiece();

  // Stage ends and the hatching's own steps.
  void nextStage(int next);
  void startHeating();
  void endHeating();
  void putDownPiece();
  void rubbingSound(const char* file, float window);
};
