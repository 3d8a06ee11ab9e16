/*
 * Plays the bird's bath as one fixed chain of drags: eight feathers to the tray, bird into the
 * tub, soap, brush, shower, bird out again, towel. The three touch handlers route by feathersDone,
 * then featherCount, then bathStep, so those fields together are the state machine, and they must
 * agree in all three handlers. A Began method picks something up and sets isDragging, a Moved
 * method does the work, and an Ended method sends it home or completes the step. Animation, sounds
 * and swaps between twin sprites run on actions and timers whose delays are matched to each other.
 * buildContent must have run first, since the other methods use its sprites without checks.
 */
#include "game/activities/babycare/BathView.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {

// One row serves two sprites showing the same picture: the loose feather lying on the bird and its
// hidden twin on the tray. Both take the same rotation, so the swap at the end of the flight
// doesn't turn the feather.
struct FeatherPlace {
  Vec2 onBird;
  Vec2 onTray;  // in the tray's own coordinates
  float rotation;
};

// The order matters: row i belongs to picture Feather(i+1).png, and the same index picks the
// feather, its tray twin and its arrow.
constexpr FeatherPlace kFeatherPlaces[BathView::kFeathers] = {
    {{705, 356}, {156, 143}, 0},   {{864, 366}, {212, 106}, 0},   {{652, 243}, {179, 65}, 0},
    {{689, 195}, {251, 152}, -30}, {{776, 206}, {320, 124}, -30}, {{880, 229}, {292, 85}, -60},
    {{706, 122}, {240, 53}, -140}, {{810, 110}, {345, 56}, -40},
};

// These are layer coordinates that fit the bird only while it stands at kBirdHome, because the
// outside drops are children of the layer and don't follow the bird.
constexpr Vec2 kDropPositions[BathView::kDrops] = {
    {761, 385}, {686, 370}, {656, 331}, {637, 275}, {688, 247}, {868, 370},
    {895, 293}, {855, 264}, {799, 238}, {739, 212}, {793, 154}, {715, 157},
    {755, 119}, {839, 188}, {822, 117}, {659, 178}, {872, 161},
};

constexpr Vec2 kFoamPositions[BathView::kFoams] = {
    {518, 628}, {475, 599}, {515, 596}, {565, 604}, {618, 600}, {646, 554}, {647, 495},
    {621, 453}, {576, 453}, {481, 451}, {431, 460}, {401, 489}, {410, 531}, {431, 582},
    {527, 425}, {447, 407}, {617, 406}, {490, 413}, {573, 410}, {674, 464}, {526, 573},
};

// Start of the bird, the place it flies back to after a missed drop, and the place where it stands
// again after the bath.
constexpr Vec2 kBirdHome{766, 239};
constexpr Vec2 kTubBirdHome{532, 458};
constexpr Vec2 kTubTarget{517, 450};  // where the tool hints point, over the tub
constexpr Vec2 kBirdHint{767, 138};   // the bird's side of the bird <-> tub hints
constexpr Vec2 kTubHint{517, 373};
constexpr Vec2 kTowelTarget{773, 190};

constexpr const char* kToolSounds[BathView::kTools] = {"soap.mp3", "brush.mp3", "shower.mp3",
                                                       "towel.mp3"};
// Seconds after which resetSnd stops the sound and lets the next move start it again. A value
// shorter than the sound cuts it off; a longer one leaves a gap while rubbing.
constexpr float kToolSoundLengths[BathView::kTools] = {1.37f, 0.7f, 4.32f, 0.6f};

// The hand starts a little to the right of and below a tool (screen units).
constexpr Vec2 kFromTool{50, -50};

}  // namespace

FrameParams BathView::sceneParams() { return screens::frameRow(kScreenName); }

Scene* BathView::createScene() { return screenkit::sceneWith<BathView>(); }

BathView* BathView::create() { return createAndInit<BathView>(); }

