// Stand-in drawings for the parts of a bird's skeleton whose atlas page has no picture: each
// region is drawn as what its name says it is (a round body or head, a feathered wing, a fanned
// tail, a leg with toes, an eye with its pupil, a beak, a crest, a bow), filling the picture's
// rectangle, in the part's colour with a darker outline. Flat triangles through the renderer, so
// that every front end draws the same shapes.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/scene/Render.h"

namespace desktop {

// What a region of a skeleton shows, read from its name.
enum class SkeletonPartKind { Body, Head, Wing, Tail, Leg, Eye, Beak, Crest, Bow, Other };
const char* skeletonPartKindName(SkeletonPartKind kind);
SkeletonPartKind skeletonPartKindOf(std::string_view regionName);

// The colour a stand-in is filled with: the attachment's own colour when it has one (not white),
// else a colour for the part's kind, with the body parts in a colour that comes from the
// skeleton's name (so that each bird keeps one colour). `tint` (the slot's colour) multiplies it.
engine::Color4F skeletonPartColor(SkeletonPartKind kind, const engine::Color4F& attachmentColor,
                                  std::string_view skeletonName, const engine::Color4F& tint);

// Draws the stand-in of one part into `box` (attachment space; state.transform maps it to the
// world).
void drawSkeletonPart(engine::Renderer& renderer, SkeletonPartKind kind,
                      const engine::Color4F& color, const engine::Rect& box,
                      const engine::DrawState& state);

// What a renderer draws when a skeleton asks for a stand-in: the part its region's name says, in
// its colour.
void drawSkeletonStandIn(engine::Renderer& renderer, const engine::SkeletonStandIn& part,
                         const engine::DrawState& state);

}  // namespace desktop
