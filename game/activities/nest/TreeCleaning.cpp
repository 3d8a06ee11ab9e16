/*
 * Runs a cleaning game in four stages: three rubbing tools clear webs, dust and stains in turn,
 * then rubbish is carried to a bin. currentTool holds the stage: func_ToolEntry brings that tool
 * in, touches go through pickAt to rub or carryRubbish, and finishGroup moves on to the next tool,
 * until dropped has counted the last piece and calls completion. Opacity doubles as state: tools
 * and rubbish can be picked up at 255 and not at 254, a difference the eye does not notice.
 * isDragging links the touch handlers, and clearing it early keeps onTouchesEnded from undoing a
 * finished step.
 */
#include "game/activities/nest/TreeCleaning.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Particle.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {

// Where the working tip of each rubbing tool sits: from the left and from the top of the tool.
struct ProbeOffset {
  float dx, dy;
};
// Indexed by tool number, so entries 0 and 1 are fillers and the bin has none; isRubbingTool must
// hold before this table or kRubSound is read.
constexpr ProbeOffset kProbeOffset[5] = {{0, 0}, {0, 0}, {72, 42}, {55, 38}, {45, 7}};

const char* const kRubSound[5] = {"", "", "cleaning_brush.mp3", "mop sweep.mp3", "2_cloth_rub.mp3"};

// Markers are parked this far away once their job is done.
const Vec2 kMarkerParked{20000, 20000};
const Vec2 kRubbishMarkerParked{2000, 2000};

bool isRubbingTool(int tool) { return tool >= 2 && tool <= 4; }

}  // namespace

FrameParams TreeCleaning::sceneParams() { return screens::frameRow(kScreenName); }

Scene* TreeCleaning::createScene() { return screenkit::sceneWith<TreeCleaning>(); }

TreeCleaning* TreeCleaning::create() { return createAndInit<TreeCleaning>(); }

// Makes a hidden arrow that bobs 20 up and back for ever. Its moves go to absolute positions, so
// whoever parks it must stop its actions first, or the next step would pull it back to its resting
// place.
Sprite* TreeCleaning::marker(Vec2 rest, float scale, int z) {
  Sprite* m = Sprite::create("commonHint_arrow.png");
  m->setPosition(rest);
  m->setScale(scale);
  m->setVisible(false);
  addChild(m, z);
  m->runAction(RepeatForever::create(
      Sequence::create(MoveTo::create(0.5f, rest + Vec2(0, 20)), MoveTo::create(0.5f, rest))));
  return m;
}