// Creation order matters in places: the tub bird's drops reuse dropPositions, and the arrows read
// the feathers' positions. Sprites are placed in design coordinates multiplied by scaleX and
// scaleY, while some added offsets are plain units that don't scale.
void BathView::buildContent() {
  const auto at = [this](Vec2 design) { return Vec2(design.x * scaleX, design.y * scaleY); };
  bathBackground = screenkit::addSprite(this, "BathView_Bg.png", at({512, 384}), scaleX, scaleY, 0);
  bird = screenkit::addSprite(this, "BV_Bird.png", at(kBirdHome), scaleX, scaleY, 5);
  // The dirt is a child of the bird and so travels with it; the tub bird carries its own dirt
  // sprite, which is hidden separately.
  birdDirt = screenkit::addSprite(bird, "BV_BirdDirt.png", at({162, 211}), scaleX, scaleY, 0);

  for (int i = 0; i < kFeathers; ++i) {
    Sprite* f = screenkit::addSprite(this, numberedPicture("Feather%d.png", i + 1),
                                     at(kFeatherPlaces[i].onBird), scaleX, scaleY, 11);
    f->setScale(1.1f * scaleX, 1.1f * scaleY);
    f->setRotation(kFeatherPlaces[i].rotation);
    feathers[static_cast<size_t>(i)] = f;
  }

  frontTub = screenkit::addSprite(this, "BV_FrontTub.png", at({530, 251}), scaleX, scaleY, 0);

  for (int j = 0; j < kDrops; ++j) {
    // Kept in a member because the tub bird's drops are derived from these same positions further
    // down.
    dropPositions[static_cast<size_t>(j)] = at(kDropPositions[j]);
    Sprite* d = screenkit::addSprite(this, "EBView_Drops.png",
                                     dropPositions[static_cast<size_t>(j)], scaleX, scaleY, 5);
    d->setVisible(false);
    birdDrops[static_cast<size_t>(j)] = d;
  }

  const Vec2 waterAt[3] = {{534, 373}, {531, 373}, {538, 393}};
  for (int k = 0; k < 3; ++k) {
    tubWater[static_cast<size_t>(k)] = screenkit::addSprite(
        this, numberedPicture("BV_Water%d.png", k + 1), at(waterAt[k]), scaleX, scaleY, 0);
  }
  // The second and third water pictures lie in front of the tub bird.
  tubWater[1]->setLocalZOrder(3);
  tubWater[2]->setLocalZOrder(3);

  tubBird = screenkit::addSprite(this, "BV_Bird.png", at(kTubBirdHome), scaleX, scaleY, 2);
  tubBird->setVisible(false);

  for (int f = 0; f < kFoams; ++f) {
    Sprite* patch =
        screenkit::addSprite(this, "BV_Foam.png", at(kFoamPositions[f]), scaleX, scaleY, 2);
    patch->setScale(0.5f * scaleX, 0.5f * scaleY);
    // Foam starts fully transparent but visible; soapRub builds up the opacity, which together
    // with the tag records how far each patch has got.
    patch->setOpacity(0);
    foam[static_cast<size_t>(f)] = patch;
  }

  tubBirdDirt = Sprite::create("BV_BirdDirt.png");
  tubBirdDirt->setPosition(at({162, 211}));
  tubBird->addChild(tubBirdDirt, 0);

  // The tub bird's drops sit where the bird's own do, in its coordinates: the bird's content
  // starts at (590, 47) on the canvas.
  for (int j = 0; j < kDrops; ++j) {
    // For example, at scale 1 the first drop at (761, 385) lands at (171, 338) inside the tub
    // bird. Being children, these drops move with the tub bird when it is dragged out.
    Sprite* d = screenkit::addSprite(tubBird, "EBView_Drops.png",
                                     dropPositions[static_cast<size_t>(j)] - Vec2(590, 47), scaleX,
                                     scaleY, 5);
    d->setVisible(false);
    tubBirdDrops[static_cast<size_t>(j)] = d;
  }

  tubeFront = screenkit::addSprite(this, "BV_TubeFront.png", at({517, 300}), scaleX, scaleY, 3);
  const Vec2 outsideAt[4] = {{300, 313}, {715, 420}, {642, 310}, {425, 300}};
  for (int k = 0; k < 4; ++k) {
    outsideWater[static_cast<size_t>(k)] =
        screenkit::addSprite(this, numberedPicture("BV_OutsideTubWater%d.png", k + 1),
                             at(outsideAt[k]), scaleX, scaleY, 3);
  }
  soapCase = screenkit::addSprite(this, "BV_SoapCase.png", at({965, 368}) + Vec2(0, 20), scaleX,
                                  scaleY, 0);

  // Index 0 is tool number 1, and so on: toolBegan and toolMoved count tools from 1, while this
  // array and the sound tables count from 0. With scale 1 the first tool rests at (965, 412).
  toolHome[0] = at({965, 392}) + Vec2(0, 20);
  toolHome[1] = at({968, 461}) + Vec2(0, 40);
  toolHome[2] = at({224, 525}) - Vec2(0, 70);
  toolHome[3] = at({75, 470}) - Vec2(0, 17);
  for (int t = 0; t < kTools; ++t) {
    tools[static_cast<size_t>(t)] =
        screenkit::addSprite(this, numberedPicture("BV_Tool%d.png", t + 1),
                             toolHome[static_cast<size_t>(t)], scaleX, scaleY, 0);
  }

  // Effects are created once, stopped and parked out of the way; toolBegan restarts the one it
  // needs and toolMoved brings it to the tool.
  const auto effect = [this](const char* file, int z) {
    ParticleSystem* p = ParticleSystem::create(file);
    p->setPosition(kParked, kParked);
    p->setScale(scaleX, scaleY);
    p->stopSystem();
    addChild(p, z);
    return p;
  };
  soapBubbles = effect("soapBubbles.plist", 15);
  soapScrub = effect("soapScrubParticles.plist", 15);
  showerSpray = effect("showerParticles.plist", 16);

  // The tray waits at a negative x, left of the layer's origin; plateEnter slides it to the
  // mirrored positive x and plateExit takes it back. The y value must stay the same in all three
  // places.
  tray = screenkit::addSprite(this, "EBView_Tray.png", Vec2(-217 * scaleX, 121 * scaleY + 70),
                              scaleX, scaleY, 10);
  for (int i = 0; i < kFeathers; ++i) {
    Sprite* f = screenkit::addSprite(tray, numberedPicture("Feather%d.png", i + 1),
                                     at(kFeatherPlaces[i].onTray), scaleX, scaleY, 5);
    f->setRotation(kFeatherPlaces[i].rotation);
    // Hidden until the loose feather with the same number has arrived.
    f->setVisible(false);
    trayFeathers[static_cast<size_t>(i)] = f;
  }

  for (int i = 0; i < kFeathers; ++i) {
    Sprite* a = Sprite::create("commonHint_arrow.png");
    a->setPosition(feathers[static_cast<size_t>(i)]->getPosition() + Vec2(0, 50));
    a->setScale(0.4f);
    // The two relative moves cancel out, so the arrow bobs in place without drifting however long
    // it repeats.
    a->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1.0f, {0, -20}), MoveBy::create(1.0f, {0, 20}))));
    addChild(a, 100);
    featherArrows[static_cast<size_t>(i)] = a;
  }

  trayArrow = Sprite::create("commonHint_arrow.png");
  trayArrow->setPosition(at({217, 121}));
  trayArrow->setScale(0.6f * scaleAvg);
  trayArrow->setVisible(false);
  // Unlike the feather arrows this one uses absolute targets: from its start at 121 it rises once
  // to 170 and then swings between 150 and 170 (design units).
  trayArrow->runAction(RepeatForever::create(Sequence::create(
      MoveTo::create(0.8f, at({217, 170})), MoveTo::create(0.8f, at({217, 150})))));
  addChild(trayArrow, 100);

  // The whole play sits 70 higher on the screen; the background keeps its place.
  setPositionY(getPositionY() + 70 * scaleY);
  bathBackground->setPositionY(bathBackground->getPositionY() - 70);
}

