// What a renderer must offer to draw the scene graph, and the walk that feeds it. The engine and
// the game never see the drawing library: a front end implements Renderer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Node;
class Director;

// Accumulated state of a node while drawing: content-to-world transform, opacity (0..1) and tint
// inherited down the tree.
struct DrawState {
  AffineTransform transform;
  float opacity = 1.0f;
  Color3B tint;
};

struct LabelStyle {
  std::string font;
  float fontSize = 12;
  Size box;  // 0 x 0: no box, the text's own size
  float lineHeight = 0;
  int hAlign = 0;  // 0 left, 1 centre, 2 right
  int vAlign = 0;  // 0 top, 1 centre, 2 bottom
  Color4B color;
  bool shadow = false;
  Color4B shadowColor{0, 0, 0, 128};
  Vec2 shadowOffset{2, -2};
  int shadowBlur = 0;
};

// How a picture file outside the catalog is drawn: enlarged smoothly or pixel by pixel, and
// whether its colours were saved already multiplied by their alpha.
struct FilePictureStyle {
  bool smooth = true;
  bool premultipliedAlpha = false;
};

// A picture of a skeleton that cannot be drawn (its atlas page has no picture file): what the
// front end needs to draw something in its place.
struct SkeletonStandIn {
  std::string_view region;    // the atlas region's name
  std::string_view skeleton;  // the skeleton's name: its file's, without directory or extension
  Color4F attachmentColor;    // the attachment's own colour
  Color4F slotColor;          // the slot's colour as posed, multiplying it
  Rect box;  // the picture's rectangle, centred on 0, 0, in the space the draw state maps
};

struct ParticleQuad {
  Vec2 position;  // world
  float size = 0;
  float rotation = 0;
  Color4F color;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void beginFrame() = 0;
  virtual void endFrame() = 0;
  // Draws `source` (a sub-rectangle of the picture in its own points, origin bottom left) of the
  // picture into the content rectangle `dest` of the node, then mapped by state.transform.
  virtual void drawPicture(const std::string& picture, const Size& pictureSize, const Rect& source,
                           const Rect& dest, bool flipX, bool flipY, const DrawState& state) = 0;
  virtual void drawText(const std::string& text, const LabelStyle& style, const Size& contentSize,
                        const DrawState& state) = 0;
  virtual void drawParticles(const std::string& texture, const std::vector<ParticleQuad>& quads,
                             bool additive, float opacity) = 0;
  // A rectangle of a picture file that is not in the catalog (a page of a skeleton's atlas).
  // `source` is in the file's pixels as `fileSize` counts them, origin top left; `corners` are
  // where the source's bottom-left, bottom-right, top-right and top-left corners go in content
  // space. False when the file cannot be drawn (no such picture), so that the caller draws
  // something else.
  virtual bool drawFileRegion(const std::string& /*path*/, const FilePictureStyle& /*style*/,
                              const Size& /*fileSize*/, const Rect& /*source*/,
                              const std::array<Vec2, 4>& /*corners*/, Color4B /*color*/,
                              const DrawState& /*state*/) {
    return false;
  }
  // Filled triangles of one colour, three content-space points each.
  virtual void fillTriangles(const std::vector<Vec2>& /*points*/, Color4B /*color*/,
                             const DrawState& /*state*/) {}
  // Something in place of a skeleton's picture that could not be drawn; by default nothing.
  virtual void drawSkeletonStandIn(const SkeletonStandIn& /*part*/, const DrawState& /*state*/) {}
  // Black (or any colour) over the whole canvas, for fades.
  virtual void fillCanvas(Color4B color) = 0;
  // Clips following drawing to a world-space rectangle; nested clips intersect.
  virtual void pushClip(const Rect& world) = 0;
  virtual void popClip() = 0;
};

// Draws a subtree in drawing order, skipping invisible nodes.
void renderNode(Node& node, Renderer& renderer, const DrawState& parent);
// Draws the director's current picture: the running scene (or, during the first half of a fade,
// the old one) and the fade's black.
void renderFrame(Director& director, Renderer& renderer);

}  // namespace engine