void TreeCleaning::buildContent() {
  posLogIndex = 1;
  currentTool = kFirstTool;

  auto at = [this](float x, float y) { return Vec2(x * scaleX, y * scaleY); };
  // Entry 0 is a filler in these tables, so that the indices match the numbers in the picture
  // names. The dock table has two fillers because tools start at 2.
  webPos = {Vec2(), at(820, 480), at(528, 304), at(196, 395)};
  webMarkerPos = {Vec2(), at(820, 530), at(528, 315) + Vec2(0, 30), at(196, 415) + Vec2(0, 30)};
  dustPos = {Vec2(), at(223, 481), at(796, 475), at(518, 438)};
  stainPos = {Vec2(), at(519, 230), at(414, 238), at(628, 130)};
  for (size_t i = 1; i <= 3; ++i) {
    dustMarkerPos[i] = dustPos[i] + Vec2(0, 60);
    stainMarkerPos[i] = stainPos[i] + Vec2(0, 65);
  }
  toolDockPos = {Vec2(), Vec2(), at(884, 213), at(923, 166), at(923, 154), at(108, 122)};
  const float rubbishXY[kRubbishCount][2] = {
      {317, 204}, {705, 246}, {839, 92},  {310, 126}, {806, 190}, {951, 84}, {653, -1},
      {726, 45},  {279, 64},  {941, 254}, {698, 145}, {913, 14},  {975, 161}};
  for (size_t i = 1; i <= kRubbishCount; ++i) {
    rubbishPos[i] = at(rubbishXY[i - 1][0], rubbishXY[i - 1][1]);
  }

  background = Sprite::create("TC_BG.png");
  background->setPosition(at(512, 384));
  background->setScale(scaleX, scaleY);
  addChild(background, 0);
  treeLoan = Sprite::create("TreeLoan.png");
  treeLoan->setPosition(at(5120, 264));
  treeLoan->setScale(scaleX, scaleY);
  addChild(treeLoan, 0);

  // Not shown; it serves as a small hit box that rub moves to the tool's tip, so that the tool's
  // whole picture does not count as touching.
  toolProbe = Sprite::create("EBView_Dot.png");
  toolProbe->setPosition(at(512, 264));
  toolProbe->setScale(scaleX, scaleY);
  toolProbe->setVisible(false);
  toolProbe->setColor({0, 0, 0});
  addChild(toolProbe, 100);

  for (size_t i = 1; i <= 3; ++i) {
    const int n = static_cast<int>(i);
    webSprites[i] = screenkit::addSprite(this, numberedPicture("TC_Web_%d.png", n), webPos[i],
                                         scaleAvg, scaleAvg);
    dustSprites[i] = screenkit::addSprite(this, numberedPicture("TC_Dust_%d.png", n), dustPos[i],
                                          scaleAvg, scaleAvg);
    stainSprites[i] = screenkit::addSprite(this, numberedPicture("TC_Liquid_Dust_%d.png", n),
                                           stainPos[i], scaleAvg, scaleAvg);
  }

  // The mouth of the bin, where a piece of rubbish falls in.
  binProbe = Sprite::create("EBView_Dot.png");
  binProbe->setPosition(113 * scaleX, 213 * scaleY + 20);
  binProbe->setScale(scaleAvg);
  binProbe->setVisible(false);
  binProbe->setOpacity(254);
  addChild(binProbe, 0);

  for (size_t i = 1; i <= kRubbishCount; ++i) {
    Sprite* r = Sprite::create(numberedPicture("Tc_DustBin_%d.png", static_cast<int>(i)));
    r->setPosition(rubbishPos[i]);
    r->setScale(scaleAvg);
    addChild(r, 10);
    rubbishSprites[i] = r;
    rubbishMarkers[i] = marker(rubbishPos[i] + Vec2(0, 60 * scaleY), 0.6f * scaleAvg, 12);
  }

  // The tools wait outside the screen: the rubbing tools on the right, the bin on the left,
  // behind the rubbish that falls into it.
  for (size_t i = 2; i <= 5; ++i) {
    // Tools start at opacity 254, so they cannot be picked up before func_ToolEntry has faded them
    // to 255.
    Sprite* t = Sprite::create(numberedPicture("TC_Tool_%d.png", static_cast<int>(i)));
    t->setPosition(1500 * scaleX, toolDockPos[i].y);
    t->setScale(scaleAvg);
    t->setOpacity(254);
    addChild(t, 20);
    toolSprites[i] = t;
  }
  // The layers make the rubbish seem to drop inside: bin at 9, rubbish at 10, front wall at 20.
  // Bin and front are separate sprites, so a move of one needs the same move for the other.
  toolSprites[kBin]->setLocalZOrder(9);
  toolSprites[kBin]->setPosition(-1500 * scaleX, toolDockPos[kBin].y);
  toolSprites[2]->setScale(0.9f * scaleAvg);

  // The bin's front wall, drawn over the rubbish that falls in.
  binFront = Sprite::create("Tc_Tool_5_Front.png");
  binFront->setPosition(-1500 * scaleX, toolDockPos[kBin].y);
  binFront->setScale(scaleAvg);
  binFront->setOpacity(254);
  addChild(binFront, 20);

  for (size_t i = 1; i <= 3; ++i) {
    webMarkers[i] = marker(webMarkerPos[i], scaleAvg, 15);
    dustMarkers[i] = marker(dustMarkerPos[i], scaleAvg, 15);
    stainMarkers[i] = marker(stainMarkerPos[i], scaleAvg, 15);
  }

  // Everything stands 100 higher, except the background, which stays in place.
  setPositionY(getPositionY() + kSceneRaise * scaleY);
  background->setPositionY(background->getPositionY() - kSceneRaise);

  scheduleOnce([this](float) { func_ToolEntry(); }, 0.5f, "func_ToolEntry");
}