// The zone is fixed in the layer and doesn't follow the tray sprite, so a feather counts as
// delivered even while the tray is still sliding in. At scale 1 it spans x 109 to 364 and y 55 to
// 194.
Rect BathView::trayZone() const { return {109 * scaleX, 55 * scaleY, 255 * scaleX, 139 * scaleY}; }
// A low, wide strip above the tub bird's resting point. The bird's bounding box only has to touch
// it, so the finger itself need not reach the strip.
Rect BathView::tubZone() const { return {467 * scaleX, 536 * scaleY, 113 * scaleX, 53 * scaleY}; }
Rect BathView::exitZone() const { return {698 * scaleX, 14 * scaleY, 191 * scaleX, 74 * scaleY}; }

// --- Touches -------------------------------------------------------------------------------------

void BathView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  // Only the start of a drag tests the intro popup; moves and releases depend on isDragging, which
  // can't become true while this line returns.
  if (touches.empty() || isExitShow || overlay->introPopup->getScale() == 1.0f) return;
  const Vec2 p = touchInLayer(touches);
  if (!feathersDone) {
    featherBegan(p);
  } else if (featherCount == kFeathers) {
    birdBegan(p);
  } else if (bathStep == kOutOfTub) {
    tubBirdBegan(p);
  } else {
    toolBegan(p);
  }
}

