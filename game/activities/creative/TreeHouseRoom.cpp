/*
 * Holds what the two tree-house screens share. addDecorations fills the caller's array with the
 * eight starting sprites, raiseRoom shifts the finished room, and touchPanel passes a touch on to
 * the panel unless a popup is up. Nothing is stored here: the caller owns the array and the panel.
 */
#include "game/activities/creative/TreeHouseRoom.h"

#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/ScreenKit.h"
#include "game/overlay/ItemPanel.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace treehouse {

void addDecorations(Node* room, float scaleX, float scaleY, float scaleAvg,
                    std::array<Sprite*, kDecorations + 1>& pictures) {
  struct Place {
    Vec2 pos;
    int z;
  };
  // Row n - 1 belongs to decoration n. Decoration 3 is lowered by kRaise, just as raiseRoom lowers
  // the background, so the two still line up after the room is raised.
  const Place places[kDecorations] = {
      {{887 * scaleX, 301 * scaleY}, 3},          {{506 * scaleX, 565 * scaleY + 20}, 4},
      {{512 * scaleX, 384 * scaleY - kRaise}, 2}, {{160 * scaleX, 503 * scaleY}, 4},
      {{579 * scaleX, 559 * scaleY}, 4},          {{511 * scaleX, 164 * scaleY}, 4},
      {{964 * scaleX, 171 * scaleY}, 4},          {{128 * scaleX, 261 * scaleY}, 4},
  };
  for (int n = 1; n <= kDecorations; ++n) {
    const Place& place = places[n - 1];
    Sprite* s = screenkit::addSprite(room, numberedPicture("RD_UseImg_%d_1.png", n), place.pos,
                                     scaleAvg, scaleAvg, 0);
    s->setLocalZOrder(place.z);
    pictures[static_cast<size_t>(n)] = s;
  }
}

void raiseRoom(Node* room, Node* overlay, Node* background, float scaleY) {
  room->setPositionY(room->getPositionY() + kRaise * scaleY);
  overlay->setPositionY(overlay->getPositionY() - kRaise);
  background->setPositionY(background->getPositionY() - kRaise);
}

void touchPanel(const setting_penal& overlay, ItemPanel& panel, Vec2 p) {
  if (isExitShow || isStartpop) return;
  // A scale of 1 means that the intro popup is fully open.
  if (overlay.introPopup->getScale() == 1.0f) return;
  panel.tapMainButtons(p);
  panel.tapArrows(p);
  panel.tapClose(p);
  panel.tapItems(p);
}

}  // namespace treehouse
