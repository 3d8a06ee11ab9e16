// Stand-in art for pictures the game has no file for. Each picture gets a drawing at its catalog
// size that a child would recognise for what it is meant to be: soft gradients for backgrounds,
// round figures with eyes for the birds, owls, the princess, spiders, worms and eggs, trees,
// nests, wings, clouds, glows, clocks and progress bars, rounded buttons (numbered when their name
// ends in a number), arrows, a pointing hand, and a rounded card for everything else. The colours
// come from the picture's name, so the same picture looks the same on every run and every machine.
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop/Canvas.h"

namespace desktop {

enum class PlaceholderKind {
  Veil,  // a see-through darkening laid over a scene (popup dimming, night)
  Background,
  Bird,
  Owl,
  Princess,
  Spider,
  Worm,
  Egg,
  Eyes,
  Wing,
  Tree,
  Nest,
  Cloud,
  Glow,
  Clock,
  Bar,
  Button,
  Arrow,
  Hand,
  Particle,
  Card,
};

const char* kindName(PlaceholderKind kind);

// What a picture is meant to show, guessed from its name (and, for backgrounds, its size).
PlaceholderKind classifyPicture(const std::string& name, int width, int height);

// A stable hash of the name (FNV-1a), the seed of every colour and variation.
std::uint32_t nameHash(const std::string& name);

// The main colour of a picture's placeholder.
Rgba placeholderColour(const std::string& name);

// The number a button is labelled with ("LS_Button_3.png" -> 3), or -1 when it has a sign of its
// own or no number.
int buttonNumber(const std::string& name);

// Paints the placeholder (without its printed name or button number) at width x height pixels.
Canvas paintPlaceholder(const std::string& name, int width, int height);

// A particle's texture, white so that each particle's colour tints it: a star, a music note, a
// leaf, a drop, a bubble or a "Z" when the name says so, else a soft dot.
Canvas paintParticle(const std::string& name, int side);

// Where the name is printed: the bottom-centre point of the text, in pixels.
Point namePrintPosition(PlaceholderKind kind, int width, int height);

}  // namespace desktop
