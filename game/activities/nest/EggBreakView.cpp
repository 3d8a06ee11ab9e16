/*
 * Runs the nest scene as a chain of stages: two spiders to tap away, six tools to use in turn,
 * then an egg to crack and shell pieces to clear. The stage number is also the index of the tool
 * in play, so toolExit, the change of stage and toolEntry must follow in that order. A touch that
 * begins decides what is held, its moves do the work of the stage, and its end sends the held
 * thing home. Counters such as wormsInTray and dropCount tell when a stage is done, while opacity,
 * scale and visibility often double as state flags.
 */
#include "game/activities/nest/EggBreakView.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"
#include "game/overlay/setting_penal.h"

using namespace engine;
using namespace eggbreak;

namespace {

// Maps a random fraction onto the range lo to hi: with 0.8 and 1.0, a fraction of 0.5 gives 0.9.
float between(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(engine::random().unit());
}

// Stops all effects before it plays its own, so it replaces whatever is sounding, a rubbing sound
// included.
void click(const char* sound) {
  audio().stopAllEffects();
  audio().playEffect(sound);
}

Action* forever(std::vector<Action*> steps) {
  return RepeatForever::create(Sequence::create(std::move(steps)));
}

}  // namespace

FrameParams EggBreakView::sceneParams() { return screens::frameRow(kScreenName); }

Scene* EggBreakView::createScene() { return screenkit::sceneWith<EggBreakView>(); }

EggBreakView* EggBreakView::create() { return createAndInit<EggBreakView>(); }

// --- Building ----------------------------------------------------------------------------------

Sprite* EggBreakView::sprite(const std::string& picture, Node* parent, Vec2 position, int z) {
  // The scale is set on the sprite itself, so under a scaled parent the two scales multiply.
  // basketFront, sprayMist and heatWave are made with Sprite::create instead and take only the
  // scale of their tool.
  Sprite* s = Sprite::create(picture);
  s->setPosition(position);
  s->setScale(scaleX, scaleY);
  parent->addChild(s, z);
  return s;
}

// A positive scaleXY replaces the usual screen scale, and 0 keeps it, as for the web markers. The
// arrow bounces from the start but stays hidden until its stage shows it. A spent marker gets
// scale 0 instead of being hidden, because a later setVisible(true) on the whole row would bring a
// hidden one back.
Sprite* EggBreakView::marker(Vec2 rest, float scaleXY, float bounce) {
  Sprite* m = sprite("commonHint_arrow.png", this, rest);
  if (scaleXY > 0) m->setScale(scaleXY);
  m->setVisible(false);
  m->runAction(forever({MoveTo::create(0.5f, rest + Vec2(0, bounce)), MoveTo::create(0.5f, rest)}));
  return m;
}

// buildHeaterAndClock must come after buildTrayAndTools, because it hangs the heat wave on
// tools[6]. The layer is raised last, which moves everything already placed on it in one go.
void EggBreakView::buildContent() {
  background = sprite("EBView_BG.png", this, at(kBackground));
  buildEgg();
  nest = sprite("EBView_Nest.png", this, at(kNest));
  buildLitter();
  buildWebsAndSpiders();
  woodenShelf = sprite("EBView_Wooden.png", this, at(kWoodenShelf));
  buildTrayAndTools();
  buildHeaterAndClock();
  buildCrackedEgg();
  // The play sits higher than the canvas; the background and the overlay stay where they were.
  setPositionY(getPositionY() + kRaise * scaleY);
  background->setPositionY(background->getPositionY() - kRaise);
}

void EggBreakView::buildEgg() {
  egg = sprite("EB_EggFull.png", this, at(kEgg));
  for (int i = 1; i <= eggDirt.size(); ++i) {
    eggDirt[i] = sprite(numberedPicture("EBView_EggDirt%d.png", i), this, at(kEggDirt[i]));
  }
  for (int i = 1; i <= waterDrops.size(); ++i) {
    waterDropPos[i] = at(kWaterDrops[i]);
    waterDrops[i] = sprite("EBView_Drops.png", this, waterDropPos[i]);
    // Visibility records whether a drop has been sprayed. Opacity could not, because drip keeps
    // changing it from the start.
    waterDrops[i]->setVisible(false);
    drip(waterDrops[i], waterDropPos[i]);
  }
}

// A drop runs down the egg and starts again, each at its own pace; it shows only once sprayed.
void EggBreakView::drip(Sprite* drop, Vec2 rest) {
  // The two times are drawn once, so a drop keeps its pace for as long as it runs. Place jumps
  // back to the rest point only after the fade-out, so the leap upwards isn't seen.
  const float fall = between(kDripMin, kDripMax);
  const float pause = between(kDripPauseMin, kDripPauseMax);
  drop->runAction(forever({FadeIn::create(0.2f), MoveTo::create(fall, rest - Vec2(0, kDripFall)),
                           FadeOut::create(0.2f), Place::create(rest), DelayTime::create(pause)}));
}