void BathView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  // Testing isDragging also ends a gesture at the moment its step completes. Without it, the
  // finger that delivered the eighth feather would go on to drag the bird, since routing has
  // already switched to the next phase.
  if (touches.empty() || isExitShow || !isDragging) return;
  const Vec2 p = touchInLayer(touches);
  if (!feathersDone) {
    featherMoved(p);
  } else if (featherCount == kFeathers) {
    bird->setPosition(p);
  } else if (bathStep == kOutOfTub) {
    tubBird->setPosition(p);
  } else {
    toolMoved(p);
  }
}

void BathView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = touchInLayer(touches);
  // The point is logged for every release with a touch, even when nothing was being dragged.
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
  if (isExitShow || !isDragging) return;
  if (!feathersDone) {
    featherEnded();
  } else if (featherCount == kFeathers) {
    birdEnded();
  } else if (bathStep == kOutOfTub) {
    tubBirdEnded();
  } else {
    toolEnd();
  }
}

// --- Feathers ------------------------------------------------------------------------------------

void BathView::featherBegan(Vec2 p) {
  // Overlapping feathers are tried in number order, and a hit that can't be picked falls through
  // to the next one instead of ending the search.
  for (int i = 1; i <= kFeathers; ++i) {
    Sprite* f = featherNo(i);
    if (!f->getBoundingBox().containsPoint(p)) continue;
    // A delivered feather (scale 0) keeps an empty box at the tray; it is not picked again.
    if (f->getScale() == 0.0f) continue;
    // An action on the background serves as a lock for all feathers: featherEnded sets it for the
    // flight back, and putSound sets it as a side effect of its delay.
    if (f->getNumberOfRunningActions() > 0 || bathBackground->getNumberOfRunningActions() > 0)
      continue;
    tapSound();
    featherArrows[static_cast<size_t>(i - 1)]->setVisible(false);
    // Remembered so that a feather let go outside the tray can return to its spot on the bird.
    featherStart = f->getPosition();
    isDragging = true;
    whichFeather = i;
    plateEnter();
    return;
  }
}

// The feather is held 50 units above the finger, and delivery happens during the drag as soon as
// its box touches the tray zone, without waiting for a release.
void BathView::featherMoved(Vec2 p) {
  if (whichFeather < 1) return;
  const int i = whichFeather;
  Sprite* f = featherNo(i);
  f->setPosition(p + Vec2(0, 50));
  if (!f->getBoundingBox().intersects(trayZone())) return;

  putSound(0.3f);
  featherArrows[static_cast<size_t>(i - 1)]->setScale(0);
  // The feather flies to its place on the tray and changes into the tray's own feather there.
  Sprite* onTray = trayFeathers[static_cast<size_t>(i - 1)];
  const Vec2 target = convertToWorldSpace(onTray->getPosition());
  // The zero-length scaling makes the feather vanish on arrival, and scale 0 is also the mark by
  // which featherBegan knows a delivered feather.
  f->runAction(Sequence::create(MoveTo::create(0.3f, target), ScaleTo::create(0.0f, 0.0f)));
  // The delay equals the flight time, so the twin appears just as the flying feather disappears.
  // Change the two together.
  onTray->runAction(Sequence::create(DelayTime::create(0.3f), Show::create()));
  scheduleOnce([this](float) { plateExit(); }, 0.3f, "plateExit");
  isDragging = false;
  ++featherCount;
  // The count stays at kFeathers for the whole bird-to-tub phase, and that value is what routes
  // the touches to the bird. birdEnded moves it on.
  if (featherCount == kFeathers) {
    hintLayer->OneWayHint(0.4f, {kBirdHint.x * scaleX, kBirdHint.y * scaleY},
                          {kTubHint.x * scaleX, kTubHint.y * scaleY});
    particleLayer->showParticle(bird->getPosition(), false, 0.3f);
    feathersDone = true;
  }
}