// Tools other than 2 and 3 fall through to the stains, so callers must pass a rubbing tool. The
// result leaves out the filler entry and counts from 0, in the same order as markersOf.
std::array<Sprite*, 3> TreeCleaning::targetsOf(int tool) const {
  const auto& g = tool == 2 ? webSprites : tool == 3 ? dustSprites : stainSprites;
  return {g[1], g[2], g[3]};
}

std::array<Sprite*, 3> TreeCleaning::markersOf(int tool) const {
  const auto& g = tool == 2 ? webMarkers : tool == 3 ? dustMarkers : stainMarkers;
  return {g[1], g[2], g[3]};
}

// Gives the selected piece while it is still in play, or null when none has been picked yet or it
// has gone into the bin.
Sprite* TreeCleaning::heldRubbish() const {
  if (selectedRubbish < 1 || selectedRubbish > kRubbishCount) return nullptr;
  Sprite* item = rubbishSprites[static_cast<size_t>(selectedRubbish)];
  // An item that has gone into the bin is out of play.
  return item->getOpacity() == 255 ? item : nullptr;
}

// The tool slides in for 0.5 s and then fades to 255 for another 0.5 s, so it can be picked up
// about 1 s after the call. The bin's front wall follows only after that, together with the arrows
// over the rubbish.
void TreeCleaning::func_ToolEntry() {
  if (currentTool < kFirstTool || currentTool > kBin) return;
  const size_t tool = static_cast<size_t>(currentTool);
  toolSprites[tool]->runAction(Sequence::create(
      EaseBackIn::create(MoveTo::create(0.5f, toolDockPos[tool])), FadeTo::create(0.5f, 255),
      CallFunc::create([this, tool] {
        if (tool != kBin) return;
        binFront->runAction(EaseBackIn::create(MoveTo::create(0.5f, toolDockPos[kBin])));
        for (size_t i = 1; i <= kRubbishCount; ++i) {
          rubbishMarkers[i]->setVisible(true);
        }
        binArrived_ = true;
      })));
}

void TreeCleaning::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || overlay->introPopup->getScale() == 1.0f) return;
  pickAt(touchInLayer(touches));
}

// Looks for a ready tool under the finger first and then, in the bin stage, for a piece of
// rubbish. Rubbish needs no touch on the bin: it is enough that currentTool is kBin.
void TreeCleaning::pickAt(Vec2 p) {
  for (size_t i = 2; i <= 5; ++i) {
    Sprite* tool = toolSprites[i];
    if (!tool->getBoundingBox().containsPoint(p) || tool->getOpacity() != 255) continue;
    audio().stopAllEffects();
    audio().playEffect("btnClick.mp3");
    currentTool = static_cast<int>(i);
    // Marks the tool as taken. It becomes ready again through the fade in onTouchesEnded, once it
    // is back at its dock.
    tool->setOpacity(254);
    if (isRubbingTool(currentTool)) {
      for (Sprite* m : markersOf(currentTool)) m->setVisible(true);
    }
    isDragging = true;
  }
  if (currentTool != kBin) return;
  // Later items win where several lie under the finger.
  for (size_t j = 1; j <= kRubbishCount; ++j) {
    Sprite* item = rubbishSprites[j];
    if (!item->getBoundingBox().containsPoint(p) || item->getOpacity() != 255) continue;
    isDragging = true;
    selectedRubbish = static_cast<int>(j);
    Sprite* m = rubbishMarkers[j];
    m->setOpacity(255);
    // Stopped before the arrow is parked, because its bobbing would otherwise carry it back.
    m->stopAllActions();
    m->setVisible(false);
    m->setPosition(kRubbishMarkerParked);
  }
  // An item caught again on its way back stops going back: it follows the finger, and once in
  // the bin it stays there.
  if (Sprite* item = heldRubbish(); item && isDragging) item->stopAllActions();
}