void EggBreakView::wriggle(Sprite* worm) {
  // One round takes from 0.5 + 0.6 + 0.5 = 1.6 s up to 1.0 + 0.6 + 1.0 = 2.6 s, which keeps the
  // worms out of step with each other.
  const float before = between(kWriggleMin, kWriggleMax);
  const float after = between(kWriggleMin, kWriggleMax);
  worm->runAction(forever({DelayTime::create(before), ScaleTo::create(0.3f, 0.9f, 1),
                           ScaleTo::create(0.3f, 1, 1), DelayTime::create(after)}));
}

void EggBreakView::buildLitter() {
  for (int i = 1; i <= nestLeaves.size(); ++i) {
    leafPos[i] = at(kLeaves[i]);
    nestLeaves[i] = sprite("EBView_Leaves.png", this, leafPos[i]);
    if (i == 3) nestLeaves[i]->setRotation(-60);
    leafMarkers[i] = marker(leafPos[i], 0.5f, 20);
  }
  // Worms and feathers share this loop and its number, so their rows must stay the same length,
  // four each.
  for (int i = 1; i <= worms.size(); ++i) {
    const Vec2 wormAt = at(kWorms[i]);
    featherPos[i] = at(kFeathers[i]);
    worms[i] = sprite("EBView_Worm2.png", this, wormAt);
    feathers[i] = sprite("EBView_Feathers.png", this, featherPos[i]);
    wormMarkers[i] = marker(wormAt + Vec2(0, kWormMarkerRise), 0.5f, 20);
    featherMarkers[i] = marker(featherPos[i], 0.5f, 20);
    if (i == 1) worms[i]->setTexture("EBView_Worm1.png");
    if (i == 2) worms[i]->setFlippedY(true);
    if (i == 1) feathers[i]->setFlippedX(true);
    wriggle(worms[i]);
  }
}

void EggBreakView::buildWebsAndSpiders() {
  for (int i = 1; i <= spiders.size(); ++i) {
    webs[i] = sprite(numberedPicture("EBView_Web%d.png", i), this, at(kWebs[i]));
    webMarkers[i] = marker(at(kWebMarkers[i]), 0, 30);
    spiders[i] = sprite(numberedPicture("EBView_Spider%d.png", i), this, at(kSpiders[i]));
    // The glow is a child of the spider, so it crawls and falls along with it. Its place is the
    // middle of the spider's content size, in the spider's own coordinates.
    const Size body = spiders[i]->getContentSize();
    spiderGlows[i] = sprite("RoundHint.png", spiders[i], {body.width / 2, body.height / 2});
    spiderGlows[i]->setScale(0.5f * scaleX, 0.5f * scaleY);
    crawl(spiders[i], i);
  }
}

// Turns a route table into one endless sequence and runs the breathing beside it. The two can run
// together because the route changes only position and rotation while the breathing changes only
// scale. Spider 1's twelve legs add up to 25 s for a round.
void EggBreakView::crawl(Sprite* spider, int number) {
  std::vector<Action*> legs;
  // Generic because the routes differ in type: one holds 12 legs and the other 13.
  auto add = [&](const auto& route) {
    for (const Crawl& leg : route) {
      // The cast gives both branches a common type, since the two action classes do not convert to
      // each other.
      legs.push_back(leg.kind == Crawl::Move
                         ? static_cast<Action*>(MoveTo::create(leg.seconds, at(leg.to)))
                         : RotateTo::create(leg.seconds, leg.degrees));
    }
  };
  if (number == 1) {
    add(kSpider1Crawl);
  } else {
    add(kSpider2Crawl);
  }
  spider->runAction(forever(std::move(legs)));
  const Vec2 breath = kSpiderBreath[number];
  spider->runAction(
      forever({ScaleTo::create(0.5f, breath.x, breath.y), ScaleTo::create(0.5f, 1, 1)}));
}