void BathView::featherEnded() {
  isDragging = false;
  if (whichFeather < 1) return;
  const int i = whichFeather;
  // For as long as the feather flies back, no feather can be picked up.
  bathBackground->runAction(DelayTime::create(0.5f));
  featherNo(i)->runAction(
      Sequence::create(MoveTo::create(0.5f, featherStart), CallFunc::create([this, i] {
                         featherArrows[static_cast<size_t>(i - 1)]->setVisible(true);
                         if (whichFeather == i) whichFeather = 0;
                       })));
  plateExit();
}

// Stopping the old slide first lets the tray turn round midway. The arrow appears only after the
// slide has finished.
void BathView::plateEnter() {
  tray->stopAllActions();
  tray->runAction(
      Sequence::create(EaseBackIn::create(MoveTo::create(0.5f, {217 * scaleX, 121 * scaleY + 70})),
                       CallFunc::create([this] { trayArrow->setVisible(true); })));
}

void BathView::plateExit() {
  trayArrow->setVisible(false);
  // This also cancels a pending callback from plateEnter, which would otherwise show the arrow
  // over a tray that has left.
  tray->stopAllActions();
  tray->runAction(EaseBackOut::create(MoveTo::create(0.5f, {-217 * scaleX, 121 * scaleY + 70})));
}

// --- The bird into the tub and out again ---------------------------------------------------------

void BathView::birdBegan(Vec2 p) {
  // A bird still flying home can't be grabbed, because its running move would compete with the
  // finger for the position.
  if (!bird->getBoundingBox().containsPoint(p) || bird->getNumberOfRunningActions() > 0) return;
  hintLayer->HideHandHint();
  tapSound();
  isDragging = true;
}

void BathView::birdEnded() {
  const Vec2 birdHint{kBirdHint.x * scaleX, kBirdHint.y * scaleY};
  const Vec2 tubHint{kTubHint.x * scaleX, kTubHint.y * scaleY};
  isDragging = false;
  // On a miss, featherCount is left alone, so the same phase goes on and the bird can be tried
  // again once it is back.
  if (!bird->getBoundingBox().intersects(tubZone())) {
    bird->runAction(MoveTo::create(0.5f, {kBirdHome.x * scaleX, kBirdHome.y * scaleY}));
    hintLayer->OneWayHint(0.5f, birdHint, tubHint);
    return;
  }
  putSound(0.5f);
  particleLayer->showParticle(tubBird->getPosition(), false, 0.5f);
  // Must be set before toolHint, which reads bathStep to choose the tool it points from.
  bathStep = kSoap;
  toolHint(0.5f);
  // The bird shrinks to nothing at the spot where its tub twin appears; flight, twin and splash
  // share the same 0.5 seconds.
  bird->runAction(
      Sequence::create(MoveTo::create(0.5f, tubBird->getPosition()), ScaleTo::create(0.0f, 0.0f)));
  tubBird->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
  scheduleOnce([this](float) { showSplash(); }, 0.5f, "showSplash");
  // One past the number of feathers, 9 with eight of them, so the routing stops matching the bird
  // phase and bathStep takes over.
  featherCount = kFeathers + 1;
}

void BathView::showSplash() {
  const Vec2 at[2] = {{722, 341}, {333, 319}};
  for (const Vec2& a : at) {
    ParticleSystem* splash = ParticleSystem::create("waterSplash (4).plist");
    splash->setScale(2 * scaleX, 2 * scaleY);
    splash->setPosition(a.x * scaleX, a.y * scaleY);
    addChild(splash, 2);
  }
}

void BathView::tubBirdBegan(Vec2 p) {
  if (!tubBird->getBoundingBox().containsPoint(p) || tubBird->getNumberOfRunningActions() > 0)
    return;
  hintLayer->HideHandHint();
  tapSound();
  // Lifts the bird above the tub's front and the water in front of it, which lie at order 3, while
  // it is carried.
  tubBird->setLocalZOrder(15);
  isDragging = true;
}

