/*
 * Moves two sprites by actions alone: init() creates them once, the hint methods start a sequence
 * on one of them, and the hide methods stop it and park the sprite again. The three hand hints
 * share handHint and do not stop each other, so call HideHandHint() before starting another one.
 */
#include "game/overlay/Hint.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"

using namespace engine;

Hint* Hint::create() { return createAndInit<Hint>(); }

bool Hint::init() {
  if (!Layer::init()) return false;
  const Size win = director().getVisibleSize();
  scaleX = win.width / 1024.0f;
  scaleY = win.height / 768.0f;
  scaleAvg = (scaleX + scaleY) / 2.0f;
  // The pointers are laid out in the hint layer's own units.
  scaleX = scaleY = scaleAvg = 1.0f;

  director().getEventDispatcher().setEnabled(true);

  ringHint = Sprite::create("RoundHint.png");
  // 0.4 is also the small end of the pulse in ShowRoundHint(), so the ring starts without a jump
  // in size.
  ringHint->setScale(0.4f * scaleAvg);
  ringHint->setPosition(parkingPosition());
  addChild(ringHint, 0);

  handHint = Sprite::create("HandHint.png");
  handHint->setScale(scaleX, scaleY);
  handHint->setPosition(parkingPosition());
  addChild(handHint, 0);
  return true;
}

// The ring stays parked during the delay. One pulse from 0.4 to 0.5 and back takes 0.6 s, so
// kRepeats lasts for 600,000 s, nearly a week.
void Hint::ShowRoundHint(float delay, Vec2 position) {
  ringHint->runAction(
      Sequence::create(DelayTime::create(delay), Place::create(position),
                       Repeat::create(Sequence::create(ScaleTo::create(0.3f, 0.5f * scaleAvg),
                                                       ScaleTo::create(0.3f, 0.4f * scaleAvg)),
                                      kRepeats)));
}

void Hint::HideRoundHint() {
  // The actions must stop before the ring is parked: a sequence still in its delay would otherwise
  // place the ring back on the screen.
  ringHint->stopAllActions();
  ringHint->setPosition(parkingPosition());
}

// A round takes 2.2 s: 2 s of gliding, 0.2 s of rest at the target, then a jump back to the start
// without showing a return drag.
void Hint::OneWayHint(float delay, Vec2 from, Vec2 to) {
  handHint->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(from),
      Repeat::create(
          Sequence::create(MoveTo::create(2.0f, to), DelayTime::create(0.2f), Place::create(from)),
          kRepeats)));
}

// The second move ends at the start point, so the 4 s rounds join up without a jump.
void Hint::TwoWayHint(float delay, Vec2 from, Vec2 to) {
  handHint->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(from),
      Repeat::create(Sequence::create(MoveTo::create(2.0f, to), MoveTo::create(2.0f, from)),
                     kRepeats)));
}

void Hint::pressHint(float delay, Vec2 position) {
  handHint->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(position),
      Repeat::create(Sequence::create(ScaleTo::create(0.5f, 0.9f * scaleX, 0.9f * scaleY),
                                      ScaleTo::create(0.5f, scaleX, scaleY)),
                     kRepeats)));
}

void Hint::HideHandHint() {
  handHint->stopAllActions();
  handHint->setPosition(parkingPosition());
}