void EggBreakView::buildTrayAndTools() {
  wormTray =
      sprite("EBView_Tray.png", this, {kWormTrayOut.x * scaleX, kWormTrayOut.y * scaleY + kRaise});
  // These stay hidden until moveTongs shows them in the order of its count, whichever worm was
  // picked up.
  for (int i = 1; i <= trayWorms.size(); ++i) {
    trayWorms[i] = sprite("EBView_Worm2.png", wormTray, kTrayWorms[i]);
    trayWorms[i]->setVisible(false);
  }
  trayWorms[1]->setTexture("EBView_Worm1.png");
  trayWorms[2]->setFlippedY(true);

  for (int i = 1; i <= tools.size(); ++i) {
    const ToolPlace& place = kTools[i];
    // Both places are kept for later: toolExit puts the tool back at its start, and toolEntry and
    // releaseTool send it to its dock. showFlipHeater later overwrites the heater's dock.
    toolStartPos[i] = at(place.start);
    toolDockPos[i] = place.dockOnScreenBottom
                         ? Vec2(place.dock.x * scaleX, place.dock.y * scaleY + kRaise)
                         : at(place.dock);
    tools[i] = sprite(numberedPicture("EBView_Tool%d.png", i), this, toolStartPos[i]);
  }
  // The probe is the working spot of the tool in hand; it is never seen.
  toolProbe = sprite("EBView_Dot.png", this, {kParked, kParked}, -1);
  toolProbe->setColor(Color3B::black());

  // The front is a separate child above the basket, and the litter hangs on it at depth -1.
  // Collected leaves and feathers therefore show behind the front, as if lying inside.
  basketFront = Sprite::create("EBView_Tool3_1.png");
  basketFront->setPosition(kBasketFront);
  tools[3]->addChild(basketFront, 2);
  for (int i = 1; i <= basketLeaves.size(); ++i) {
    basketLeaves[i] = sprite("EBView_Leaves.png", basketFront, kBasketLeaves[i], -1);
    basketLeaves[i]->setVisible(false);
  }
  basketLeaves[3]->setRotation(-60);
  for (int i = 1; i <= basketFeathers.size(); ++i) {
    basketFeathers[i] = sprite("EBView_Feathers.png", basketFront, kBasketFeathers[i], -1);
    basketFeathers[i]->setVisible(false);
  }
  basketFeathers[1]->setFlippedX(true);

  sprayMist = Sprite::create("EBView_Spray.png");
  sprayMist->setPosition(kSprayMist);
  sprayMist->setVisible(false);
  // The mist blinks endlessly through its visibility, so opacity is what switches it on and off:
  // takeUpTool sets 255, and releaseTool or the end of the spraying sets 0.
  sprayMist->setOpacity(0);
  tools[4]->addChild(sprayMist, -1);
  sprayMist->runAction(
      forever({DelayTime::create(0.2f), Show::create(), DelayTime::create(0.5f), Hide::create()}));
}

void EggBreakView::buildHeaterAndClock() {
  heatWave = Sprite::create("EBView_HeaterWave1.png");
  heatWave->setPosition(kHeatWaveStart);
  heatWave->setVisible(false);
  tools[6]->addChild(heatWave);
  // The two pictures alternate from the start; visibility decides whether the wave is seen. This
  // action has to survive the change of sides, so showFlipHeater stops only the movement.
  heatWave->runAction(RepeatForever::create(FrameAnimation::create(
      std::vector<std::string>{"EBView_HeaterWave1.png", "EBView_HeaterWave2.png"}, 0.3f)));

  heaterSwitch = sprite("EBView_Dot.png", this, at(kHeaterSwitch));
  heaterSwitch->setColor(Color3B::black());
  // 255 means that the switch can be tapped. tapSwitch lowers it to 250, and showFlipHeater sets
  // it back for the second heating.
  heaterSwitch->setOpacity(255);

  // A full-canvas layer scales about the canvas centre.
  clockLayer = Layer::create();
  clockLayer->setPosition(0, 0);
  // Scale 0 keeps the clock out of sight until startHeating lets it grow.
  clockLayer->setScale(0);
  addChild(clockLayer, 5);
  // The offset is added after scaling. With both scale factors at 1, the face lands at (1073, 13)
  // on this layer; shown at 0.6 about the centre (512, 384), that becomes roughly (849, 161).
  auto onClock = [this](Vec2 p) {
    return Vec2(p.x * scaleX + kClockOffset.x, p.y * scaleY + kClockOffset.y);
  };
  clockFace = sprite("SRClock_Clock.png", clockLayer, onClock(kClockFace));
  for (int i = 1; i <= clockHands.size(); ++i) {
    const Hand& hand = kClockHands[i];
    clockHands[i] =
        sprite(numberedPicture("SRClock_Nail%d.png", i), clockLayer, onClock(hand.position));
    // A hand turns about its anchor, so position and anchor belong together: changing one alone
    // moves the pin off the middle of the clock.
    clockHands[i]->setAnchorPoint(hand.anchor);
  }
  clockGlass = sprite("SRClock_Glass.png", clockLayer, onClock(kClockGlass));
}

void EggBreakView::buildCrackedEgg() {
  // Only its box matters: dragPiece puts a shell piece down as soon as the two boxes touch.
  pieceTarget = sprite("EBView_Dot.png", this, at(kPieceTarget), -1);
  pieceTarget->setColor(Color3B::black());
  for (int i = 1; i <= shellPieces.size(); ++i) {
    shellPiecePos[i] = at(kShellPieces[i]);
    shellPieces[i] = sprite(numberedPicture("EBView_BreakEgg%d.png", i), this, shellPiecePos[i], 2);
    shellPieces[i]->setVisible(false);
  }
  // Piece 1 stays where it is and can't be picked up, so it lies below the other three.
  shellPieces[1]->setLocalZOrder(1);

  pieceTray = sprite("EBView_Tray.png", this, at(kPieceTrayOut));
  pieceTray->setScale(0.9f * scaleX, 0.9f * scaleY);
  pieceTray->setFlippedX(true);
  for (int i = 1; i <= Img_TrayCrackEgg.size(); ++i) {
    // Piece 1 has no place on the tray and is parked far away. The table starts with piece 2,
    // hence i - 1: piece 2 takes row 1, at (205, 99).
    const Vec2 onTray = i == 1 ? Vec2(kParked, kParked) : kTrayPieces[i - 1];
    Img_TrayCrackEgg[i] = sprite(numberedPicture("EBView_BreakEgg%d.png", i), pieceTray, onTray);
    Img_TrayCrackEgg[i]->setScale(0.6f * scaleX, 0.6f * scaleY);
    Img_TrayCrackEgg[i]->setVisible(false);
  }

  bird = sprite("EBView_Bird.png", this, at(kBird), 1);
  bird->setScale(0.8f * scaleX, 0.8f * scaleY);
  bird->setVisible(false);
  eggTop = sprite("EBView_BreakEggUpper.png", this, at(kBird), 2);
  eggTop->setVisible(false);
}

