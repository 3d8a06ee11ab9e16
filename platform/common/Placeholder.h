// Stand-in art for pictures the game has no file for. Each picture gets a drawing at its catalog
// size that a child would recognise for what it is meant to be: soft gradients for backgrounds,
// round figures with eyes for the birds, owls, the princess, spiders, worms and eggs, trees,
// nests, wings, clouds, glows, clocks and progress bars, rounded buttons (numbered when their name
// ends in a number), arrows, a pointing hand, and a rounded card for everything else. What a
// picture is (its look) comes from PlaceholderKind.h, where its words and icon go from
// PlaceholderLayout.h.
#pragma once

#include <string>

#include "platform/common/Canvas.h"
#include "platform/common/PlaceholderKind.h"

namespace desktop {

// Paints the placeholder (the art and its icon, without the caption's text, the printed name or
// a button's number) at width x height pixels.
Canvas paintPlaceholder(const std::string& name, int width, int height,
                        const PlaceholderLook& look);
// The same with the look guessed from the name alone.
Canvas paintPlaceholder(const std::string& name, int width, int height);

// A particle's texture, white so that each particle's colour tints it: a star, a music note, a
// leaf, a drop, a bubble or a "Z" when the name says so, else a soft dot.
Canvas paintParticle(const std::string& name, int side);

}  // namespace desktop