void TreeCleaning::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || !isDragging) return;
  const Vec2 p = touchInLayer(touches);
  if (isRubbingTool(currentTool)) {
    rub(p);
  } else if (currentTool == kBin) {
    carryRubbish(p);
  }
}

// Wears targets down by movement and not by time: one move event takes 5 off the opacity of
// whatever the tip touches, and a finger held still does nothing. From 255 a target needs 51 such
// events to reach 0.
void TreeCleaning::rub(Vec2 p) {
  const size_t tool = static_cast<size_t>(currentTool);
  Sprite* t = toolSprites[tool];
  t->setPosition(p);
  const Rect box = t->getBoundingBox();
  // The offsets are measured from the top left corner of the tool's box, so the tool has to be
  // moved first. For tool 2, a box with minX 300 and maxY 500 puts the tip at (372, 458).
  toolProbe->setPosition(box.minX() + kProbeOffset[tool].dx, box.maxY() - kProbeOffset[tool].dy);
  const Rect tip = toolProbe->getBoundingBox();

  const auto targets = targetsOf(currentTool);
  const auto markers = markersOf(currentTool);
  for (size_t i = 0; i < 3; ++i) {
    Sprite* target = targets[i];
    if (!target->getBoundingBox().intersects(tip)) continue;
    startRubSound(kRubSound[tool]);
    // Keeps the subtraction below from going under 0. A target at exactly 5 still takes the other
    // branch and reaches 0 there; its arrow goes at the next touch, or when the group is finished.
    if (target->getOpacity() < 5) {
      target->setOpacity(0);
      markers[i]->stopAllActions();
      markers[i]->setVisible(false);
    } else {
      target->setOpacity(target->getOpacity() - 5);
    }
  }
  for (Sprite* target : targets) {
    if (target->getOpacity() != 0) return;
  }
  finishGroup();
}

// rub calls this for each touched target on each move, so the flag lets one sound play for the
// length of the window instead of starting dozens. resetSnd then ends it, and further rubbing
// starts it anew.
void TreeCleaning::startRubSound(const char* file) {
  if (isRubSoundOn) return;
  isRubSoundOn = true;
  rubSoundId = audio().playEffect(file);
  scheduleOnce([this](float) { resetSnd(); }, kRubSoundWindow, "resetSnd");
}

void TreeCleaning::resetSnd() {
  isRubSoundOn = false;
  audio().stopEffect(rubSoundId);
}

void TreeCleaning::finishGroup() {
  // Ends the drag while the finger may still be down. Later moves then cannot finish the group a
  // second time, and onTouchesEnded does not send the tool back to its dock to be used again.
  isDragging = false;
  audio().stopAllEffects();
  audio().playEffect("particle.mp3");
  particleLayer->showParticle(background->getPosition(), false, 0.3f);
  for (Sprite* m : markersOf(currentTool)) {
    m->stopAllActions();
    m->setVisible(false);
    m->setPosition(kMarkerParked);
  }
  // The finished tool goes back to its dock and on out to the right; the next one follows.
  Sprite* t = toolSprites[static_cast<size_t>(currentTool)];
  const Vec2 dock = toolDockPos[static_cast<size_t>(currentTool)];
  t->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.5f, dock),
                                MoveTo::create(0.5f, {1500, dock.y}), CallFunc::create([this] {
                                  // Nothing changes currentTool in the 1.3 s before this: the
                                  // finished tool keeps the 254 from its pick-up and the later
                                  // ones have not come in, so pickAt finds no ready tool. The next
                                  // one enters 0.3 s later and is ready after 1 s more, about 2.6
                                  // s after the last stroke.
                                  ++currentTool;
                                  scheduleOnce([this](float) { func_ToolEntry(); }, 0.3f,
                                               "func_ToolEntry");
                                })));
}