// --- Touch began -------------------------------------------------------------------------------

void EggBreakView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || isStartpop) return;
  const Vec2 p = touchInLayer(touches);
  // The tap that cracks the egg cannot also pick up a piece, because tapEgg has just started the
  // fades and pickPiece refuses a piece that is still fading.
  if (isEggReady) {
    tapEgg(p);
    pickPiece(p);
  }
  if (spidersGone < 2) {
    tapSpider(p);
  } else {
    takeUpTool(p);
  }
  // Litter is tested after the tools, so when a leaf lies over the basket the leaf is what gets
  // taken. Touching the basket alone holds nothing and leaves it standing.
  if (stage == Litter) {
    takeUpLitter(p);
  } else if (stage == Heating) {
    tapSwitch(p);
  }
}

bool EggBreakView::tapSpider(Vec2 p) {
  for (Sprite* spider : spiders) {
    if (!spider->getBoundingBox().containsPoint(p) || spider->getOpacity() != 255) continue;
    click("buttons.mp3");
    ++spidersGone;
    // Any value other than 255 marks the spider as already falling, so a second tap on it isn't
    // counted.
    spider->setOpacity(250);
    spider->stopAllActions();
    // It falls off the bottom of the screen, turning once.
    spider->runAction(Spawn::create(JumpTo::create(2, {spider->getPositionX(), -400}, 400, 1),
                                    RotateBy::create(2, 360)));
    // The duster comes in after 2 s, just as the last spider has finished its fall.
    if (spidersGone == 2) {
      stage = Cobwebs;
      scheduleOnce([this](float) { toolEntry(); }, 2.0f, "toolEntry");
    }
    return true;
  }
  return false;
}

// The first tool under the finger wins. selectedTool then steers onTouchesMoved and releaseTool,
// while markers and hints appear only for the tools that need them. Markers already dealt with
// stay unseen here, since their scale is 0.
void EggBreakView::takeUpTool(Vec2 p) {
  for (int i = 1; i <= tools.size(); ++i) {
    if (!tools[i]->getBoundingBox().containsPoint(p)) continue;
    click("buttons.mp3");
    // Taken again on its way back to the dock, it follows the finger.
    catchFlight(tools[i], {});
    isDragging = true;
    selectedTool = i;
    if (i == 1) {
      for (Sprite* m : webMarkers) m->setVisible(true);
    } else if (i == 2) {
      for (Sprite* m : wormMarkers) m->setVisible(true);
    } else if (i == 4) {
      hintLayer->ShowRoundHint(0.5f, egg->getPosition());
      sprayMist->setOpacity(255);
    } else if (i == 5) {
      hintLayer->ShowRoundHint(0.1f, egg->getPosition());
    }
    return;
  }
}

void EggBreakView::takeUpLitter(Vec2 p) {
  // Litter already dropped into the basket (its marker spent) stays there. One piece of litter
  // is held at a time: the one taken now.
  heldLeaf = heldFeather = 0;
  // Stores the item's number, where 0 means nothing held, and its present place, to which
  // releaseTool returns it if it misses the basket. Leaves are tried first and feathers only if no
  // leaf was hit.
  auto take = [&](auto& items, auto& markers, int& held) {
    for (int i = 1; i <= items.size(); ++i) {
      if (!items[i]->getBoundingBox().containsPoint(p) || markers[i]->getScale() == 0) continue;
      click("buttons.mp3");
      isDragging = true;
      selectedTool = 3;
      held = i;
      heldItemStart = items[i]->getPosition();
      return;
    }
  };
  take(nestLeaves, leafMarkers, heldLeaf);
  if (heldLeaf == 0) take(feathers, featherMarkers, heldFeather);
}

void EggBreakView::tapSwitch(Vec2 p) {
  // The opacity test keeps a second tap from starting another heating while one is running.
  if (!heaterSwitch->getBoundingBox().containsPoint(p) || heaterSwitch->getOpacity() != 255) return;
  click("buttons.mp3");
  hintLayer->HideRoundHint();
  heaterSwitch->setOpacity(250);
  startHeating();
}

