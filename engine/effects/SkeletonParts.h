// Stand-in drawings for the parts of a skeleton whose atlas page has no picture: each region is
// drawn as what its name says it is (a round body or head, a feathered wing, a fanned tail, a leg
// with toes, an eye with its pupil, a beak, a crest, a bow), filling the picture's rectangle, in
// the part's colour with a darker outline. Flat triangles through the renderer.
#pragma once

#include <vector>

#include "engine/assets/SkeletonData.h"
#include "engine/base/Geometry.h"

namespace engine {

class Renderer;
struct DrawState;

// The colour a stand-in is filled with: the attachment's own colour when it has one (not white),
// else a colour for the part's kind, with the body parts in a colour that comes from the
// skeleton's name (so that each bird keeps one colour). `tint` (the slot's colour) multiplies it.
Color4F skeletonPartColor(SkeletonPartKind kind, const Color4F& attachmentColor,
                          const std::string& skeletonName, const Color4F& tint);

// Draws the stand-in of one part into `box` (attachment space; state.transform maps it to the
// world).
void drawSkeletonPart(Renderer& renderer, SkeletonPartKind kind, const Color4F& color,
                      const Rect& box, const DrawState& state);

}  // namespace engine