void BathView::tubBirdEnded() {
  isDragging = false;
  if (!tubBird->getBoundingBox().intersects(exitZone())) {
    hintLayer->OneWayHint(0.5f, {kTubHint.x * scaleX, kTubHint.y * scaleY},
                          {kBirdHint.x * scaleX, kBirdHint.y * scaleY});
    // Back into the water, behind the tub's front.
    tubBird->setLocalZOrder(2);
    tubBird->runAction(MoveTo::create(0.5f, {kTubBirdHome.x * scaleX, kTubBirdHome.y * scaleY}));
    return;
  }
  putSound(0.5f);
  // The bird outside changes places with the tub bird: clean now, and wet.
  bird->setPosition(kBirdHome.x * scaleX, kBirdHome.y * scaleY);
  bird->setScale(scaleX, scaleY);
  bird->setVisible(false);
  birdDirt->setVisible(false);
  particleLayer->showParticle(bird->getPosition(), false, 0);
  tubBird->runAction(
      Sequence::create(MoveTo::create(0.5f, bird->getPosition()), ScaleTo::create(0.0f, 0.0f)));
  // The drops wait for the callback, after the bird is shown; shown earlier, they would hang in
  // the air.
  bird->runAction(
      Sequence::create(DelayTime::create(0.5f), Show::create(), CallFunc::create([this] {
                         for (Sprite* d : birdDrops) d->setVisible(true);
                       })));
  bathStep = kTowel;
  // toolHint can't be used for this step: it points at the tub, while the towel works on the bird
  // outside.
  hintLayer->OneWayHint(0.5f, toolHomeNo(kTowel) + kFromTool,
                        {kTowelTarget.x * scaleX, kTowelTarget.y * scaleY});
}

// --- Tools ---------------------------------------------------------------------------------------

void BathView::toolHint(float delay) {
  hintLayer->OneWayHint(delay, toolHomeNo(bathStep) + kFromTool,
                        {kTubTarget.x * scaleX, kTubTarget.y * scaleY});
}

void BathView::toolBegan(Vec2 p) {
  for (int t = 1; t <= kTools; ++t) {
    Sprite* tool = toolNo(t);
    // Only the tool of the current step reacts; the others can't be picked up, which is what
    // enforces the order of the bath.
    if (t != bathStep || !tool->getBoundingBox().containsPoint(p)) continue;
    hintLayer->HideHandHint();
    tapSound();
    // A tool taken again while it flies home stops flying, so that it follows the finger.
    tool->stopAllActions();
    tool->setLocalZOrder(15);
    isDragging = true;
    whichTool = t;
    if (t == kSoap) {
      soapBubbles->resetSystem();
    } else if (t == kBrush) {
      soapScrub->resetSystem();
    } else if (t == kShower) {
      showerSpray->resetSystem();
      // The in-use picture stays on until the callback in toolEnd puts the resting one back.
      tool->setTexture(numberedPicture("BV_UseTool%d.png", t));
    } else {
      tool->setTexture(numberedPicture("BV_UseTool%d.png", t));
    }
    return;
  }
}

// The tool is placed before the work is done because soapRub, brushScrub and showerRinse test the
// tool's box at its new position. The towel is different: towelDry tests the finger's point.
void BathView::toolMoved(Vec2 p) {
  if (whichTool < 1) return;
  Sprite* tool = toolNo(whichTool);
  switch (whichTool) {
    case kSoap:
      tool->setPosition(p + Vec2(0, 50 * scaleY));
      soapBubbles->setPosition(tool->getPosition());
      break;
    case kBrush:
      tool->setPosition(p + Vec2(0, 50 * scaleY));
      soapScrub->setPosition(tool->getPosition());
      break;
    case kShower:
      // Tool and spray have separate offsets from the finger. What gets rinsed depends on the
      // tool's box, not on where the spray is drawn.
      tool->setPosition(p + Vec2(100, -280));
      showerSpray->setPosition(p + Vec2(110, 140));
      break;
    default:
      tool->setPosition(p);
      break;
  }
  const size_t k = static_cast<size_t>(whichTool - 1);
  startToolSound(kToolSounds[k], kToolSoundLengths[k]);
  switch (whichTool) {
    case kSoap:
      soapRub();
      break;
    case kBrush:
      brushScrub();
      break;
    case kShower:
      showerRinse();
      break;
    default:
      towelDry(p);
      break;
  }
}