void EggBreakView::tapEgg(Vec2 p) {
  if (!egg->isVisible() || !egg->getBoundingBox().containsPoint(p)) return;
  audio().playEffect("Egg.mp3");
  hintLayer->HideRoundHint();
  // Hiding the egg also makes this happen once only, since a hidden egg fails the test at the top.
  egg->setVisible(false);
  for (Sprite* piece : shellPieces) {
    piece->setVisible(true);
    Action* fade = Sequence::create(DelayTime::create(0.3f), FadeTo::create(0.5f, kPieceMovable));
    // The tag lets pickPiece find out whether this fade is still running.
    fade->setTag(kPieceFadeTag);
    piece->runAction(fade);
  }
  bird->setVisible(true);
  eggTop->setVisible(true);
}

void EggBreakView::pickPiece(Vec2 p) {
  // Starts at 2 because piece 1 remains in the nest.
  for (int i = 2; i <= shellPieces.size(); ++i) {
    Sprite* piece = shellPieces[i];
    // A piece on the tray is hidden and stays there; the others can be moved once their fade
    // has finished, 0.8 s after the egg was tapped (the opacity mark is reached earlier).
    if (!piece->isVisible() || piece->getOpacity() != kPieceMovable ||
        piece->getActionByTag(kPieceFadeTag) != nullptr ||
        !piece->getBoundingBox().containsPoint(p)) {
      continue;
    }
    click("Kata Pick.mp3");
    // Taken again on its way back, it follows the finger.
    catchFlight(piece, {});
    selectedPiece = i;
    // Carried above everything else on this layer; releasePiece puts it back to 2.
    piece->setLocalZOrder(100);
    isPieceDragging = true;
    trayEntry();
    return;
  }
}

// --- Touch moved -------------------------------------------------------------------------------

void EggBreakView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  // With no tool in hand, only a shell piece can follow the finger, and dragPiece checks for
  // itself whether one is held.
  if (!isDragging) {
    dragPiece(p);
    return;
  }
  switch (selectedTool) {
    case 1:
      moveDuster(p);
      break;
    case 2:
      moveTongs(p);
      break;
    case 3:
      moveLitter(p);
      break;
    case 4:
      moveSpray(p);
      break;
    case 5:
      moveTowel(p);
      break;
    default:  // the heater stays where it stands
      break;
  }
}

// Needs selectedTool to be 1 to 6, as the row throws on 0. The offsets are not scaled: with the
// finger at (400, 300), the duster sits at (440, 350) and its probe at (440, 420).
void EggBreakView::holdTool(Vec2 p, const Grip& grip) {
  tools[selectedTool]->setPosition(p + grip.tool);
  toolProbe->setScale(grip.probeScaleX, grip.probeScaleY);
  toolProbe->setPosition(p + grip.probe);
}

bool EggBreakView::probeOnEgg() const {
  return toolProbe->getBoundingBox().intersects(egg->getBoundingBox());
}

// Each move rubs one web at most and takes 2 off its opacity. From 255 it reaches 1 after 127
// rubs, and the next one, finding it below kWebGone, removes the web. Scale 0 then marks it as
// gone.
void EggBreakView::moveDuster(Vec2 p) {
  holdTool(p, kDusterGrip);
  const Rect probe = toolProbe->getBoundingBox();
  bool removed = false;
  for (int i = 1; i <= webs.size(); ++i) {
    Sprite* web = webs[i];
    if (web->getScale() == 0 || !web->getBoundingBox().intersects(probe)) continue;
    rubbingSound("mop sweep.mp3", 0.37f);
    if (web->getOpacity() < kWebGone) {
      click("particle.mp3");
      particleLayer->showParticle(web->getPosition(), false, 0);
      web->setOpacity(0);
      web->setScale(0);
      webMarkers[i]->setScale(0);
      removed = true;
    } else {
      web->setOpacity(web->getOpacity() - kWebRub);
    }
    break;
  }
  // The stage ends only in the call that removed the last web. Without the removed flag, dragging
  // the duster again while it fades out would end the stage a second time.
  if (!removed || webs[1]->getScale() != 0 || webs[2]->getScale() != 0) return;
  for (Sprite* m : webMarkers) {
    m->setScale(0);
    m->setPosition(kParked, kParked);
  }
  toolProbe->setPosition(kParked, kParked);
  isDragging = false;
  nextStage(Worms);
}

void EggBreakView::moveTongs(Vec2 p) {
  holdTool(p, kTongsGrip);
  Sprite* tongs = tools[2];
  const Rect probe = toolProbe->getBoundingBox();
  // The opacity of the tongs tells what they hold: 255 is empty and 250 is a worm. During the
  // final fade it has other values, and then they neither grab nor drop.
  if (tongs->getOpacity() == 255) {
    for (int i = 1; i <= worms.size(); ++i) {
      if (!worms[i]->isVisible() || !worms[i]->getBoundingBox().intersects(probe)) continue;
      click("Kata Pick.mp3");
      tongs->setOpacity(250);
      tongs->setTexture("EBView_Tool2_2.png");
      worms[i]->setVisible(false);
      wormMarkers[i]->setScale(0);
      trayEntry();
      return;
    }
    return;
  }
  if (tongs->getOpacity() != 250) return;
  // With both scale factors at 1, the area runs from x 121 to 335 and from y 55 to 144.
  const Rect dropArea(kWormDropArea.origin.x * scaleX, kWormDropArea.origin.y * scaleY,
                      kWormDropArea.size.width * scaleX, kWormDropArea.size.height * scaleY);
  if (!probe.intersects(dropArea)) return;
  click("Kata Put.mp3");
  tongs->setOpacity(255);
  tongs->setTexture("EBView_Tool2.png");
  particleLayer->showParticle(wormTray->getPosition(), false, 0);
  // Counted up first because the tray's worms are numbered from 1: the first one dropped shows
  // trayWorms[1].
  ++wormsInTray;
  trayWorms[wormsInTray]->setVisible(true);
  scheduleOnce([this](float) { trayExit(); }, 0.2f, "trayExit");
  if (wormsInTray == worms.size()) {
    isDragging = false;
    nextStage(Litter);
    selectedTool = 3;
  }
}

