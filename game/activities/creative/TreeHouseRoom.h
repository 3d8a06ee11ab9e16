// The inside of the tree house, which the decoration room and the dress-up both show: where
// each of the eight decorations stands, how much higher than designed the room shows, and how a
// touch in the room reaches the panel of items at its bottom.
#pragma once

#include <array>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class ItemPanel;
class setting_penal;

namespace treehouse {

inline constexpr int kDecorations = 8;
// The room shows this much higher than designed (screen units times the vertical scale).
inline constexpr float kRaise = 80;

// Adds each decoration as it first looks (its first item, "RD_UseImg_N_1.png") at its place and
// depth in the room; pictures[n] is decoration n (1..8).
void addDecorations(engine::Node* room, float scaleX, float scaleY, float scaleAvg,
                    std::array<engine::Sprite*, kDecorations + 1>& pictures);

// Raises the room by kRaise; the overlay and the background stay where they are.
void raiseRoom(engine::Node* room, engine::Node* overlay, engine::Node* background, float scaleY);

// A touch that began in the room at `p` (room coordinates): the panel's main buttons, arrows,
// close button and items each look at it, in that order, unless the exit prompt or the intro
// popup is up (the tap on the intro's play button is the popup's alone).
void touchPanel(const setting_penal& overlay, ItemPanel& panel, engine::Vec2 p);

}  // namespace treehouse