void TreeCleaning::carryRubbish(Vec2 p) {
  Sprite* item = heldRubbish();
  if (!item) return;
  item->setPosition(p);
  if (!item->getBoundingBox().intersects(binProbe->getBoundingBox())) return;
  // The piece now belongs to the fall: without this, letting go would run onTouchesEnded's way
  // home for it at the same time.
  isDragging = false;
  audio().stopAllEffects();
  audio().playEffect("Dustbin.mp3");
  const Vec2 mouth = binProbe->getPosition();
  // The fade to 254 takes the piece out of play before it sinks and shrinks. The steps add up to
  // 1.6 s, and the piece is counted at their end, so completion waits until the last one has
  // vanished.
  item->runAction(Sequence::create(Place::create(mouth), FadeTo::create(0.5f, 254),
                                   MoveTo::create(0.5f, mouth - Vec2(0, 20)),
                                   DelayTime::create(0.1f), ScaleTo::create(0.5f, 0.0f),
                                   CallFunc::create([this, item] { dropped(item); })));
}

void TreeCleaning::dropped(Sprite* item) {
  item->setOpacity(254);
  // Keeps the count within its range, and completion is reached just once, on the step that makes
  // the count full.
  if (rubbishInBin >= kRubbishCount) return;
  ++rubbishInBin;
  if (rubbishInBin == kRubbishCount) completion();
}

void TreeCleaning::completion() {
  audio().stopAllEffects();
  audio().playEffect("particle.mp3");
  particleLayer->showParticle(background->getPosition(), false, 0.5f);
  Sprite* bin = toolSprites[kBin];
  const float y = bin->getPositionY();
  // Bin and front wall get the same delay and duration so that they leave as one. They are gone
  // after 0.7 s, shortly before the popup at 0.8 s.
  bin->runAction(Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.5f, {-1500, y})));
  binFront->runAction(Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.5f, {-1500, y})));
  showCompletionPopup(0.8f);
}

void TreeCleaning::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("pos_TreeCleaning[%d]=(Vec2(POSX*%2.0f,POSY*%2.0f));", posLogIndex,
               static_cast<double>(p.x), static_cast<double>(p.y));
  if (isDragging) {
    const size_t tool = static_cast<size_t>(currentTool);
    Sprite* t = toolSprites[tool];
    // The bin is left alone until it has fully arrived, so that its front and the markers
    // still come in when an item is let go during its entry.
    if (currentTool != kBin || binArrived_) {
      t->stopAllActions();
      // The fade comes last, so the tool cannot be picked up on its way back; it is ready again
      // 1.2 s after the release.
      t->runAction(Sequence::create(DelayTime::create(0.2f),
                                    MoveTo::create(0.5f, toolDockPos[tool]),
                                    FadeTo::create(0.5f, 255)));
    }
    isDragging = false;
    if (currentTool == kBin) {
      // A piece let go outside the bin goes back to its first place within about 1.2 s. It stays
      // at 255 meanwhile and can be caught on the way.
      if (Sprite* item = heldRubbish()) {
        rubbishMarkers[static_cast<size_t>(selectedRubbish)]->setVisible(true);
        item->runAction(Sequence::create(
            DelayTime::create(0.1f), FadeTo::create(0.1f, 255),
            MoveTo::create(1.0f, rubbishPos[static_cast<size_t>(selectedRubbish)])));
      }
    }
  }
  ++posLogIndex;
}

// There is no work per frame: touches, actions and scheduled calls drive the scene.
void TreeCleaning::update(float) {}

std::string TreeCleaning::playStateProblem() const {
  if (rubbishInBin < 0 || rubbishInBin > kRubbishCount) {
    return "rubbishInBin " + std::to_string(rubbishInBin);
  }
  // Zero is valid here and means that no piece has been picked yet; for rubbishInBin the full
  // count is valid too, as the finished state.
  if (selectedRubbish < 0 || selectedRubbish > kRubbishCount) {
    return "selectedRubbish " + std::to_string(selectedRubbish);
  }
  return {};
}