// Returns false until the item touches the basket. Then Place puts it at the drop point at once,
// so it only spins there for 0.5 s before it shrinks to nothing, and its copy in the basket
// appears at that same moment. Marker scale 0 is what stops takeUpLitter from taking the item
// again.
bool EggBreakView::dropLitter(Sprite* item, Sprite* itemMarker, Sprite* inBasket, int& counter) {
  Sprite* basket = tools[3];
  if (!item->getBoundingBox().intersects(basket->getBoundingBox())) return false;
  isDragging = false;
  item->setLocalZOrder(1);
  const Vec2 drop = at(kBasketDrop);
  item->runAction(Sequence::create(
      Place::create(drop), Spawn::create(MoveTo::create(0.5f, drop), RotateBy::create(0.5f, 360)),
      ScaleTo::create(0, 0)));
  itemMarker->setScale(0);
  inBasket->runAction(Sequence::create(DelayTime::create(0.5f),
                                       CallFunc::create([] { audio().playEffect("Dustbin.mp3"); }),
                                       Show::create()));
  ++counter;
  particleLayer->showParticle(basket->getPosition(), false, 0);
  return true;
}

void EggBreakView::moveLitter(Vec2 p) {
  const Vec2 held = p + Vec2(0, kLitterLift);
  bool dropped = false;
  if (heldLeaf != 0) {
    nestLeaves[heldLeaf]->setPosition(held);
    dropped = dropLitter(nestLeaves[heldLeaf], leafMarkers[heldLeaf], basketLeaves[heldLeaf],
                         leavesInBasket);
    // Cleared so that the end of the touch doesn't put the dropped item back where it came from.
    if (dropped) heldLeaf = 0;
  } else if (heldFeather != 0) {
    feathers[heldFeather]->setPosition(held);
    dropped = dropLitter(feathers[heldFeather], featherMarkers[heldFeather],
                         basketFeathers[heldFeather], feathersInBasket);
    if (dropped) heldFeather = 0;
  }
  // Both counts must be full, 3 leaves and 4 feathers, in whatever order they were dropped.
  if (dropped && leavesInBasket == nestLeaves.size() && feathersInBasket == feathers.size()) {
    click("particle.mp3");
    nextStage(Spray);
  }
}

// Shows at most one hidden drop per move, where the probe meets the egg and that drop. The
// twentieth drop washes the dirt away in one go and brings in the towel.
void EggBreakView::moveSpray(Vec2 p) {
  holdTool(p, kSprayGrip);
  if (!probeOnEgg()) return;
  const Rect probe = toolProbe->getBoundingBox();
  for (Sprite* drop : waterDrops) {
    if (drop->isVisible() || !drop->getBoundingBox().intersects(probe)) continue;
    rubbingSound("SPRAY.mp3", 0.37f);
    ++dropCount;
    drop->setVisible(true);
    break;
  }
  if (dropCount != kDrops) return;
  hintLayer->HideRoundHint();
  for (Sprite* dirt : eggDirt) dirt->setVisible(false);
  click("particle.mp3");
  particleLayer->showParticle(egg->getPosition(), false, 0);
  isDragging = false;
  sprayMist->setOpacity(0);
  nextStage(Towel);
}

// Takes away at most one visible drop per move. dropCount isn't reset after the spraying, so it
// runs on from 20 and the stage ends at 40.
void EggBreakView::moveTowel(Vec2 p) {
  holdTool(p, kTowelGrip);
  if (!probeOnEgg()) return;
  const Rect probe = toolProbe->getBoundingBox();
  for (Sprite* drop : waterDrops) {
    if (!drop->isVisible() || !drop->getBoundingBox().intersects(probe)) continue;
    rubbingSound("towel.mp3", 0.55f);
    ++dropCount;
    // Stops the endless drip, which would otherwise go on moving and fading a drop that has been
    // wiped away.
    drop->stopAllActions();
    drop->setScale(0);
    drop->setVisible(false);
    break;
  }
  if (dropCount != 2 * kDrops) return;
  click("particle.mp3");
  particleLayer->showParticle(egg->getPosition(), false, 0);
  isDragging = false;
  nextStage(Heating);
}