// Called on every move; the flag lets one sound play out before the next begins, so steady rubbing
// repeats it about every `length` seconds.
void BathView::startToolSound(const char* file, float length) {
  if (isToolSoundOn) return;
  isToolSoundOn = true;
  toolSoundId = audio().playEffect(file);
  // A reset still pending from a tool put down earlier would cut this sound short.
  unschedule("resetSnd");
  scheduleOnce([this](float) { resetSnd(); }, length, "resetSnd");
}

// Each patch under the soap grows whiter move by move; one more move once it is nearly white
// counts it.
void BathView::soapRub() {
  const Rect soap = toolNo(kSoap)->getBoundingBox();
  for (Sprite* patch : foam) {
    if (!patch->getBoundingBox().intersects(soap)) continue;
    // From 0 a patch needs 25 moves to reach 250; the 26th tags it, sets 255 and counts it.
    // Progress depends on the number of move events, not on time or distance.
    if (patch->getOpacity() < 250) {
      patch->setOpacity(patch->getOpacity() + 10);
      continue;
    }
    if (patch->getTag() != 1) {
      // Tag 1 means soaped and not yet rinsed off. It keeps the soap from counting a patch twice,
      // and showerRinse later needs it to count the patch at all.
      patch->setTag(1);
      patch->setOpacity(255);
      ++cntFoam;
      log().writef("cntFoam %d", cntFoam);
    }
    if (cntFoam == kFoams) {
      particleLayer->showParticle(tubBird->getPosition(), false, 0);
      ++bathStep;
      toolHint(0.4f);
      // The counter is shared by soap, brush and shower, so it must start again at 0. Resetting it
      // inside the loop also keeps the remaining patches of this pass from completing the step a
      // second time.
      cntFoam = 0;
      // Cleared before toolEnd, which takes a set flag to mean an early release and would show
      // another hint.
      isDragging = false;
      toolEnd();
    }
  }
}

// The brush puffs every white patch up once and then marks it scrubbed (opacity 250).
void BathView::brushScrub() {
  const Rect brush = toolNo(kBrush)->getBoundingBox();
  for (Sprite* patch : foam) {
    // Opacity 255 marks a patch ready for the brush and 250 one already scrubbed, so each patch
    // counts once.
    if (!patch->getBoundingBox().intersects(brush) || patch->getOpacity() != 255) continue;
    // At scale 1 a patch goes from 0.5 to 1.0 on the first move and is counted on the second. With
    // both scales at 0.8 it goes 0.4, 0.9, 1.4 and is counted on the third, then set back to 0.8.
    if (patch->getScale() < 1.0f) {
      patch->setScale(patch->getScaleX() + 0.5f, patch->getScaleY() + 0.5f);
      continue;
    }
    patch->setScale(scaleX, scaleY);
    patch->setOpacity(250);
    ++cntFoam;
    log().writef("cntFoam %d", cntFoam);
    if (cntFoam == kFoams) {
      particleLayer->showParticle(tubBird->getPosition(), false, 0);
      tubBirdDirt->setVisible(false);
      ++bathStep;
      toolHint(0.4f);
      cntFoam = 0;
      isDragging = false;
      toolEnd();
    }
  }
}

// The water fades every patch under the shower away, five steps of opacity a move.
void BathView::showerRinse() {
  const Rect shower = toolNo(kShower)->getBoundingBox();
  for (Sprite* patch : foam) {
    if (!patch->getBoundingBox().intersects(shower)) continue;
    // Starting at 250, 49 moves bring a patch down to 5 and the 50th removes and counts it. The
    // limit of 6 keeps the subtraction from going below zero.
    if (patch->getOpacity() >= 6) {
      patch->setOpacity(patch->getOpacity() - 5);
      continue;
    }
    // Clearing the tag stops an already rinsed patch from being counted again while the shower
    // passes over it.
    if (patch->getTag() == 1) {
      patch->setTag(0);
      patch->setOpacity(0);
      ++cntFoam;
    }
    if (cntFoam == kFoams) {
      particleLayer->showParticle(tubBird->getPosition(), false, 0);
      for (Sprite* d : tubBirdDrops) d->setVisible(true);
      bathStep = kOutOfTub;
      hintLayer->OneWayHint(0.4f, {kTubHint.x * scaleX, kTubHint.y * scaleY},
                            {kBirdHint.x * scaleX, kBirdHint.y * scaleY});
      cntFoam = 0;
      isDragging = false;
      toolEnd();
    }
  }
}

// A drop under the towel's point dries (scale 0) and is counted once.
void BathView::towelDry(Vec2 p) {
  // The scale is the record of a dried drop, so passing over it again can't raise dropCount. The
  // total is tested only when the point hits a drop, which includes the move that dries the last
  // one.
  for (Sprite* drop : birdDrops) {
    if (!drop->getBoundingBox().containsPoint(p)) continue;
    if (drop->getScale() != 0.0f) {
      drop->setScale(0);
      ++dropCount;
    }
    if (dropCount == kDrops) {
      particleLayer->showParticle(bathBackground->getPosition(), true, 0.5f);
      bathStep = kDone;
      isDragging = false;
      toolEnd();
      showCompletionPopup(0.3f);
      return;
    }
  }
}

// Serves both an early release and a finished step; isDragging tells them apart, since the
// finishing steps clear it before calling.
void BathView::toolEnd() {
  log().writef("whichTool %d", whichTool);
  if (whichTool != 0) {
    // Let go before the step was done: show the way again.
    if (isDragging) toolHint(0.5f);
    isDragging = false;
    // Copied by value for the callback, because whichTool may name another tool by the time the
    // flight ends.
    const int t = whichTool;
    // The callback puts back the tool that flew home, even if the next one is already in use.
    toolNo(t)->runAction(
        Sequence::create(MoveTo::create(0.5f, toolHomeNo(t)), CallFunc::create([this, t] {
                           Sprite* tool = toolNo(t);
                           tool->setLocalZOrder(1);
                           tool->setTexture(numberedPicture("BV_Tool%d.png", t));
                           if (whichTool == t) whichTool = 0;
                         })));
  }
  parkEffects();
  resetSnd();
}

// All three effects are parked whichever tool was used, so the caller needn't know which one was
// running.
void BathView::parkEffects() {
  for (ParticleSystem* p : {showerSpray, soapBubbles, soapScrub}) {
    p->stopSystem();
    p->setPosition(kParked, kParked);
  }
}

// --- Sounds and the rest -------------------------------------------------------------------------

void BathView::tapSound() { audio().playEffect("buttons.mp3"); }

// The delay runs as an action on the background, so for its length featherBegan refuses new
// feathers. After a delivery this covers the 0.3 seconds until plateExit, which would otherwise
// send away a tray just called in for the next feather.
void BathView::putSound(float delay) {
  bathBackground->runAction(Sequence::create(
      DelayTime::create(delay), CallFunc::create([] { audio().playEffect("put.mp3"); })));
}

// Runs both from the timer, when a sound's length is over, and directly from toolEnd, to silence a
// tool as soon as it is let go.
void BathView::resetSnd() {
  isToolSoundOn = false;
  audio().stopEffect(toolSoundId);
}

// Nothing advances per frame here: play moves on through touches, actions and scheduled callbacks.
void BathView::update(float) {}

// Returns the first counter found outside its range, with its value, or an empty string when all
// four are within theirs. featherCount may be one above the number of feathers, as birdEnded
// leaves it there for the rest of the bath.
std::string BathView::playStateProblem() const {
  if (featherCount < 0 || featherCount > kFeathers + 1) {
    return "featherCount " + std::to_string(featherCount);
  }
  if (cntFoam < 0 || cntFoam > kFoams) return "cntFoam " + std::to_string(cntFoam);
  if (dropCount < 0 || dropCount > kDrops) return "dropCount " + std::to_string(dropCount);
  if (whichTool < 0 || whichTool > kTools) return "whichTool " + std::to_string(whichTool);
  return {};
}