void EggBreakView::dragPiece(Vec2 p) {
  if (!isPieceDragging) return;
  Sprite* piece = shellPieces[selectedPiece];
  piece->setPosition(p);
  if (!piece->getBoundingBox().intersects(pieceTarget->getBoundingBox())) return;
  click("Kata Put.mp3");
  ++piecesOnTray;
  piece->setVisible(false);
  piece->setScale(0);
  // The copy with the same number on the tray takes over from the piece, which is now hidden.
  Img_TrayCrackEgg[selectedPiece]->setVisible(true);
  // Cleared here so that further moves and the end of the touch leave the piece alone. The tray
  // waits 0.3 s before putDownPiece sends it off.
  isPieceDragging = false;
  piece->runAction(
      Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { putDownPiece(); })));
}

// Moves come far faster than the sound should repeat, so one sound blocks the next for the length
// of the window. resetSnd then cuts it off and opens the way again: 0.37 s for the duster and
// spray, 0.55 s for the towel.
void EggBreakView::rubbingSound(const char* file, float window) {
  if (isRubSoundOn) return;
  isRubSoundOn = true;
  rubSoundId = audio().playEffect(file);
  scheduleOnce([this](float) { resetSnd(); }, window, "resetSnd");
}

void EggBreakView::resetSnd() {
  isRubSoundOn = false;
  audio().stopEffect(rubSoundId);
}

// --- Touch ended -------------------------------------------------------------------------------

void EggBreakView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  const double x = static_cast<double>(p.x), y = static_cast<double>(p.y);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", x, y);
  log().writef("Img_TrayCrackEgg[%d]->setPosition(Vec2(POSX*%2.0f,POSY*%2.0f));", posLogIndex, x,
               y);
  ++posLogIndex;
  if (!isDragging) {
    releasePiece();
  } else if (selectedTool != 0) {
    releaseTool();
  }
}

// The tool flies home and the probe is parked, so it can't touch anything between drags.
// selectedTool is cleared last because the lines before it still need it as an index.
void EggBreakView::releaseTool() {
  isDragging = false;
  toolProbe->setPosition(kParked, kParked);
  flyHome(tools[selectedTool], 0.5f, toolDockPos[selectedTool]);
  if (selectedTool == 2) {
    // Tongs still holding a worm keep it for the next drag.
    scheduleOnce([this](float) { trayExit(); }, 0.2f, "trayExit");
  } else if (selectedTool == 3) {
    if (heldLeaf != 0) {
      nestLeaves[heldLeaf]->setPosition(heldItemStart);
    } else if (heldFeather != 0) {
      feathers[heldFeather]->setPosition(heldItemStart);
    }
    // Let go, it is no longer held: the next touch takes up only what it touches.
    heldLeaf = heldFeather = 0;
  } else if (selectedTool == 4) {
    sprayMist->setOpacity(0);
  }
  selectedTool = 0;
}

void EggBreakView::releasePiece() {
  if (!isPieceDragging) return;
  Sprite* piece = shellPieces[selectedPiece];
  piece->setLocalZOrder(2);
  isPieceDragging = false;
  flyHome(piece, 0.5f, shellPiecePos[selectedPiece]);
  trayExit();
}

// --- Tools, trays and stages -------------------------------------------------------------------

void EggBreakView::nextStage(int next) {
  toolExit();
  stage = next;
  scheduleOnce([this](float) { toolEntry(); }, 1.0f, "toolEntry");
}

void EggBreakView::toolEntry() {
  // Only the stages from Cobwebs to Heating have a tool; outside them there is nothing to bring
  // in.
  if (stage < Cobwebs || stage > Heating) return;
  tools[stage]->runAction(EaseBackOut::create(MoveTo::create(0.5f, toolDockPos[stage])));
  if (stage == Litter) {
    for (Sprite* m : featherMarkers) m->setVisible(true);
    for (Sprite* m : leafMarkers) m->setVisible(true);
  } else if (stage == Heating) {
    hintLayer->ShowRoundHint(0.2f, heaterSwitch->getPosition());
  }
}

void EggBreakView::toolExit() {
  if (stage < Cobwebs || stage > Heating) return;
  // Scale 0 leaves the tool with an empty box, so it can't be taken up again after the fade.
  tools[stage]->runAction(Sequence::create(FadeOut::create(1), ScaleTo::create(0, 0),
                                           Place::create(toolStartPos[stage])));
  // The front of the basket is a sprite of its own and needs its own fade.
  if (stage == Litter)
    basketFront->runAction(Sequence::create(FadeOut::create(1), ScaleTo::create(0, 0)));
}

// isEggReady decides which tray is meant: the worms' before the egg is ready, the shell's after.
// The tray is first put back off screen, so it slides in from there even if it was still on its
// way out.
void EggBreakView::trayEntry() {
  click("Hand Entry SFX.mp3");
  if (!isEggReady) {
    wormTray->stopAllActions();
    wormTray->setPosition(at(kWormTrayOut));
    wormTray->runAction(EaseBackOut::create(
        MoveTo::create(0.5f, {kWormTrayIn.x * scaleX, kWormTrayIn.y * scaleY + kRaise})));
  } else {
    pieceTray->stopAllActions();
    pieceTray->setPosition(at(kPieceTrayOut));
    pieceTray->runAction(EaseBackOut::create(MoveTo::create(0.5f, at(kPieceTrayIn))));
  }
}

// Unlike trayEntry, this starts from wherever the tray is, so leaving in the middle of an entry
// shows no jump.
void EggBreakView::trayExit() {
  click("Hand Exit SFX.mp3");
  if (!isEggReady) {
    wormTray->stopAllActions();
    wormTray->runAction(EaseBackIn::create(MoveTo::create(0.5f, at(kWormTrayOut))));
  } else {
    pieceTray->stopAllActions();
    pieceTray->runAction(EaseBackOut::create(MoveTo::create(0.5f, at(kPieceTrayOut))));
  }
}

// --- Heating and hatching ----------------------------------------------------------------------

void EggBreakView::startHeating() {
  clockLayer->runAction(Sequence::create(
      EaseBackOut::create(ScaleTo::create(0.3f, kClockShownScale)), CallFunc::create([this] {
        audio().stopAllEffects();
        clockSoundId = playLoopedEffect("clock.mp3");
      })));
  heatWave->setVisible(true);
  // Rotation serves as the mark for which heating this is: 0 for the first, and 1 once
  // showFlipHeater has moved the heater.
  if (tools[6]->getRotation() == 0) {
    audio().stopAllEffects();
    heatWave->setPosition(kHeatWaveStart);
    // Kept so that showFlipHeater can stop this movement alone. Both steps go to the same point,
    // so the wave slides out once and then holds there.
    heatWaveAction = heatWave->runAction(
        forever({MoveTo::create(0.5f, kHeatWaveFirst), MoveTo::create(0.5f, kHeatWaveFirst)}));
    // The hand's full turn is the timer: 360 degrees in 10 s, or 36 a second, after which the
    // callback ends this heating.
    clockHands[3]->runAction(
        Sequence::create(RotateBy::create(kHeatingSeconds, 360), CallFunc::create([this] {
                           showFlipHeater();
                           stopClockSnd();
                         })));
  } else {
    heatWave->runAction(
        forever({MoveTo::create(0.5f, kHeatWaveSecond), MoveTo::create(0.5f, kHeatWaveSecond)}));
    clockHands[3]->runAction(Sequence::create(RotateBy::create(kHeatingSeconds, 360),
                                              CallFunc::create([this] { endHeating(); })));
  }
}

// The heater moves round to the other side of the nest, mirrored, for the second heating.
void EggBreakView::showFlipHeater() {
  Sprite* heater = tools[6];
  if (heatWaveAction) heatWave->stopAction(heatWaveAction);
  heatWaveAction = nullptr;
  heatWave->setVisible(false);
  // One degree hardly shows, but it tells startHeating that the next heating is the second.
  heater->setRotation(1);
  heater->setFlippedX(true);
  // The new dock replaces the old one, so that a heater touched and let go flies back to this
  // side.
  toolDockPos[6] = at(kHeaterDockSecond);
  heater->setPosition(toolDockPos[6]);
  heatWave->setPosition(kHeatWaveSecondStart);
  heaterSwitch->setOpacity(255);
  heaterSwitch->setPosition(at(kHeaterSwitchSecond));
  hintLayer->ShowRoundHint(0.2f, heaterSwitch->getPosition());
}

void EggBreakView::stopClockSnd() { audio().stopEffect(clockSoundId); }

void EggBreakView::endHeating() {
  // Must run while the stage is still Heating, or the heater would not be the tool sent away.
  toolExit();
  stage = Hatching;
  egg->setTexture("EBView_EggHeat.png");
  particleLayer->showParticle(egg->getPosition(), false, 0.3f);
  clockLayer->runAction(
      Sequence::create(EaseBackIn::create(ScaleTo::create(0, 0)), CallFunc::create([this] {
                         stopClockSnd();
                         // Set only once the clock has gone. From here on tapEgg and pickPiece
                         // respond, and the tray calls mean the shell tray.
                         isEggReady = true;
                         heaterSwitch->setScale(0);
                         hintLayer->ShowRoundHint(0.2f, egg->getPosition());
                       })));
}

void EggBreakView::putDownPiece() {
  trayExit();
  // Three is the number of loose pieces, 2 to 4. The tray leaves after each of them, but only the
  // third brings up the completion popup.
  if (piecesOnTray != 3) return;
  click("particle.mp3");
  particleLayer->showParticle(background->getPosition(), false, 0.1f);
  showCompletionPopup(0.3f);
}

// Names the first counter found outside its range, or returns an empty string when all three fit.
// The drop limit is 40: 20 sprayed on and 20 wiped off.
std::string EggBreakView::playStateProblem() const {
  if (spidersGone < 0 || spidersGone > 2) return "spidersGone " + std::to_string(spidersGone);
  if (piecesOnTray < 0 || piecesOnTray > 3) return "piecesOnTray " + std::to_string(piecesOnTray);
  if (dropCount < 0 || dropCount > 2 * kDrops) return "dropCount " + std::to_string(dropCount);
  return {};
}
